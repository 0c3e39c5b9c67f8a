// The desktop's answers to the game's native calls: locale country and language, the
// share of a screenshot into the pictures folder, full screen kept on resume.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/HVNative.h"
#include "engine/AppState.h"
#include "engine/Engine.h"

namespace core {
namespace {

namespace fs = std::filesystem;

// Feeds locale names, a small file posing as a screenshot and pause changes to the native layer,
// then checks the names, files and calls that come out. The locale test uses static functions
// alone; the other two create an engine first and work through HVNative's instance or a component
// acting on AppState.
TEST(NativeTest, LanguageFromTheLocale) {
    struct Case {
        const char* locale;
        const char* language;
    };
    for (const Case& c : {Case{"ko_KR.UTF-8", "Korean"}, Case{"en_GB.UTF-8", "English"}, Case{"zh_CN.UTF-8", "ChineseSimplified"},
                          Case{"zh_TW", "ChineseTraditional"}, Case{"zh", "Chinese"}, Case{"C", "English"},
                          Case{"", "English"}, Case{"de_DE@euro", "German"}})
        EXPECT_EQ(HVNative::LanguageFromLocaleName(c.locale), c.language) << c.locale;
    EXPECT_TRUE(HVNative::IsChineseLanguage("ChineseTraditional"));
    EXPECT_FALSE(HVNative::IsChineseLanguage("Korean"));
    EXPECT_FALSE(HVNative::IsFacebookAppInstalled());
}

TEST(NativeTest, ShareWritesANewPictureAndSaysWhere) {
    engine::Engine e;
    // The process id keeps parallel runs apart, and the folder is cleared first in case an earlier
    // run left one of the same name.
    const fs::path dir = fs::temp_directory_path() / ("quenlit-share-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path shot = dir / "shot.png";
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before it is shared. Its text is no real picture, so sharing must work without decoding it.
    std::ofstream(shot, std::ios::binary) << "PNG bytes";
    HVNative& native = *HVNative::Instance();
    native.SetPicturesFolder(dir / "Pictures");

    auto first = native.ShareImageNative("Level 7 cleared!", shot);
    ASSERT_TRUE(first) << first.error();
    auto second = native.ShareImageNative("", shot);
    ASSERT_TRUE(second) << second.error();
    EXPECT_NE(first.value(), second.value()) << "an earlier share is never overwritten";
    EXPECT_TRUE(fs::exists(first.value()));
    EXPECT_EQ(first.value().parent_path(), dir / "Pictures");
    EXPECT_NE(native.LastShareMessage().find(second.value().string()), std::string::npos);
    // The caption lies beside the picture under the same name, with .txt as its extension.
    std::ifstream caption(fs::path(first.value()).replace_extension(".txt"));
    std::string text;
    std::getline(caption, text);
    EXPECT_EQ(text, "Level 7 cleared!");

    // A missing source must show in two places: the failed result and the last message, which
    // until now described the second share.
    EXPECT_FALSE(native.ShareImageNative("x", dir / "missing.png"));
    EXPECT_NE(native.LastShareMessage().find("could not"), std::string::npos);
    fs::remove_all(dir);
}

TEST(NativeTest, FullScreenIsKeptOnResumeOnly) {
    engine::Engine e;
    engine::AppState& app = engine::AppState::Of(e);
    int applied = 0;
    // Only calls that turn full screen on are counted.
    app.applyFullScreen = [&](bool on) { applied += on ? 1 : 0; };
    // No frame is run before the checks, so adding the component must apply full screen at once,
    // giving the first count.
    e.CreateObject("Ui")->AddComponent<DisableSystemUi>();
    EXPECT_TRUE(app.fullScreen());
    EXPECT_EQ(applied, 1);
    app.SetPaused(true);
    EXPECT_EQ(applied, 1) << "a pause alone changes nothing";
    app.SetPaused(false);
    EXPECT_EQ(applied, 2) << "resuming applies it again at once";
}

}  // namespace
}  // namespace core
