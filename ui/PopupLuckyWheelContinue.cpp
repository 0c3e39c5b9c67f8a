/*
 * Runs one weighted spin and reports its outcome once. The builder fills the segments, the disc
 * and the button; Start then turns the segment weights into the draw list that OnClickSpin picks
 * from. A spin passes from OnClickSpin through the disc's turn to EndSpin, and from there,
 * directly or by way of the reward popup, to Finish, which calls the callback and closes.
 * OnDestroy answers false if Finish never ran, so the callback's owner is not left waiting.
 */
#include "ui/PopupLuckyWheelContinue.h"

#include <utility>

#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/TransformTweens.h"
#include "engine/render/Graphics.h"
#include "engine/render/PixelCanvas.h"
#include "engine/render/SpriteTable.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/Look.h"
#include "ui/PopupController.h"
#include "ui/RewardRules.h"
#include "ui/RewardSprites.h"
#include "ui/Terms.h"

namespace ui {

// The first number is a weight, not a percentage: the weights add up to 108 and the four Move5
// segments hold 14 + 12 + 12 + 12 = 50 of them, about 46 percent. The position in this list is the
// segment index used by the draw, the disc and the payout alike, so reordering it changes all
// three together.
const std::vector<WheelItem>& PopupLuckyWheelContinue::ShippedSegments() {
    using K = BonusItemType;
    // Eleven segments, as on the lucky wheel's disc; the moves come up about half the time.
    static const std::vector<WheelItem> segments = {
        {14, K::Move5, 5}, {8, K::Coin, 100},   {10, K::Hammer, 1}, {12, K::Move5, 5}, {8, K::Coin, 200},
        {10, K::Line, 1},  {12, K::Move5, 5},   {8, K::Bomb, 1},    {6, K::Coin, 300}, {12, K::Move5, 5},
        {8, K::Shuffle, 1},
    };
    return segments;
}

// Reads m_wheelItems once, so the segments have to be in place before Start; weights changed later
// do not reach the draw list.
void PopupLuckyWheelContinue::Start() {
    PopupStart();
    std::vector<float> weights;
    for (const WheelItem& w : m_wheelItems) weights.push_back(w.m_chance);
    m_itemRandomList = rewards::PickList(weights);
    InitPopup();
    if (m_textSpin)
        if (auto* t = m_textSpin->GetComponent<engine::Text>()) {
            // The lucky wheel's caption without its count: this spin is simply free.
            std::string caption = Term("UI_Spin");
            // A term such as "Spin: {0}" becomes "Spin: " here, and the loop below trims it to
            // "Spin".
            if (const auto at = caption.find("{0}"); at != std::string::npos) caption.erase(at, 3);
            while (!caption.empty() && (caption.back() == ' ' || caption.back() == ':')) caption.pop_back();
            SetTermText(t, "{0}", {caption}, "FONT3");
        }
    if (m_buttonSpin) m_buttonSpin->interactable = !m_itemRandomList.empty();
}

void PopupLuckyWheelContinue::InitPopup() {
    if (m_coinText) m_coinText->SetText(std::to_string(core::Static::Instance()->s_coinCount));
}

// m_spinning blocks a second press while the disc turns, and m_answered blocks one after Finish.
// The draw comes before any state changes, so a failed draw leaves the wheel as it was.
void PopupLuckyWheelContinue::OnClickSpin() {
    if (m_spinning || m_answered) return;
    const std::optional<int> drawn = rewards::Draw(m_itemRandomList, engine().random());
    if (!drawn) {
        engine::Log::Warning("continue wheel: no segment has a weight of 1 or more; no spin");
        return;
    }
    if (m_buttonSpin) m_buttonSpin->interactable = false;
    const int segment = *drawn;
    // The turn is measured from the segment where the disc rests, so the old index is read before
    // the new one replaces it. A first spin that draws 3 turns from 0 to 3, and the next one would
    // start from 3.
    const int from = m_prevRandNum;
    m_prevRandNum = segment;
    m_spinning = segment;
    InitPopup();
    const engine::Weak<PopupLuckyWheelContinue> self(this);
    SpinWheelDisc(m_wheel, rewards::SpinDegrees(segment, from), m_easeCurve, [self, segment] {
        if (self) self->EndSpin(segment);
    });
}

void PopupLuckyWheelContinue::EndSpin(int segment) {
    m_spinning.reset();
    if (m_buttonSpin) m_buttonSpin->interactable = true;
    // The index was drawn from the list made in Start, so it stays valid as long as m_wheelItems
    // is not shortened during the turn.
    const WheelItem& item = m_wheelItems[static_cast<std::size_t>(segment)];
    PopupController* popups = PopupController::Instance();
    PopupSpinReward* reward = popups ? PopupController::Open<PopupSpinReward>(popups->m_popupBonus) : nullptr;
    if (!reward) {
        // No reward popup to show it: the segment is still paid and the offer told.
        (void)rewards::GrantReward(item.m_itemType, item.m_itemCount);
        core::Static::Instance()->SaveUserData();
        Finish(segment);
        return;
    }
    reward->m_itemDetail = RewardItem{item.m_itemType, item.m_itemCount};
    const engine::Weak<PopupLuckyWheelContinue> self(this);
    // The offer is answered when the reward popup calls back, not when the disc stops.
    reward->m_callback = [self, segment] {
        if (self) self->Finish(segment);
    };
}

void PopupLuckyWheelContinue::Finish(int segment) {
    InitPopup();
    // Set before the callback runs, so that OnDestroy does not answer a second time.
    m_answered = true;
    const bool moves = m_wheelItems[static_cast<std::size_t>(segment)].m_itemType == BonusItemType::Move5;
    // The exchange empties m_callback before the call, so a callback that leads back here finds
    // nothing left to run.
    if (std::function<void(bool)> callback = std::exchange(m_callback, nullptr)) callback(moves);
    Close(true);
}

void PopupLuckyWheelContinue::OnDestroy() {
    // Gone before the offer heard the end (a scene change mid-turn): it must not wait on.
    if (!m_answered)
        if (std::function<void(bool)> callback = std::exchange(m_callback, nullptr)) callback(false);
    PopupCommon::OnDestroy();
}

namespace {

// The five-moves reward's picture: a green disc with a white arrow to go on.
void RegisterMovesSprite(engine::Engine& e) {
    engine::SpriteTable& t = engine::Graphics::Of(e).sprites();
    // The sprite table outlives a single popup, so a later build finds the picture already defined
    // and keeps it.
    if (t.Contains(RewardSprite(BonusItemType::Move5))) return;
    t.Define(RewardSprite(BonusItemType::Move5), 96, 96, [](engine::PixelCanvas& c) {
        namespace sdf = engine::sdf;
        const engine::Vec2 o = c.centre();
        // The centre of the 96 pixel canvas is at 48, so radius 46 leaves a 2 pixel margin, and
        // the brighter disc of radius 42 on top leaves a 4 pixel dark rim.
        c.Fill(sdf::Circle(o, 46), engine::Solid(engine::Color{0.10f, 0.42f, 0.18f, 1}));
        c.Fill(sdf::Circle(o, 42), engine::Solid(look::palette::kPrimary));
        c.Fill(sdf::Box({o.x - 10, o.y}, {18, 9}, 3), engine::Solid(engine::Color{1, 1, 1, 1}));
        c.Fill(sdf::Polygon({{o.x + 6, o.y - 24}, {o.x + 30, o.y}, {o.x + 6, o.y + 24}}),
               engine::Solid(engine::Color{1, 1, 1, 1}));
    });
}

}  // namespace

void BuildPopupLuckyWheelContinue(engine::GameObject& root) {
    engine::Engine& e = root.engine();
    // Registered first, so the moves picture is in the table by the time the disc is built from
    // the segments.
    RegisterMovesSprite(e);
    auto* popup = root.AddComponent<PopupLuckyWheelContinue>();
    look::PanelSpec spec;
    spec.title = Term("Ui_WheelTitle");
    spec.size = {660, 900};
    spec.closeButton = false;  // the video bought one spin: the wheel stays until it is spun
    look::PanelParts p = look::MakePanel(e, &root, spec);
    popup->m_wheelItems = PopupLuckyWheelContinue::ShippedSegments();
    popup->m_easeCurve = WheelSpinCurve();
    popup->m_wheel = BuildWheelDisc(e, p.body, popup->m_wheelItems, 60);

    const engine::Weak<PopupLuckyWheelContinue> weak(popup);
    look::ButtonParts spin =
        look::MakeButton(e, p.body, "ButtonSpin", Term("Ui_Spin"), look::ButtonStyle::Primary, {0.5f, 0}, {0, 70}, {320, 110});
    popup->m_buttonSpin = spin.button;
    spin.button->onClick.AddListener([weak] {
        if (weak) weak->OnClickSpin();
    });
    // The label moves up by 16 to make room for the caption that Start fills in.
    spin.label->rectTransform()->SetAnchoredPosition({0, 16});
    engine::GameObject* caption = look::Widget(e, "TextSpin", spin.root, {0.5f, 0}, {0, 28}, {300, 34});
    look::Label(e, caption, "", look::Type::Caption, look::palette::kTextLight);
    popup->m_textSpin = caption;
}

}  // namespace ui
