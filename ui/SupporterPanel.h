#pragma once
// The credits panel: a two-line title and a scrolling list of cards, one per person who
// helped with the game's languages, each with a picture, a name and a line naming those
// languages, all in the system language. Opened from the settings popup.
//
// The panel lays its list out again and fades in whenever the display turns between
// portrait and landscape, and on its first frame. The fade takes the same game time
// (kFadeSeconds) at any frame rate; a fade that a new turn starts replaces a running one,
// so two fades never pull the alpha two ways.
#include <string>
#include <vector>

#include "engine/Coroutine.h"
#include "engine/Object.h"
#include "ui/PopupCommon.h"
#include "ui/SupporterTexts.h"

namespace engine {
class CanvasGroup;
class Image;
class RectTransform;
class SpriteTable;
class Text;
}  // namespace engine

namespace Tolvane {

class Supporter : public engine::Component {
public:
    engine::Weak<engine::Image> imgPicture;
    engine::Weak<engine::Text> txtName;
    engine::Weak<engine::Text> txtLanguage;
    bool isFemale = false;
    bool english = false, filipino = false, spanish = false, chinese = false, malay = false, thai = false,
         french = false, japanese = false, german = false, russian = false;

    // The name of language `code` (0 to 9) in the system language; empty otherwise.
    std::string GetLanguageName(int code) const;
    LanguageFlags Flags() const;
    void SetFlags(const LanguageFlags& flags);

protected:
    // The line is built once, when the card is made.
    void Awake() override;
};

class SupporterPanel : public ui::PopupCommon {
public:
    static constexpr const char* kTemplate = "PopupSupporters";
    static constexpr float kFadeSeconds = 0.3f;

    enum class Orientation { None, Portrait, Landscape };

    Orientation lastOrientation = Orientation::None;
    engine::Weak<engine::Text> txtTitle1;
    engine::Weak<engine::Text> txtTitle2;
    engine::Weak<engine::RectTransform> rtPopup;
    engine::Weak<engine::GameObject> contents;
    engine::Weak<engine::CanvasGroup> canvasGroup;

    // Lays the list out again and fades the panel in anew.
    void OnOrientationChanged();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    engine::Routine Relayout();
    engine::Routine alphaFade(float target);
    void LayOutNow();
};

// The people of the shipped panel: our own scene data.
struct SupporterEntry {
    std::string name;
    std::string picture;  // sprite name
    bool isFemale;
    LanguageFlags flags;
};
const std::vector<SupporterEntry>& ShippedSupporters();

void RegisterSupporterSprites(engine::SpriteTable& table);
void BuildSupporterPanel(engine::GameObject& root);

}  // namespace Tolvane
