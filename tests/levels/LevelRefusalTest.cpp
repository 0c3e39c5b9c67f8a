// Refused level texts: each gives a message naming the level, the map, the cell and
// the rule, and the reader changes nothing: not the board, not the rules, not the
// stored state. A level that is only being edited is held to the format rules alone.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "LevelTestSupport.h"
#include "board/LevelFileCheck.h"
#include "board/MissionSetting.h"
#include "engine/KeyValueStore.h"

using namespace board;
using engine::Json;
using levels_test::CellOf;
using levels_test::FixtureJson;

namespace {

struct Refusal {
    const char* name;
    std::function<void(Json&)> change;  // applied to the fixture level
    const char* rule;
    int map = -1, column = -1, row = -1;  // where the first problem is found
    const char* text = nullptr;           // a whole text instead of a changed fixture
};

void SetCell(Json& level, int map, int column, int row, std::initializer_list<std::pair<int, int>> numbers) {
    Json& cell = CellOf(level, map, column, row);
    for (auto [k, v] : numbers) cell[static_cast<std::size_t>(k)] = v;
}

const std::vector<Refusal>& Refusals() {
    static const std::vector<Refusal> table = {
        // ---- the text and its shape
        {"empty text", {}, "level-text", -1, -1, -1, ""},
        {"text that does not parse", {}, "level-text", -1, -1, -1, R"({"mapCount":)"},
        {"root that is no object", {}, "level-object", -1, -1, -1, "[1,2]"},
        {"scores that are no array", [](Json& j) { j["scores"] = 5; }, "key-type"},
        {"number written as text", [](Json& j) { j["moveCount"] = "25"; }, "number"},
        {"more maps than the scene has", [](Json& j) { j["mapCount"] = 5; }, "map-count"},
        {"fewer maps than counted", [](Json& j) { j["mapData"].erase(1); }, "map-count"},
        {"a row missing", [](Json& j) { j["mapData"][0]["m_dt"].erase(8); }, "board-size", 0},
        {"a row too long", [](Json& j) { j["mapData"][1]["m_dt"][3].push_back(CellOf(j, 1, 0, 3)); }, "board-size", 1, -1, 3},
        {"cell of 12 numbers", [](Json& j) { CellOf(j, 0, 2, 2).erase(13), CellOf(j, 0, 2, 2).erase(12); }, "cell-length", 0, 2, 2},
        {"null cell", [](Json& j) { CellOf(j, 0, 5, 5) = nullptr; }, "cell", 0, 5, 5},
        {"cell holding text", [](Json& j) { CellOf(j, 0, 5, 5)[0] = "a"; }, "number", 0, 5, 5},
        // ---- numbers that name nothing
        {"tile type 3", [](Json& j) { SetCell(j, 0, 3, 3, {{3, 3}}); }, "tile-type", 0, 3, 3},
        {"gravity 7", [](Json& j) { SetCell(j, 0, 3, 3, {{4, 7}}); }, "gravity", 0, 3, 3},
        {"piece code below -1", [](Json& j) { SetCell(j, 0, 3, 3, {{0, -2}}); }, "piece-code", 0, 3, 3},
        {"piece code of no escape piece", [](Json& j) { SetCell(j, 0, 3, 3, {{0, 77}}); }, "piece-code", 0, 3, 3},
        {"colour beyond the count", [](Json& j) { SetCell(j, 0, 3, 7, {{0, 4}}); }, "colour", 0, 3, 7},
        {"rainbow colour beyond the count", [](Json& j) { SetCell(j, 0, 3, 7, {{0, 94}}); }, "colour", 0, 3, 7},
        {"obstacle colour beyond the count", [](Json& j) { SetCell(j, 0, 5, 5, {{0, 1}, {1, 429}, {2, 6}}); }, "colour", 0, 5, 5},
        {"unknown piece obstacle", [](Json& j) { SetCell(j, 0, 1, 1, {{2, 9}}); }, "piece-pair", 0, 1, 1},
        {"unknown base obstacle", [](Json& j) { SetCell(j, 0, 1, 5, {{7, 2}}); }, "base-pair", 0, 1, 5},
        {"unknown middle obstacle", [](Json& j) { SetCell(j, 0, 4, 5, {{9, 2}}); }, "mid-pair", 0, 4, 5},
        // An unknown tile pair would reach the tile without a definition: the hole toggle.
        {"unknown tile obstacle", [](Json& j) { SetCell(j, 0, 3, 3, {{11, 101}, {12, 7}}); }, "tile-pair", 0, 3, 3},
        // ---- pieces
        {"escape piece with a layer", [](Json& j) { SetCell(j, 0, 5, 5, {{0, 440}, {1, 401}, {2, 1}}); }, "piece-layer", 0, 5, 5},
        {"line under a crate", [](Json& j) { SetCell(j, 0, 1, 1, {{0, 10}}); }, "piece-layer", 0, 1, 1},
        {"escape piece as a layer", [](Json& j) { SetCell(j, 0, 5, 5, {{1, 440}, {2, 1}}); }, "piece-layer", 0, 5, 5},
        {"negative timer", [](Json& j) { SetCell(j, 0, 6, 6, {{13, -1}}); }, "time-count", 0, 6, 6},
        // ---- holes, walls and the middle layer's tile types
        {"hole with a piece", [](Json& j) { SetCell(j, 1, 4, 6, {{0, 1}}); }, "hole", 1, 4, 6},
        {"hole with a layer", [](Json& j) { SetCell(j, 0, 0, 3, {{5, 0}, {11, 101}, {12, 1}}); }, "hole", 0, 0, 3},
        {"hole of a start tile", [](Json& j) { SetCell(j, 0, 3, 8, {{5, 0}}); }, "hole", 0, 3, 8},
        {"wall with a piece", [](Json& j) { SetCell(j, 1, 2, 4, {{0, 1}}); }, "wall", 1, 2, 4},
        {"wall over a portal", [](Json& j) { SetCell(j, 1, 6, 4, {{8, 131}, {9, 1}, {10, 1}}); }, "wall", 1, 6, 4},
        {"goal off an end tile", [](Json& j) { SetCell(j, 0, 4, 3, {{8, 132}, {9, 1}}); }, "mid-tile-type", 0, 4, 3},
        {"portal exit on a start tile", [](Json& j) { SetCell(j, 0, 4, 2, {{3, 1}}); }, "mid-tile-type", 0, 4, 2},
        {"portal entrance on an end tile", [](Json& j) { SetCell(j, 0, 4, 5, {{3, 2}}); }, "mid-tile-type", 0, 4, 5},
        {"colour with no piece look", [](Json& j) { SetCell(j, 0, 3, 7, {{0, 9}}); }, "colour", 0, 3, 7},
        {"escape start off a start tile", [](Json& j) { SetCell(j, 0, 4, 3, {{8, 133}, {9, 1}}); }, "mid-tile-type", 0, 4, 3},
        // ---- multi-cell groups
        {"treasure missing a cell", [](Json& j) { SetCell(j, 0, 2, 6, {{6, 0}, {7, 0}}); }, "base-group", 0, 2, 6},
        {"big box with a crate in it", [](Json& j) { SetCell(j, 0, 7, 2, {{1, 401}, {2, 1}}); }, "big-block", 0, 7, 2},
        {"big box off the board", [](Json& j) { SetCell(j, 0, 8, 0, {{1, 450}, {2, 4}}); }, "big-block", 0, 8, 0},
        // ---- play: portals, gravity, moves
        {"portal without its exit", [](Json& j) { SetCell(j, 0, 4, 2, {{8, 0}, {9, 0}, {10, 0}}); }, "portal-pair", 0, 4, 5},
        {"portal without a number", [](Json& j) { SetCell(j, 0, 4, 5, {{10, -1}}); }, "portal-pair", 0, 4, 5},
        {"gravity Nothing", [](Json& j) { SetCell(j, 0, 3, 4, {{4, 4}}); }, "gravity-nothing", 0, 3, 4},
        {"a hole of gravity Nothing that pieces fall into", [](Json& j) { SetCell(j, 1, 4, 6, {{4, 4}}); }, "gravity-nothing", 1, 4, 6},
        {"gravity loop", [](Json& j) { SetCell(j, 0, 3, 4, {{4, 3}}), SetCell(j, 0, 4, 4, {{4, 2}}); }, "gravity-loop", 0, 3, 4},
        {"no group can form",
         [](Json& j) {
             // Every other cell a hole: no playable cell has a playable neighbour.
             for (int v = 0; v < 9; ++v)
                 for (int h = 0; h < 9; ++h)
                     if ((h + v) % 2 == 1) SetCell(j, 1, h, v, {{3, 0}, {5, 0}, {11, 0}, {12, 0}});
         },
         "no-group", 1},
        {"no move left after the adjustment", [](Json& j) { j["moveCount"] = 2; }, "moves"},
        {"two star thresholds", [](Json& j) { j["scores"] = Json::array({300, 3000}); }, "scores"},
        {"thresholds that do not rise", [](Json& j) { j["scores"] = Json::array({3000, 300, 10000}); }, "scores"},
        {"ten colours", [](Json& j) { j["blockCount"] = 10; }, "colour-count"},
        {"no colour", [](Json& j) { j["blockCount"] = 0; }, "colour-count"},
        {"negative weight", [](Json& j) { j["blockRatio"][1] = -1; }, "weight"},
        {"weights for ten colours", [](Json& j) { j["blockRatio"] = Json::array({1, 1, 1, 1, 1, 1, 1, 1, 1, 1}); }, "weight"},
        // Nine weights near the bound of int would sum beyond it and always draw colour 0.
        {"weight beyond the bound", [](Json& j) { j["blockRatio"][0] = 1000001; }, "weight"},
        {"moves beyond the bound", [](Json& j) { j["moveCount"] = 2147483647; }, "moves"},
        {"negative moves", [](Json& j) { j["moveCount"] = -2147483647 - 1; }, "moves"},
        {"every weight 0", [](Json& j) { j["blockRatio"] = Json::array({0, 0, 0, 0}); }, "weight"},
        // ---- play: missions
        {"mission lists of different lengths", [](Json& j) { j["mapData"][0]["m_ct"] = Json::array({10}); }, "missions", 0},
        {"map without a mission",
         [](Json& j) {
             for (const char* key : {"m_id", "m_ct", "m_mk"}) j["mapData"][1][key] = Json::array();
         },
         "missions", 1},
        {"mission count 0", [](Json& j) { j["mapData"][1]["m_ct"] = Json::array({0}); }, "missions", 1},
        {"mission id of nothing", [](Json& j) { j["mapData"][1]["m_id"] = Json::array({77}); }, "mission-id", 1},
        {"colour mission beyond the count", [](Json& j) { j["mapData"][1]["m_id"] = Json::array({5}); }, "mission-id", 1},
        {"mission of a stone, which never counts", [](Json& j) { j["mapData"][1]["m_id"] = Json::array({402}); }, "mission-id", 1},
        {"more missions than a map holds",
         [](Json& j) {
             for (const char* key : {"m_id", "m_ct", "m_mk"}) j["mapData"][1][key] = Json::array();
             for (int k = 0; k < 65; ++k)
                 for (const char* key : {"m_id", "m_ct", "m_mk"}) j["mapData"][1][key].push_back(k);
         },
         "missions", 1},
        {"mission id twice",
         [](Json& j) {
             j["mapData"][0]["m_id"] = Json::array({0, 0});
         },
         "mission-id", 0},
        {"obstacle mission with nothing on the map", [](Json& j) { j["mapData"][1]["m_id"] = Json::array({401}); }, "mission-present", 1},
    };
    return table;
}

class LevelRefusalTest : public levels_test::BoardTest {
protected:
    std::string TextOf(const Refusal& r) {
        if (r.text) return r.text;
        Json level = FixtureJson();
        r.change(level);
        return level.dump();
    }

