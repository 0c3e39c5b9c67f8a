// What the game and its editor write reads back: a level saved after each editor step
// that changes the level's shape (board count, colour count), levels the older checks
// refused though the reader reads them, and keys the format does not know.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LevelTestSupport.h"
#include "board/LevelFileCheck.h"
#include "board/MissionSetting.h"

using namespace board;
using engine::Json;
using levels_test::CellOf;
using levels_test::FixtureJson;

namespace {

class LevelEditorRoundTripTest : public levels_test::BoardTest {
protected:
    // Saves the level as the editor's save button does and reads the text back in
    // the editor; the second save must give the same text.
    void ExpectSaveReadsBack(const std::string& step) {
        SCOPED_TRACE(step);
        board->SaveData();
        const std::string saved = state().s_saveMapData;
        const engine::Status read = Load(saved);
        ASSERT_TRUE(read) << read.error() << "\n" << saved.substr(0, 300);
        board->SaveData();
        EXPECT_EQ(state().s_saveMapData, saved);
    }

    // The editor's board-count step: every board rebuilt empty, the mission setting
    // back to its start values (six spawn weights, whatever the colour count).
    void BoardCountStep(int n) {
        rules().m_mapCount = n;
        rules().InitMissionData(static_cast<int>(board->m_mapObjects.size()));
        board->RemoveAllMap();
        for (int i = 0; i < n; ++i) board->SetTiles(i);
        state().s_selectedMapIndex = 0;
        board->SetMapData(0);
    }

