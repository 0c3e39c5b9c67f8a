#pragma once
// Translated terms: a table of term names to texts per language, and the current
// language. Screens ask for a term's translation; the start-up scene picks the
// language. The table is data ("Terms" in the assets: {"Language": {"Term": "text"}}).
//
// A term missing in the current language falls back to English, then to the term's own
// name, so a screen always shows something readable and a missing entry is visible.
#include <map>
#include <string>
#include <vector>

#include "engine/Result.h"

namespace engine {

class Engine;

class Localization {
public:
    static constexpr const char* kEnglish = "English";
    static constexpr const char* kKorean = "Korean";
    static constexpr const char* kDefaultTable = "Terms";

    explicit Localization(Engine& engine);
    static Localization& Of(Engine& engine);

    const std::string& currentLanguage() const { return m_language; }
    // False, and nothing changed, for a language the table does not have.
    bool SetCurrentLanguage(const std::string& language);
    std::vector<std::string> Languages() const;

    std::string Get(const std::string& term) const;
    bool Has(const std::string& term) const;

    // Replaces the table from a JSON text; a bad text changes nothing.
    Status LoadTable(const std::string& jsonText);

private:
    std::map<std::string, std::map<std::string, std::string>> m_table;
    std::string m_language = kEnglish;
};

// "{0}", "{1}"... of a translated format replaced by the arguments, in order.
std::string FormatTerm(std::string format, const std::vector<std::string>& args);

}  // namespace engine
