#pragma once
// The translated terms of the screens, in the current language.
#include <string>
#include <vector>

namespace engine {
class Text;
}

namespace ui {

std::string Term(const std::string& term);
// The term's translation with "{0}", "{1}"... replaced.
std::string TermFormat(const std::string& term, const std::vector<std::string>& args);
// Sets a text to a term (formatted) in the font named by the term `fontTerm`.
void SetTermText(engine::Text* text, const std::string& term, const std::vector<std::string>& args = {},
                 const std::string& fontTerm = "FONT");

}  // namespace ui
