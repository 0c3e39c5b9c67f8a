/*
 * Answers questions about the user's locale from environment variables, stores shared pictures as
 * files and keeps the window in full-screen mode. Country and language both start from the same
 * locale name. A share copies the picture into a folder and leaves a message for the player in
 * m_lastShareMessage, on failure as well as on success. DisableSystemUi works apart from this,
 * through a pause listener that it adds in Awake and removes in OnDestroy.
 */
#include "core/HVNative.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "core/GameData.h"
#include "engine/AppState.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace core {

namespace {

std::string LocaleName() {
    // The first variable that is set and not empty wins; an empty one counts as unset.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return {};
}

}  // namespace

std::string HVNative::UserLocaleCountryCode() { return GameData::CountryFromLocaleName(LocaleName()); }

std::string HVNative::SystemLanguage() { return LanguageFromLocaleName(LocaleName()); }

std::string HVNative::LanguageFromLocaleName(std::string_view localeName) {
    // Cuts at the territory, encoding or modifier, whichever comes first: "de_AT.UTF-8" gives
    // "de". Without a separator the whole name is the language.
    const std::string_view language = localeName.substr(0, localeName.find_first_of("_.@"));
    const std::string country = GameData::CountryFromLocaleName(localeName);
    if (language == "zh") {
        // Chinese is handled before the table because its name depends on the country; a country
        // not listed here gives plain "Chinese".
        if (country == "CN" || country == "SG") return "ChineseSimplified";
        if (country == "TW" || country == "HK" || country == "MO") return "ChineseTraditional";
        return "Chinese";
    }
    static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
        {"ko", "Korean"},  {"en", "English"},    {"ja", "Japanese"}, {"de", "German"},     {"fr", "French"},
        {"es", "Spanish"}, {"pt", "Portuguese"}, {"ru", "Russian"},  {"it", "Italian"},    {"vi", "Vietnamese"},
        {"th", "Thai"},    {"id", "Indonesian"}, {"tr", "Turkish"},  {"nl", "Dutch"},      {"pl", "Polish"},
    };
    for (const auto& [code, name] : kNames)
        if (language == code) return std::string(name);
    // Also reached by an empty name and by "C" or "POSIX".
    return "English";
}

bool HVNative::IsChineseLanguage(std::string_view language) {
    return language == "Chinese" || language == "ChineseSimplified" || language == "ChineseTraditional";
}

std::filesystem::path HVNative::PicturesFolder() {
    // A relative path is ignored, as the XDG rules ask, and the search goes on with HOME.
    if (const char* dir = std::getenv("XDG_PICTURES_DIR"); dir && *dir && std::filesystem::path(dir).is_absolute())
        return dir;
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / "Pictures";
    return std::filesystem::current_path() / "Pictures";
}

engine::Result<std::filesystem::path> HVNative::ShareImageNative(const std::string& text,
                                                                  const std::filesystem::path& path) {
    using R = engine::Result<std::filesystem::path>;
    const std::filesystem::path folder = m_picturesFolder ? *m_picturesFolder : PicturesFolder();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        m_lastShareMessage = "The picture could not be saved: it was not made.";
        return R::Fail("no picture at " + path.string());
    }
    // The result is not tested here: if the folder cannot be made, the copy below fails and
    // reports it.
    std::filesystem::create_directories(folder, ec);
    // A new name each time, so an earlier share is never overwritten.
    const auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    std::filesystem::path target;
    // Tries the bare stamp, then the suffixes -1 to -99, for shares that fall in the same
    // millisecond.
    for (int n = 0; n < 100; ++n) {
        target = folder / ("quenlit-" + std::to_string(stamp) + (n ? "-" + std::to_string(n) : "") + ".png");
        if (!std::filesystem::exists(target, ec)) break;
    }
    // With copy_options::none an existing target is an error, so even when all names are taken
    // nothing is overwritten.
    if (!std::filesystem::copy_file(path, target, std::filesystem::copy_options::none, ec)) {
        m_lastShareMessage = "The picture could not be saved to " + folder.string() + ".";
        return R::Fail("cannot write " + target.string() + ": " + ec.message());
    }
    if (!text.empty()) {
        // The extension is replaced on a copy of the path, so target still names the picture that
        // is returned.
        std::ofstream caption(std::filesystem::path(target).replace_extension(".txt"), std::ios::binary);
        caption << text << "\n";
    }
    m_lastShareMessage = "Picture saved to " + target.string();
    engine::Log::Info("share: ", m_lastShareMessage);
    return target;
}

void DisableSystemUi::Awake() {
    Run();
    // The listener holds a weak reference, so a call that comes after this component is gone does
    // nothing.
    engine::Weak<DisableSystemUi> self(this);
    m_listener = engine::AppState::Of(engine()).AddPauseListener([self](bool paused) {
        if (self) self->OnApplicationPause(paused);
    });
}

void DisableSystemUi::OnDestroy() { engine::AppState::Of(engine()).RemovePauseListener(m_listener); }

void DisableSystemUi::Run() { engine::AppState::Of(engine()).SetFullScreen(true); }

void DisableSystemUi::OnApplicationPause(bool paused) {
    if (!paused) Run();
}

}  // namespace core
