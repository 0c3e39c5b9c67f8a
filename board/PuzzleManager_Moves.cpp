// Move availability: the code grid of the current map, the list of moves a tap can
// play, the group patterns, and the two idle hints that point at them.
#include "board/Block.h"
#include "board/LevelFlowRules.h"
#include "board/PuzzleManager.h"
#include "clearing/GroupRules.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/tween/Tween.h"

namespace board {

// Turns the current map's pieces into plain data, then into codes, then into a list of playable
// groups that the pattern pass and the hints read. The codes and the groups are kept as members
// and are snapshots: after pieces move or change colour, ShuffleCheck has to run again before
// either is trusted. The hint routines loop without end, so whoever starts them must also stop
// them.
MovePicture PuzzleManager::MakeMovePicture() const {
    MovePicture picture(m_boardSizeH, m_boardSizeV);
    for (int y = 0; y < m_boardSizeV && static_cast<std::size_t>(y) < m_blocks.size(); ++y) {
        for (int x = 0; x < m_boardSizeH && static_cast<std::size_t>(x) < m_blocks[static_cast<std::size_t>(y)].size(); ++x) {
            const Block* b = m_blocks[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)].Get();
            if (!b) continue;
            MoveCell& c = picture.At(x, y);
            c.piece = true;
            c.kind = b->m_blockType;
            c.colour = b->m_blockIndex;
            c.fixed = b->m_isFixed;
            c.moving = b->m_isMoving;
            c.matchable = b->IsShouldBreakMatch();
            c.held = b->m_obstacle.m_isInit && !b->m_obstacle.m_isChangeBlock;
        }
    }
    return picture;
}

void PuzzleManager::MakeDumpBlocks() { m_dumpBlocks = MakeMoveCodes(MakeMovePicture()); }

// Tests one cell against the codes as last built. It appends to m_matchedBlocks without clearing
// it, so repeated calls on cells of one group add that group again.
bool PuzzleManager::CheckShuffleMatch(Vec2 pos) {
    std::vector<Vec2> group = clearing::SameBlockCount(m_dumpBlocks, pos);
    if (group.size() < 2) return false;
    m_matchedBlocks.push_back(std::move(group));
    return true;
}

bool PuzzleManager::ShuffleCheck() {
    MakeDumpBlocks();
    m_matchedBlocks = ListMoves(m_dumpBlocks);
    return !m_matchedBlocks.empty();
}

// Needs the list left by ShuffleCheck. The size of a group picks one pattern, and every piece
// still found on its cells gets it.
void PuzzleManager::SetBlockItemPattern() {
    for (const auto& group : m_matchedBlocks) {
        const GroupPattern pattern = PatternForGroup(group.size());
        for (Vec2 cell : group) {
            if (!IsInside(cell)) continue;
            Block* b = BlockAt(cell);
            if (!b) continue;
            switch (pattern) {
                case GroupPattern::Rainbow: b->SetChangeStarPattern(); break;
                case GroupPattern::Bomb: b->SetChangeBombPattern(); break;
                case GroupPattern::Line: b->SetChangeLinePattern(); break;
                case GroupPattern::Plain: b->SetChangePattern(); break;
            }
        }
    }
}

engine::Routine PuzzleManager::MatchingHint(int randNum) {
    for (;;) {
        co_await engine::WaitSeconds(5);
        // The index is tested on every round, because the list can be replaced by a shorter one
        // during the waits. Rounds come 8 seconds apart: 5, 13, 21 and so on.
        if (randNum >= 0 && static_cast<std::size_t>(randNum) < m_matchedBlocks.size()) {
            // The board may have changed under the hint: look each piece up again.
            for (Vec2 cell : m_matchedBlocks[static_cast<std::size_t>(randNum)])
                if (IsInside(cell))
                    if (Block* b = BlockAt(cell)) b->StartBlend();
        }
        co_await engine::WaitSeconds(3);
    }
}

engine::Routine PuzzleManager::StartArrow() {
    for (;;) {
        co_await engine::WaitSeconds(8);
        for (std::size_t i = 0; i < m_tiles.size(); ++i)
            for (auto& weak : m_tiles[i])
                if (Tile* t = weak.Get(); t && t->m_isActive && t->m_isPassable) t->StartArrow();
    }
}

}  // namespace board

namespace board {

void PuzzleManager::ShowShufflingNotice(std::function<void()> done) {
    // Exactly one branch takes the callback; the return keeps the moved-from function from being
    // passed on again.
    if (Has(m_flow.popups.life, m_flow.popups.showShuffling)) {
        m_flow.popups.showShuffling(std::move(done));
        return;
    }
    // No notice to show: the shuffle waits as long as the notice would have.
    engine().tweens().DelayedCall(0.6f, std::move(done));
}

}  // namespace board
