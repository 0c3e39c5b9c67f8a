/*
 * Looks terms up in the current engine's localization, fills in their arguments and applies them,
 * with a font, to text components.
 */
#include "ui/Terms.h"

#include "engine/Engine.h"
#include "engine/Localization.h"
#include "engine/ui/Text.h"

namespace ui {

std::string Term(const std::string& term) {
    engine::Engine* e = engine::Engine::Current();
    // Without a current engine the term itself is the result.
    return e ? engine::Localization::Of(*e).Get(term) : term;
}

std::string TermFormat(const std::string& term, const std::vector<std::string>& args) {
    return engine::FormatTerm(Term(term), args);
}

void SetTermText(engine::Text* text, const std::string& term, const std::vector<std::string>& args,
                 const std::string& fontTerm) {
    if (!text) return;
    text->SetText(TermFormat(term, args));
    // Getting the key itself back counts as having no font entry, so the text keeps its present
    // font.
    const std::string font = Term(fontTerm);
    if (font != fontTerm) text->SetFont(font);
}

}  // namespace ui
