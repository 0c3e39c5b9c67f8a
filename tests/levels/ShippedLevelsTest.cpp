// The shipped levels as CI checks them: every file passes the reader's checks, reads and
// writes back to the same text on the board and reads in the game; "StageInfo" and
// "moveedit" agree with them; the authored sources build to exactly these files; and
// together the levels use every obstacle kind of the catalogues and every tile feature.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

#include "LevelTestSupport.h"
#include "board/LevelFileCommand.h"
#include "board/ObstacleCatalogue.h"
#include "board/StageRecords.h"
#include "core/Define.h"
#include "engine/Log.h"
#include "engine/Resources.h"

using namespace board;
namespace fs = std::filesystem;

namespace {

const fs::path kAssets = QUENLIT_ASSETS_DIR;

std::vector<LevelData> ShippedLevels() {
    std::vector<LevelData> levels;
    for (int n = 1; n <= core::Define::ReleaseMapCount; ++n) {
        const std::string name = "Maps/" + LevelFileStem(n);
        auto json = engine::Resources(kAssets).LoadJson(name);
        EXPECT_TRUE(json) << json.error();
        levels.push_back(json ? DecodeLevel(json.value(), name).level : LevelData{});
    }
    return levels;
}

class QuietLog : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetSink([](engine::LogLevel, std::string_view) {}); }
    void TearDown() override { engine::Log::SetSink({}); }
};

using ShippedLevelsTest = QuietLog;

TEST_F(ShippedLevelsTest, PassTheValidator) {
    const std::vector<LevelProblem> problems = CheckShippedLevels(kAssets);
    EXPECT_TRUE(problems.empty()) << Describe(problems);
    EXPECT_EQ(core::Define::ReleaseMapCount, 40);
}

// The editor saves through the game's writer: a level opened and saved unchanged must
// be its file again, byte for byte, drawn colours and all.
TEST_F(ShippedLevelsTest, TheEditorSavesEachUnchangedAsItsFile) {
    engine::EngineOptions options;
    options.headless = true;
    options.assetsDir = kAssets;
    engine::Engine engine(options);
    auto built = BuildLevelBoard(engine);
    ASSERT_TRUE(built) << built.error();
    for (int n = 1; n <= core::Define::ReleaseMapCount; ++n) {
        const std::string stem = LevelFileStem(n);
        SCOPED_TRACE(stem);
        const std::string file = levels_test::ReadText(kAssets / "Maps" / (stem + ".json"));
        auto written = RoundTrip(*built.value(), file);
        ASSERT_TRUE(written) << written.error();
        EXPECT_EQ(written.value(), file);
        engine.Step();
    }
}

TEST_F(ShippedLevelsTest, AreBuiltFromTheirSources) {
    auto catalogues = LoadObstacleCatalogues(engine::Resources(kAssets));
    ASSERT_TRUE(catalogues) << catalogues.error();
    auto moves = LoadMoveAdjustments(engine::Resources(kAssets));
    ASSERT_TRUE(moves) << moves.error();
    for (int n = 1; n <= core::Define::ReleaseMapCount; ++n) {
        const std::string stem = LevelFileStem(n);
        SCOPED_TRACE(stem);
        LevelCheckContext context;
        context.level = stem + ".lvl";
        context.catalogues = CatalogueView::Of(catalogues.value());
        context.moveAdjustment = MoveAdjustmentFor(moves.value(), n).value_or(0);
        const std::string source = levels_test::ReadText(kAssets.parent_path() / "tools" / "levels" / (stem + ".lvl"));
        auto built = BuildLevelText(source, context.level, context);
        ASSERT_TRUE(built) << built.error();
        EXPECT_EQ(built.value(), levels_test::ReadText(kAssets / "Maps" / (stem + ".json")))
            << "run level_build after changing tools/levels/" << stem << ".lvl";
    }
}

TEST_F(ShippedLevelsTest, UseEveryObstacleKindAndTileFeature) {
    auto catalogues = LoadObstacleCatalogues(engine::Resources(kAssets));
    ASSERT_TRUE(catalogues) << catalogues.error();
    std::set<int> used, gravities, codes, goals;
    bool holes = false, starts = false, ends = false, multiMap = false;
    for (const LevelData& level : ShippedLevels()) {
        multiMap = multiMap || level.mapCount.value_or(1) > 1;
        for (const LevelMap& map : *level.maps) {
            for (int id : map.missionIds) goals.insert(id < 50 ? 0 : id < 100 ? id : 100);
            for (const auto& row : map.rows)
                for (const LevelCell& c : row) {
                    for (CellField f : {CellField::PieceObstacleId, CellField::BaseId, CellField::MidId,
                                        CellField::TileObstacleId})
                        if (c[f] >= 1) used.insert(c[f]);
                    if (c[CellField::PieceCode] > 50 && c[CellField::PieceCode] < 90) used.insert(c[CellField::PieceCode]);
                    if (c[CellField::PieceCode] > 98) used.insert(c[CellField::PieceCode]);
                    codes.insert(c[CellField::PieceCode] >= 90 && c[CellField::PieceCode] <= 98 ? 90 : c[CellField::PieceCode]);
                    if (c[CellField::Active] == 0) holes = true;
                    else gravities.insert(c[CellField::Gravity]);
                    starts = starts || c[CellField::TileType] == static_cast<int>(TileType::Start);
                    ends = ends || c[CellField::TileType] == static_cast<int>(TileType::End);
                }
        }
    }
    std::set<int> catalogued;
    for (const auto& e : catalogues.value().block) catalogued.insert(e.m_obstacleId);
    for (const auto& e : catalogues.value().tile) catalogued.insert(e.m_obstacleId);
    for (const auto& e : catalogues.value().baseTile) catalogued.insert(e.m_obstacleId);
    for (const auto& e : catalogues.value().midTile) catalogued.insert(e.m_obstacleId);
    for (int id : catalogued) EXPECT_TRUE(used.count(id)) << "no shipped level uses obstacle " << id;

    EXPECT_EQ(gravities, (std::set<int>{0, 1, 2, 3}));
    EXPECT_TRUE(holes && starts && ends && multiMap);
    for (int code : {kCodeLineH, kCodeLineV, kCodeBomb, kCodeFly, kCodeStar})
        EXPECT_TRUE(codes.count(code)) << "no shipped level places special code " << code;
    // Colour, line, bomb, score and obstacle goals.
    EXPECT_EQ(goals, (std::set<int>{0, 50, 51, 52, 100}));
}

