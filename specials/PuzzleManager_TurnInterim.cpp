// Stand-ins for the turn's operations that the specials call, until the turn lands:
// side damage, the combination table, the bubble's take-away and the failure flow.
#include "board/Block.h"
#include "board/PosChecker.h"
#include "board/PuzzleManager.h"
#include "engine/Engine.h"

namespace board {

// Damages the breakable obstacles on the cells that PosChecker::s_checkCross lists around pos.
// With noCheckSidBlock set, a piece that an item is breaking, or that is already due to break,
// passes nothing on.
void PuzzleManager::BreakSideBlock(Vec2 pos, float delay, bool noCheckSidBlock) {
    Block* hit = BlockAt(pos);
    if (!hit) return;
    if (noCheckSidBlock && (hit->m_isItemBreak || hit->m_willBreak)) return;
    // A piece under a breakable cover does not hurt its neighbours, unless the cover is a
    // change-block.
    if (hit->IsBreakableObstacle() && !hit->IsChangeBlock()) return;
    const int colour = hit->m_blockIndex;
    for (Vec2 d : PosChecker::s_checkCross) {
        const Vec2 cell{pos.x + d.x, pos.y + d.y};
        if (!IsInside(cell)) continue;
        Block* near = BlockAt(cell);
        if (!near || !near->IsBreakableObstacle() || !near->IsShouldBreakSide() || near->m_isMoving) continue;
        // A big block covers several cells, so the hit is moved from the touched cell to the block
        // at the position listed for its number.
        if (near->m_obstacle.m_isBigBlock) {
            for (const BaseTile& b : m_bigBlockChecker)
                if (b.m_baseNum == near->m_bigBlockNum) {
                    near = BlockAt(b.m_pos);
                    break;
                }
            if (!near) continue;
        }
        near->DeleteBlock(colour, delay, false, m_particleParent.Get(), nullptr, nullptr, &m_itemTween, nullptr);
    }
}

// The order of the two pieces does not matter: bomb with vertical line and vertical line with bomb
// both give LineV3. Any pair with a rainbow gives None.
BlockType PuzzleManager::MixBlockType(BlockType type1, BlockType type2) const {
    using B = BlockType;
    const int column = type2 == B::Bomb ? 0 : type2 == B::LineV ? 1 : type2 == B::LineH ? 2 : type2 == B::Star ? 3
                                                                                     : type2 == B::Fly ? 4 : -1;
    if (column < 0) return B::None;
    // Columns follow the order bomb, vertical line, horizontal line, rainbow, fly; a new column
    // must be added to all four rows.
    static constexpr B kBomb[5] = {B::BigBomb, B::LineV3, B::LineH3, B::None, B::Fly};
    static constexpr B kLineV[5] = {B::LineV3, B::LineC, B::LineC, B::None, B::Fly};
    static constexpr B kLineH[5] = {B::LineH3, B::LineC, B::LineC, B::None, B::Fly};
    static constexpr B kFly[5] = {B::Fly, B::Fly, B::Fly, B::None, B::BigFly};
    switch (type1) {
        case B::Bomb: return kBomb[column];
        case B::LineV: return kLineV[column];
        case B::LineH: return kLineH[column];
        case B::Fly: return kFly[column];
        default: return B::None;
    }
}

// Calls done before returning, so the caller must be ready for its follow-up to run inside this
// call.
void PuzzleManager::GetBubbleAnimation(Vec2, std::function<void()> done) {
    if (done) done();
}

void PuzzleManager::ShowPopupFailed(bool) {}

void PuzzleManager::RestartTurnAfterObstacles() {}

}  // namespace board
