#pragma once
// The tutorial popup of a level (a picture that explains what the level brings), and
// the pictures themselves: one template per entry of the tutorial table.
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "ui/PopupCommon.h"

namespace ui {

class PopupTutorial : public PopupCommon {
public:
    static constexpr const char* kTemplate = "PopupTutorial";
    engine::Weak<engine::GameObject> m_popup;  // holds the picture
    std::function<void()> m_callback;

    void SetTutorial(engine::GameObject* tutorial);
    void SetCloseCallback(std::function<void()> callback) { m_callback = std::move(callback); }
    void OnClose();

private:
    bool m_closed = false;
};

void BuildPopupTutorial(engine::GameObject& root);

// What the picture of one tutorial level shows: sprites in a row (pieces, specials,
// obstacles the level brings) and the line that explains them.
struct TutorialPicture {
    int level = 0;
    std::vector<std::string> sprites;
    std::string term;  // the explanation
};
// The pictures, in the order of the tutorial table (entry i for level kTutorialStage[i]).
const std::vector<TutorialPicture>& TutorialPictures();
// The templates "Tutorial_{level}", in table order, for PopupController::m_tutorials.
std::vector<engine::Template> TutorialTemplates();

}  // namespace ui
