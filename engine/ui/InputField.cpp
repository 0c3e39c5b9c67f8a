/*
 * Edits a UTF-8 string held as bytes, with the caret as a byte offset that the key and text
 * handlers move by whole characters. Selection drives the edit: activating only asks the event
 * system to select the object, and OnSelect and OnDeselect then open and close the edit. Changes
 * to the string end in Changed, which redraws the text and placeholder before listeners hear of
 * it. LateUpdate then creates, blinks and places the caret image over the text.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// In UTF-8 the bytes after a character's first have 10 as their top bits. For é (C3 A9), C3 masks
// to C0 and starts a character, while A9 masks to 80 and continues it.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; }

std::size_t PreviousChar(const std::string& s, std::size_t i) {
    if (i == 0) return 0;
    --i;
    while (i > 0 && IsContinuation(s[i])) --i;
    return i;
}

// Steps past one whole character: in "éa" offset 0 gives 2, not 1. At or past the end it returns
// the size, so callers can use the result directly as an erase or cut position.
std::size_t NextChar(const std::string& s, std::size_t i) {
    if (i >= s.size()) return s.size();
    ++i;
    while (i < s.size() && IsContinuation(s[i])) ++i;
    return i;
}

std::size_t CountChars(const std::string& s) {
    std::size_t n = 0;
    for (char c : s)
        if (!IsContinuation(c)) ++n;
    return n;
}

}  // namespace

void InputField::SetText(std::string text) {
    // Cuts after whole characters, so the limit never splits one. With a limit of 2, "aéb" moves
    // end from 0 to 1 to 3 and leaves "aé", which is three bytes.
    if (characterLimit > 0) {
        std::size_t end = 0;
        for (int i = 0; i < characterLimit && end < text.size(); ++i) end = NextChar(text, end);
        text.resize(end);
    }
    // Compared after the cut, so text that differs only beyond the limit raises nothing. A
    // listener that writes the same text back also stops here instead of looping.
    if (text == m_text) return;
    m_text = std::move(text);
    m_caret = std::min(m_caret, m_text.size());
    Changed();
}

void InputField::Changed() {
    Refresh();
    onValueChanged.Invoke(m_text);
}

void InputField::Refresh() {
    if (Text* t = textComponent.Get()) {
        t->SetRichText(false);
        t->SetText(m_text);
    }
    // Hides the placeholder through its tint's alpha, leaving its object active and its own colour
    // untouched.
    if (Graphic* p = placeholder.Get()) p->tint.a = m_text.empty() ? 1.0f : 0.0f;
}

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    UiEventSystem::Of(engine()).SetSelected(gameObject());
}

void InputField::DeactivateInputField() {
    auto& events = UiEventSystem::Of(engine());
    // Clears the selection only while this field holds it, so deactivating an idle field doesn't
    // deselect another widget. The focus flag is left for OnDeselect to clear.
    if (events.selected() == gameObject()) events.SetSelected(nullptr);
}

void InputField::OnPointerClick(PointerData&) { ActivateInputField(); }

void InputField::OnSelect() {
    // A second select during an edit stops here, otherwise it would throw the caret back to the
    // end of the text.
    if (!IsInteractable() || m_focused) return;
    m_focused = true;
    m_caret = m_text.size();
    m_focusTime = engine().time().unscaledTime;
    Refresh();
}

void InputField::OnDeselect() {
    // The flag drops before onEndEdit is raised, so an edit reports its end once even if a
    // listener deselects again.
    if (!m_focused) return;
    m_focused = false;
    if (Image* c = m_caretImage.Get()) c->tint.a = 0;
    onEndEdit.Invoke(m_text);
}

void InputField::OnKey(Key key) {
    if (!m_focused) return;
    m_focusTime = engine().time().unscaledTime;  // the caret shows at once after a key
    switch (key) {
        case Key::Return:
        // Both keys end the edit in the same way, and Escape doesn't bring the earlier text back.
        case Key::Escape: DeactivateInputField(); return;
        case Key::Backspace:
            if (m_caret > 0) {
                // Removes all bytes of the character before the caret. With "aé" and the caret at
                // 3, from is 1, two bytes go and the caret lands at 1.
                const std::size_t from = PreviousChar(m_text, m_caret);
                m_text.erase(from, m_caret - from);
                m_caret = from;
                Changed();
            }
            return;
        case Key::Delete:
            if (m_caret < m_text.size()) {
                m_text.erase(m_caret, NextChar(m_text, m_caret) - m_caret);
                Changed();
            }
            return;
        case Key::Left: m_caret = PreviousChar(m_text, m_caret); return;
        case Key::Right: m_caret = NextChar(m_text, m_caret); return;
        case Key::Home: m_caret = 0; return;
        case Key::End: m_caret = m_text.size(); return;
        default: return;
    }
}

void InputField::OnText(const std::string& typed) {
    if (!m_focused || !IsInteractable()) return;
    std::string add;
    for (char c : typed)
        if (c != '\n' && c != '\r') add += c;
    if (characterLimit > 0) {
        // The count is capped at the limit before subtracting because the types are unsigned. Text
        // of 7 characters set before a limit of 5 gives 5 - 5 = 0 room instead of wrapping to a
        // huge number.
        const std::size_t room = static_cast<std::size_t>(characterLimit) - std::min<std::size_t>(CountChars(m_text), characterLimit);
        std::size_t end = 0;
        for (std::size_t i = 0; i < room && end < add.size(); ++i) end = NextChar(add, end);
        add.resize(end);
    }
    // Input made up only of line breaks, or arriving when the text is full, ends here without
    // raising onValueChanged.
    if (add.empty()) return;
    m_text.insert(m_caret, add);
    m_caret += add.size();
    Changed();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    DeactivateInputField();
}

void InputField::LateUpdate() {
    Selectable::LateUpdate();
    Text* t = textComponent.Get();
    if (!t) return;
    Image* caretImage = m_caretImage.Get();
    // The caret image is made on first focus and kept for later edits. It is a child of the text's
    // object, which lets the placement below work in that rectangle's space.
    if (!caretImage && m_focused) {
        GameObject* go = CreateUiObject(engine(), "Caret", t->gameObject());
        caretImage = go->AddComponent<Image>();
        caretImage->raycastTarget = false;
        caretImage->color = t->color;
        m_caretImage = caretImage;
    }
    if (!caretImage) return;
    // Blinks once a second, counted from the last key so typing keeps it lit.
    const double since = engine().time().unscaledTime - m_focusTime;
    // Lit for the first half of each second: 0.3 s after a key it shows, at 0.7 s it is dark, at
    // 1.2 s it shows again.
    const bool lit = m_focused && std::fmod(since, 1.0) < 0.5;
    caretImage->tint.a = lit ? 1.0f : 0.0f;
    if (!lit) return;
    const Rect caret = t->CaretRect(m_caret);
    auto* rt = caretImage->GetComponent<RectTransform>();
    const RectTransform* textRect = t->rectTransform();
    if (!rt || !textRect) return;
    // Anchored at the text's bottom-left corner, so the offset is the caret's place
    // from that corner.
    const Rect box = textRect->rect();
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0.5f, 0});
    rt->SetSizeDelta({2, caret.height});
    // CaretRect is measured from the text's pivot, the anchor from its corner, so the corner is
    // subtracted. For a text 200 wide with a centred pivot, box.x is -100, and a caret at x = -100
    // gets offset 0.
    rt->SetAnchoredPosition({caret.x - box.x, caret.y - box.y});
}

}  // namespace engine
