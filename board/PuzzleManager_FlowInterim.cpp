// Least working forms of the level flow the turn leans on, until the level-flow code
// replaces this whole file: move availability (the codes, the group search and the
// patterns), idle hints that do nothing, the failure step that only records that it
// was reached, the end-of-level bonus that only locks the board, the next map opened
// at once, and the shuffle notice as a plain 0.6 s wait.
#include "board/Block.h"
#include "board/MissionSetting.h"
#include "board/PuzzleManager.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/tween/Tween.h"

namespace board {

void PuzzleManager::MakeDumpBlocks() {
    for (std::size_t y = 0; y < m_dumpBlocks.size(); ++y)
        for (std::size_t x = 0; x < m_dumpBlocks[y].size(); ++x) {
            int& code = m_dumpBlocks[y][x];
            code = -1;
            const Block* b = BlockAt({static_cast<float>(x), static_cast<float>(y)});
            if (!b || b->m_isMoving) continue;
            const BlockType k = b->m_blockType;
            if (k == BlockType::None && !b->m_isFixed)
                code = b->m_blockIndex;
            else if (k == BlockType::None && b->IsShouldBreakMatch())
                code = b->m_blockIndex + 100;
            else if (!b->m_isFixed && (k == BlockType::Bomb || k == BlockType::LineV || k == BlockType::LineH ||
                                       k == BlockType::Fly))
                code = 200;
            else if (!b->m_isFixed && k == BlockType::Star)
                code = 300;
        }
}

bool PuzzleManager::CheckShuffleMatch(Vec2 pos) {
    std::vector<Vec2> group = SameBlockCount(pos);
    if (group.size() < 2) return false;
    m_matchedBlocks.push_back(std::move(group));
    return true;
}

bool PuzzleManager::ShuffleCheck() {
    m_matchedBlocks.clear();
    MakeDumpBlocks();
    for (int y = 0; y < m_boardSizeV && static_cast<std::size_t>(y) < m_dumpBlocks.size(); ++y)
        for (int x = 0; x < m_boardSizeH && static_cast<std::size_t>(x) < m_dumpBlocks[y].size(); ++x) {
            const Vec2 cell{static_cast<float>(x), static_cast<float>(y)};
            const int code = m_dumpBlocks[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            if (code >= 0 && code <= 99)
                CheckShuffleMatch(cell);
            else if (code >= 200 && code <= 399)
                m_matchedBlocks.push_back({cell});
        }
    return !m_matchedBlocks.empty();
}

void PuzzleManager::SetBlockItemPattern() {
    for (const auto& group : m_matchedBlocks)
        for (Vec2 c : group) {
            Block* b = BlockAt(c);
            if (!b) continue;
            if (group.size() > 8)
                b->SetChangeStarPattern();
            else if (group.size() > 6)
                b->SetChangeBombPattern();
            else if (group.size() > 4)
                b->SetChangeLinePattern();
            else
                b->SetChangePattern();
        }
}

engine::Routine PuzzleManager::MatchingHint(int) { co_return; }
engine::Routine PuzzleManager::StartArrow() { co_return; }

void PuzzleManager::ShowPopupFailed() {
    ++m_failedShownCount;
    engine::Log::Info("level failed: moves ", MissionRules().m_moveCount, " of ", MissionRules().m_limitMoveCount,
                      ", shuffles in a row ", m_shuffleCount);
}

void PuzzleManager::LastPang() { m_isDraging = true; }

void PuzzleManager::MoveNextMap() {
    // Input opens at once; the hints of the new map would start 1.5 s later.
    m_isDraging = false;
}

void PuzzleManager::SetContinue() {
    m_isDoSomeBlocks = false;
    m_isShuffling = false;
    m_isDraging = false;
    if (!ShuffleCheck()) DecideOnMoves(false);
}

void PuzzleManager::ShowShufflingNotice(std::function<void()> done) {
    engine().tweens().DelayedCall(0.6f, std::move(done));
}

}  // namespace board
