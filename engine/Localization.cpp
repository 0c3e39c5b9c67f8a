/*
 * Looks up display texts by language and term in a table parsed from a JSON resource. The
 * constructor loads the table before it applies the stored language, because a language is shown
 * only if the table has it. LoadTable swaps the table whole, and the language shown can differ
 * from the stored choice.
 */
#include "engine/Localization.h"

#include "engine/Engine.h"
#include "engine/Json.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace engine {

Localization::Localization(Engine& engine) : m_engine(engine) {
    auto text = engine.resources().LoadText(kDefaultTable);
    if (!text) {
        Log::Once("terms-table", LogLevel::Warning, "no translated terms: " + text.error());
        return;
    }
    // After a failed load the table is empty, so English stays selected and Get returns the term
    // names themselves.
    if (auto loaded = LoadTable(text.value()); !loaded)
        Log::Once("terms-table", LogLevel::Error, "translated terms not read: " + loaded.error());
    if (const std::string stored = CurrentLanguage(); m_table.count(stored)) m_language = stored;
}

std::string Localization::CurrentLanguage() const { return m_engine.store().GetString(kStoreKey, ""); }

Localization& Localization::Of(Engine& engine) { return engine.Service<Localization>(); }

Status Localization::LoadTable(const std::string& jsonText) {
    // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
    Json doc = Json::parse(jsonText, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return Status::Fail("the terms table is not a JSON object");
    std::map<std::string, std::map<std::string, std::string>> table;
    for (auto& [language, terms] : doc.items()) {
        if (!terms.is_object()) return Status::Fail("the terms of \"" + language + "\" are not an object");
        for (auto& [term, text] : terms.items()) {
            if (!text.is_string()) return Status::Fail("term \"" + term + "\" of \"" + language + "\" is not a text");
            // A language enters the table with its first term, so one with an empty object is not
            // listed by Languages().
            table[language][term] = text.get<std::string>();
        }
    }
    m_table = std::move(table);
    return {};
}

bool Localization::SetCurrentLanguage(const std::string& language) {
    // Stored before the check, so a choice the table lacks is still remembered even though the
    // call returns false.
    m_engine.store().SetString(kStoreKey, language);
    if (!m_table.count(language)) return false;
    m_language = language;
    return true;
}

std::vector<std::string> Localization::Languages() const {
    std::vector<std::string> out;
    for (const auto& [name, terms] : m_table) out.push_back(name);
    return out;
}

// Looks in the current language only, so it can be false for a term that Get still finds in
// English.
bool Localization::Has(const std::string& term) const {
    auto lang = m_table.find(m_language);
    return lang != m_table.end() && lang->second.count(term);
}

std::string Localization::Get(const std::string& term) const {
    for (const std::string& language : {m_language, std::string(kEnglish)}) {
        auto lang = m_table.find(language);
        if (lang == m_table.end()) continue;
        auto it = lang->second.find(term);
        if (it != lang->second.end()) return it->second;
    }
    return term;
}

// With the arguments {"7"}, "Day {0} of {1}" becomes "Day 7 of {1}": a placeholder without an
// argument stays as written, as do "{}" and "{x}".
std::string FormatTerm(std::string format, const std::vector<std::string>& args) {
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '{') {
            std::size_t close = format.find('}', i);
            if (close != std::string::npos && close > i + 1) {
                const std::string index = format.substr(i + 1, close - i - 1);
                if (index.find_first_not_of("0123456789") == std::string::npos) {
                    const std::size_t n = std::stoul(index);
                    if (n < args.size()) {
                        out += args[n];
                        // Continues after the brace, so braces inside an inserted argument are not
                        // expanded.
                        i = close;
                        continue;
                    }
                }
            }
        }
        out += format[i];
    }
    return out;
}

}  // namespace engine
