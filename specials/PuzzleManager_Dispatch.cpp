// The one way a special fires (CheckItem) and the one way a special or a booster
// damages a cell (DeleteItemBlockFunc), with the effect spawner and the board shake
// every special shares.
#include <algorithm>
#include <limits>

#include "board/Block.h"
#include "board/BoardLooks.h"
#include "board/PosChecker.h"
#include "board/PuzzleManager.h"
#include "core/FxManager.h"
#include "core/Static.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/TransformTweens.h"
#include "specials/BigBoxObjects.h"
#include "specials/SpecialsCommon.h"

namespace board {

using engine::GameObject;
using engine::Weak;

// Picks the Check method by the piece's kind and returns the seconds until its chain has ended, or
// 0 when nothing went off. Those methods call back into CheckItem for the specials they reach, so
// m_firedSpecials is what ends the recursion. If a special fires at time 10 and returns 0.5, it is
// held until 10.5, and a second hit at 10.3 returns 0.
float PuzzleManager::CheckItem(Vec2 pos, float delay) {
    Block* block = BlockAt(pos);
    if (!block) return 0;
    // A special reached again while its chain runs (a second line, another bomb's
    // area) has fired already: it fires once.
    const float now = static_cast<float>(engine().time().time);
    // Drops entries whose piece is gone or whose time has passed, so that a piece still on the
    // board can fire again afterwards.
    std::erase_if(m_firedSpecials, [now](const FiredSpecial& f) { return !f.block || f.until < now; });
    for (const FiredSpecial& f : m_firedSpecials)
        if (f.block.Is(block)) return 0;
    // Held while the special fires, so its own chain cannot fire it again.
    m_firedSpecials.push_back({block, std::numeric_limits<float>::max()});
    float t = 0;
    // How often the firing goals advance: a LineC counts as two lines, a LineV3 as one line and
    // one bomb.
    int lineGoals = 0, bombGoals = 0;
    switch (block->m_blockType) {
        case BlockType::Bomb:
            t = CheckBomb(pos, delay);
            bombGoals = 1;
            break;
        case BlockType::LineV:
            t = CheckLineV(pos, delay, true, true, false);
            lineGoals = 1;
            break;
        case BlockType::LineH:
            t = CheckLineH(pos, delay, true, true, false);
            lineGoals = 1;
            break;
        case BlockType::Star:
            // A star without the swap flag leaves t at 0, so its entry is erased below and it can
            // still fire later.
            if (block->m_isSwap) t = CheckStar(pos, delay);
            break;
        case BlockType::Fly: t = CheckFly(pos, delay); break;
        case BlockType::BigFly: t = CheckBigFly(pos, delay); break;
        case BlockType::LineC:
            t = CheckLineC(pos, delay);
            lineGoals = 2;
            break;
        case BlockType::BigBomb:
            t = CheckBigBomb(pos, delay);
            bombGoals = 2;
            break;
        case BlockType::LineV3:
            t = CheckLineV3(pos, delay);
            lineGoals = bombGoals = 1;
            break;
        case BlockType::LineH3:
            t = CheckLineH3(pos, delay);
            lineGoals = bombGoals = 1;
            break;
        case BlockType::BigStar: t = CheckBigStar(pos, delay); break;
        default: break;
    }
    // Looked up again because nested calls add and erase entries, which would leave a reference or
    // index from before the switch pointing at the wrong place.
    auto entry = std::find_if(m_firedSpecials.begin(), m_firedSpecials.end(),
                              [block](const FiredSpecial& f) { return f.block.Is(block); });
    if (entry != m_firedSpecials.end()) {
        // One that did not go off may fire later (an overlay on it still had hit points).
        if (t > 0)
            entry->until = now + t;
        else
            m_firedSpecials.erase(entry);
    }
    // A special that did not go off (a line or bomb under an overlay with hit points
    // left reports 0) fired nothing: it advances no firing goal.
    if (t > 0) {
        const Vec3 cell{pos.x, pos.y, 0};
        for (int i = 0; i < lineGoals; ++i) CheckMissionCount(t, m_levelLinks.m_obsLineId, cell, 1, "");
        for (int i = 0; i < bombGoals; ++i) CheckMissionCount(t, m_levelLinks.m_obsBombId, cell, 1, "");
    }
    return t;
}

// Marks the piece and starts its break; the callbacks given to DeleteBlock do the scoring, goals
// and removal. comboCount only raises the score. The caller's cell may be exchanged for another
// one when it belongs to a big block.
void PuzzleManager::DeleteItemBlockFunc(Vec2 pos, bool checkStar, float delayTime, bool isItemBreak,
                                        bool noCheckSidBlock, int comboCount) {
    Block* first = BlockAt(pos);
    if (!first) return;
    std::vector<Vec2> bigCells;
    // Every cell of a big block shares m_bigBlockNum, and the hit goes to the first cell listed
    // with that number. Whichever cell is struck, the damage lands on the same one.
    if (first->m_obstacle.m_isInit && first->m_obstacle.m_isBigBlock) {
        for (const BaseTile& cell : m_bigBlockChecker)
            if (cell.m_baseNum == first->m_bigBlockNum) bigCells.push_back(cell.m_pos);
        // CheckBomb and CheckBigBomb mark the struck cell before calling. The mark is taken back
        // here, or the cell would be skipped as already breaking by later hits.
        first->m_willBreak = false;
        first->m_isMoving = false;
        if (!bigCells.empty()) pos = bigCells.front();
    }
    // Read again, since pos may now be the big block's first cell.
    Block* block = BlockAt(pos);
    if (!block) return;
    block->m_isItemBreak = isItemBreak;
    block->m_willBreak = true;
    block->m_isMoving = true;
    // The cell that takes the hit loses its marks as well, but m_isItemBreak stays set. The bombs
    // ignore that flag for big blocks.
    const bool partOfBigBlock = block->m_obstacle.m_isInit && block->m_obstacle.m_isBigBlock;
    if (partOfBigBlock) {
        block->m_willBreak = false;
        block->m_isMoving = false;
    }

    // Board and piece are held weakly because the callbacks may run after either is destroyed. The
    // captured pos is the exchanged one.
    Weak<PuzzleManager> self = this;
    Weak<Block> hit = block;
    auto done = [self, hit, pos, checkStar, comboCount, bigCells] {
        if (PuzzleManager* board = self.Get()) board->ItemBreakDone(hit, pos, checkStar, comboCount, bigCells);
    };
    auto checkMission = [self, pos](int id) {
        if (PuzzleManager* board = self.Get()) board->ItemBreakMission(pos, id);
    };
    auto forNoBreak = [self, pos] {
        if (PuzzleManager* board = self.Get()) board->ExpandTileStep(pos);
    };
    block->DeleteBlock(-1, delayTime, checkStar, m_particleParent.Get(), done, checkMission, &m_itemTween, forNoBreak);
    // A big block's hit does not spread to the neighbouring cells.
    if (!partOfBigBlock) BreakSideBlock(pos, delayTime, noCheckSidBlock);
}

// Ends the break of a hit piece: score, paint, then removal of the one cell or of all cells in
// bigCells. An empty bigCells means an ordinary piece.
void PuzzleManager::ItemBreakDone(const Weak<Block>& hit, Vec2 pos, bool checkStar, int comboCount,
                                  const std::vector<Vec2>& bigCells) {
    // The piece hit is the one that broke; a piece that has taken its cell since is
    // not touched (it never was hit).
    Block* block = hit.Get();
    if (!block || BlockAt(pos) != block) return;
    // These two cases return before any score or removal, so the piece stays in its cell.
    if (block->m_blockType == BlockType::Escape && !block->m_isEscapeAnyWhere) return;
    if (block->m_blockType == BlockType::Star && checkStar) return;

    // A piece with m_score 20, at m_comboRate 2 and as the third one broken by a bomb, gives 20 +
    // 10 + 30 = 60.
    const int score = block->m_score + 5 * m_comboRate + 10 * comboCount;
    m_getScore += score;
    // A piece under a layer that is not colour-changing skips only this call; its points are still
    // added and counted.
    if (!block->m_obstacle.m_isInit || block->m_obstacle.m_isChangeBlock)
        SetScore(block->transform().position(), score, BlockColor(block->m_blockIndex));
    CheckMissionCount(0, m_levelLinks.m_obsScoreId, {-1, -1, 0}, score, "");

    // The paint goal advances only together with placing the paint, so a tile that fails
    // IsNullTileObjc is not counted.
    if (block->m_willReverseTile) {
        const TileObstacle* paint = specials::FirstReverseTileObstacle(m_tileObstacles);
        Tile* tile = TileAt(pos);
        if (paint && tile && tile->IsNullTileObjc()) {
            CheckMissionCount(0, paint->m_obstacleId, {pos.x, pos.y, 0}, 1, "");
            tile->SetObstacle(paint, m_tileObsObjc, nullptr, nullptr, true);
        }
    }
    // The steps above reach other subsystems, which may have taken the piece away.
    block = hit.Get();
    if (block) block->m_isMoving = false;

    if (bigCells.empty()) {
        if (block && BlockAt(pos) == block) {
            SetBlockAt(pos, nullptr);
            engine().DestroyImmediate(block->gameObject());
        }
        return;
    }
    // Stays -1 unless one of the cells holds a box marked as a big bomb. This search has to finish
    // before the next loop, which destroys the pieces it reads from.
    int colour = -1;
    for (Vec2 cell : bigCells) {
        Block* part = BlockAt(cell);
        GameObject* boxObject = part ? part->m_bigBoxObjc.Get() : nullptr;
        auto* box = boxObject ? boxObject->GetComponent<specials::BigBoxObjects>() : nullptr;
        if (!box || !box->m_isBigBomb) continue;
        part->BigBombParticle(m_particleParent.Get());
        ShakeScreen(0);
        colour = box->m_index;
        break;
    }
    for (Vec2 cell : bigCells) {
        if (Block* part = BlockAt(cell)) {
            SetBlockAt(cell, nullptr);
            engine().DestroyImmediate(part->gameObject());
        }
        // Without a box colour the cells are only removed and the neighbours keep theirs.
        if (colour < 0) continue;
        for (Vec2 step : PosChecker::s_checkCross2) {
            const Vec2 next{cell.x + step.x, cell.y + step.y};
            // The pointer fetched next is used without a null test, so IsNormalBlock must be false
            // for a cell with no piece.
            if (!IsInside(next) || !IsNormalBlock(next)) continue;
            Block* near = BlockAt(next);
            if (near->m_blockType != BlockType::None || near->m_obstacle.m_isInit || near->m_isReadyMakeItem ||
                !near->m_makeItems.empty())
                continue;
            near->SetColor(colour, m_particleParent.Get(), true);
        }
    }
}

// Counts the broken obstacle, then works down through the cell: tile obstacle, base group, escape
// piece, expanding tile. The piece is fetched again between steps because the calls may have
// removed it.
void PuzzleManager::ItemBreakMission(Vec2 pos, int id) {
    const Vec3 cell{pos.x, pos.y, 0};
    CheckMissionCount(0, id, cell, 1, "");
    Block* block = BlockAt(pos);
    // A colour-changing cover counted beside its piece: the piece's own count has done
    // the cell's other steps already.
    if (block && block->m_obstacle.m_isInit && block->m_obstacle.m_isChangeBlock && id == block->m_obstacle.m_obstacleId)
        return;
    Tile* tile = TileAt(pos);
    // The tile takes damage only once the piece's obstacle has no hit points left; until then the
    // cover shields it.
    if (block && tile && block->IsObstacleZeroHp()) {
        Weak<PuzzleManager> self = this;
        const int left = tile->BreakTileObstacle(m_particleParent.Get(), [self, cell](int tileId) {
            if (PuzzleManager* board = self.Get()) board->CheckMissionCount(0, tileId, cell, 1, "");
        });
        if (left == 0 && IsBaseTile(pos)) BreakBaseGroupAt(pos);
    }
    block = BlockAt(pos);
    // An escape piece freed from its cover here is counted under its own m_blockIndex and removed
    // at once. The return skips the expanding tile step.
    if (block && block->m_obstacle.m_isInit && block->m_obstacleHp == 0 && IsEscapeAnyWhere(pos)) {
        CheckMissionCount(0, block->m_blockIndex, cell, 1, "");
        if ((block = BlockAt(pos)) != nullptr) {
            SetBlockAt(pos, nullptr);
            engine().DestroyImmediate(block->gameObject());
        }
        return;
    }
    ExpandTileStep(pos);
}

// Marks one base cell as broken and breaks the group when all its cells are marked. In a group of
// four, the first three calls only set their marks and the fourth does the rest.
void PuzzleManager::BreakBaseGroupAt(Vec2 pos) {
    auto entry = std::find_if(m_baseTileChecker.begin(), m_baseTileChecker.end(),
                              [pos](const BaseTile& b) { return SameCell(b.m_pos, pos); });
    if (entry == m_baseTileChecker.end()) return;
    entry->m_isBreak = true;
    const int group = entry->m_baseNum;
    bool any = false, allBroken = true;
    for (const BaseTile& b : m_baseTileChecker) {
        if (b.m_baseNum != group) continue;
        any = true;
        allBroken = allBroken && b.m_isBreak;
    }
    if (!any || !allBroken) return;
    if (core::FxManager* fx = core::FxManager::Instance()) fx->PlayFx(fx->m_missionPop, 1, 0);
    Tile* tile = TileAt(pos);
    if (tile) {
        // The goal is counted once for the group, at the cell broken last. The obstacle is copied
        // while the base is still there, before the loop below breaks it.
        const TileObstacle base = tile->m_baseObstacle;
        CheckMissionCount(0, base.m_obstacleId, {pos.x, pos.y, 0}, 1, base.m_missionSprite);
    }
    // Runs backwards because an erase shifts the later entries down: erasing entry 2 moves entry 3
    // to 2, and a forward loop would skip it.
    for (int i = static_cast<int>(m_baseTileChecker.size()) - 1; i >= 0; --i) {
        const BaseTile b = m_baseTileChecker[static_cast<std::size_t>(i)];
        if (b.m_baseNum != group) continue;
        if (Tile* t = TileAt(b.m_pos)) t->BreakBaseTile();
        m_baseTileChecker.erase(m_baseTileChecker.begin() + i);
    }
}

// Breaks the expanding tile at pos and carries it one cell along its m_ExpandPos, if that cell is
// fixed or a hole.
void PuzzleManager::ExpandTileStep(Vec2 pos) {
    Tile* tile = TileAt(pos);
    if (!tile) return;
    // Type and gravity are read before the break, so the next tile receives the values from before
    // it.
    const TileType tileType = tile->m_tileType;
    const GravityType gravity = tile->m_gravityType;
    const std::optional<MidTileObstacle> mid = tile->BreakExpandTile();
    if (!mid) return;
    const Vec2 step = mid->m_ExpandPos;
    const Vec2 next{pos.x + step.x, pos.y + step.y};
    if (!IsInside(next) || !(IsTileFixed(next) || IsTileHole(next))) return;
    Tile* nextTile = TileAt(next);
    if (!nextTile) return;
    nextTile->ExpandTile(*mid, m_midTileObsObjc, tileType, gravity);
    SetOutLineEachTile(Row(next), Column(next));
    // Looks one cell further to see whether the expansion can go on. From (2,3) with step (1,0)
    // the tile moves to (3,3) and (4,3) is tested. An ordinary cell there breaks the new tile at
    // once, and the board's edge removes it.
    const Vec2 after{next.x + step.x, next.y + step.y};
    if (!(IsInside(after) && (IsTileFixed(after) || IsTileHole(after)))) {
        if (IsInside(after))
            nextTile->BreakExpandTile();
        else
            nextTile->RemoveExpandTile();
    }
    // The neighbours' outlines are redone as well, since the changed tile alters the borders they
    // share with it.
    for (Vec2 d : PosChecker::s_checkCross) {
        const Vec2 around{next.x + d.x, next.y + d.y};
        if (IsInside(around)) SetOutLineEachTile(Row(around), Column(around));
    }
}

// Schedules a special's sound and effect. The sound is chosen when the delay ends, from the piece
// then in the cell, while the prefab is fixed by the caller. An unknown template returns here, so
// it plays no sound either.
void PuzzleManager::UseItem(const std::string& prefab, Vec2 pos, float delay,
                            std::function<void(GameObject*)> done) {
    if (s_isNoParticle || prefab.empty() || !engine().FindTemplate(prefab)) return;
    Weak<PuzzleManager> self = this;
    engine().tweens()
        .DelayedCall(delay,
                     [self, prefab, pos, done = std::move(done)] {
                         PuzzleManager* board = self.Get();
                         if (!board) return;
                         const Block* block = board->BlockAt(pos);
                         // A plain piece in the cell cancels sound and effect. An empty cell still
                         // gets the effect, but no sound.
                         if (block && block->m_blockType == BlockType::None) return;
                         core::FxManager* fx = core::FxManager::Instance();
                         if (block && fx) {
                             switch (block->m_blockType) {
                                 case BlockType::Bomb: fx->PlayFx(fx->m_breakBomb, 1, 0); break;
                                 case BlockType::LineV:
                                 case BlockType::LineH:
                                 case BlockType::LineC: fx->PlayFx(fx->m_breakLine, 1, 0); break;
                                 case BlockType::Star:
                                 case BlockType::BigStar: fx->PlayFx(fx->m_showStar, 1, 0); break;
                                 default: break;
                             }
                         }
                         // The effect parent sits in the map, as the pieces do: the cell's
                         // own local position puts the effect on the cell.
                         GameObject* effect = SpawnEffect(board->engine(), prefab, board->m_particleParent.Get(),
                                                          board->ExchangePos(pos));
                         // The callback is skipped when no effect was made, so it can rely on a
                         // valid object.
                         if (effect && done) done(effect);
                     })
        .SetTarget(this, Life());
}

// Waits for the delay, then moves the board in four steps of 0.02 seconds. With a delay of 0.5,
// done runs at about 0.58.
void PuzzleManager::ShakeScreen(float delay, std::function<void()> done) {
    engine::Transform& t = transform();
    auto seq = engine().tweens().CreateSequence().SetTarget(&t, gameObject()->Life());
    seq.AppendInterval(delay);
    // The heights are absolute and end at 0, so the board's transform has to rest at y 0 or the
    // shake would shift it.
    for (float y : {0.2f, 0.f, -0.2f, 0.f}) seq.Append(engine::DOMoveY(t, y, 0.02f).SetEase(engine::tween::Ease::Linear));
    if (done) seq.OnComplete(std::move(done));
    if (m_shakeLeaves) {
        Weak<engine::Animator> leaves = m_shakeLeaves;
        // The leaves run on their own delayed call, timed to start together with the shake.
        engine().tweens()
            .DelayedCall(delay,
                         [leaves] {
                             if (engine::Animator* a = leaves.Get()) a->Play("Plant - InGame_Bomb");
                         })
            .SetTarget(this, Life());
    }
}

bool PuzzleManager::IsBigBlock(Vec2 pos) const {
    const Block* b = BlockAt(pos);
    return b && b->m_obstacle.m_isInit && b->m_obstacle.m_isBigBlock;
}

bool PuzzleManager::IsBlockPassable(Vec2 pos) const {
    const Block* b = BlockAt(pos);
    return b && b->IsPassableObstacle();
}

// One reversed tile is enough to make the whole board count as reversed. The column goes into x
// and the row into y.
bool PuzzleManager::IsReverseBoard() const {
    for (int i = 0; i < m_boardSizeV; ++i)
        for (int j = 0; j < m_boardSizeH; ++j)
            if (const Tile* tile = TileAt({static_cast<float>(j), static_cast<float>(i)}); tile && tile->IsReverse())
                return true;
    return false;
}

}  // namespace board
