#pragma once
// Translated terms: a table of term names to texts per language, and the current
// language. Screens ask for a term's translation; the start-up scene picks the
// language. The table is data ("Terms" in the assets: {"Language": {"Term": "text"}}).
//
// A term missing in the current language falls back to English, then to the term's own
// name, so a screen always shows something readable and a missing entry is visible.
//
// The language the player last chose is kept in the store; the program hands in the
// system language at start.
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
    static constexpr const char* kStoreKey = "CurrentLanguage";

    explicit Localization(Engine& engine);
    static Localization& Of(Engine& engine);

    // The language the terms are shown in.
    const std::string& currentLanguage() const { return m_language; }
    // The stored choice; empty until one was set.
    std::string CurrentLanguage() const;
    // Stores the choice (saved with the store's next save) and shows the terms in it;
    // false, and the shown language unchanged, for a language the table does not have.
    bool SetCurrentLanguage(const std::string& language);
    std::vector<std::string> Languages() const;

    std::string Get(const std::string& term) const;
    bool Has(const std::string& term) const;

    // Replaces the table from a JSON text; a bad text changes nothing.
    Status LoadTable(const std::string& jsonText);

private:
    Engine& m_engine;
    std::map<std::string, std::map<std::string, std::string>> m_table;
    std::string m_language = kEnglish;
};

// "{0}", "{1}"... of a translated format replaced by the arguments, in order.
std::string FormatTerm(std::string format, const std::vector<std::string>& args);

}  // namespace engine
