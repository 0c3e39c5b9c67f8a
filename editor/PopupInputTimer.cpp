/*
 * Builds the timer popup and handles its confirm step. The build function lays out the panel,
 * stores the field and message line on the component and connects the buttons. OK parses the typed
 * text, and only a value that parses reaches the callback and closes the popup; the close button
 * leaves without calling it.
 */
#include "editor/PopupInputTimer.h"

#include "editor/EditorLayout.h"
#include "editor/ToolRules.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/Look.h"
#include "ui/Terms.h"

namespace editor {

namespace look = ui::look;

void PopupInputTimer::OnOk() {
    engine::InputField* field = m_inputTimeCount.Get();
    // A missing field is parsed as empty text.
    const auto moves = ParseTimerCount(field ? field->text() : std::string());
    if (!moves) {
        if (engine::Text* message = m_textMessage.Get()) look::SetLabel(message, ui::Term("Ed_TimerRefused"));
        return;
    }
    // Called before Close, while the popup and the callback it holds still exist. Without a
    // callback the popup just closes.
    if (m_callback) m_callback(*moves);
    Close(true);
}

void BuildPopupInputTimer(engine::GameObject& root) {
    engine::Engine& e = root.engine();
    if (!root.GetComponent<engine::RectTransform>()) root.AddComponent<engine::RectTransform>();
    root.GetComponent<engine::RectTransform>()->Stretch();
    auto* popup = root.AddComponent<PopupInputTimer>();
    look::PanelParts panel = look::MakePanel(e, &root, {ui::Term("Ed_TimeBomb"), {560, 420}, true, 0});
    // The click handlers hold a weak reference, so a click that comes after the popup is gone does
    // nothing.
    const engine::Weak<PopupInputTimer> self(popup);
    if (panel.close) panel.close->onClick.AddListener([self] {
        if (self) self->Close(true);
    });
    popup->m_button = panel.close;
    look::Line(e, panel.body, ui::Term("Ed_TimerMoves"), look::Type::Body, {0, -40}, {480, 48});
    popup->m_inputTimeCount = MakeInputField(e, panel.body, "InputTimeCount", "1 - 9999", 140, 80, 240, 64);
    popup->m_textMessage = look::Line(e, panel.body, "", look::Type::Caption, {0, -170}, {480, 40},
                                      look::palette::kDanger);
    look::ButtonParts ok =
        look::MakeButton(e, panel.body, "ButtonOk", ui::Term("Ui_Ok"), look::ButtonStyle::Primary, {0.5f, 0}, {0, 70}, {220, 84});
    ok.button->onClick.AddListener([self] {
        if (self) self->OnOk();
    });
}

}  // namespace editor
