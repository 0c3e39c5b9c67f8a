#pragma once
// A one-line text box. Clicking it starts editing (it becomes the selected widget);
// typed text goes in at the caret, Backspace and Delete remove a character, Left,
// Right, Home and End move the caret. Return or Escape, a press elsewhere, or
// deactivating it ends the edit and raises onEndEdit with the text. The placeholder
// shows while the text is empty.
#include <string>

#include "engine/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Graphic;
class Image;
class Text;

class InputField : public Selectable, public IPointerClickHandler, public ISelectHandler {
public:
    Weak<Text> textComponent;
    Weak<Graphic> placeholder;
    // Characters (not bytes) at most; 0: no limit.
    int characterLimit = 0;
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    const std::string& text() const { return m_text; }
    // Raises onValueChanged when the text changes.
    void SetText(std::string text);
    bool isFocused() const { return m_focused; }
    // Byte offset of the caret in the text.
    std::size_t caret() const { return m_caret; }
    // Starts and ends editing from code, as a click and a press elsewhere do.
    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerClick(PointerData& data) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnKey(Key key) override;
    void OnText(const std::string& text) override;

protected:
    void OnDisable() override;
    void LateUpdate() override;

private:
    void Refresh();
    void Changed();

    std::string m_text;
    std::size_t m_caret = 0;
    bool m_focused = false;
    double m_focusTime = 0;
    Weak<Image> m_caretImage;
};

}  // namespace engine
