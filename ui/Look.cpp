/*
 * Builds the shared pieces of the interface in code, so that screens and popups get the same
 * fonts, colours and proportions. Everything rests on Widget, which places an object of fixed size
 * at an anchor point, and Fill, which stretches one over its parent; Box and Label add the picture
 * and the text. Buttons, switches, chips and cards are composed from these and hand their parts
 * back for the caller to wire up. Decorative images and labels have raycasts turned off so that a
 * tap reaches the one image meant to take it.
 */
#include "ui/Look.h"

#include "engine/Engine.h"
#include "engine/TransformTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Fades.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using engine::Alignment;
using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Text;
using engine::Vec2;

namespace ui::look {

int FontSize(Type type) {
    switch (type) {
        case Type::Caption: return 24;
        case Type::Body: return 30;
        case Type::Button: return 36;
        case Type::Title: return 44;
        case Type::Display: return 64;
    }
    // Reached only by a value outside the enum, which gets the body size.
    return 30;
}

// Both anchors sit on one point, so the size delta is the plain size and `at` runs from that point
// to the centre of the widget. A 76 wide widget at -14 from the right edge therefore reaches 24
// past it. The object must already have a RectTransform.
RectTransform* Place(GameObject* go, Vec2 anchor, Vec2 at, Vec2 size) {
    auto* rt = go->GetComponent<RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(at);
    return rt;
}

GameObject* Widget(engine::Engine& e, const std::string& name, GameObject* parent, Vec2 anchor, Vec2 at, Vec2 size) {
    GameObject* go = engine::CreateUiObject(e, name, parent);
    Place(go, anchor, at, size);
    return go;
}

GameObject* Fill(engine::Engine& e, const std::string& name, GameObject* parent, float inset) {
    GameObject* go = engine::CreateUiObject(e, name, parent);
    auto* rt = go->GetComponent<RectTransform>();
    rt->Stretch();
    rt->SetOffsetMin({inset, inset});
    // The upper offset is negated because it points outwards. An inset of 8 in a parent 600 wide
    // leaves 584, and a negative inset makes the child larger than its parent.
    rt->SetOffsetMax({-inset, -inset});
    return go;
}

// Slicing keeps the rounded corners the same size whatever the box measures. Raycasts are left as
// they are, so callers turn them off when the box is only decoration.
Image* Box(GameObject* go, Color color) {
    auto* img = go->AddComponent<Image>();
    img->SetSprite("ui_rounded");
    img->type = Image::Type::Sliced;
    img->color = color;
    return img;
}

// The text goes on a child that fills `parent`, which leaves the parent free to carry an image of
// its own.
Text* Label(engine::Engine& e, GameObject* parent, const std::string& text, Type type, Color color, Alignment alignment) {
    GameObject* go = Fill(e, "Label", parent);
    auto* t = go->AddComponent<Text>();
    t->SetFont(type == Type::Body || type == Type::Caption ? kFontRegular : kFontBold);
    t->SetFontSize(FontSize(type));
    // The type's size is the starting point; a long text may shrink, with kMinFontSize as the
    // lower limit.
    t->SetBestFit(true, kMinFontSize);
    t->SetText(text);
    t->color = color;
    t->alignment = alignment;
    t->raycastTarget = false;
    return t;
}

void SetLabel(Text* label, const std::string& text) {
    if (label) label->SetText(text);
}

Color ButtonColor(ButtonStyle style) {
    switch (style) {
        case ButtonStyle::Primary: return palette::kPrimary;
        case ButtonStyle::Secondary: return palette::kSecondary;
        case ButtonStyle::Danger: return palette::kDanger;
        case ButtonStyle::Video: return palette::kVideo;
    }
    return palette::kSecondary;
}

// The root takes the pointer and the visible layers are its children: the lip, then the face,
// which carries the shine and the text.
ButtonParts MakeButton(engine::Engine& e, GameObject* parent, const std::string& name, const std::string& text,
                       ButtonStyle style, Vec2 anchor, Vec2 at, Vec2 size) {
    ButtonParts parts;
    parts.root = Widget(e, name, parent, anchor, at, size);
    // The lip: a darker copy just below the face, so the button reads as raised.
    GameObject* lip = Fill(e, "Lip", parts.root);
    // Equal offsets at both corners move the rectangle without resizing it, so the lip is as large
    // as the button and sits 6 lower.
    lip->GetComponent<RectTransform>()->SetOffsetMin({0, -6});
    lip->GetComponent<RectTransform>()->SetOffsetMax({0, -6});
    Box(lip, palette::kButtonShade)->raycastTarget = false;
    GameObject* faceGo = Fill(e, "Face", parts.root);
    parts.face = Box(faceGo, ButtonColor(style));
    parts.face->raycastTarget = false;
    // Sized from the button's height. At 84 high the centre is about 15 below the top edge and the
    // strip about 22 high, so it covers roughly 4 to 26. The width leaves 12 free at each side.
    GameObject* shine = Widget(e, "Shine", faceGo, {0.5f, 1}, {0, -size.y * 0.18f}, {size.x - 24, size.y * 0.26f});
    Box(shine, {1, 1, 1, 0.18f})->raycastTarget = false;
    GameObject* labelBox = Fill(e, "Text", faceGo, 12);
    parts.label = Label(e, labelBox, text, Type::Button, palette::kTextLight);
    parts.label->gameObject()->AddComponent<engine::Shadow>()->effectDistance = {0, -2};
    // The whole rectangle takes the pointer; an invisible hit area keeps that true
    // while the face tweens.
    auto* hit = parts.root->AddComponent<Image>();
    hit->color = {1, 1, 1, 0};
    parts.button = parts.root->AddComponent<engine::Button>();
    // The state colours go to the visible face; on the transparent hit image a disabled button
    // would look no different.
    parts.button->targetGraphic = parts.face;
    parts.button->pressedScale = 0.94f;
    parts.button->disabledColor = {0.6f, 0.6f, 0.6f, 0.75f};
    return parts;
}

ButtonParts MakeCloseButton(engine::Engine& e, GameObject* parent) {
    ButtonParts parts;
    // Centred 14 inside the parent's top right corner, so a part of the button sticks out over the
    // edge.
    parts.root = Widget(e, "ButtonClose", parent, {1, 1}, {-14, -14}, {76, 76});
    GameObject* ring = Fill(e, "Ring", parts.root);
    auto* ringImg = ring->AddComponent<Image>();
    ringImg->SetSprite("ui_circle");
    ringImg->color = palette::kPanelEdge;
    ringImg->raycastTarget = false;
    // The inset of 5 leaves the ring behind showing as a rim of that width.
    GameObject* faceGo = Fill(e, "Face", parts.root, 5);
    parts.face = faceGo->AddComponent<Image>();
    parts.face->SetSprite("ui_circle");
    parts.face->color = palette::kDanger;
    parts.face->raycastTarget = false;
    parts.label = Label(e, faceGo, "X", Type::Title, palette::kTextLight);
    auto* hit = parts.root->AddComponent<Image>();
    hit->color = {1, 1, 1, 0};
    parts.button = parts.root->AddComponent<engine::Button>();
    parts.button->targetGraphic = parts.face;
    parts.button->pressedScale = 0.9f;
    return parts;
}

namespace {
// Shows the face of a switch's state each frame, whoever changed it.
class SwitchFace : public engine::Component {
public:
    engine::Weak<engine::Toggle> toggle;
    engine::Weak<GameObject> onFace, offFace;
    bool inverted = false;

protected:
    void LateUpdate() override {
        if (!toggle) return;
        // With `inverted` set, a toggle that is on shows its off face, which suits a value stored
        // the opposite way round from its caption.
        const bool lit = toggle->isOn() != inverted;
        if (onFace) onFace->SetActive(lit);
        if (offFace) offFace->SetActive(!lit);
    }
    // Both faces are built active, so one is picked at the start already.
    void Start() override { LateUpdate(); }
};
}  // namespace

// Returns the toggle for the caller to set and listen to. The faces need no wiring, since
// SwitchFace reads the toggle's state by itself.
engine::Toggle* MakeSwitch(engine::Engine& e, GameObject* parent, const std::string& onText, const std::string& offText,
                           bool inverted, Vec2 anchor, Vec2 at, Vec2 size) {
    GameObject* root = Widget(e, "Switch", parent, anchor, at, size);
    auto* hit = root->AddComponent<Image>();
    // Transparent but hit by the pointer, so the whole rectangle switches whichever face is
    // showing.
    hit->color = {1, 1, 1, 0};
    GameObject* on = Fill(e, "On", root);
    Box(on, palette::kPrimary)->raycastTarget = false;
    Label(e, Fill(e, "Text", on, 8), onText, Type::Button, palette::kTextLight);
    GameObject* off = Fill(e, "Off", root);
    Box(off, palette::kDisabled)->raycastTarget = false;
    Label(e, Fill(e, "Text", off, 8), offText, Type::Button, palette::kTextLight);
    auto* toggle = root->AddComponent<engine::Toggle>();
    toggle->pressedScale = 0.94f;
    auto* face = root->AddComponent<SwitchFace>();
    face->toggle = toggle;
    face->onFace = on;
    face->offFace = off;
    face->inverted = inverted;
    return toggle;
}

ChipParts MakeChip(engine::Engine& e, GameObject* parent, const std::string& name, const std::string& iconSprite,
                   Color iconColor, const std::string& text, Vec2 anchor, Vec2 at, Vec2 size) {
    ChipParts parts;
    parts.root = Widget(e, name, parent, anchor, at, size);
    Box(parts.root, palette::kChip)->raycastTarget = false;
    // The icon is a square with 4 free above and below. A chip 56 high gets an icon of 48 that
    // spans 4 to 52 from the left, and the text box starts at 58.
    const float iconSize = size.y - 8;
    GameObject* iconGo = Widget(e, "Icon", parts.root, {0, 0.5f}, {4 + iconSize / 2, 0}, {iconSize, iconSize});
    parts.icon = iconGo->AddComponent<Image>();
    parts.icon->SetSprite(iconSprite);
    parts.icon->color = iconColor;
    parts.icon->preserveAspect = true;
    parts.icon->raycastTarget = false;
    GameObject* countBox = engine::CreateUiObject(e, "Count", parts.root);
    auto* rt = countBox->GetComponent<RectTransform>();
    rt->Stretch();
    rt->SetOffsetMin({iconSize + 10, 4});
    rt->SetOffsetMax({-12, -4});
    parts.count = Label(e, countBox, text, Type::Button, palette::kTextLight);
    return parts;
}

// Only the card it is given moves. A null card is ignored, and calling it again restarts the
// entrance from small and transparent.
void PlayAppear(GameObject* card) {
    if (!card) return;
    engine::Transform& t = card->transform();
    t.SetLocalScale({0.7f, 0.7f, 1});
    // OutBack runs slightly past full size and settles back. The fade is the shorter of the two,
    // so the card settles while fully opaque.
    engine::DOScale(t, 1, 0.28f).SetEase(engine::tween::Ease::OutBack).SetUpdate(true);
    auto* group = card->GetComponent<engine::CanvasGroup>();
    // The group fades the card with everything on it as one; a group that is already there is
    // reused.
    if (!group) group = card->AddComponent<engine::CanvasGroup>();
    group->alpha = 0;
    engine::FadeTo(*group, 1, 0.18f).SetUpdate(true);
}

// Nests a face inside an edge-coloured panel and puts the title bar and the body on the face. The
// title and close button are made only when `spec` asks for them.
PanelParts MakeCard(engine::Engine& e, GameObject* parent, const std::string& name, const PanelSpec& spec) {
    PanelParts parts;
    parts.root = parent;
    parts.panel = Widget(e, name, parent, {0.5f, 0.5f}, {0, spec.y}, spec.size);
    Box(parts.panel, palette::kPanelEdge);
    GameObject* face = Fill(e, "Face", parts.panel, 8);
    Box(face, palette::kPanel)->raycastTarget = false;

    // The distance from the face's top to the body: 8 without a title, 96 + 16 = 112 with one. On
    // a card 800 high the face is 784, which leaves a body of 748 or 644 after the 28 at the
    // bottom.
    float top = 8;
    if (!spec.title.empty()) {
        const float band = 96;
        GameObject* bar = engine::CreateUiObject(e, "TitleBar", face);
        auto* rt = bar->GetComponent<RectTransform>();
        // Anchored along the whole top edge with the pivot at its top, so the bar is as wide as
        // the face and hangs 96 down from it.
        rt->SetAnchors({0, 1}, {1, 1});
        rt->SetPivot({0.5f, 1});
        rt->SetSizeDelta({0, band});
        rt->SetAnchoredPosition({0, 0});
        Box(bar, palette::kTitleBar)->raycastTarget = false;
        GameObject* titleBox = engine::CreateUiObject(e, "Title", bar);
        auto* trt = titleBox->GetComponent<RectTransform>();
        trt->Stretch();
        // Clear of the close button on the right, and as far in on the left.
        trt->SetOffsetMin({spec.closeButton ? 84.0f : 24.0f, 10});
        trt->SetOffsetMax({spec.closeButton ? -84.0f : -24.0f, -10});
        parts.title = Label(e, titleBox, spec.title, Type::Title, palette::kTextLight);
        parts.title->gameObject()->AddComponent<engine::Shadow>()->effectDistance = {0, -3};
        top = band + 16;
    }
    parts.body = engine::CreateUiObject(e, "Body", face);
    auto* brt = parts.body->GetComponent<RectTransform>();
    brt->Stretch();
    brt->SetOffsetMin({28, 28});
    brt->SetOffsetMax({-28, -top});

    // Made last and on the panel instead of the face, as it belongs to the card's outer corner.
    if (spec.closeButton) parts.close = MakeCloseButton(e, parts.panel).button;
    return parts;
}

// The image goes on `root` itself, which gets a RectTransform here if it has none.
Image* MakeBackdrop(GameObject* root, Color color) {
    auto* rootRect = root->GetComponent<RectTransform>();
    if (!rootRect) rootRect = root->AddComponent<RectTransform>();
    rootRect->Stretch();
    auto* backdrop = root->AddComponent<Image>();
    backdrop->color = color;  // takes the taps meant for what is behind
    return backdrop;
}

// The backdrop is the root and the card its child, and only the card is animated, so the screen
// behind is covered from the first moment.
PanelParts MakePanel(engine::Engine& e, GameObject* root, const PanelSpec& spec) {
    MakeBackdrop(root);
    PanelParts parts = MakeCard(e, root, "Panel", spec);
    PlayAppear(parts.panel);
    return parts;
}

// Positions are measured from the parent's top centre, so y is negative going down: y -40 with a
// height of 40 covers 20 to 60 below the top.
engine::Text* Line(engine::Engine& e, engine::GameObject* parent, const std::string& text, Type type,
                   engine::Vec2 at, engine::Vec2 size, engine::Color color) {
    engine::GameObject* go = Widget(e, "Text", parent, {0.5f, 1}, at, size);
    return Label(e, go, text, type, color);
}

engine::Image* Icon(engine::Engine& e, engine::GameObject* parent, const std::string& sprite, engine::Vec2 anchor,
                    engine::Vec2 at, float size) {
    engine::GameObject* go = Widget(e, sprite, parent, anchor, at, {size, size});
    auto* image = go->AddComponent<engine::Image>();
    image->SetSprite(sprite);
    // The box is square; a picture of another shape is fitted in without being stretched.
    image->preserveAspect = true;
    image->raycastTarget = false;
    return image;
}

namespace {

// Removes a whole UTF-8 character: first its continuation bytes, which all have 10 as their top
// bits, then the lead byte. "né" is 6E C3 A9; A9 and C3 go and "n" is left. Cutting a single byte
// would leave a broken sequence. An empty string comes back empty.
std::string DropLastCharacter(std::string text) {
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
    if (!text.empty()) text.pop_back();
    return text;
}

}  // namespace

// Shows a name on one line, first by shrinking the font and then by cutting the end. Markup is off
// so that tags in a name appear as typed, and wrapping is off so that the measured width is that
// of the whole line.
void SetPlainLine(Text* label, const std::string& name) {
    if (!label) return;
    label->SetRichText(false);
    label->SetWrap(false);
    label->SetBestFit(false);
    label->SetText(name);
    const auto* rt = label->GetComponent<RectTransform>();
    if (!rt) return;
    const float width = rt->rect().width;
    const auto fits = [&] {
        const engine::TextBlock* block = label->Layout();
        // A label with no layout counts as fitting, which ends the search instead of cutting the
        // name for nothing.
        return !block || block->width <= width;
    };
    const int largest = FontSize(Type::Body);
    const int smallest = std::min(largest, kMinFontSize + 4);
    for (int size = largest; size >= smallest; size -= 2) {
        label->SetFontSize(size);
        if (fits()) return;
    }
    // The steps of 2 can pass over the smallest size when the distance is odd, so it is set
    // outright before the cutting starts.
    label->SetFontSize(smallest);
    std::string cut = name;
    while (!cut.empty()) {
        cut = DropLastCharacter(std::move(cut));
        // The ellipsis is measured together with the rest, so the result fits with it. If even one
        // character is too wide, the ellipsis stands alone and the loop ends.
        label->SetText(cut + "\u2026");
        if (fits()) return;
    }
}

}  // namespace ui::look
