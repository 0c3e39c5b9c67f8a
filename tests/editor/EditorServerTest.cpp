// The editor against the stand-in server, driven by scripts as a designer drives it:
// every shipped stage round trips, failed requests say why and open nothing, saves act
// on success only, test play leaves the level as it found it, and the settings take
// only what they accept.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "EditorServerKit.h"
#include "board/LevelFile.h"
#include "board/LevelFileBoard.h"
#include "board/MissionSetting.h"
#include "board/Playtest.h"
#include "board/PuzzleManager.h"
#include "core/BackManager.h"
#include "core/Define.h"
#include "core/HVWWW.h"
#include "core/ObjectManager.h"
#include "core/Static.h"
#include "editor/CanvasEditor.h"
#include "editor/EditorScene.h"
#include "editor/EditorScript.h"
#include "editor/StageList.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"

namespace editor {
namespace {

namespace fs = std::filesystem;
using core::Static;

using testkit::CountRows;
using testkit::EditorServerTest;
using testkit::StoredStage;

// Opened and saved unchanged, every shipped stage reaches the server as its own file
// (so it plays as shipped); opened from the server and saved again it is the same text.
TEST_F(EditorServerTest, EveryShippedStageRoundTripsThroughTheServer) {
    const int stages = core::Define::ReleaseMapCount;
    // One script covers all stages. For stage 1 it opens the stage, shows the level page, saves
    // and waits, so each save is answered before the next stage opens.
    std::string script;
    for (int n = 1; n <= stages; ++n)
        script += "stage " + std::to_string(n) + "\nclick TabLevel\nclick ButtonSave\nwait\n";
    const std::string first = Run(script);
    std::vector<std::string> saved;
    for (int n = 1; n <= stages; ++n) {
        saved.push_back(StoredStage(db, n));
        ASSERT_FALSE(saved.back().empty()) << "stage " << n << "\n" << first;
        // The stored text has no line break at its end, so any in the file are removed. The
        // comparison after that is character by character.
        std::string file = engine::Resources().LoadText("Maps/" + core::LevelName(n)).value();
        while (!file.empty() && (file.back() == '\n' || file.back() == '\r')) file.pop_back();
        EXPECT_EQ(saved.back(), file) << "stage " << n << " saved unchanged is its file";
        // Stages are numbered from 1 but their records from 0, so stage 1 is record 0.
        EXPECT_EQ(Static::Instance()->s_mapDatas[static_cast<std::size_t>(n - 1)].m_isSaved, 1) << n;
    }
    // The same script again, but each stage now has a stored copy to open from. Comparing with the
    // first round shows that loading and writing change nothing.
    Run(script);
    for (int n = 1; n <= stages; ++n) EXPECT_EQ(StoredStage(db, n), saved[static_cast<std::size_t>(n - 1)]) << n;
    EXPECT_EQ(CountRows(db, "stage_user_data"), 0);
}

// A designer's first level: an empty stage, two colour goals, saved; the game reads what
// the server keeps and plays it to its end, and a careful player wins it.
TEST_F(EditorServerTest, ALevelBuiltOnAnEmptyStagePlays) {
    // Each goal is turned on before its quantity is typed. The message and the stored text are
    // then checked separately, as one comes from the editor and the other from the database.
    const std::string out = Run(
        "stage 1599\nwait\nclick TabGoals\nclick Goal0\nclick Goal1\ntype Quantity0 20\n"
        "type Quantity1 15\nclick TabLevel\nclick ButtonSave\nwait\n");
    EXPECT_NE(out.find("message: Stage 1599 saved"), std::string::npos) << out;
    const std::string text = StoredStage(db, 1599);
    ASSERT_FALSE(text.empty()) << out;
    const fs::path file = dir / "built.json";
    // The temporary stream closes at the end of this statement, so the text is fully written
    // before the other program opens the file.
    std::ofstream(file) << text;

    // The level is played by a separate program that sees just the file, so nothing held by the
    // editor can help it. The seed is fixed to keep the plays repeatable.
    const std::string cmd = std::string(QUENLIT_PLAYTEST_BINARY) + " --level " + file.string() +
                            " --bot careful --seed 1 --plays 3 2>/dev/null";
    FILE* pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string printed;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) printed += buffer;
    // pclose waits for the program to end and returns its status; 0 means that it exited normally
    // with success.
    EXPECT_EQ(pclose(pipe), 0) << printed;
    std::istringstream lines(printed);
    std::string line;
    int plays = 0, won = 0;
    while (std::getline(lines, line)) {
        // Lines that are not results are skipped. The count of 3 further down makes sure that no
        // play went missing that way.
        const auto result = board::ParsePlaytestResult(line);
        if (!result) continue;
        ++plays;
        EXPECT_NE(result->outcome, board::PlayOutcome::Unfinished) << line;
        if (result->outcome == board::PlayOutcome::Won) ++won;
    }
    EXPECT_EQ(plays, 3) << printed;
    EXPECT_GT(won, 0) << printed;
}

TEST_F(EditorServerTest, FailedRequestsSayWhyAndOpenNothing) {
    Static& st = *Static::Instance();
    // The list cannot load: it says so, and loads when it shows again.
    server->Stop();
    // The list's request fails while the script itself succeeds: the screen still switches, and
    // the message is the only sign.
    std::string out = Run("click ButtonStages\nwait\nstate\n");
    EXPECT_NE(out.find("message: The stage list could not be loaded"), std::string::npos) << out;
    EXPECT_NE(out.find("screen=stages"), std::string::npos) << out;
    StartServer();
    auto* list = ScrollViewAdapterEditorScroll::Instance();
    ASSERT_NE(list, nullptr);
    // A server that is back does not make the list load by itself; it asks again when its screen
    // is next shown.
    ASSERT_FALSE(list->loaded());
    // A frame passes between hiding and showing, so the list goes through a hidden state before it
    // comes back.
    Root().m_canvasEditorScroll->SetActive(false);
    e.Step();
    Root().m_canvasEditorScroll->SetActive(true);
    ASSERT_TRUE(::testkit::StepUntil(e, [&] { return list->loaded(); }));

    // A stage that cannot be fetched leaves the earlier level where it was.
    st.s_saveMapData = "the earlier level";
    server->Stop();
    out = Run("stage 7\nstate\n");
    EXPECT_NE(out.find("message: Stage 7 cannot be opened"), std::string::npos) << out;
    EXPECT_NE(out.find("screen=stages"), std::string::npos) << out;
    // The marker is not a level at all, so any write by the failed request would show here.
    EXPECT_EQ(st.s_saveMapData, "the earlier level");

    // A stage the server holds no level for opens as a new level.
    StartServer();
    // A reachable server without a level for the stage is not an error. The editor opens with the
    // defaults of 100 moves and one board, unlike the failed fetch above.
    out = Run("stage 1500\nstate\n");
    EXPECT_NE(out.find("screen=editor stage=1500"), std::string::npos) << out;
    EXPECT_EQ(Rules().m_limitMoveCount, 100);
    EXPECT_EQ(Rules().m_mapCount, 1);
    for (const auto& line : board::PuzzleManager::Instance()->m_blocks.grid())
        for (const auto& piece : line) EXPECT_FALSE(piece);
}

TEST_F(EditorServerTest, ASaveMarksTheStageOnlyWhenTheServerTookIt) {
    // The stage is opened while the server still runs, so that the save is the only request to
    // fail.
    Run("stage 5\nclick TabLevel\n");
    // Record 4 belongs to stage 5. It is held by reference, so the checks below see its changes
    // without looking it up again.
    const auto& record = Static::Instance()->s_mapDatas[4];
    server->Stop();
    std::string out = Run("click ButtonSave\nwait\n");
    EXPECT_NE(out.find("message: Stage 5 was not saved"), std::string::npos) << out;
    EXPECT_EQ(record.m_isSaved, 0);
    StartServer();
    out = Run("click ButtonSave\nwait\n");
    EXPECT_NE(out.find("message: Stage 5 saved"), std::string::npos) << out;
    EXPECT_EQ(record.m_isSaved, 1);
    ASSERT_FALSE(Rules().m_missionIds[0].empty());
    // After a successful save the record also carries the first board's first goal id, as text.
    EXPECT_EQ(record.m_obsId, std::to_string(Rules().m_missionIds[0][0]));
}

TEST_F(EditorServerTest, TestPlayLeavesTheLevelAsItFoundIt) {
    Run("stage 3\nclick TabLevel\nclick ButtonSave\nwait\n");
    // The stage is saved once before test play, so the later saves are compared with text the
    // editor itself wrote.
    const std::string before = StoredStage(db, 3);
    ASSERT_FALSE(before.empty());
    // This is a copy, taken before any move, so progress written during test play would show as a
    // difference at the end.
    const std::vector<int> stars = Static::Instance()->s_levelStars;
    Run("click TabTools\nclick ButtonTestPlay\nwait\n");
    ASSERT_TRUE(CanvasEditor::Find()->IsTestPlaying());
    // Play: tap around the board until a move is made.
    for (int i = 0; i < 40 && Rules().m_moveCount == 0; ++i) {
        // Taps walk over nine columns, 70 apart in both directions. The first lands at 80,150 and
        // number 10 at 150,220; 40 taps cover four rows and four cells of the fifth.
        engine::InputSystem::Of(e).Tap({80.0f + 70.0f * static_cast<float>(i % 9), 150.0f + 70.0f * static_cast<float>(i / 9)});
        // The board needs frames to act on a tap and settle before the loop checks the move
        // counter.
        for (int k = 0; k < 90; ++k) e.Step();
    }
    EXPECT_GT(Rules().m_moveCount, 0) << "a move was played";
    Run("click TabLevel\nclick ButtonSave\nwait\n");
    EXPECT_EQ(StoredStage(db, 3), before) << "a save during test play sends the level as test play found it";
    Run("click TabTools\nclick ButtonStopTest\nwait\n");
    EXPECT_FALSE(CanvasEditor::Find()->IsTestPlaying());
    EXPECT_EQ(Rules().m_moveCount, 0);
    Run("click TabLevel\nclick ButtonSave\nwait\n");
    EXPECT_EQ(StoredStage(db, 3), before) << "stopping brought the level back";
    EXPECT_EQ(Static::Instance()->s_levelStars, stars) << "progress is left alone";
    EXPECT_EQ(CountRows(db, "stage_user_data"), 0) << "no result is logged";
}

TEST_F(EditorServerTest, SettingsTakeOnlyWhatTheyAccept) {
    Run("stage 1500\nclick TabLevel\n");
    // read is a plain function pointer, which lambdas without captures convert to. It is called
    // after the typing, so it returns the value then in force.
    struct Case {
        const char* field;
        const char* typed;
        int (*read)();
        int expected;
    };
    const auto moves = [] { return Rules().m_limitMoveCount; };
    const auto colours = [] { return Rules().m_blockTypeCount; };
    const auto boards = [] { return Rules().m_mapCount; };
    const auto star1 = [] { return Rules().m_scores[0]; };
    const auto ratio0 = [] { return Rules().m_blockRatio[0]; };
    // The cases share one level and run in order, so a refused value must leave the one before it.
    // Moves stay at 100 through 0, -3 and x, then become 35. For a ratio, -1 is refused but an
    // empty field counts as 0. Four must remain the last accepted colour count for the check after
    // the loop.
    const Case cases[] = {
        {"InputMoveCount", "0", moves, 100},     {"InputMoveCount", "-3", moves, 100},
        {"InputMoveCount", "x", moves, 100},     {"InputMoveCount", "35", moves, 35},
        {"InputBlockCount", "10", colours, 6},   {"InputBlockCount", "0", colours, 6},
        {"InputBlockCount", "9", colours, 9},    {"InputBlockCount", "4", colours, 4},
        {"InputMapCount", "5", boards, 1},       {"InputScore1", "0", star1, 300},
        {"InputScore1", "250", star1, 250},      {"InputRatio0", "-1", ratio0, 100},
        {"InputRatio0", "", ratio0, 0},
    };
    for (const Case& c : cases) {
        // Run expects exit code 0 here too: a refused value is not a failed step, so the setting
        // itself has to be read.
        const std::string out = Run(std::string("type ") + c.field + " " + c.typed + "\n");
        EXPECT_EQ(c.read(), c.expected) << c.field << " \"" << c.typed << "\"\n" << out;
    }
    // The list of ratios is resized with the colour count, from six to nine and then down to four.
    EXPECT_EQ(Rules().m_blockRatio.size(), 4u) << "four colours, four ratios";
    EXPECT_EQ(board::PuzzleManager::Instance()->m_canvasEditor.Shown(), true);
    // 35 was the last move limit accepted, and no later case touches it.
    EXPECT_EQ(CanvasEditor::Find()->m_textMoveCount->text(), "35") << "the counter shows the new limit";
}

}  // namespace
}  // namespace editor
