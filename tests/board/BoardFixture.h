#pragma once
// A started board manager on a headless engine, for the board's scenario tests. Looks
// are not drawn (they take a moment and the rules never read pixels); templates are.
#include <gtest/gtest.h>

#include "board/Block.h"
#include "board/BoardSetup.h"
#include "board/MissionSetting.h"
#include "board/PuzzleManager.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/render/Graphics.h"
#include "engine/render/StockSprites.h"

namespace board::testing {

inline Vec2 Cell(int x, int y) { return {static_cast<float>(x), static_cast<float>(y)}; }

// The board's looks, drawn once for the test program and copied into each engine:
// drawing them takes a moment, copying them none.
inline void AddBoardLooks(engine::Engine& engine) {
    static const engine::SpriteTable* drawn = [] {
        auto* table = new engine::SpriteTable;
        engine::AddStockSprites(*table);  // the board's special looks copy stock ones
        RegisterPieceLooks(*table);
        RegisterObstacleLooks(*table);
        return table;
    }();
    engine::SpriteTable& target = engine::Graphics::Of(engine).sprites();
    for (const std::string& name : drawn->Names()) target.Add(*drawn->Find(name));
}

class BoardFixture : public ::testing::Test {
public:
    explicit BoardFixture(BoardSettings settings = {}) : m_settings(settings) {}

    void SetUp() override {
        auto built = BuildBoard(engine, m_settings);
        ASSERT_TRUE(built) << built.error();
        board = built.value();
        engine.Step();  // the start step allocates the maps
        board->Reset();
        board->ActiveMapObjects(true);  // as a level start shows them
    }

    core::Static& State() { return *core::Static::Instance(); }

    Block* Piece(int x, int y, int colour) {
        Block* b = board->MakeNewBlock(Cell(x, y), Cell(x, y), colour, 0, false);
        board->SetBlockAt(Cell(x, y), b);
        return b;
    }

    template <class T>
    static int Find(const std::vector<T>& list, int id, int hp) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].m_obstacleId == id && list[i].m_obstacleHp == hp) return static_cast<int>(i);
        ADD_FAILURE() << "no entry " << id << "/" << hp;
        return -1;
    }
    const specials::BlockObstacle* PieceEntry(int id, int hp) {
        const int k = Find(board->m_blockObstacles, id, hp);
        return k < 0 ? nullptr : &board->m_blockObstacles[static_cast<std::size_t>(k)];
    }
    const TileObstacle* TileEntry(int id, int hp) {
        const int k = Find(board->m_tileObstacles, id, hp);
        return k < 0 ? nullptr : &board->m_tileObstacles[static_cast<std::size_t>(k)];
    }
    const MidTileObstacle* MidEntry(int id) {
        const int k = Find(board->m_midTileObstacles, id, 1);
        return k < 0 ? nullptr : &board->m_midTileObstacles[static_cast<std::size_t>(k)];
    }
    Block* PieceWith(int x, int y, int colour, int id, int hp) {
        Block* b = Piece(x, y, colour);
        b->SetObstacle(PieceEntry(id, hp), board->m_blockObsObjc, true, nullptr, false, 0);
        return b;
    }

    BoardSettings m_settings;
    engine::Engine engine;
    PuzzleManager* board = nullptr;
};

}  // namespace board::testing