    struct Snapshot {
        std::string board;
        std::vector<int> scores;
        std::vector<std::vector<std::string>> icons;
        std::vector<int> builtMaps;
        int selectedMap = 0, bestLevel = 0, coins = 0;
        std::size_t objects = 0;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot Take() {
        return {WriteLevel(CaptureLevel(*board, rules())), rules().m_scores, rules().m_missionSprites,
                state().s_selectedMapIds, state().s_selectedMapIndex, state().s_bestLevel, state().s_coinCount,
                engine.ObjectCount()};
    }
};

TEST_F(LevelRefusalTest, EachRefusalNamesLevelMapCellAndRuleAndChangesNothing) {
    ASSERT_TRUE(Load(FixtureJson())) << "the fixture itself must load";
    state().s_bestLevel = 7;
    engine.store().SetInt(core::Static::kBestLevel, 7);
    ASSERT_TRUE(engine.store().Save());
    engine.Step();
    const Snapshot before = Take();

    LevelCheckContext context = LevelContextOf(*board, LevelPurpose::Play);
    context.level = "level 7";
    context.moveAdjustment = kAdjustment;
    for (const Refusal& r : Refusals()) {
        SCOPED_TRACE(r.name);
        const std::string text = TextOf(r);
        const std::vector<LevelProblem> problems = CheckLevelText(text, context);
        ASSERT_FALSE(problems.empty());
        const LevelProblem& first = problems.front();
        EXPECT_EQ(first.rule, r.rule) << first.Message();
        EXPECT_EQ(first.map, r.map) << first.Message();
        EXPECT_EQ(first.column, r.column) << first.Message();
        EXPECT_EQ(first.row, r.row) << first.Message();

        const engine::Status read = Load(text);
        ASSERT_FALSE(read);
        EXPECT_NE(read.error().find(first.Message()), std::string::npos) << read.error();
        EXPECT_EQ(read.error().rfind("level 7", 0), 0u) << read.error();
        EXPECT_TRUE(Take() == before);
        EXPECT_FALSE(engine.store().HasUnsavedChanges());
        EXPECT_EQ(engine.store().GetInt(core::Static::kBestLevel), 7);
    }
}

// A refusal is read line by line (logs, the editor's notice): each line names a rule,
// the line that stands for the problems past the first twenty too.
TEST_F(LevelRefusalTest, EveryLineOfARefusalNamesItsRule) {
    auto expectTagged = [](const std::string& error) {
        std::istringstream lines(error);
        std::string line;
        int n = 0;
        while (std::getline(lines, line)) {
            ++n;
            const std::size_t open = line.rfind(" [");
            EXPECT_TRUE(open != std::string::npos && line.back() == ']' && line.size() > open + 3) << line;
        }
        EXPECT_GT(n, 0);
    };
    for (const Refusal& r : Refusals()) {
        SCOPED_TRACE(r.name);
        const engine::Status read = Load(TextOf(r));
        ASSERT_FALSE(read);
        expectTagged(read.error());
    }

    // Thirty bad tile types and one bad gravity past them: the rest's line names both rules.
    Json level = FixtureJson();
    for (int k = 0; k < 30; ++k) SetCell(level, 1, k % 9, 1 + k / 9, {{3, 3}});
    SetCell(level, 1, 8, 8, {{4, 7}});
    const engine::Status read = Load(level);
    ASSERT_FALSE(read);
    expectTagged(read.error());
    const std::string& error = read.error();
    EXPECT_EQ(error.substr(error.rfind('\n') + 1), "... and 11 more [tile-type, gravity]") << error;
}

TEST_F(LevelRefusalTest, MessagesSayWhereAndWhy) {
    Json level = FixtureJson();
    SetCell(level, 1, 2, 4, {{0, 1}});
    LevelCheckContext context = LevelContextOf(*board, LevelPurpose::Play);
    context.level = "Maps/0012";
    const std::vector<LevelProblem> problems = CheckLevelText(level.dump(), context);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].Message(), "Maps/0012, map 1, cell (2, 4): a wall carries no piece [wall]");
}

