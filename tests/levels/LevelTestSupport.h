#pragma once
// What the level tests share: the fixture level as level text, and a headless board
// ready to read levels, with the global game state of its engine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "board/LevelFile.h"
#include "board/LevelFileBoard.h"
#include "board/LevelFileSource.h"
#include "board/PuzzleManager.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace levels_test {

inline std::filesystem::path Fixture(const std::string& name) {
    return std::filesystem::path(QUENLIT_FIXTURES_DIR) / "levels" / name;
}

inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << file;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The fixture source tests/fixtures/levels/<name>.lvl as typed level data.
inline board::LevelData FixtureLevel(const std::string& name = "mixed") {
    auto level = board::ParseLevelSource(ReadText(Fixture(name + ".lvl")), name);
    EXPECT_TRUE(level) << level.error();
    return level ? std::move(level).value() : board::LevelData{};
}

inline engine::Json FixtureJson(const std::string& name = "mixed") { return board::ToJson(FixtureLevel(name)); }

// A headless engine with a started board; levels are read in game mode unless the
// editor stand-in is shown. Level 7 is current, with a move adjustment of 2.
class BoardTest : public ::testing::Test {
protected:
    static constexpr int kLevel = 7;
    static constexpr int kAdjustment = 2;

    void SetUp() override {
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});  // refusals are expected here
        auto built = board::BuildLevelBoard(engine);
        ASSERT_TRUE(built) << built.error();
        board = built.value();
        board->m_levelLinks.m_moveModifiedList = {0, 0, 0, 0, 0, 0, kAdjustment, 0};
        state().s_currentLevel = kLevel;
    }
    void TearDown() override { engine::Log::SetSink({}); }

    core::Static& state() { return *core::Static::Instance(); }
    board::MissionSetting& rules() { return board::PuzzleManager::MissionRules(); }

    // Reads the text as the game (or, with the stand-in shown, the editor) does.
    engine::Status Load(const std::string& text) {
        state().s_saveMapData = text;
        return board->LoadData();
    }
    engine::Status Load(const engine::Json& json) { return Load(json.dump()); }

    board::Block* PieceAt(int map, int column, int row) {
        return board->m_mapBlocks[static_cast<std::size_t>(map)][static_cast<std::size_t>(row)]
                                 [static_cast<std::size_t>(column)]
            .Get();
    }
    board::Tile* TileAt(int map, int column, int row) {
        return board->m_mapTiles[static_cast<std::size_t>(map)][static_cast<std::size_t>(row)]
                                [static_cast<std::size_t>(column)]
            .Get();
    }

    engine::Engine engine;
    board::PuzzleManager* board = nullptr;
};

// The cell (column, row) of map `map` in a level's JSON.
inline engine::Json& CellOf(engine::Json& level, int map, int column, int row) {
    return level["mapData"][static_cast<std::size_t>(map)]["m_dt"][static_cast<std::size_t>(row)]
                [static_cast<std::size_t>(column)];
}

}  // namespace levels_test