// A copy of the assets with one thing wrong, for the validator to find.
class BrokenAssetsTest : public QuietLog {
protected:
    void SetUp() override {
        QuietLog::SetUp();
        dir = fs::temp_directory_path() / ("quenlit_levels_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::copy(kAssets, dir, fs::copy_options::recursive);
    }
    void TearDown() override {
        fs::remove_all(dir);
        QuietLog::TearDown();
    }
    void Write(const fs::path& file, const std::string& text) {
        std::ofstream(dir / file, std::ios::binary | std::ios::trunc) << text;
    }
    fs::path dir;
};

TEST_F(BrokenAssetsTest, ValidatorNamesLevelMapCellAndRule) {
    engine::Json level = engine::ParseJson(levels_test::ReadText(dir / "Maps" / "0003.json")).value();
    levels_test::CellOf(level, 0, 4, 2)[11] = 101;
    levels_test::CellOf(level, 0, 4, 2)[12] = 9;
    Write("Maps/0003.json", level.dump());
    fs::remove(dir / "Maps" / "0040.json");
    Write("Maps/notes.txt", "a stray file");
    Write("moveedit.txt", "0\n0\n");

    std::ostringstream out, err;
    EXPECT_EQ(RunLevelValidator(dir, out, err), 1);
    const std::string report = err.str();
    for (const char* line : {
             "Maps/0003, map 0, cell (4, 2): no tile-layer obstacle has id and hit points (101, 9) [tile-pair]",
             "Maps/0040: level 40 of the 40 released levels has no file [level-count]",
             "Maps/notes.txt: a level file is named NNNN.json after its level number [file-name]",
             "Maps/0012: \"moveedit\" has no line for level 12 [moveedit]",
             "StageInfo: the stage list differs from the levels' goals",
         })
        EXPECT_NE(report.find(line), std::string::npos) << line << "\nin\n" << report;
    EXPECT_NE(out.str().find("problems"), std::string::npos);
}

TEST_F(BrokenAssetsTest, ValidatorFindsATextTheWriterWouldNotWrite) {
    // The same level, pretty-printed: it reads fine but is not the writer's text.
    const engine::Json level = engine::ParseJson(levels_test::ReadText(dir / "Maps" / "0001.json")).value();
    Write("Maps/0001.json", level.dump(2));
    const std::vector<LevelProblem> problems = CheckShippedLevels(dir);
    ASSERT_EQ(problems.size(), 1u) << Describe(problems);
    EXPECT_EQ(problems[0].level, "Maps/0001");
    EXPECT_EQ(problems[0].rule, "round-trip");
}

// ------------------------------------------------------------------ the print command

TEST_F(ShippedLevelsTest, PrintCommandShowsTheLevelAndASummary) {
    std::ostringstream out, err;
    LevelPrintRequest twelve;
    twelve.level = "12";
    ASSERT_EQ(RunLevelPrint(twelve, out, err), 0) << err.str();
    std::istringstream lines(out.str());
    std::string json, summary;
    std::getline(lines, json);
    std::getline(lines, summary);
    EXPECT_TRUE(engine::ParseJson(json)) << json;
    EXPECT_EQ(summary,
              "Maps/0012: maps 2, colours 4, moves 18, thresholds 2100/7000/12600, missions map 0 [0x20] map 1 [2x20 50x1]");

    // As the editor reads it, the print is the file itself.
    std::ostringstream editorOut;
    LevelPrintRequest editor;
    editor.level = "6";
    editor.editor = true;
    editor.printSummary = false;
    ASSERT_EQ(RunLevelPrint(editor, editorOut, err), 0) << err.str();
    const LevelData file = DecodeLevel(engine::ParseJson(levels_test::ReadText(kAssets / "Maps" / "0006.json")).value(), "6").level;
    const LevelData printed = DecodeLevel(engine::ParseJson(editorOut.str()).value(), "6").level;
    EXPECT_TRUE(CompareRoundTrip(file, printed, "Maps/0006").empty());
}

TEST_F(ShippedLevelsTest, PrintCommandRefusesABrokenFile) {
    const fs::path file = fs::temp_directory_path() / ("quenlit_broken_" + std::to_string(::getpid()) + ".json");
    std::ofstream(file) << "{\"mapCount\":";
    std::ostringstream out, err;
    LevelPrintRequest broken;
    broken.level = file.string();
    EXPECT_EQ(RunLevelPrint(broken, out, err), 1);
    EXPECT_TRUE(out.str().empty());
    EXPECT_NE(err.str().find("the level text does not parse"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("[level-text]"), std::string::npos) << err.str();
    fs::remove(file);
}

}  // namespace
