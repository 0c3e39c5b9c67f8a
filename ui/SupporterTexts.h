#pragma once
// The words of the credits panel by system language (the names HVNative gives:
// "French", "Korean", "ChineseSimplified"...): its two title lines, the names of the ten
// languages a supporter can have helped with, and a card's line. Any language without
// its own column reads English.
#include <array>
#include <string>
#include <string_view>

namespace Tolvane {

inline constexpr int kLanguageCount = 10;
// What a supporter helped with, in language-code order (0 english ... 9 russian).
using LanguageFlags = std::array<bool, kLanguageCount>;

struct PanelTitles {
    std::string title1;
    std::string title2;  // rich text: the heart is red
};
PanelTitles TitlesFor(std::string_view systemLanguage);

// The name of language `code` (0 to 9) in the system language; empty for another code.
std::string LanguageName(std::string_view systemLanguage, int code);

// A card's line: who supports the game and, highlighted, the languages of the set
// flags joined by "," (no space). Korean names the person first whatever `isFemale`
// says; the others use the he- or she-form.
std::string CardLine(std::string_view systemLanguage, const std::string& name, bool isFemale,
                     const LanguageFlags& flags);

}  // namespace Tolvane
