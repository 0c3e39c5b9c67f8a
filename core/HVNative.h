#pragma once
// What the game needs of the operating system beyond the engine, on the desktop: the
// country and language of the user's locale, whether the social network's app is
// installed (never, here), and the share of a screenshot, which on the desktop puts
// the picture into the user's pictures folder and says where.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/HVSingleton.h"
#include "engine/Result.h"

namespace core {

class HVNative : public HVSingleton<HVNative> {
public:
    // The territory of the user's locale ("GB" of "en_GB.UTF-8"); empty when the
    // locale names none. Reads LC_ALL, LC_MESSAGES, LANG in that order.
    static std::string UserLocaleCountryCode();
    // The system language as the game names it: "Korean", "English", "Chinese",
    // "ChineseSimplified", "ChineseTraditional", "Japanese", ... ("English" when the
    // locale says nothing).
    static std::string SystemLanguage();
    static std::string LanguageFromLocaleName(std::string_view localeName);
    static bool IsChineseLanguage(std::string_view language);

    // No phone app on a desktop: the social page opens in the browser.
    static bool IsFacebookAppInstalled() { return false; }

    // Copies the picture at `path` into the user's pictures folder under a new name;
    // the message the player sees says where (or why not). `text` is the share text,
    // written beside the picture as a caption file.
    engine::Result<std::filesystem::path> ShareImageNative(const std::string& text, const std::filesystem::path& path);
    // The folder pictures go to: $XDG_PICTURES_DIR, else ~/Pictures; an override wins
    // (tests).
    static std::filesystem::path PicturesFolder();
    void SetPicturesFolder(std::optional<std::filesystem::path> folder) { m_picturesFolder = std::move(folder); }
    // What the last share told the player.
    const std::string& LastShareMessage() const { return m_lastShareMessage; }

private:
    std::optional<std::filesystem::path> m_picturesFolder;
    std::string m_lastShareMessage;
};

// Keeps the window in full-screen mode, as a phone keeps its system bars hidden: set
// when it is created and again whenever the game resumes from a pause.
class DisableSystemUi : public engine::Component {
public:
    void Run();
    // The resume step (a pause alone changes nothing).
    void OnApplicationPause(bool paused);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::uint64_t m_listener = 0;
};

}  // namespace core