    // The editor's colour-count input: the pieces on the boards stay as they are.
    void ColourCountStep(int n) { rules().SetBlockTypeCount(n); }
};

TEST_F(LevelEditorRoundTripTest, EveryShapeChangingStepSavesALevelTheEditorReopens) {
    SetEditorStandIn(*board, true);
    for (int boards = 1; boards <= 4; ++boards) {
        ASSERT_TRUE(Load(FixtureJson()));
        BoardCountStep(boards);
        ExpectSaveReadsBack("board count " + std::to_string(boards));
        EXPECT_EQ(rules().m_blockRatio.size(), 6u) << "the weights the step set stay spawn colours";
        EXPECT_EQ(rules().m_mapCount, boards);
    }
    for (int colours : {1, 3, 6, 9}) {
        ASSERT_TRUE(Load(FixtureJson()));  // four colours, pieces of colours 0 to 3
        ColourCountStep(colours);
        ExpectSaveReadsBack("colour count " + std::to_string(colours));
        EXPECT_EQ(rules().m_blockTypeCount, colours);
    }
    // Both, in either order.
    ASSERT_TRUE(Load(FixtureJson()));
    ColourCountStep(2);
    BoardCountStep(3);
    ExpectSaveReadsBack("colour count 2, then board count 3");
    ColourCountStep(9);
    ExpectSaveReadsBack("then colour count 9");
}

// A piece with a layer and code -1 takes a random colour of the level's colours; with
// no "blockCount" that is colour 0 of none, which the editor must still reopen.
TEST_F(LevelEditorRoundTripTest, ARandomColourOfNoColoursReadsBack) {
    SetEditorStandIn(*board, true);
    Json level = FixtureJson();
    level.erase("blockCount");
    level.erase("blockRatio");
    for (int m = 0; m < 2; ++m)
        for (int v = 0; v < 9; ++v)
            for (int h = 0; h < 9; ++h) {
                Json& cell = CellOf(level, m, h, v);
                if (cell[1].get<int>() < 1 && cell[0].get<int>() >= 0) cell[0] = -1;
            }
    CellOf(level, 0, 0, 4) = Json::array({-1, 401, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_TRUE(Load(level));
    ExpectSaveReadsBack("no colours, a crate of a drawn colour");
}

TEST_F(LevelEditorRoundTripTest, LevelsTheReaderReadsArePlayable) {
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
        std::function<void()> expect;
    };
    const std::vector<Case> cases = {
        {"six weights for four colours (saved after a board-count change)",
         [](Json& j) {
             j["blockRatio"] = Json::array({100, 100, 100, 100, 100, 100});
             j["mapData"][1]["m_id"] = Json::array({5});  // colour 5 spawns, so it may be a goal
         },
         [this] {
             EXPECT_EQ(rules().m_blockTypeCount, 4);
             EXPECT_EQ(rules().m_blockId, (std::vector<int>{0, 1, 2, 3, 4, 5}));
         }},
        {"nine colours", [](Json& j) { j["blockCount"] = 9; }, [this] { EXPECT_EQ(rules().m_blockTypeCount, 9); }},
        {"a hole of gravity Nothing that no piece falls into",
         [](Json& j) { CellOf(j, 1, 0, 0) = Json::array({-1, -1, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0}); },
         [this] { EXPECT_FALSE(TileAt(1, 0, 0)->m_isActive); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json level = FixtureJson();
        c.change(level);
        const engine::Status read = Load(level);
        ASSERT_TRUE(read) << read.error();
        c.expect();
    }
}

// A key of an older or newer editor is skipped with a warning naming it, quoted and
// cut short so that what comes from the file never breaks or floods the log.
TEST_F(LevelEditorRoundTripTest, UnknownKeysAreReadWithAWarningNamingThem) {
    std::vector<std::string> warnings;
    engine::Log::SetSink([&](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Warning) warnings.emplace_back(text);
    });
    Json level = FixtureJson();
    level["editorVersion"] = 3;
    level["mapData"][0]["m_note"] = "left of the portal";
    level["bad\nkey"] = 1;
    level[std::string(4 << 20, 'k')] = 1;
    const engine::Status read = Load(level);
    ASSERT_FALSE(read) << "a text of more than 1 MiB is refused whole";
    EXPECT_NE(read.error().find("bytes"), std::string::npos) << read.error().substr(0, 200);

    level.erase(std::string(4 << 20, 'k'));
    level[std::string(5000, 'k')] = 1;
    warnings.clear();
    ASSERT_TRUE(Load(level));
    ASSERT_EQ(warnings.size(), 4u);
    // In file order: the map's key first, as "mapData" comes before the added keys.
    EXPECT_EQ(warnings[0], "level 7, map 0: unknown key \"m_note\" in the map; it is skipped [unknown-key]");
    EXPECT_EQ(warnings[1], "level 7: unknown key \"editorVersion\"; it is skipped [unknown-key]");
    EXPECT_NE(warnings[2].find("\"bad\\u000akey\""), std::string::npos) << warnings[2];
    EXPECT_NE(warnings[3].find("(cut; 5000 bytes)"), std::string::npos) << warnings[3];
    for (const std::string& w : warnings) {
        EXPECT_EQ(w.find('\n'), std::string::npos) << w;
        EXPECT_LT(w.size(), 200u);
    }
    EXPECT_EQ(rules().m_limitMoveCount, 25 - kAdjustment);
}

// Texts that once crashed the reader or took seconds: each is refused by a named bound.
TEST_F(LevelEditorRoundTripTest, OversizedTextsAreRefusedByTheirBound) {
    auto withIds = [](int n) {
        Json level = FixtureJson();
        for (const char* key : {"m_id", "m_ct", "m_mk"}) {
            Json list = Json::array();
            for (int k = 0; k < n; ++k) list.push_back(k + 100);
            level["mapData"][0][key] = std::move(list);
        }
        return level.dump();
    };
    std::string manyKeys = "{";
    for (int k = 0; k < 60000; ++k) manyKeys += (k ? ",\"k" : "\"k") + std::to_string(k) + "\":0";
    manyKeys += "}";
    struct Case {
        const char* name;
        std::string text;
        const char* rule;
        const char* words;
    };
    const Case cases[] = {
        {"nested deep, then a key", "{\"a\":" + std::string(48000, '[') + std::string(48000, ']') + ",\"b\":0}",
         "level-text", "nests deeper than 16"},
        {"60000 keys", manyKeys, "level-text", "more than 64 keys"},
        {"300000 mission ids", withIds(300000), "level-text", "at most 1048576"},
        {"20000 mission ids", withIds(20000), "missions", "a map has up to 64 missions"},
        {"a long bad token", "{\"a\":\"" + std::string(500000, 'x') + "\n\"}", "level-text", "does not parse"},
    };
    LevelCheckContext context = LevelContextOf(*board, LevelPurpose::Play);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<LevelProblem> problems = CheckLevelText(c.text, context);
        ASSERT_FALSE(problems.empty());
        EXPECT_EQ(problems[0].rule, c.rule) << problems[0].Message();
        EXPECT_NE(problems[0].Message().find(c.words), std::string::npos) << problems[0].Message();
        EXPECT_LE(problems.size(), 4u) << "one problem per bound, not one per entry";
        EXPECT_LT(problems[0].Message().size(), 300u);
        EXPECT_EQ(problems[0].Message().find('\n'), std::string::npos);
    }
}

// A refusal lists at most twenty problems, then how many more there are.
TEST_F(LevelEditorRoundTripTest, LongRefusalsAreCapped) {
    Json level = FixtureJson();
    for (int h = 0; h < 9; ++h)
        for (int v = 0; v < 9; ++v) CellOf(level, 0, h, v)[4] = 9;  // gravity 9 names nothing
    const engine::Status read = Load(level);
    ASSERT_FALSE(read);
    const std::string& text = read.error();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 20) << text;
    EXPECT_NE(text.find("... and "), std::string::npos) << text;
}

}  // namespace