// The empty text used to leave an empty board with default rules, a level without a
// mission that the first end check reports as won.
TEST_F(LevelRefusalTest, EmptyTextIsNoWonLevel) {
    ASSERT_TRUE(Load(FixtureJson()));
    const std::vector<std::vector<int>> missions = rules().m_missionIds;
    EXPECT_FALSE(Load(std::string()));
    EXPECT_EQ(rules().m_missionIds, missions);
    EXPECT_FALSE(rules().IsGameComplete());
}

TEST_F(LevelRefusalTest, TheEditorOpensUnfinishedLevelsButNotBrokenOnes) {
    // No colour yet and a map without missions: the editor may open it, the game not.
    Json unfinished = FixtureJson();
    unfinished["blockCount"] = 0;
    unfinished["blockRatio"] = Json::array();
    for (int m = 0; m < 2; ++m) {
        for (const char* key : {"m_id", "m_ct", "m_mk"}) unfinished["mapData"][m][key] = Json::array();
        for (int v = 0; v < 9; ++v)
            for (int h = 0; h < 9; ++h) {
                Json& cell = CellOf(unfinished, m, h, v);
                if (cell[0].get<int>() >= 0 && cell[1].get<int>() < 1) cell[0] = -1;
                if (cell[1].get<int>() >= 1) cell[0] = -1;
            }
    }
    CellOf(unfinished, 0, 6, 6)[1] = -1;  // the time bomb is red, a colour the level lacks
    EXPECT_FALSE(Load(unfinished));
    board::SetEditorStandIn(*board, true);
    EXPECT_TRUE(Load(unfinished));
    EXPECT_EQ(rules().m_blockTypeCount, 0);

    // An unknown tile pair is refused in the editor too: it would make a hole.
    Json broken = FixtureJson();
    SetCell(broken, 0, 3, 3, {{11, 101}, {12, 7}});
    const engine::Status read = Load(broken);
    ASSERT_FALSE(read);
    EXPECT_NE(read.error().find("the editor's level, map 0, cell (3, 3)"), std::string::npos) << read.error();
    EXPECT_TRUE(TileAt(0, 3, 3)->m_isActive);
}

}  // namespace
