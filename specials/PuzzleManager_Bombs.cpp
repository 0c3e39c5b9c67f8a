// Bomb pieces: the bomb clears the diamond of cells within two steps, the big bomb
// (two bombs together) a five-by-five square and four cells further out; every cell
// of one bomb is hit at the same moment.
#include <algorithm>

#include "board/Block.h"
#include "board/PosChecker.h"
#include "board/PuzzleManager.h"
#include "core/FxManager.h"
#include "engine/Engine.h"

namespace board {

namespace {

bool OnlyRecorded(BlockType kind) {
    return kind == BlockType::Bomb || kind == BlockType::LineV || kind == BlockType::LineH || kind == BlockType::Fly;
}

}  // namespace

float PuzzleManager::CheckBomb(Vec2 pos, float delay) {
    Block* self = BlockAt(pos);
    if (!self) return 0;
    const float t = m_bombDelay + delay;
    const bool board = IsReverseBoard();
    bool paints = board;
    if (self->m_willBlockType == BlockType::None) {
        self->m_willBreak = true;
        if (board)
            self->m_willReverseTile = true;
        else
            paints = self->m_willReverseTile;
        DeleteItemBlockFunc(pos, true, t, true, false, 0);
        if (self->m_useItemOnce) {
            self->m_useItemOnce = false;
        } else if (self->m_obstacle.m_isInit && self->m_obstacle.m_isOverImage && self->m_obstacleHp >= 1) {
            return 0;  // the bomb does not go off; the hit only damages the overlay
        }
    }
    UseItem(m_prefabBomb, pos, delay);
    ShakeScreen(t);

    std::vector<Vec2> reached;
    int combo = 1;
    for (Vec2 step : PosChecker::s_bombChecker) {
        const Vec2 cell{pos.x + step.x, pos.y + step.y};
        if (!IsInside(cell)) continue;
        Block* b = BlockAt(cell);
        if (!b || b->m_isNew) continue;
        if (b->m_isStarBreak || b->m_isMoving || b->m_isReadyFirstMove) {
            if (paints && b->m_isMoving) b->m_willReverseTile = true;
            continue;
        }
        if (!IsBigBlock(cell) && b->m_isItemBreak) continue;
        if (IsTileFixed(cell) || !IsBreakable(cell) || b->m_willBlockType != BlockType::None || b->m_willBreak ||
            b->m_isLastPang)
            continue;
        reached.push_back(cell);
        if (paints) b->m_willReverseTile = true;
        if (!OnlyRecorded(b->m_blockType)) {
            b->m_willBreak = true;
            DeleteItemBlockFunc(cell, true, t, true, true, combo++);
        }
    }
    float a = t;
    for (Vec2 cell : reached) a = std::max(a, CheckItem(cell, t) - 0.2f);
    return std::max(t, a) + 0.2f;
}

float PuzzleManager::CheckBigBomb(Vec2 pos, float delay) {
    Block* self = BlockAt(pos);
    bool paints = false;
    if (self) {
        if (IsReverseBoard()) {
            self->m_willReverseTile = true;
            paints = true;
        } else {
            paints = self->m_willReverseTile;
        }
    }
    UseItem(m_prefabBigBomb, pos, 0);
    const float t = m_bigBombDelay + delay;
    ShakeScreen(t, [] {
        if (core::FxManager* fx = core::FxManager::Instance()) fx->PlayFx(fx->m_breakBomb, 1, 0);
    });
    DeleteItemBlockFunc(pos, true, t, true, false, 0);

    std::vector<Vec2> reached;
    auto visit = [&](Vec2 step) {
        const Vec2 cell{pos.x + step.x, pos.y + step.y};
        if (!IsInside(cell)) return;
        Block* b = BlockAt(cell);
        if (!b) return;
        if (b->m_isNew || b->m_isStarBreak || IsMoving(cell) || b->m_isReadyFirstMove) return;
        if (!IsBigBlock(cell) && b->m_isItemBreak) return;
        // The end-of-level reservation does not hold a big bomb back.
        if (IsTileFixed(cell) || !IsBreakable(cell) || b->m_willBlockType != BlockType::None || b->m_willBreak) return;
        if (paints) b->m_willReverseTile = true;
        reached.push_back(cell);
        if (!OnlyRecorded(b->m_blockType)) {
            b->m_willBreak = true;
            DeleteItemBlockFunc(cell, true, t, true, true, 0);
        }
    };
    for (Vec2 step : PosChecker::s_bombChecker) visit(step);
    for (Vec2 step : PosChecker::s_bigBombChecker) visit(step);
    float latest = t + 0.3f;
    for (Vec2 cell : reached) {
        // The turn must not move on before a special this bomb set off has ended:
        // the bomb's own time is kept as the least, the chain's end taken over it.
        latest = std::max(latest, CheckItem(cell, t));
    }
    return latest;
}

}  // namespace board
