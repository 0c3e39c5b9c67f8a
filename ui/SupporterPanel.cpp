/*
 * Builds and runs a popup with a scrolling list of supporter cards, worded for the system
 * language. BuildSupporterPanel registers the portraits, creates the popup and adds a card for
 * each entry; entry and portrait come from the same People row, joined by the picture name. Each
 * card then composes its own language line on waking, and the panel fills in its titles. While the
 * panel is open, a change of orientation hides it, lays the list out again and fades it back in.
 */
#include "ui/SupporterPanel.h"

#include <algorithm>

#include "core/HVNative.h"
#include "engine/AppState.h"
#include "engine/Engine.h"
#include "engine/render/Graphics.h"
#include "engine/render/PixelCanvas.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "ui/Look.h"

namespace Tolvane {

namespace look = ui::look;
using engine::Color;
using engine::Vec2;

// ---- cards ---------------------------------------------------------------------------

std::string Supporter::GetLanguageName(int code) const {
    return LanguageName(core::HVNative::SystemLanguage(), code);
}

// The position in the array is the only link between a flag and its language, so this order, the
// one in SetFlags and the columns of the tables below must change together.
LanguageFlags Supporter::Flags() const {
    return {english, filipino, spanish, chinese, malay, thai, french, japanese, german, russian};
}

void Supporter::SetFlags(const LanguageFlags& f) {
    english = f[0], filipino = f[1], spanish = f[2], chinese = f[3], malay = f[4];
    thai = f[5], french = f[6], japanese = f[7], german = f[8], russian = f[9];
}

// The name is read back from its label, so the label's text and the flags have to be in place
// before this runs. Without a name label the line is composed with an empty name.
void Supporter::Awake() {
    if (!txtLanguage) return;
    const std::string name = txtName ? txtName->text() : std::string();
    txtLanguage->SetText(CardLine(core::HVNative::SystemLanguage(), name, isFemale, Flags()));
}

// ---- panel ---------------------------------------------------------------------------

void SupporterPanel::Awake() {
    const PanelTitles titles = TitlesFor(core::HVNative::SystemLanguage());
    if (txtTitle1) txtTitle1->SetText(titles.title1);
    if (txtTitle2) txtTitle2->SetText(titles.title2);
}

// The pose is set after PopupStart, so these values win over whatever that call leaves on the
// card.
void SupporterPanel::Start() {
    PopupStart();
    if (engine::RectTransform* rt = rtPopup.Get()) {
        rt->transform().SetLocalPosition({0, 0, 0});
        rt->SetAnchoredPosition({0, 0});
        rt->transform().SetLocalScale({1, 1, 1});
    }
}

// Polls the orientation and acts only when it differs from the last one seen. The new value is
// stored first, so one turn of the screen starts one relayout rather than one in each frame.
void SupporterPanel::Update() {
    const Orientation now =
        engine::AppState::Of(engine()).landscape() ? Orientation::Landscape : Orientation::Portrait;
    if (now == lastOrientation) return;
    lastOrientation = now;
    OnOrientationChanged();
}

void SupporterPanel::OnOrientationChanged() { StartCoroutine(Relayout()); }

// Lays out the whole root canvas, not just the popup; does nothing once the popup is gone or has
// no canvas.
void SupporterPanel::LayOutNow() {
    engine::RectTransform* rt = rtPopup.Get();
    if (engine::Canvas* canvas = rt ? rt->rootCanvas() : nullptr) canvas->UpdateLayout();
}

engine::Routine SupporterPanel::Relayout() {
    // The alpha drops to 0 before the fade is started because the fade takes its starting value
    // from it. The running fade is stopped by name, so two fades never write the same alpha.
    if (canvasGroup) canvasGroup->alpha = 0;
    StopCoroutine("alphaFade");
    StartCoroutine("alphaFade", alphaFade(1));
    // Each layout component is switched off and on and the list laid out at once, so the
    // cards take the new screen's shape before the panel shows again.
    co_await engine::WaitEndOfFrame{};
    if (auto* group = contents ? contents->GetComponent<engine::LayoutGroup>() : nullptr) {
        group->SetEnabled(false);
        group->SetEnabled(true);
    }
    LayOutNow();
    co_await engine::WaitEndOfFrame{};
    // The fitter gets its turn one frame after the group, because the height it fits comes from
    // the cards the group has arranged.
    if (auto* fitter = contents ? contents->GetComponent<engine::ContentSizeFitter>() : nullptr) {
        fitter->SetEnabled(false);
        fitter->SetEnabled(true);
    }
    LayOutNow();
}

// Moves the alpha in a straight line to the target. From 0 to 1, half of kFadeSeconds gives t =
// 0.5 and an alpha of 0.5. A group already at the target ends the routine without waiting a frame.
engine::Routine SupporterPanel::alphaFade(float target) {
    if (!canvasGroup) co_return;
    // The alpha follows the game time since the fade began, not the number of frames,
    // so it arrives after kFadeSeconds at any frame rate.
    const double start = engine().time().time;
    const float from = canvasGroup->alpha;
    while (canvasGroup && canvasGroup->alpha != target) {
        co_await engine::WaitFrame{};
        // The group can disappear during the wait, so it is tested again before the write.
        if (!canvasGroup) co_return;
        const float t = std::clamp(static_cast<float>((engine().time().time - start) / kFadeSeconds), 0.0f, 1.0f);
        // The last step assigns the target itself: the loop ends on exact equality, which a
        // rounded interpolation could miss.
        canvasGroup->alpha = t >= 1 ? target : from + (target - from) * t;
    }
}

// ---- scene data ----------------------------------------------------------------------

namespace {

//                                    en  fil  es  zh  ms  th  fr  ja  de  ru
constexpr LanguageFlags kEnDe       = {1, 0, 0, 0, 0, 0, 0, 0, 1, 0};
// The single 1 is at index 7, which SetFlags hands to japanese.
constexpr LanguageFlags kJa         = {0, 0, 0, 0, 0, 0, 0, 1, 0, 0};
constexpr LanguageFlags kFilEs      = {0, 1, 1, 0, 0, 0, 0, 0, 0, 0};
constexpr LanguageFlags kRuEn       = {1, 0, 0, 0, 0, 0, 0, 0, 0, 1};
constexpr LanguageFlags kTh         = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
constexpr LanguageFlags kFrDe       = {0, 0, 0, 0, 0, 0, 1, 0, 1, 0};
constexpr LanguageFlags kZhMs       = {0, 0, 0, 1, 1, 0, 0, 0, 0, 0};
constexpr LanguageFlags kEsFrJa     = {0, 0, 1, 0, 0, 0, 1, 1, 0, 0};

struct Face {
    Color back, skin, hair, shirt;
    int hairStyle;  // 0 short, 1 long, 2 bun, 3 curls
    bool glasses;
};

// Paints back to front, each fill covering the earlier ones. The coordinates are fixed for a 128
// by 128 canvas with y growing downwards, so the size given in RegisterSupporterSprites must stay
// as it is.
void DrawFace(engine::PixelCanvas& c, const Face& f) {
    namespace sdf = engine::sdf;
    const Vec2 m = c.centre();
    const auto frame = sdf::Circle(m, 62);
    c.Fill(frame, f.back);
    const Color ink{0.16f, 0.11f, 0.09f, 1};
    // What is drawn stays inside the round frame.
    const auto in = [&](engine::Sdf s) { return sdf::Intersect(std::move(s), frame); };
    // Long hair is painted before the shirt, neck and head so that it falls behind them.
    if (f.hairStyle == 1) c.Fill(in(sdf::Box({64, 78}, {38, 34}, 18)), f.hair);
    // The ellipse is centred on the canvas's bottom edge, and the clip trims it to the frame's
    // curve.
    c.Fill(in(sdf::Ellipse({64, 128}, {52, 34})), f.shirt);
    c.Fill(sdf::Box({64, 92}, {10, 12}, 4), f.skin);
    c.Fill(sdf::Circle({64, 60}, 30), f.skin);
    switch (f.hairStyle) {
        // A bun is this extra circle plus the same cap of hair as styles 0 and 1, hence the fall
        // through.
        case 2: c.Fill(sdf::Circle({64, 22}, 14), f.hair); [[fallthrough]];
        case 0:
        case 1: c.Fill(sdf::Subtract(sdf::Circle({64, 54}, 32), sdf::Box({64, 74}, {40, 18})), f.hair); break;
        case 3:
            // Seven curls run from x = 38 to 90.2, alternating between y = 38 and 42. Their radius
            // of 11 exceeds the 8.7 step, so they overlap into an unbroken row.
            for (int i = 0; i < 7; ++i)
                c.Fill(sdf::Circle({38.0f + 8.7f * i, 38.0f + (i % 2) * 4.0f}, 11), f.hair);
            break;
        default: break;
    }
    c.Fill(sdf::Circle({53, 62}, 3.5f), ink);
    c.Fill(sdf::Circle({75, 62}, 3.5f), ink);
    // Only the lowest arc of the circle, around y = 80, survives the intersection and forms the
    // smile.
    c.Fill(sdf::Intersect(sdf::Outline(sdf::Circle({64, 68}, 12), 1.6f), sdf::Box({64, 80}, {14, 6})), ink);
    if (f.glasses) {
        c.Fill(sdf::Outline(sdf::Circle({53, 62}, 8), 1.6f), ink);
        c.Fill(sdf::Outline(sdf::Circle({75, 62}, 8), 1.6f), ink);
        // The bridge spans the gap between the lenses: 53 + 8 = 61 and 75 - 8 = 67.
        c.Fill(sdf::Capsule({61, 62}, {67, 62}, 1.4f), ink);
    }
}

struct Person {
    SupporterEntry entry;
    Face face;
};

// Built on the first call and kept for the whole run, so references to the rows stay valid.
const std::vector<Person>& People() {
    const Color light{0.98f, 0.84f, 0.72f, 1}, tan{0.86f, 0.66f, 0.48f, 1}, brown{0.62f, 0.42f, 0.28f, 1},
        deep{0.42f, 0.28f, 0.20f, 1};
    const Color black{0.12f, 0.10f, 0.10f, 1}, chestnut{0.45f, 0.25f, 0.12f, 1}, blond{0.93f, 0.78f, 0.40f, 1},
        red{0.72f, 0.28f, 0.14f, 1}, grey{0.62f, 0.62f, 0.64f, 1};
    static const std::vector<Person> people = {
        {{"Mirela Ostvang", "supporter_1", true, kEnDe}, {{0.55f, 0.75f, 0.95f, 1}, light, blond, {0.30f, 0.45f, 0.80f, 1}, 1, false}},
        {{"Taro Venrick", "supporter_2", false, kJa}, {{0.95f, 0.72f, 0.55f, 1}, tan, black, {0.25f, 0.60f, 0.40f, 1}, 0, true}},
        {{"Ana Quillon", "supporter_3", true, kFilEs}, {{0.80f, 0.62f, 0.92f, 1}, brown, black, {0.90f, 0.40f, 0.45f, 1}, 2, false}},
        {{"Dmitri Halvorsk", "supporter_4", false, kRuEn}, {{0.62f, 0.85f, 0.72f, 1}, light, grey, {0.35f, 0.35f, 0.45f, 1}, 0, true}},
        {{"Suda Pranlee", "supporter_5", true, kTh}, {{0.98f, 0.85f, 0.45f, 1}, tan, chestnut, {0.20f, 0.55f, 0.75f, 1}, 1, false}},
        {{"Lucien Brevard", "supporter_6", false, kFrDe}, {{0.90f, 0.60f, 0.60f, 1}, light, red, {0.60f, 0.45f, 0.25f, 1}, 3, false}},
        {{"Wen Liusha", "supporter_7", true, kZhMs}, {{0.60f, 0.80f, 0.90f, 1}, light, black, {0.85f, 0.55f, 0.20f, 1}, 2, true}},
        {{"Kofi Maranda", "supporter_8", false, kEsFrJa}, {{0.75f, 0.90f, 0.55f, 1}, deep, black, {0.55f, 0.30f, 0.65f, 1}, 3, false}},
    };
    return people;
}

constexpr float kCardHeight = 150;
constexpr float kPicture = 116;

// A widget stretched over its parent with these offsets from the corners.
engine::GameObject* Stretched(engine::Engine& e, const std::string& name, engine::GameObject* parent, Vec2 anchorMin,
                              Vec2 anchorMax, Vec2 offsetMin, Vec2 offsetMax) {
    engine::GameObject* go = engine::CreateUiObject(e, name, parent);
    auto* rt = go->GetComponent<engine::RectTransform>();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetOffsetMin(offsetMin);
    rt->SetOffsetMax(offsetMax);
    return go;
}

void BuildCard(engine::Engine& e, engine::GameObject* contents, const SupporterEntry& entry) {
    engine::GameObject* card = engine::CreateUiObject(e, "Supporter", contents);
    card->AddComponent<engine::LayoutElement>()->preferredHeight = kCardHeight;
    look::Box(card, Color{1, 1, 1, 0.92f})->raycastTarget = false;
    auto* supporter = card->AddComponent<Supporter>();
    supporter->isFemale = entry.isFemale;
    supporter->SetFlags(entry.flags);

    // The ring is 116 + 8 = 124 across and centred at x = 16 + 62 = 78, which leaves a margin of
    // 16 on its left and a rim of 4 around the picture.
    engine::GameObject* ring = look::Widget(e, "Frame", card, {0, 0.5f}, {16 + (kPicture + 8) / 2, 0}, {kPicture + 8, kPicture + 8});
    auto* ringImage = ring->AddComponent<engine::Image>();
    ringImage->SetSprite("ui_circle");
    ringImage->color = look::palette::kPanelEdge;
    ringImage->raycastTarget = false;
    supporter->imgPicture = look::Icon(e, ring, entry.picture, {0.5f, 0.5f}, {0, 0}, kPicture);

    // 16 + 116 + 8 + 18 = 158: the text starts 18 to the right of the ring.
    const float left = 16 + kPicture + 8 + 18;
    engine::GameObject* name = Stretched(e, "Name", card, {0, 1}, {1, 1}, {left, -58}, {-16, -12});
    supporter->txtName =
        look::Label(e, name, entry.name, look::Type::Button, look::palette::kTextDark, engine::Alignment::MiddleLeft);
    // Offsets count upwards here, so on a card 150 high this leaves 150 - 10 - 60 = 80 for the
    // languages, just below the name.
    engine::GameObject* line = Stretched(e, "Languages", card, {0, 0}, {1, 1}, {left, 10}, {-16, -60});
    engine::Text* text = look::Label(e, line, "", look::Type::Body, look::palette::kTextMuted, engine::Alignment::UpperLeft);
    text->SetRichText(true);
    // The languages are tagged orange; plain orange is too faint on the white card.
    text->SetTagColor("orange", look::palette::kAmount);
    supporter->txtLanguage = text;
}

}  // namespace

// Copies the entries out of People once; later calls return the same list.
const std::vector<SupporterEntry>& ShippedSupporters() {
    static const std::vector<SupporterEntry> entries = [] {
        std::vector<SupporterEntry> out;
        for (const Person& p : People()) out.push_back(p.entry);
        return out;
    }();
    return entries;
}

void RegisterSupporterSprites(engine::SpriteTable& table) {
    for (const Person& p : People()) {
        // A name already in the table is left alone, so building the panel again does not redefine
        // its portraits.
        if (table.Contains(p.entry.picture)) continue;
        const Face face = p.face;
        table.Define(p.entry.picture, 128, 128, [face](engine::PixelCanvas& c) { DrawFace(c, face); });
    }
}

void BuildSupporterPanel(engine::GameObject& root) {
    engine::Engine& e = root.engine();
    // The portraits are registered before the cards that refer to them by name.
    RegisterSupporterSprites(engine::Graphics::Of(e).sprites());
    auto* panel = root.AddComponent<SupporterPanel>();
    look::MakeBackdrop(&root);
    look::PanelSpec spec;
    spec.title = TitlesFor("").title1;  // the panel puts the system language's titles in
    spec.size = {660, 1100};
    look::PanelParts p = look::MakeCard(e, &root, "Panel", spec);
    panel->rtPopup = p.panel->GetComponent<engine::RectTransform>();
    panel->canvasGroup = p.panel->AddComponent<engine::CanvasGroup>();
    panel->txtTitle1 = p.title;

    engine::GameObject* heart = Stretched(e, "Title2", p.body, {0, 1}, {1, 1}, {0, -60}, {0, 0});
    engine::Text* title2 = look::Label(e, heart, "", look::Type::Button, look::palette::kTextDark);
    title2->SetRichText(true);
    panel->txtTitle2 = title2;

    // The 72 left free at the top holds the second title, 60 high, and a gap of 12.
    engine::GameObject* view = Stretched(e, "List", p.body, {0, 0}, {1, 1}, {0, 0}, {0, -72});
    auto* scroll = view->AddComponent<engine::ScrollView>();
    engine::RectTransform& contents = scroll->content();
    auto* group = contents.gameObject()->AddComponent<engine::LayoutGroup>();
    group->kind = engine::LayoutGroup::Kind::Vertical;
    group->spacing = 14;
    group->padding = {4, 4, 4, 12};
    // The group takes each card's height from its LayoutElement and the fitter stretches the
    // content to the sum. Eight cards need 8 * 150 + 7 * 14 = 1298 before padding, more than the
    // panel's 1100, so the list scrolls.
    group->controlChildHeight = true;
    group->expandChildWidth = true;
    contents.gameObject()->AddComponent<engine::ContentSizeFitter>()->fitHeight = true;
    panel->contents = contents.gameObject();
    for (const SupporterEntry& entry : ShippedSupporters()) BuildCard(e, contents.gameObject(), entry);

    // The handler holds the panel weakly, so a late press cannot reach a destroyed one.
    const engine::Weak<SupporterPanel> weak(panel);
    p.close->onClick.AddListener([weak] {
        if (weak) weak->Close();
    });
    panel->m_button = p.close;
}

}  // namespace Tolvane
