/*
 * Setup points the board's game-canvas hooks at the fixture's own map and score, then installs
 * nine goals in the shared mission rules. A test then places its special pieces and calls Fill, in
 * either order, because Fill leaves occupied cells alone and Special converts a piece that is
 * already there. Progress is read back from the rules, not from the hooks, so changing the goals
 * has to come before the action being measured.
 */
#pragma once
// A full board of plain pieces with a game screen shown and goals to count, for the
// special-piece and obstacle-step scenarios.
#include <map>
#include <set>
#include <utility>

#include "../board/BoardFixture.h"
#include "board/MissionSetting.h"

namespace specials::testing {

using board::Block;
using board::BlockType;
using board::Vec2;
using board::testing::Cell;

class SpecialsFixture : public board::testing::BoardFixture {
public:
    // Far more than one board of pieces, so a count can move either way and stay well clear of
    // zero.
    static constexpr int kGoalStart = 100000;

    void SetUp() override {
        BoardFixture::SetUp();
        State().s_selectedMapIndex = 0;
        screen = engine.CreateObject("GameCanvas");
        board->m_canvasGame.life = screen->Life();
        board->m_canvasGame.isActive = [] { return true; };
        board->m_canvasGame.setMissionCount = [this](int id, int count) { shown[id] = count; };
        board->m_canvasGame.setStarBar = [this](int score) { starBar = score; };
        SetGoals({50, 51, 52, 0, 1, 2, 3, 4, 5});
    }

    // Replaces the shared rules outright, so earlier goals and limits are lost. The lists run in
    // parallel: entry i of each belongs to ids[i].
    void SetGoals(const std::vector<int>& ids) {
        board::MissionSetting& rules = board::PuzzleManager::MissionRules();
        rules = board::MissionSetting(1);
        rules.m_missionIds[0] = ids;
        rules.m_missionQuantities[0].assign(ids.size(), kGoalStart);
        rules.m_missionMakeCounts[0].assign(ids.size(), kGoalStart);
        rules.m_missionSprites[0].assign(ids.size(), "");
    }
    int Left(int id) const { return board::PuzzleManager::MissionRules().GetMissionAllCount(id); }
    // Goes negative when goals grow: seven covers added leave 100007, which gives -7.
    int Credited(int id) const { return kGoalStart - Left(id); }

    // Colour of (x, y) in the fill: every colour 0..5 appears, no two neighbours alike.
    static int FillColour(int x, int y) { return (x + 2 * y) % 6; }
    // One step right shifts the colour by 1 and one step up by 2, modulo 6: (4, 1) gets 0, (5, 1)
    // gets 1, (4, 2) gets 2. A piece placed earlier keeps its colour and may match a neighbour.
    void Fill() {
        for (int y = 0; y < board->m_boardSizeV; ++y)
            for (int x = 0; x < board->m_boardSizeH; ++x)
                if (!board->BlockAt(Cell(x, y))) Piece(x, y, FillColour(x, y));
    }
    // Without a colour argument an existing piece loses its colour to -1. Only the fields change;
    // no new look is asked for.
    Block* Special(int x, int y, BlockType kind, int colour = -1) {
        Block* b = board->BlockAt(Cell(x, y));
        if (!b) b = Piece(x, y, colour);
        b->m_blockType = kind;
        b->m_blockIndex = colour;
        return b;
    }
    // Lets every delayed step, flight and break run out.
    void Settle(float seconds = 6) { engine.RunSeconds(seconds); }
    std::set<std::pair<int, int>> Empty() const {
        std::set<std::pair<int, int>> out;
        for (int y = 0; y < board->m_boardSizeV; ++y)
            for (int x = 0; x < board->m_boardSizeH; ++x)
                if (!board->BlockAt(Cell(x, y))) out.insert({x, y});
        return out;
    }
    // A piece marked to break counts as moving even while it stands still.
    bool AnyMoving() const {
        for (int y = 0; y < board->m_boardSizeV; ++y)
            for (int x = 0; x < board->m_boardSizeH; ++x)
                if (const Block* b = board->BlockAt(Cell(x, y)); b && (b->m_isMoving || b->m_willBreak)) return true;
        return false;
    }

    engine::GameObject* screen = nullptr;
    std::map<int, int> shown;
    int starBar = -1;
};

}  // namespace specials::testing
