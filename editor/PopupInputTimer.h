#pragma once
// The editor's timer popup: how many moves a time bomb placed with the chosen template
// gives the player. Only whole numbers from 1 up are taken; anything else keeps the
// popup open and says why.
#include <functional>
#include <string>

#include "engine/Object.h"
#include "ui/PopupCommon.h"

namespace engine {
class GameObject;
class InputField;
class Text;
}  // namespace engine

namespace editor {

class PopupInputTimer : public ui::PopupCommon {
public:
    static constexpr const char* kTemplate = "Editor/PopupInputTimer";

    engine::Weak<engine::InputField> m_inputTimeCount;
    engine::Weak<engine::Text> m_textMessage;
    std::function<void(int)> m_callback;

    // The confirm step: the callback gets the moves and the popup closes.
    void OnOk();
};

void BuildPopupInputTimer(engine::GameObject& root);

}  // namespace editor
