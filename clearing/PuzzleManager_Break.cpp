// The break pass: what the move marked fires, is cleared, or flies into the special of
// a large group; side damage to neighbouring obstacles; what taking a piece away does
// to its tile (tile layers, base groups, expanding obstacles).
#include <algorithm>

#include "board/Block.h"
#include "board/PosChecker.h"
#include "board/PuzzleManager.h"
#include "core/FxManager.h"
#include "engine/Engine.h"
#include "engine/TransformTweens.h"
#include "engine/render/SpriteRenderer.h"
#include "specials/BigBoxObjects.h"

namespace board {

using engine::Weak;

namespace {

// Carries the cell coordinates unchanged as x and y. The results go to the mission counters, while
// transforms get their positions from ExchangePos or GetTilePos.
Vec3 At(Vec2 p) { return {p.x, p.y, 0}; }

// Either renderer may be missing on a piece, so each one is looked up and set on its own.
void SetOrders(Block& b, int body, int top) {
    if (engine::SpriteRenderer* r = b.m_renderer.Get()) r->sortingOrder = body;
    if (engine::SpriteRenderer* r = b.m_top.Get()) r->sortingOrder = top;
}

}  // namespace

// ------------------------------------------------------------------ predicates

bool PuzzleManager::IsBlockOverImage(Vec2 pos) const {
    // In this and the next three predicates an empty cell answers false, so callers may ask about
    // a cell without testing it for a piece first.
    const Block* b = BlockAt(pos);
    return b && b->IsOverImage();
}

bool PuzzleManager::IsShouldBreakMatch(Vec2 pos) const {
    const Block* b = BlockAt(pos);
    return b && b->IsShouldBreakMatch();
}

bool PuzzleManager::IsChangeBlock(Vec2 pos) const {
    const Block* b = BlockAt(pos);
    return b && b->IsChangeBlock();
}

bool PuzzleManager::IsShouldBreakSide(Vec2 pos) const {
    const Block* b = BlockAt(pos);
    return b && b->IsShouldBreakSide();
}

// ------------------------------------------------------------------ the pass

float PuzzleManager::DeleteBlocks(bool isFirst) {
    // The marked pieces are gathered as weak references before anything fires, because firing and
    // clearing can destroy pieces that come later in the list. The loops below therefore call Get
    // again and skip what is gone.
    std::vector<Weak<Block>> list;
    for (std::size_t i = 0; i < m_blocks.size(); ++i)
        for (const auto& w : m_blocks[i])
            if (Block* b = w.Get(); b && b->m_willBreak) list.push_back(b);
    // With nothing marked, the pass ends before clearSwaps, so the m_isSwap flags stay as they
    // were.
    if (list.empty()) return 0;

    // Clears the flag on the whole board, not just on the marked pieces. In the normal pass it
    // must run after the main loop, because the Star branch there still reads m_isSwap.
    auto clearSwaps = [this] {
        for (std::size_t i = 0; i < m_blocks.size(); ++i)
            for (const auto& w : m_blocks[i])
                if (Block* b = w.Get()) b->m_isSwap = false;
    };
    // The first pass takes marked pieces off at once: this branch fires no item, counts no
    // mission, deals no side damage and touches no tile layer.
    if (isFirst) {
        for (auto& w : list)
            if (Block* b = w.Get()) {
                // The cell is emptied only if it still points to this piece, so a different piece
                // standing there is not lost.
                if (BlockAt(b->m_curPos) == b) SetBlockAt(b->m_curPos, nullptr);
                engine().DestroyImmediate(b->gameObject());
            }
        clearSwaps();
        return m_itemTween.m_blockDuration;
    }

    // All marked pieces fire before any is cleared or turned into a special. The longest time
    // returned by CheckItem becomes part of the wait handed back to the caller.
    float longest = 0;
    for (auto& w : list) {
        Block* b = w.Get();
        if (!b || b->m_isItemBreak) continue;
        // A plain piece about to become a special has nothing to fire yet. One that is already a
        // special and is due to become another passes this test and fires first.
        if (b->m_willBlockType != BlockType::None && b->m_blockType == BlockType::None) continue;
        longest = std::max(longest, CheckItem(b->m_curPos, b->m_deleteDelay));
    }

    bool madeSpecial = false;
    for (auto& w : list) {
        Block* b = w.Get();
        if (!b) continue;
        const Vec2 pos = b->m_curPos;
        // Escape as the coming type does not count as a special here; such a piece goes on to the
        // branches below, which go by its present type.
        if (b->m_willBlockType != BlockType::None && b->m_willBlockType != BlockType::Escape) {
            MakeSpecial(*b, longest);
            madeSpecial = true;
        } else if (b->m_blockType == BlockType::Escape) {
            // An escape piece is never cleared by a match, only its cover is hit; left
            // marked, it would hold every piece above it waiting for a break that never comes.
            b->m_willBreak = false;
            if (!b->m_isItemBreak && b->IsOverImage() && BlockAt(pos) == b)
                DeleteItemBlockFunc(pos, true, 0, false, false, 0);
        } else if (b->m_blockType == BlockType::None) {
            // A piece already broken by an item, or one that no longer stands in its own cell, is
            // left alone. Otherwise the mark is taken off before the hit, so a piece that survives
            // it does not stay marked.
            if (!b->m_isItemBreak && BlockAt(pos) == b) {
                b->m_willBreak = false;
                // Big blocks and iron boxes are passed on with this flag set; plain pieces and
                // other obstacles pass false.
                const bool itemLike =
                    b->m_obstacle.m_isInit && (b->m_obstacle.m_isBigBlock || b->m_obstacle.m_isIronBox);
                DeleteItemBlockFunc(pos, true, 0, itemLike, false, 0);
            }
        } else if (b->m_blockType == BlockType::Star && !b->m_isSwap && !b->m_isItemBreak) {
            // A rainbow that was not tapped does not fire and is not cleared: it stays
            // as it was, unmarked, for the same reason as an escape piece.
            b->m_willBreak = false;
        }
    }
    clearSwaps();
    // The wait covers the slowest of the three: the normal clear, the longest firing, and the
    // flight into a special plus 0.1. With a clear of 0.3, a firing of 0.4 and a flight of 0.5,
    // the result is 0.6.
    float wait = std::max(m_itemTween.m_blockDuration, longest);
    if (madeSpecial) wait = std::max(wait, m_makeItemDuration + 0.1f);
    return wait;
}

// Works in two stages. The cells of the group are hit now and their pieces start flying to the
// special's cell; the change itself, the score and the hit on the special's own tile wait for the
// callback given to ChangeToItem. Group pieces stay in their cells until they land.
void PuzzleManager::MakeSpecial(Block& special, float& /*wait: the caller takes the flight time*/) {
    Block* P = &special;
    const Vec2 p = P->m_curPos;
    Weak<PuzzleManager> self = this;
    // Puts the first obstacle entry marked m_isReverse on the tile and counts it for the missions.
    // It does nothing if the tile is missing or IsNullTileObjc is false, and it stops after one
    // entry. It holds the board weakly because the flight callbacks run it later.
    auto paint = [self](Vec2 cell) {
        PuzzleManager* board = self.Get();
        if (!board) return;
        Tile* tile = board->TileAt(cell);
        if (!tile || !tile->IsNullTileObjc()) return;
        for (const TileObstacle& e : board->m_tileObstacles)
            if (e.m_isReverse) {
                board->CheckMissionCount(0, e.m_obstacleId, At(cell), 1, std::string());
                tile->SetObstacle(&e, board->m_tileObsObjc, {}, {}, true);
                return;
            }
    };

    // A copy, so a call inside the loop that changes the piece's own list cannot break the
    // iteration.
    const std::vector<Weak<Block>> items = P->m_makeItems;
    // A local position, so it is the right landing point only while the group's pieces share a
    // parent with the special.
    const Vec3 target = P->transform().localPosition();
    for (const auto& w : items) {
        Block* g = w.Get();
        if (!g || g == P) continue;
        const Vec2 gpos = g->m_curPos;
        // Both hits need the piece still in its cell: BreakBlock looks at it to decide whether the
        // tile layers are damaged, and BreakSideBlock takes its colour from it.
        BreakBlock(gpos);
        BreakSideBlock(gpos, 0, false);
        // Under a breakable cover the hit goes to DeleteItemBlockFunc instead. The piece does not
        // fly and is not counted in this loop.
        if (IsBlockOverImage(gpos) && IsShouldBreakMatch(gpos) && !IsChangeBlock(gpos)) {
            DeleteItemBlockFunc(gpos, true, 0, false, true, 0);
            continue;
        }
        g->m_isItemBreak = false;
        // The cell stays occupied during the flight. MakeFallBoard passes this flag to the fall
        // rules, so they can tell the piece from one at rest.
        g->m_isMoving = true;
        CheckMissionCount(0, g->m_blockIndex, At(gpos), 1, std::string());
        CheckCoverMission(0, *g, At(gpos));
        // The special is raised together with the flying pieces; the callback below puts its usual
        // orders back.
        SetOrders(*P, Block::kEffectOrder + 2, Block::kEffectOrder + 1);
        SetOrders(*g, Block::kEffectOrder + 2, Block::kEffectOrder + 1);
        Weak<Block> flying = g;
        engine::DOLocalMove(g->transform(), target, m_makeItemDuration)
            .SetEase(engine::tween::Ease::InBack)
            .OnComplete([self, flying, gpos, paint] {
                // The board or the piece may be gone by the time the flight ends, so both are
                // looked up again.
                PuzzleManager* board = self.Get();
                Block* gone = flying.Get();
                if (!board || !gone) return;
                // Only this piece's own cell is emptied: a cell taken over meanwhile keeps its piece.
                if (board->BlockAt(gpos) == gone) {
                    if (gone->m_willReverseTile) paint(gpos);
                    board->SetBlockAt(gpos, nullptr);
                }
                board->engine().DestroyImmediate(gone->gameObject());
            });
    }
    // The special counts as one more piece of its group. This must use the old m_blockIndex, which
    // the callback below replaces with -1.
    CheckMissionCount(0, P->m_blockIndex, At(p), 1, std::string());
    CheckCoverMission(0, *P, At(p));
    P->m_makeItems.clear();
    if (P->m_willReverseTile) paint(p);

    Weak<Block> made = P;
    P->ChangeToItem(
        m_makeItemDuration,
        [self, made, p] {
            PuzzleManager* board = self.Get();
            if (!board) return;
            Block* b = made.Get();
            if (!b) return;
            SetOrders(*b, Block::kBodyOrder, Block::kTopOrder);
            // The score grows with the kind of special: a piece worth 10 gives 200 as a Star, 100
            // as a Bomb and 50 as any other type.
            const int factor = b->m_blockType == BlockType::Star ? 20 : b->m_blockType == BlockType::Bomb ? 10 : 5;
            const int s = b->m_score * factor;
            board->m_getScore += s;
            // From here on m_score holds the multiplied value, not the base score of the piece.
            b->m_score = s;
            if (!b->m_obstacle.m_isInit) board->SetScore({p.x, p.y, 0}, s, engine::Color::White());
            // The score itself feeds a mission, with s as the amount. It belongs to no cell, hence
            // the position off the grid.
            board->CheckMissionCount(0, board->m_levelLinks.m_obsScoreId, {-1, -1, 0}, s, std::string());
            // The tile under the special is hit only now, while the tiles under the rest of the
            // group were hit when their pieces set off.
            board->BreakBlock(p);
            // Looked up again because BreakBlock may have set off other work. The index -1 ends
            // the piece's life as one of a colour.
            if (Block* still = made.Get()) still->m_blockIndex = -1;
        },
        true, false, false, 0, &m_itemTween);
    // The colour of this hit is read from m_blockIndex, so it is the group's colour only as long
    // as the callback above has not yet set it to -1.
    BreakSideBlock(p, 0, false);
    // The cover over the special is hit after the flight time, unlike the covers over the group's
    // pieces, which are hit with no delay.
    if (IsBlockOverImage(p) && IsShouldBreakMatch(p) && !IsChangeBlock(p))
        DeleteItemBlockFunc(p, true, m_makeItemDuration, false, true, 0);
    else if (IsChangeBlock(p))
        P->DeleteChangeBlockObs();
}

// ------------------------------------------------------------------ side damage

void PuzzleManager::BreakSideBlock(Vec2 pos, float delay, bool noCheckSidBlock) {
    // The piece at pos supplies the colour of the damage, so this has to be called before the cell
    // is emptied; on an empty cell it does nothing.
    Block* piece = BlockAt(pos);
    if (!piece) return;
    // With noCheckSidBlock set, pieces already marked or broken by an item deal no side damage.
    if (noCheckSidBlock && (piece->m_isItemBreak || piece->m_willBreak)) return;
    // A breakable obstacle does not pass damage on to its neighbours, except for one that is a
    // change block.
    if (IsBreakableObstacle(pos) && !piece->IsChangeBlock()) return;
    const int colour = piece->m_blockIndex;
    Weak<PuzzleManager> self = this;
    for (Vec2 d : PosChecker::s_checkCross) {
        const Vec2 n = pos + d;
        if (!IsInside(n)) continue;
        Block* q = BlockAt(n);
        if (!q || !q->m_obstacle.m_isInit || !IsBreakable(n) || IsMoving(n) || !IsShouldBreakSide(n)) continue;
        // A big block takes its damage in one place: the hit moves from the touched cell to the
        // first record with the same number. If no record matches, it stays on the touched cell.
        Vec2 t = n;
        if (q->m_obstacle.m_isBigBlock)
            for (const BaseTile& r : m_bigBlockChecker)
                if (r.m_baseNum == q->m_bigBlockNum) {
                    t = r.m_pos;
                    break;
                }
        Block* hit = BlockAt(t);
        if (!hit) continue;
        // Remembers which piece was hit, so that ClearBrokenCell can notice when another one has
        // taken the cell by the time the break ends.
        Weak<Block> expected = hit;
        hit->DeleteBlock(
            colour, delay, true, m_particleParent.Get(),
            [self, t, expected] {
                if (PuzzleManager* board = self.Get()) board->ClearBrokenCell(t, expected.Get());
            },
            [self, t](int id) {
                PuzzleManager* board = self.Get();
                if (!board) return;
                board->CheckMissionCount(0, id, At(t), 1, std::string());
                // An obstacle that may escape anywhere is finished here: it is counted a second
                // time under its own index, then leaves its cell and is destroyed.
                if (board->IsEscapeAnyWhere(t)) {
                    Block* b = board->BlockAt(t);
                    board->CheckMissionCount(0, b->m_blockIndex, At(t), 1, std::string());
                    board->SetBlockAt(t, nullptr);
                    board->engine().DestroyImmediate(b->gameObject());
                }
            },
            nullptr, {});
    }
}

// Empties a cell whose obstacle has been used up. For a big block this means every recorded cell
// with its number, and a big bomb among them also recolours the plain pieces around. A null
// expected skips the check of who stands there.
void PuzzleManager::ClearBrokenCell(Vec2 t, Block* expected) {
    Block* b = BlockAt(t);
    if (!b || (expected && b != expected)) return;
    // These pieces outlive the obstacle on them: a Star stays, and so does an Escape piece unless
    // it may escape anywhere.
    if (b->m_blockType == BlockType::Star) return;
    if (b->m_blockType == BlockType::Escape && !b->m_isEscapeAnyWhere) return;
    if (b->m_bigBlockNum < 0 || !b->m_obstacle.m_isBigBlock) {
        SetBlockAt(t, nullptr);
        engine().DestroyImmediate(b->gameObject());
        return;
    }
    const int num = b->m_bigBlockNum;
    // The cells are collected before anything is destroyed, because the records that tie them
    // together are erased at the end.
    std::vector<Vec2> cells;
    for (const BaseTile& r : m_bigBlockChecker)
        if (r.m_baseNum == num) cells.push_back(r.m_pos);
    // Stays -1 unless a part of the block carries a big bomb; -1 switches off the recolouring
    // below. The first such part settles the colour, and the screen shakes once.
    int colour = -1;
    for (Vec2 c : cells) {
        Block* part = BlockAt(c);
        engine::GameObject* boxObject = part ? part->m_bigBoxObjc.Get() : nullptr;
        auto* box = boxObject ? boxObject->GetComponent<specials::BigBoxObjects>() : nullptr;
        if (!box || !box->m_isBigBomb) continue;
        ShakeScreen(0, nullptr);
        part->BigBombParticle(m_particleParent.Get());
        colour = box->m_index;
        break;
    }
    for (Vec2 c : cells) {
        // A recorded cell is emptied only if the piece in it carries this block's number.
        if (Block* part = BlockAt(c); part && part->m_bigBlockNum == num) {
            SetBlockAt(c, nullptr);
            engine().DestroyImmediate(part->gameObject());
        }
        if (colour < 0) continue;
        for (Vec2 d : PosChecker::s_checkCross2) {
            const Vec2 n = c + d;
            if (!IsInside(n) || !IsNormalBlock(n)) continue;
            Block* near = BlockAt(n);
            // Only plain pieces take the new colour. Specials, obstacles, pieces about to become a
            // special and pieces with a group still gathered on them keep theirs.
            if (near->m_blockType != BlockType::None || near->m_obstacle.m_isInit ||
                near->m_willBlockType != BlockType::None || !near->m_makeItems.empty())
                continue;
            near->SetColor(colour, m_particleParent.Get(), true);
        }
    }
    // Leftover records would send later side hits to cells the block no longer holds, since
    // BreakSideBlock looks its target up by this number.
    std::erase_if(m_bigBlockChecker, [num](const BaseTile& r) { return r.m_baseNum == num; });
}

// ------------------------------------------------------------------ the tile under a taken piece

void PuzzleManager::BreakBlock(Vec2 pos) {
    // Hits the tile in two independent steps: first the tile layers and the base group, then the
    // expanding obstacle. The second step runs even when the cell is empty or holds an obstacle.
    if (!IsInside(pos)) return;
    if (!s_isNoParticle && !m_prefabMakeBlock.empty() && engine().FindTemplate(m_prefabMakeBlock))
        if (engine::GameObject* fx = engine().Instantiate(m_prefabMakeBlock, m_particleParent.Get())) {
            fx->transform().SetLocalPosition(ExchangePos(pos));
            fx->transform().SetLocalScale({1, 1, 1});
        }
    Tile* tile = TileAt(pos);
    if (!tile) return;
    Block* piece = BlockAt(pos);
    // An obstacle in the cell shields the tile layers under it, and an empty cell does not damage
    // them either.
    if (piece && !piece->m_obstacle.m_isInit) {
        Weak<PuzzleManager> self = this;
        const int left = tile->BreakTileObstacle(m_particleParent.Get(), [self, pos](int id) {
            if (PuzzleManager* board = self.Get()) board->CheckMissionCount(0, id, At(pos), 1, std::string());
        });
        // The base under the tile counts as broken only once BreakTileObstacle reports 0 left.
        if (left == 0 && IsBaseTile(pos)) {
            auto it = std::find_if(m_baseTileChecker.begin(), m_baseTileChecker.end(),
                                   [pos](const BaseTile& r) { return SameCell(r.m_pos, pos); });
            if (it != m_baseTileChecker.end()) {
                it->m_isBreak = true;
                const int group = it->m_baseNum;
                // A group goes as a whole. With four cells, the first three breaks only mark their
                // records; the fourth finds none unmarked, counts one mission for the group and
                // removes all four.
                const bool whole = std::none_of(m_baseTileChecker.begin(), m_baseTileChecker.end(),
                                                [group](const BaseTile& r) { return r.m_baseNum == group && !r.m_isBreak; });
                if (whole) {
                    if (core::FxManager* fx = core::FxManager::Instance()) fx->PlayFx(fx->m_missionPop, 1, 0);
                    CheckMissionCount(0, tile->m_baseObstacle.m_obstacleId, At(pos), 1, std::string());
                    // Runs backwards so that erasing entry k does not shift the entries still to
                    // be visited. The iterator found above is not valid after the first erase,
                    // which is why the group number was copied.
                    for (std::size_t k = m_baseTileChecker.size(); k-- > 0;) {
                        if (m_baseTileChecker[k].m_baseNum != group) continue;
                        if (Tile* t = TileAt(m_baseTileChecker[k].m_pos)) t->BreakBaseTile();
                        m_baseTileChecker.erase(m_baseTileChecker.begin() + static_cast<std::ptrdiff_t>(k));
                    }
                }
            }
        }
    }

    // Both are read before BreakExpandTile works on the tile, so the next tile receives the values
    // from before that call.
    const TileType type = tile->m_tileType;
    const GravityType gravity = tile->m_gravityType;
    std::optional<MidTileObstacle> layer = tile->BreakExpandTile();
    if (!layer) return;
    // The layer moves one step in its own direction. From (3,4) with a step of (1,0) it goes to
    // (4,4), and the cell beyond is (5,4). If the target is off the board, or neither fixed nor a
    // hole, it goes nowhere.
    const Vec2 n = pos + layer->m_ExpandPos;
    if (!IsInside(n) || !(IsTileFixed(n) || IsTileHole(n))) return;
    Tile* next = TileAt(n);
    if (!next) return;
    next->ExpandTile(*layer, m_midTileObsObjc, type, gravity);
    SetOutLineEachTile(Row(n), Column(n));
    const Vec2 beyond = n + layer->m_ExpandPos;
    // The cell beyond decides what happens to the layer just placed. If that cell is neither fixed
    // nor a hole, the layer is broken once more and the result dropped, so it travels no further
    // in this call; at the edge of the board it is removed.
    if (IsInside(beyond)) {
        if (!(IsTileFixed(beyond) || IsTileHole(beyond))) next->BreakExpandTile();
    } else {
        next->RemoveExpandTile();
    }
    // The change at n can alter the outlines next to it, so the neighbours are redrawn as well.
    for (Vec2 d : PosChecker::s_checkCross) {
        const Vec2 m = n + d;
        SetOutLineEachTile(Row(m), Column(m));
    }
}

}  // namespace board
