#pragma once
// The one look of every screen: a palette, a type scale, and builders for the pieces
// that every popup and panel is made of (a dimmed backdrop with a panel, its title bar
// and close button; primary and secondary buttons; labels that fit their box; counter
// chips). Screens build from these so they agree without copying numbers around.
//
// Sizes are canvas pixels of the 720 by 1280 portrait screen.
#include <string>

#include "engine/Math.h"
#include "engine/ui/Alignment.h"

namespace engine {
class Button;
class Engine;
class GameObject;
class Image;
class RectTransform;
class Text;
class Toggle;
}  // namespace engine

namespace ui::look {

// --- palette -----------------------------------------------------------------------
namespace palette {
inline constexpr engine::Color kBackdrop{0.02f, 0.03f, 0.08f, 0.62f};  // dims what is behind a popup
inline constexpr engine::Color kPanel{0.98f, 0.95f, 0.88f, 1};         // popup body
inline constexpr engine::Color kPanelEdge{0.42f, 0.26f, 0.14f, 1};     // popup rim
inline constexpr engine::Color kTitleBar{0.93f, 0.45f, 0.22f, 1};      // popup title band
inline constexpr engine::Color kInset{0.90f, 0.85f, 0.74f, 1};         // wells inside a panel
inline constexpr engine::Color kTextDark{0.16f, 0.10f, 0.06f, 1};      // text on the panel, 4.5:1 even under a row's shade
inline constexpr engine::Color kTextLight{1, 1, 1, 1};                 // text on bars and buttons
inline constexpr engine::Color kTextMuted{0.52f, 0.44f, 0.36f, 1};     // secondary text on the panel
inline constexpr engine::Color kPrimary{0.25f, 0.72f, 0.30f, 1};       // the action a player is led to
inline constexpr engine::Color kSecondary{0.22f, 0.52f, 0.90f, 1};     // other actions
inline constexpr engine::Color kDanger{0.86f, 0.27f, 0.25f, 1};        // leaving, giving up
inline constexpr engine::Color kVideo{0.62f, 0.32f, 0.86f, 1};         // offers paid by watching a video
inline constexpr engine::Color kDisabled{0.62f, 0.62f, 0.62f, 1};
inline constexpr engine::Color kGold{1.0f, 0.78f, 0.18f, 1};     // coins, lit stars
inline constexpr engine::Color kAmount{0.72f, 0.33f, 0.0f, 1};  // reward amounts on a light panel (4.5:1 on white)
inline constexpr engine::Color kStarDim{0.55f, 0.50f, 0.45f, 1};  // stars not won
inline constexpr engine::Color kChip{0.16f, 0.12f, 0.30f, 0.88f};  // counter chips on the screen
inline constexpr engine::Color kHud{0.14f, 0.16f, 0.32f, 0.92f};   // in-game display bars
inline constexpr engine::Color kButtonShade{0, 0, 0, 0.28f};       // the lip under a button
}  // namespace palette

// --- type scale --------------------------------------------------------------------
enum class Type {
    Caption,  // small print, chips
    Body,     // running text
    Button,   // button labels
    Title,    // popup titles
    Display,  // big numbers and banners
};
int FontSize(Type type);
// The faces: one family that carries both Latin and Hangul, so a line mixing the two
// keeps one weight and one height.
inline constexpr const char* kFontRegular = "NanumGothic";
inline constexpr const char* kFontBold = "NanumGothic-Bold";
// Labels never shrink below this, so text stays readable; longer text wraps instead.
inline constexpr int kMinFontSize = 16;

// --- placing -----------------------------------------------------------------------
// Anchors and pivot at `anchor` of the parent (0..1, y up), the widget `size` placed
// `at` pixels from it.
engine::RectTransform* Place(engine::GameObject* go, engine::Vec2 anchor, engine::Vec2 at, engine::Vec2 size);
// A widget object under `parent`, placed as Place does.
engine::GameObject* Widget(engine::Engine& e, const std::string& name, engine::GameObject* parent,
                           engine::Vec2 anchor, engine::Vec2 at, engine::Vec2 size);
// A widget object that fills `parent`, inset by `inset` on every side.
engine::GameObject* Fill(engine::Engine& e, const std::string& name, engine::GameObject* parent, float inset = 0);

// --- pieces ------------------------------------------------------------------------
// A rounded, nine-sliced box in one colour.
engine::Image* Box(engine::GameObject* go, engine::Color color);

// A label that fits its box: it wraps at the box's width and, when the text is still
// too big, shrinks (not below kMinFontSize), in Korean or English alike.
engine::Text* Label(engine::Engine& e, engine::GameObject* parent, const std::string& text, Type type,
                    engine::Color color = palette::kTextDark,
                    engine::Alignment alignment = engine::Alignment::MiddleCenter);
// Sets a label's text; the fitting follows.
void SetLabel(engine::Text* label, const std::string& text);
// A label in a box of its own, hung from the parent's top centre `at` pixels away.
engine::Text* Line(engine::Engine& e, engine::GameObject* parent, const std::string& text, Type type,
                   engine::Vec2 at, engine::Vec2 size, engine::Color color = palette::kTextDark);
// A square picture by sprite name that keeps its proportions and takes no touches.
engine::Image* Icon(engine::Engine& e, engine::GameObject* parent, const std::string& sprite, engine::Vec2 anchor,
                    engine::Vec2 at, float size);

enum class ButtonStyle { Primary, Secondary, Danger, Video };
engine::Color ButtonColor(ButtonStyle style);
struct ButtonParts {
    engine::GameObject* root = nullptr;
    engine::Button* button = nullptr;
    engine::Image* face = nullptr;
    engine::Text* label = nullptr;
};
// A raised, rounded button with a label that fits it. It dims when it cannot be used
// and sinks a little when pressed.
ButtonParts MakeButton(engine::Engine& e, engine::GameObject* parent, const std::string& name,
                       const std::string& text, ButtonStyle style, engine::Vec2 anchor, engine::Vec2 at,
                       engine::Vec2 size = {280, 96});
// A round close button ("X") for a panel's top-right corner.
ButtonParts MakeCloseButton(engine::Engine& e, engine::GameObject* parent);

// An on/off switch: a pill that reads "on" text on green or "off" text on grey. The
// toggle's isOn picks the face (`onText` shows while isOn is false when `inverted`,
// for switches whose "on" means muted).
engine::Toggle* MakeSwitch(engine::Engine& e, engine::GameObject* parent, const std::string& onText,
                           const std::string& offText, bool inverted, engine::Vec2 anchor, engine::Vec2 at,
                           engine::Vec2 size = {150, 70});

struct ChipParts {
    engine::GameObject* root = nullptr;
    engine::Image* icon = nullptr;
    engine::Text* count = nullptr;
};
// A small dark pill with an icon on its left and a count beside it (coins, boosters).
ChipParts MakeChip(engine::Engine& e, engine::GameObject* parent, const std::string& name,
                   const std::string& iconSprite, engine::Color iconColor, const std::string& text,
                   engine::Vec2 anchor, engine::Vec2 at, engine::Vec2 size = {200, 64});

struct PanelParts {
    engine::GameObject* root = nullptr;      // fills the holder; the dimmed backdrop
    engine::GameObject* panel = nullptr;     // the card that appears
    engine::Text* title = nullptr;           // in the title band; null without one
    engine::GameObject* body = nullptr;      // the card's inner area below the title
    engine::Button* close = nullptr;         // top-right; null without one
};
struct PanelSpec {
    std::string title;           // empty: no title band
    engine::Vec2 size{600, 760};
    bool closeButton = true;
    float y = 0;                 // of the card's centre from the screen's
};
// Makes `root` fill its holder with a backdrop of that colour that takes taps.
engine::Image* MakeBackdrop(engine::GameObject* root, engine::Color color = palette::kBackdrop);

// A popup's frame, built into `root` (the popup's own object): the backdrop over the
// whole screen (it takes taps, so nothing behind the popup reacts), the card with its
// rim, title band and close button, and the appear animation (the card grows in with a
// small overshoot while the backdrop fades in).
PanelParts MakePanel(engine::Engine& e, engine::GameObject* root, const PanelSpec& spec);

// The card alone (rim, title band, body, close button), placed `at` from the middle of
// `parent`, without backdrop or animation: banners and panels that move by themselves.
PanelParts MakeCard(engine::Engine& e, engine::GameObject* parent, const std::string& name, const PanelSpec& spec);

// The card's entrance: scale from 0.7 with an overshoot, alpha from 0, in 0.28 s.
void PlayAppear(engine::GameObject* card);

// Shows `text` as plain text (tags are shown, not applied: for text from other
// players) on one line inside the label's box: smaller down to a readable size, then
// cut with an ellipsis.
void SetPlainLine(engine::Text* label, const std::string& text);

}  // namespace ui::look
