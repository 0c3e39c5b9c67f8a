// The end-of-turn obstacle step: once the board has settled after a move, obstacles
// act on their own. Boxes open and close, time bombs count down, bubbles appear, a
// bubble on its exit loses the level, belts carry their pieces, movers step and
// spreading obstacles grow by one cell; then the turn settles the board again.
#include <algorithm>

#include "board/Block.h"
#include "board/MissionSetting.h"
#include "board/PosChecker.h"
#include "board/PuzzleManager.h"
#include "core/FxManager.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/TransformTweens.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Fades.h"

namespace board {

using engine::GameObject;
using engine::Weak;

namespace {

// DoSomeObstacle scans the grid once, acting on boxes, crowns, timers and bubble starts on the
// spot and collecting belts, movers and spreaders in lists. The lists then feed a tween sequence
// that runs ObstacleBeltStep, ObstacleMoverStep and ObstacleSpreadStep in that order, each only if
// it has work. The pauses between steps outlast the 0.2 s slides, because the slides write the
// grid only when they finish and the next step reads it. Spreading also needs the hit point sums
// taken at the start of the move, to tell which kinds were left alone. At the end the sequence
// hands the turn to MovingBlock.
int CurrentMap() { return core::Static::Instance() ? core::Static::Instance()->s_selectedMapIndex : 0; }

// The two lists share an index, and an id is stored once: adding kind 3 with 2 and then with 1
// leaves one entry with the sum 3. The spread step relies on this to treat a kind once.
void AddSum(std::vector<int>& ids, std::vector<int>& sums, int id, int hp) {
    auto it = std::find(ids.begin(), ids.end(), id);
    if (it == ids.end()) {
        ids.push_back(id);
        sums.push_back(hp);
    } else {
        sums[static_cast<std::size_t>(it - ids.begin())] += hp;
    }
}

// Whether kind `id` kept every hit point it had when the move began.
bool Unhurt(int id, int hpNow, const std::vector<int>& startIds, const std::vector<int>& startHp) {
    // A kind absent at the start counts as hurt, so one that came up during the move does not grow
    // yet.
    auto it = std::find(startIds.begin(), startIds.end(), id);
    if (it == startIds.end()) return false;
    const std::size_t k = static_cast<std::size_t>(it - startIds.begin());
    // The sums must match exactly: a kind that began with 6 hit points and now has 5 was hit and
    // rests this turn.
    return k < startHp.size() && startHp[k] == hpNow;
}

int SumOf(int id, const std::vector<int>& ids, const std::vector<int>& sums) {
    auto it = std::find(ids.begin(), ids.end(), id);
    return it == ids.end() ? 0 : sums[static_cast<std::size_t>(it - ids.begin())];
}

// Either part may be missing on a piece and is then skipped.
void FadeParts(Block& b, float to, float duration) {
    for (engine::SpriteRenderer* r : {b.m_renderer.Get(), b.m_top.Get()})
        if (r) engine::FadeTo(*r, to, duration).SetEase(engine::tween::Ease::Linear);
}

}  // namespace

// Reads the handle that DoSomeObstacle stores as its last act, so it covers the sequence but not
// the scan before it.
bool PuzzleManager::IsObstacleStepRunning() const { return m_obstacleStep.IsActive(); }

// The parameters form two pairs of lists, one for pieces and one for tiles. Despite their names,
// the Count lists are searched as kind ids, and the Hp lists hold the hit point sum at the same
// index.
void PuzzleManager::DoSomeObstacle(const std::vector<int>& spreadBlockCount, const std::vector<int>& spreadBlockHp,
                                   const std::vector<int>& spreadTileCount, const std::vector<int>& spreadTileHp) {
    // The lists hold weak references because they outlive the scan: a piece listed here can be
    // destroyed by the belt step before a later step reaches it.
    std::vector<Weak<Tile>> beltTiles;
    std::vector<Weak<Block>> movingBlocks, spreadBlocks;
    std::vector<int> blockNums, blockNumsHp;
    std::vector<Weak<Tile>> spreadTiles;
    std::vector<int> tileNums, tileNumsHp;
    const MissionSetting& rules = MissionRules();
    const int map = CurrentMap();

    for (int i = 0; i < m_boardSizeV; ++i) {
        for (int j = 0; j < m_boardSizeH; ++j) {
            const Vec2 cell{static_cast<float>(j), static_cast<float>(i)};
            Tile* T = TileAt(cell);
            if (!T) continue;
            // The tile is listed before the piece is looked up, so belts without a piece are
            // included and ObstacleBeltStep has to skip them.
            if (T->IsBelt()) beltTiles.push_back(T);
            Block* P = BlockAt(cell);
            if (!P) continue;
            specials::BlockObstacle& L = P->m_obstacle;
            // An open box lasts one extra turn: the first step after opening only sets
            // m_isOpenBreakable, and the next one closes it. The `continue` keeps boxes out of the
            // timer, mover and spread checks below.
            if (L.m_isInit && L.m_isOpenableBox) {
                if (L.m_isOpenBreakable)
                    P->CloseOpenableBox();
                else if (L.m_isOpen)
                    L.m_isOpenBreakable = true;
                continue;
            }
            if (L.m_isInit && L.m_isTimer) {
                // The bomb goes off below zero, not at zero: a count of 1 drops to 0 and survives
                // the turn, and the next turn takes it to -1.
                const int c = --L.m_timeCount;
                P->SetTimer(m_particleParent.Get());
                if (c < 0) {
                    // The cover is picked by id and by having 1 hit point, since the id alone may
                    // not single out one entry. If the catalogue has none, the sound still plays
                    // but nothing is covered.
                    const specials::BlockObstacle* cover = nullptr;
                    for (const auto& o : m_blockObstacles)
                        if (o.m_obstacleId == specials::kTimeBombCoverId && o.m_obstacleHp == 1) {
                            cover = &o;
                            break;
                        }
                    engine()
                        .tweens()
                        .DelayedCall(0.1f,
                                     [] {
                                         if (core::FxManager* fx = core::FxManager::Instance())
                                             fx->PlayFx(fx->m_breakTimeBomb, 1, 0);
                                     })
                        .SetTarget(this, Life());
                    if (cover) {
                        // The bomb's own piece becomes a cover too. L refers to the piece's
                        // obstacle, not to a copy, so the checks further down see the cover
                        // instead of the timer.
                        P->SetObstacle(cover, m_blockObsObjc, true, nullptr, true, 0);
                        // A new cover adds to the goal, as its later removal will count against
                        // it.
                        IncreaseMissionCount(cover->m_obstacleId);
                        for (Vec2 d : PosChecker::s_checkCross2) {
                            const Vec2 near{cell.x + d.x, cell.y + d.y};
                            // Only normal pieces without an obstacle are covered, so specials,
                            // boxes and other bombs next to the blast keep their state.
                            if (!IsInside(near) || !IsNormalBlock(near)) continue;
                            Block* N = BlockAt(near);
                            if (N->m_obstacle.m_isInit) continue;
                            N->SetObstacle(cover, m_blockObsObjc, true, nullptr, true, 0);
                            IncreaseMissionCount(cover->m_obstacleId);
                        }
                    }
                }
            }
            // A crown box changes state on each obstacle step, with no extra turn in between as
            // the openable box has.
            if (L.m_isInit && L.m_isCrownBox) {
                if (L.m_isOpen)
                    P->CloseCrownBox();
                else
                    P->OpenCrownBox();
                continue;
            }
            if (T->m_midObstacle.m_isInit && T->m_midObstacle.m_isBubbleStart && !L.m_isInit) {
                const int r = engine().random().Range(0, 100);
                if (static_cast<float>(r) > T->m_midObstacle.m_addRatio) {
                    std::vector<const specials::BlockObstacle*> kept;
                    // Bubble kinds that the rules report as out of the mission are left out, and
                    // one of the rest is drawn with equal chance.
                    for (const auto& o : m_blockObstacles)
                        if (o.m_isBubble && !rules.IsOutOfMissionBlock(o.m_obstacleId, map)) kept.push_back(&o);
                    if (!kept.empty()) {
                        const int k = engine().random().Range(0, static_cast<int>(kept.size()));
                        P->SetObstacle(kept[static_cast<std::size_t>(k)], m_blockObsObjc, true, nullptr, false, 0);
                    }
                    // Leaving the cell here keeps a bubble just drawn out of the mover list, so it
                    // stays on its start until the next turn.
                    continue;
                }
            }
            if (P->IsMovingBlock()) {
                // Only a present exit loses the level: the flag of a removed middle
                // layer is stale.
                if (T->m_midObstacle.m_isInit && T->m_midObstacle.m_isBubbleEnd && L.m_isBubble) {
                    // The failure popup waits for the bubble's animation. The scan stops here and
                    // no sequence is built, so this call does not hand the turn back; changes
                    // already made to earlier cells remain.
                    Weak<PuzzleManager> self = this;
                    GetBubbleAnimation(cell, [self] {
                        if (PuzzleManager* board = self.Get()) board->ShowPopupFailed();
                    });
                    return;
                }
                movingBlocks.push_back(P);
            }
            // A piece that both moves and spreads is treated as a mover only. A negative
            // SpreadNum() means the piece belongs to no spreading kind.
            if (P->IsSpreadBlock() && !P->IsMovingBlock() && P->SpreadNum() >= 0) {
                AddSum(blockNums, blockNumsHp, P->SpreadNum(), P->m_obstacleHp);
                spreadBlocks.push_back(P);
            }
            // Counted only here, past every cell the scan leaves early (no piece, a box,
            // a crown, a bubble just drawn), while the move's start counted them all:
            // a kind with a tile in such a cell falls short of its start and rests
            // this move. Growth waits for a board where the kind is wholly covered.
            if (T->SpreadNum() >= 0) {
                AddSum(tileNums, tileNumsHp, T->SpreadNum(), T->m_obstacle.m_obstacleHp);
                spreadTiles.push_back(T);
            }
        }
    }

    auto seq = engine().tweens().CreateSequence().SetTarget(this, Life());
    Weak<PuzzleManager> self = this;
    // With belts but no piece on them the step and its pause are left out, so the turn does not
    // wait for nothing.
    const bool anyBeltPiece = std::any_of(beltTiles.begin(), beltTiles.end(), [this](const Weak<Tile>& t) {
        return t && BlockAt(t->m_tilePos) != nullptr;
    });
    if (anyBeltPiece) {
        seq.AppendCallback([self, beltTiles] {
            if (PuzzleManager* b = self.Get()) b->ObstacleBeltStep(beltTiles);
        });
        // The slides take 0.2 s and enter their pieces in the grid on completion; a pause shorter
        // than that would let the movers read cells still empty.
        seq.AppendInterval(0.3f);
    }
    // Judged on the grid before the belts have run, so it only decides whether the mover step is
    // scheduled. ObstacleMoverStep tests each target again on the grid as it then stands.
    const bool anyMover = std::any_of(movingBlocks.begin(), movingBlocks.end(), [this](const Weak<Block>& w) {
        const Block* m = w.Get();
        if (!m) return false;
        const Vec2 c{m->m_curPos.x + m->MovingPos().x, m->m_curPos.y + m->MovingPos().y};
        if (!IsInside(c) || IsTileFixed(c) || IsBlockFixed(c) || IsTileHole(c)) return false;
        // Only a piece to trade places with sets the movers off; once they go, a mover
        // whose target is empty walks into it too.
        const Block* d = BlockAt(c);
        return d && !d->IsMovingBlock();
    });
    if (anyMover) {
        seq.AppendCallback([self, movingBlocks] {
            if (PuzzleManager* b = self.Get()) b->ObstacleMoverStep(movingBlocks);
        });
        seq.AppendInterval(0.3f);
    }
    if (!spreadBlocks.empty() || !spreadTiles.empty()) {
        // The lists are captured by value, since the caller's vectors and the local ones may be
        // gone when the callback runs.
        seq.AppendCallback([self, spreadBlockCount, spreadBlockHp, spreadTileCount, spreadTileHp, spreadBlocks,
                            blockNums, blockNumsHp, spreadTiles, tileNums, tileNumsHp] {
            if (PuzzleManager* b = self.Get())
                b->ObstacleSpreadStep(spreadBlockCount, spreadBlockHp, spreadTileCount, spreadTileHp, spreadBlocks,
                                      blockNums, blockNumsHp, spreadTiles, tileNums, tileNumsHp);
        });
        seq.AppendInterval(0.1f);
    }
    // Added even when no step was, so the turn is handed back after 0.1 s at the least. With
    // belts, movers and spreaders together it takes 0.3 + 0.3 + 0.1 + 0.1 = 0.8 s.
    seq.AppendInterval(0.1f);
    seq.OnComplete([self] {
        PuzzleManager* b = self.Get();
        // While a coroutine is running the board is not settled from here.
        if (b && !b->m_isRunningCoroutine) b->MovingBlock(true);
    });
    m_obstacleStep = seq;
}

// Walks a belt line backwards to its head by looking for a neighbour whose next cell is the
// current one. With belts at x 1, 2 and 3 all leading right, a call for x 3 goes to 2, then to 1,
// finds nothing leading into 1 and returns it. Where two belts lead into one cell, the first in
// s_checkCross order is followed.
Vec2 PuzzleManager::CheckFirstBelt(Vec2 pos) const {
    Vec2 cur = pos;
    // The limit is one more than the number of cells, enough for the longest possible line, and it
    // ends the walk on a loop that never returns to pos.
    for (int guard = 0; guard <= m_boardSizeH * m_boardSizeV; ++guard) {
        bool found = false;
        for (Vec2 d : PosChecker::s_checkCross) {
            const Vec2 n{cur.x + d.x, cur.y + d.y};
            if (!IsInside(n) || !IsTileBelt(n)) continue;
            const Vec2 step = TileAt(n)->GetNextBeltPos();
            if (!SameCell({n.x + step.x, n.y + step.y}, cur)) continue;
            if (SameCell(n, pos)) return n;  // a loop
            cur = n;
            found = true;
            break;
        }
        if (!found) return cur;
    }
    return cur;  // a loop that does not pass through pos: any cell of it will do
}

// Moves the pieces one cell along their belts. A piece at the end of its line slides on and fades
// out while a copy fades in at the head. On belts at x 1 to 3 leading right, the piece on 3 slides
// towards 4 and is destroyed, and its copy enters from 0 onto 1, which the piece there is leaving
// for 2.
void PuzzleManager::ObstacleBeltStep(const std::vector<Weak<Tile>>& beltTiles) {
    std::vector<Vec2> claimed;
    auto isClaimed = [&claimed](Vec2 c) {
        return std::any_of(claimed.begin(), claimed.end(), [c](Vec2 o) { return SameCell(o, c); });
    };
    Weak<PuzzleManager> self = this;
    for (const Weak<Tile>& weakTile : beltTiles) {
        Tile* B = weakTile.Get();
        if (!B) continue;
        const Vec2 from = B->m_tilePos;
        Block* M = BlockAt(from);
        if (!M) continue;
        const Vec2 step = B->GetNextBeltPos();
        const Vec2 C{from.x + step.x, from.y + step.y};
        // The cell is emptied now and filled only when a slide ends, so the order of the tiles
        // does not matter: no piece moves twice, and no arrival is wiped by a later clearing.
        SetBlockAt(from, nullptr);
        // Two belts leading into one cell: the second line ends where it stands, as
        // at the end of a line, so no piece is written over.
        const bool ends = !IsInside(C) || IsTileFixed(C) || IsTileHole(C) || !IsTileBelt(C) || isClaimed(C);
        // The target is claimed at once because the grid will not show the arrival until the slide
        // is over.
        if (!ends) claimed.push_back(C);
        if (ends) {
            const Vec2 F = CheckFirstBelt(from);
            // The head's own direction, taken backwards, gives the cell the copy slides in from;
            // it may lie outside the board.
            const Vec2 s = TileAt(F)->GetNextBeltPos();
            // A line with two heads may bring two pieces back to one of them: the
            // second goes without a copy, and the refill fills its place.
            const bool headFree = !isClaimed(F);
            claimed.push_back(F);
            if (Block* copy = headFree ? MakeNewBlock({F.x - s.x, F.y - s.y}, F, -1, 0, false) : nullptr) {
                copy->Init(F);
                copy->CopyBlock(*M, m_blockObsObjc);
                // The copy starts invisible, otherwise it would flash at full strength before the
                // fade begins.
                for (engine::SpriteRenderer* r : {copy->m_renderer.Get(), copy->m_top.Get()})
                    if (r) r->SetAlpha(0);
                FadeParts(*copy, 1, 0.2f);
                Weak<Block> weakCopy = copy;
                engine::DOLocalMove(copy->transform(), ExchangePos(F), 0.2f)
                    .SetEase(engine::tween::Ease::Linear)
                    .OnComplete([self, weakCopy, F] {
                        PuzzleManager* b = self.Get();
                        Block* c = weakCopy.Get();
                        if (!b || !c) return;
                        b->SetBlockAt(F, c);
                        // For an escape piece m_blockIndex is the obstacle id in the catalogue.
                        // The copy is given the last sprite of that entry and its escape rule
                        // again.
                        if (c->m_blockType != BlockType::Escape) return;
                        for (const auto& o : b->m_blockObstacles)
                            if (o.m_obstacleId == c->m_blockIndex) {
                                if (!o.m_sprites.empty()) c->ChangeGoalBlock(o.m_sprites.back(), o.m_isEscapeAnyWhere);
                                break;
                            }
                    });
            }
            FadeParts(*M, 0, 0.2f);
        }
        Weak<Block> weakM = M;
        engine::DOLocalMove(M->transform(), ExchangePos(C), 0.2f)
            .SetEase(engine::tween::Ease::Linear)
            .OnComplete([self, weakM, C, ends] {
                PuzzleManager* b = self.Get();
                Block* m = weakM.Get();
                if (!b || !m) return;
                // The original of a wrapped piece is destroyed without touching the grid: its old
                // cell was emptied at the start and its copy is entered separately.
                if (ends) {
                    b->engine().DestroyImmediate(m->gameObject());
                    return;
                }
                // The piece's own position and the grid must change together, as the mover and
                // spread steps find neighbours from m_curPos.
                m->m_curPos = C;
                b->SetBlockAt(C, m);
            });
    }
}

// Each mover trades places with the piece ahead of it, or walks into the cell if it is empty. The
// grid is changed only when the slide ends, so cells already taken are kept in `claimed`.
void PuzzleManager::ObstacleMoverStep(const std::vector<Weak<Block>>& movers) {
    std::vector<Vec2> claimed;
    Weak<PuzzleManager> self = this;
    for (const Weak<Block>& weakM : movers) {
        Block* M = weakM.Get();
        if (!M) continue;
        const Vec2 cur = M->m_curPos;
        const Vec2 C{cur.x + M->MovingPos().x, cur.y + M->MovingPos().y};
        // The belts may have shifted pieces since the scan, so the target is judged afresh; a
        // blocked mover simply waits for the next turn.
        if (!IsInside(C) || IsTileFixed(C) || IsBlockFixed(C) || IsTileHole(C)) continue;
        // Two movers heading for one cell: the first takes it; the second would
        // write over it in the grid.
        if (std::any_of(claimed.begin(), claimed.end(), [C](Vec2 o) { return SameCell(o, C); })) continue;
        Block* D = BlockAt(C);
        // A mover does not push another mover; it rests even if the one ahead is about to leave.
        if (D && D->IsMovingBlock()) continue;
        claimed.push_back(C);
        // The cell being left is claimed as well, because the displaced piece is on its way there.
        // After a mover goes from x 2 to 3, another one at 1 heading for 2 has to wait.
        claimed.push_back(cur);
        if (D) engine::DOLocalMove(D->transform(), ExchangePos(cur), 0.2f).SetEase(engine::tween::Ease::Linear);
        Weak<Block> weakD = D;
        engine::DOLocalMove(M->transform(), ExchangePos(C), 0.2f)
            .SetEase(engine::tween::Ease::Linear)
            .OnComplete([self, weakD, cur, C] {
                PuzzleManager* b = self.Get();
                if (!b) return;
                Block* mover = b->BlockAt(cur);
                if (!mover) return;
                Block* displaced = weakD.Get();
                b->SetBlockAt(C, mover);
                // With no displaced piece this writes null, which empties the cell the mover has
                // left; without it the mover would stand in the grid twice.
                b->SetBlockAt(cur, displaced);
                mover->m_curPos = C;
                if (displaced) displaced->m_curPos = cur;
            });
    }
}

// Each kind grows by at most one cell, and only if its current sum equals the one from the start
// of the move. The sums come from the scan, but positions are read now, after belts and movers
// have finished.
void PuzzleManager::ObstacleSpreadStep(const std::vector<int>& spreadBlockCount, const std::vector<int>& spreadBlockHp,
                                       const std::vector<int>& spreadTileCount, const std::vector<int>& spreadTileHp,
                                       const std::vector<Weak<Block>>& spreadBlocks, const std::vector<int>& blockNums,
                                       const std::vector<int>& blockNumsHp, const std::vector<Weak<Tile>>& spreadTiles,
                                       const std::vector<int>& tileNums, const std::vector<int>& tileNumsHp) {
    engine::Random& random = engine().random();
    auto directions = [&random] {
        // The offsets are copied first, so that the shuffle works on this list and leaves the
        // shared table alone.
        std::vector<Vec2> d(PosChecker::s_checkCross.begin(), PosChecker::s_checkCross.end());
        return core::Static::ShuffleList(d, random);
    };
    for (int k : blockNums) {
        if (!Unhurt(k, SumOf(k, blockNums, blockNumsHp), spreadBlockCount, spreadBlockHp)) continue;
        // A fresh list per kind: the shuffle empties what it is given.
        std::vector<Block*> pieces;
        for (const Weak<Block>& w : spreadBlocks)
            if (Block* b = w.Get(); b && b->SpreadNum() == k) pieces.push_back(b);
        bool spread = false;
        // Pieces and directions are both tried in random order until one cell accepts the growth.
        // A piece with no room passes the chance to the next; if none has room, the kind stays as
        // it is.
        for (Block* S : core::Static::ShuffleList(pieces, random)) {
            for (Vec2 d : directions()) {
                const Vec2 c{S->m_curPos.x + d.x, S->m_curPos.y + d.y};
                if (!IsInside(c) || !IsBlock(c) || IsBlockFixed(c)) continue;
                Block* target = BlockAt(c);
                // Escape pieces and those already carrying an obstacle are refused. That includes
                // cells taken a moment ago by another kind in this same loop.
                if (target->m_obstacle.m_isInit || target->m_blockType == BlockType::Escape) continue;
                // The goal rises together with the obstacle, so the level still asks for as many
                // as there are to clear.
                IncreaseMissionCount(k);
                // The new cell takes over the hit points its source has now, so a worn piece
                // spreads in its worn state.
                target->SpreadBlock(S->m_obstacle, m_blockObsObjc, S->m_obstacleHp);
                spread = true;
                break;
            }
            if (spread) break;
        }
    }
    // Tiles follow the same scheme in the layer under the pieces, so whether a piece stands on the
    // target does not matter.
    for (int k : tileNums) {
        if (!Unhurt(k, SumOf(k, tileNums, tileNumsHp), spreadTileCount, spreadTileHp)) continue;
        std::vector<Tile*> tiles;
        for (const Weak<Tile>& w : spreadTiles)
            if (Tile* t = w.Get(); t && t->SpreadNum() == k) tiles.push_back(t);
        bool spread = false;
        for (Tile* S : core::Static::ShuffleList(tiles, random)) {
            for (Vec2 d : directions()) {
                const Vec2 c{S->m_tilePos.x + d.x, S->m_tilePos.y + d.y};
                if (!IsInside(c) || IsTileFixed(c) || IsTileHole(c)) continue;
                Tile* target = TileAt(c);
                // The target must have an empty tile layer and not be spreading already, so growth
                // never replaces another tile obstacle.
                if (!target || target->IsSpread() || !target->IsNullTileObjc()) continue;
                IncreaseMissionCount(k);
                target->SpreadTile(S->m_obstacle, m_tileObsObjc);
                spread = true;
                break;
            }
            if (spread) break;
        }
    }
}

}  // namespace board
