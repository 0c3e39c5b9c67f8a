/*
 * Logs a message, then puts it on each message line of the current engine, inactive ones included;
 * with no engine running, the log alone gets it.
 */
#include "editor/MessageLine.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ui/Text.h"
#include "ui/Look.h"

namespace editor {

void MessageLine::Say(const std::string& text) {
    engine::Log::Info("editor: ", text);
    engine::Engine* e = engine::Engine::Current();
    if (!e) return;
    for (MessageLine* line : e->FindObjectsOfType<MessageLine>(true)) line->Show(text);
}

void MessageLine::Show(const std::string& text) {
    m_last = text;
    ++m_count;
    if (m_text) ui::look::SetPlainLine(m_text.Get(), text);
}

}  // namespace editor
