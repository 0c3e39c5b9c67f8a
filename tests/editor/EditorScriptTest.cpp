// The editor script driver: what it refuses before running, and a step with nothing to
// act on ending the run with its line.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/BackManager.h"
#include "core/HVWWW.h"
#include "core/ObjectManager.h"
#include "editor/EditorScene.h"
#include "editor/EditorScript.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace editor {
namespace {

// Builds a new table on each call, because a ScriptRunner takes its table by move. The same full
// set of steps also lets the parser tell an unknown word from a known one.
StepTable AllSteps() {
    StepTable table;
    AddScreenSteps(table);
    AddToolSteps(table);
    return table;
}

TEST(EditorScriptParse, SkipsBlanksAndCommentsAndNamesAnUnknownStep) {
    auto lines = ParseScript("# a comment\n\n  click  ButtonStages \r\ntype InputSaveName two  words\n", AllSteps());
    ASSERT_TRUE(lines) << lines.error();
    ASSERT_EQ(lines.value().size(), 2u);
    EXPECT_EQ(lines.value()[0].number, 3);
    EXPECT_EQ(lines.value()[0].words, (std::vector<std::string>{"click", "ButtonStages"}));
    // Rest(2) returns the line from its third word on as it was typed, which the split words could
    // not restore.
    EXPECT_EQ(lines.value()[1].Rest(2), "two  words") << "typed text keeps its spaces";

    // One unknown step rejects the whole script before anything runs, even though the wait ahead
    // of it is valid.
    auto bad = ParseScript("wait\npress ButtonSave\n", AllSteps());
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.error().find("line 2"), std::string::npos) << bad.error();
    EXPECT_NE(bad.error().find("press"), std::string::npos) << bad.error();
}

class EditorScriptRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        core::BackManager::m_activeList.clear();
        // No server: the stage list's request fails at once, wherever a server runs.
        core::ServerSettings settings = core::ServerSettings::Defaults();
        settings.logServer = "http://127.0.0.1:9";
        // The settings go in before the scene loads, so no request can be made with the earlier
        // ones.
        core::HVWWW::Instance()->SetSettings(settings);
        RegisterEditorScene(e);
        ASSERT_TRUE(e.LoadScene(kSceneEditor));
        e.Step();
    }
    // Runs to the end (or a frame cap); the exit code.
    int Run(const std::string& script) {
        StepTable table = AllSteps();
        auto lines = ParseScript(script, table);
        EXPECT_TRUE(lines) << lines.error();
        ScriptRunner run(e, std::move(lines).value(), std::move(table), out);
        run.Install();
        // The cap keeps a script that never ends from hanging the test; the check after the loop
        // then reports it.
        for (int i = 0; i < 2000 && !run.finished(); ++i) e.Step();
        EXPECT_TRUE(run.finished());
        return run.exitCode();
    }
    engine::Engine e;
    std::ostringstream out;
};

TEST_F(EditorScriptRunTest, ClicksGoThroughTheInputAndAMissingTargetFails) {
    // The stage list's request fails here, yet the run still ends with 0: a failed request is not
    // a failed step.
    EXPECT_EQ(Run("click ButtonStages\nwait\nstate\n"), 0) << out.str();
    EXPECT_NE(out.str().find("screen=stages"), std::string::npos) << out.str();
    EXPECT_TRUE(core::ObjectManager::Instance()->m_canvasEditorScroll->activeSelf());

    // Run adds to out without emptying it, so the first run's text would otherwise be found by the
    // searches below.
    out.str("");
    EXPECT_EQ(Run("state\nclick ButtonSave\nstate\n"), 1) << "the save button is not shown on the stage list";
    EXPECT_NE(out.str().find("line 2 (click ButtonSave): nothing shown is named ButtonSave"), std::string::npos)
        << out.str();
    // The first state step prints the screen before the failure, so the search starts at the error
    // line and looks only at what follows it.
    EXPECT_EQ(out.str().find("screen=stages", out.str().find("line 2")), std::string::npos)
        << "nothing runs after the failed step";
}

}  // namespace
}  // namespace editor
