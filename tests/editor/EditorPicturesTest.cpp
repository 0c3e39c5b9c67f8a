// Pictures of the editor's screens in both languages, written into the build folder to
// be looked at: the stage list, a stage on the board with its level page, test play,
// and the save and load popups.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "EditorServerKit.h"

namespace editor {
namespace {

class EditorPictures : public testkit::EditorServerTest, public ::testing::WithParamInterface<const char*> {
public:
    EditorPictures() { m_language = GetParam(); }
};

TEST_P(EditorPictures, EveryScreenIsDrawn) {
    const std::string prefix = std::string("editor_") + GetParam() + "_";
    const std::string script = "click ButtonStages\nwait\nscreenshot " + prefix +
                               "stage_list.png\n"
                               "stage 12\nclick TabLevel\nscreenshot " +
                               prefix +
                               "level_page.png\n"
                               "click TabTools\nclick ButtonTestPlay\nwait\nscreenshot " +
                               prefix +
                               "test_play.png\n"
                               "click ButtonStopTest\nwait\nclick TabLevel\nclick ButtonSaveAs\nwait\n"
                               "type InputSaveName pictures\nclick ButtonSaveNamed\nwait\nclick ButtonListSaved\nwait\n"
                               "screenshot " +
                               prefix +
                               "save_popup.png\n"
                               "click ButtonCloseSave\nwait\nclick ButtonOpen\nwait\nscreenshot " +
                               prefix + "open_popup.png\n";
    const std::string out = Run(script);
    for (const char* name : {"stage_list", "level_page", "test_play", "save_popup", "open_popup"}) {
        const std::filesystem::path file = prefix + name + ".png";
        ASSERT_TRUE(std::filesystem::exists(file)) << file << "\n" << out;
        EXPECT_GT(std::filesystem::file_size(file), 1000u) << file;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, EditorPictures, ::testing::Values("English", "Korean"));

}  // namespace
}  // namespace editor
