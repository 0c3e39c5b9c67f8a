// Butterfly pieces: the butterfly breaks its own cell and sends a flyer to a piece
// the level's missions want broken, which it breaks or fires on arrival (handing over
// the kind it carries); the big butterfly sends three.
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
#include "specials/SpecialsCommon.h"

namespace board {

using engine::GameObject;
using engine::Weak;

namespace {

int CurrentMap() { return core::Static::Instance() ? core::Static::Instance()->s_selectedMapIndex : 0; }

// Compares addresses, so two pieces of the same kind and colour still count as different.
bool Contains(const std::vector<Block*>& list, const Block* b) {
    return std::find(list.begin(), list.end(), b) != list.end();
}

// m_isOverImage is read only once m_isInit says the piece has an obstacle. The fallback searches
// below use this to admit Star and Escape pieces, which they otherwise leave out.
bool UnderOverImage(const Block* b) { return b->m_obstacle.m_isInit && b->m_obstacle.m_isOverImage; }

}  // namespace

// Works in up to three passes: flags for the whole board, then pieces that serve a mission, then,
// if a reverse tile is wanted, pieces on bare tiles. The four reference flags are only ever raised
// here, so the caller must pass them in as false. The list may come back empty, and both callers
// then search without regard to missions.
std::vector<Block*> PuzzleManager::MakeRandBlockForFly(Vec2 pos, bool& isTileReverseMission, bool& isEscapeAnyWhere,
                                                       bool& isFindMission, bool& isReverse) {
    const MissionSetting& rules = MissionRules();
    const int map = CurrentMap();
    auto mission = [&](int id) { return rules.IsMissionItem(id, map); };
    auto cellOf = [](int x, int y) { return Vec2{static_cast<float>(x), static_cast<float>(y)}; };
    // Turns away a piece that is already in the middle of something. m_isMoving also acts as a
    // reservation: FlyTo sets it on its target, so a second butterfly does not pick that piece
    // while the first is in the air.
    auto usable = [&](Vec2 cell) -> Block* {
        Block* b = BlockAt(cell);
        if (!b || IsTileFixed(cell) || !IsBreakable(cell)) return nullptr;
        if (b->m_isNew || b->m_isStarBreak || b->m_isReadyFirstMove || b->m_willBreak || b->m_isMoving ||
            b->m_isReadyMakeItem)
            return nullptr;
        return b;
    };

    for (int i = 0; i < m_boardSizeV; ++i)
        for (int j = 0; j < m_boardSizeH; ++j) {
            const Vec2 cell = cellOf(j, i);
            const Block* b = BlockAt(cell);
            if (b && b->m_isEscapeAnyWhere && mission(b->m_blockIndex)) {
                isEscapeAnyWhere = true;
                // Leaves only the current row. The rows after it are still scanned, so both flags
                // can end up raised.
                break;
            }
            if (const Tile* t = TileAt(cell); t && t->m_findNum >= 0) {
                isFindMission = true;
                break;
            }
        }

    std::vector<Block*> list;
    for (int i = 0; i < m_boardSizeV; ++i)
        for (int j = 0; j < m_boardSizeH; ++j) {
            const Vec2 cell = cellOf(j, i);
            if (SameCell(cell, pos)) continue;
            Block* b = usable(cell);
            if (!b || b->m_blockType == BlockType::Star) continue;
            // An uncovered Escape piece of this sort is never a target itself; when a mission
            // wants it, the pieces in its way are listed instead.
            if (b->m_blockType == BlockType::Escape && !b->m_isEscapeAnyWhere) {
                if (UnderOverImage(b)) {
                    list.push_back(b);
                } else if (mission(b->m_blockIndex)) {
                    // The way out: the cells the piece will fall through to its exit.
                    Vec2 walk = cell;
                    // The step limit ends the walk even if the tiles' gravity leads in a circle:
                    // on a 9 by 9 board it stops after 81 steps.
                    for (int steps = 0; steps < m_boardSizeH * m_boardSizeV; ++steps) {
                        const Tile* standing = TileAt(walk);
                        const auto* table = standing ? PosChecker::GravitySteps(standing->m_gravityType) : nullptr;
                        if (!table) break;  // no way on from a tile without gravity
                        walk = {walk.x + (*table)[0].x, walk.y + (*table)[0].y};
                        if (!IsInside(walk)) break;
                        Block* on = BlockAt(walk);
                        // Two Escape pieces above one another share part of their way, so Contains
                        // keeps the second walk from listing the same piece again.
                        if (on && !on->m_isStarBreak && !on->m_isReadyFirstMove && !on->m_willBreak && !on->m_isMoving &&
                            !on->m_isReadyMakeItem &&
                            (on->m_blockType == BlockType::None || on->m_blockType == BlockType::Bomb ||
                             on->m_blockType == BlockType::LineV || on->m_blockType == BlockType::LineH ||
                             on->m_blockType == BlockType::Fly) &&
                            on->IsBreakable() && !Contains(list, on))
                            list.push_back(on);
                        const Tile* reached = TileAt(walk);
                        // Tested after the piece on the cell was considered, so a piece standing
                        // on the exit itself is listed too.
                        if ((reached && reached->m_tileType == TileType::End) || IsGoalTile(walk)) break;
                    }
                }
                continue;
            }
            const Tile* tile = TileAt(cell);
            // This push and the next do not end the tests for the piece, so it can enter the list
            // again further down. Each entry counts in the draw: a piece listed twice among ten
            // entries is drawn with a chance of 2 in 10.
            if (isEscapeAnyWhere && b->m_obstacle.m_isInit && b->m_obstacle.m_isBreakable && b->m_obstacle.m_isOverImage)
                list.push_back(b);
            if (isFindMission && tile && tile->m_obstacle.m_isInit && tile->m_obstacle.m_isBreakable) list.push_back(b);
            // An obstacle on the tile decides before anything on the piece does. If no mission
            // wants that obstacle, the piece is passed over here even when its own kind is wanted.
            if (tile && tile->m_obstacle.m_isInit) {
                if (!mission(tile->m_obstacle.m_obstacleId)) continue;
                if (tile->m_obstacle.m_isReverse) {
                    // A reverse tile adds no target of its own; it only opens the last pass, which
                    // looks for tiles without an obstacle.
                    isTileReverseMission = true;
                    continue;
                }
                list.push_back(b);
            } else if (b->m_obstacle.m_isInit) {
                if (mission(b->m_obstacle.m_obstacleId)) list.push_back(b);
            } else if (mission(b->m_blockIndex) || mission(m_levelLinks.m_obsLineId) ||
                       mission(m_levelLinks.m_obsBombId)) {
                list.push_back(b);
            }
        }

    if (isTileReverseMission) {
        for (int i = 0; i < m_boardSizeV; ++i)
            for (int j = 0; j < m_boardSizeH; ++j) {
                const Vec2 cell = cellOf(j, i);
                const Tile* t = TileAt(cell);
                if (!t || !t->m_isActive || !t->m_isPassable || t->m_obstacle.m_isInit) continue;
                Block* b = usable(cell);
                if (!b) continue;
                if ((b->m_blockType == BlockType::Star || b->m_blockType == BlockType::Escape) && !UnderOverImage(b))
                    continue;
                list.push_back(b);
            }
        // Holds for the whole list, including pieces found in the pass before, so whichever one is
        // drawn gets its tile marked for reversing.
        isReverse = true;
    }
    return list;
}

// Returns 0.2 after take-off, not the time of arrival: a delay of 0.3 gives 0.5. During the flight
// the target's m_isMoving mark is what shows that work is pending. The result is 0 when the cell
// is empty or no target exists, though in the second case the butterfly's own cell is still
// broken.
float PuzzleManager::CheckFly(Vec2 pos, float delay) {
    Block* self = BlockAt(pos);
    if (!self) return 0;
    bool tileReverse = false, escapeAnyWhere = false, findMission = false, isReverse = false;
    std::vector<Block*> candidates = MakeRandBlockForFly(pos, tileReverse, escapeAnyWhere, findMission, isReverse);
    // No mission can be helped, so any idle breakable piece will do.
    if (candidates.empty()) {
        for (int i = 0; i < m_boardSizeV; ++i)
            for (int j = 0; j < m_boardSizeH; ++j) {
                const Vec2 cell{static_cast<float>(j), static_cast<float>(i)};
                Block* b = BlockAt(cell);
                if (!b || SameCell(cell, pos) || IsTileFixed(cell) || !IsBreakable(cell)) continue;
                if (b->m_isNew || b->m_isStarBreak || b->m_isReadyFirstMove || b->m_willBreak || b->m_isMoving ||
                    b->m_isReadyMakeItem)
                    continue;
                if ((b->m_blockType == BlockType::Star || b->m_blockType == BlockType::Escape) && !UnderOverImage(b))
                    continue;
                candidates.push_back(b);
            }
    }
    // Copied before the piece is hit below, because the flyer must carry the values it had until
    // then.
    const int colour = self->m_blockIndex;
    const BlockType kind = self->m_blockType;
    const bool starBreak = self->m_isStarBreak;
    const BlockType carried = self->m_flyBlockType;
    // A piece due to become another kind is not broken, but its flyer still leaves.
    if (self->m_willBlockType == BlockType::None) {
        if (isReverse) self->m_willReverseTile = true;
        DeleteItemBlockFunc(pos, true, delay, true, false, 0);
        self->m_willBreak = true;
        self->m_isMoving = true;
    }
    if (candidates.empty()) return 0;
    Block* target = candidates[static_cast<std::size_t>(engine().random().Range(0, static_cast<int>(candidates.size())))];
    FlyTo(pos, target, delay, colour, kind, starBreak, carried, true, isReverse);
    return delay + 0.2f;
}

// Sends up to three flyers, fewer if the board has too few targets. Unlike CheckFly it breaks its
// own cell at once and only the flyers wait for the delay.
float PuzzleManager::CheckBigFly(Vec2 pos, float delay) {
    bool tileReverse = false, escapeAnyWhere = false, findMission = false, isReverse = false;
    std::vector<Block*> found = MakeRandBlockForFly(pos, tileReverse, escapeAnyWhere, findMission, isReverse);
    std::vector<Block*> shuffled = core::Static::ShuffleList(found, engine().random());
    std::vector<Block*> targets(shuffled.begin(), shuffled.begin() + std::min<std::size_t>(shuffled.size(), 3));
    // Mission targets come first and other pieces fill the gap: with one found, two more are
    // drawn. In this branch every mission target is already chosen, so leaving out those in
    // shuffled avoids sending a filler to the same piece.
    if (targets.size() < 3) {
        std::vector<Block*> more;
        for (int i = 0; i < m_boardSizeV; ++i)
            for (int j = 0; j < m_boardSizeH; ++j) {
                const Vec2 cell{static_cast<float>(j), static_cast<float>(i)};
                Block* b = BlockAt(cell);
                if (!b || SameCell(cell, pos) || IsTileFixed(cell) || !IsBreakable(cell)) continue;
                if (b->m_willBreak || b->m_isMoving || Contains(shuffled, b)) continue;
                if ((b->m_blockType == BlockType::Star || b->m_blockType == BlockType::Escape) && !UnderOverImage(b))
                    continue;
                more.push_back(b);
            }
        for (Block* b : core::Static::ShuffleList(more, engine().random())) {
            if (targets.size() >= 3) break;
            targets.push_back(b);
        }
    }
    if (Block* self = BlockAt(pos); self && self->m_willBlockType == BlockType::None) {
        if (isReverse) self->m_willReverseTile = true;
        DeleteItemBlockFunc(pos, true, 0, true, false, 0);
        self->m_willBreak = true;
        self->m_isMoving = true;
    }
    // These flyers carry no special and get a random colour, so on arrival each target is treated
    // by its own kind.
    for (Block* target : targets) {
        const int colour = engine().random().Range(0, 6);
        FlyTo(pos, target, delay, colour, BlockType::Fly, false, BlockType::None, false, isReverse);
    }
    return delay + 0.2f;
}

void PuzzleManager::FlyTo(Vec2 pos, Block* target, float delay, int colour, BlockType kind, bool isStarBreak,
                          BlockType carried, bool hidden, bool isReverse) {
    const Vec2 targetCell = target->m_curPos;
    GameObject* parent = m_particleParent.Get();
    GameObject* go = engine().Instantiate(m_prefabBlock, parent);
    Block* flyer = go ? go->GetComponent<Block>() : nullptr;
    // Reserves the target until FlyArrive. Lines and other butterflies pass over a moving piece,
    // so it should still be there when the flyer lands.
    target->m_willBreak = false;
    target->m_isMoving = true;
    if (isReverse) target->m_willReverseTile = true;
    Weak<PuzzleManager> self = this;
    // The target may be destroyed during the flight, so the callbacks hold it weakly and FlyArrive
    // does nothing once it is gone.
    Weak<Block> weakTarget = target;
    if (!flyer) {
        // Without a piece template the flyer is not drawn; it still arrives on time.
        engine()
            .tweens()
            .DelayedCall(delay + m_flyDuration,
                         [self, weakTarget, carried, isReverse] {
                             if (PuzzleManager* b = self.Get()) b->FlyArrive(weakTarget, carried, isReverse);
                         })
            .SetTarget(this, Life());
        return;
    }
    // A flyer takes no taps: it is no piece of the board.
    go->SetTag("");
    go->transform().SetLocalPosition(ExchangePos(pos));
    go->transform().SetLocalScale({1, 1, 1});
    flyer->Init(pos);
    flyer->SetColor(colour);
    if (hidden) flyer->SetVisible(false);
    flyer->m_willBlockType = kind;
    flyer->m_isStarBreak = isStarBreak;
    Weak<Block> weakFlyer = flyer;
    // Copied so that the callback needs nothing from the board when it runs.
    const std::string flyTemplate = m_flyObjc;
    const float angle = specials::AngleTo(pos, targetCell) - 90;
    // A hidden flyer appears only when this callback runs after the delay; until then the
    // butterfly on the board is the one to be seen.
    flyer->ChangeToItem(
        delay,
        [weakFlyer, flyTemplate, angle] {
            Block* f = weakFlyer.Get();
            if (!f) return;
            if (engine::SpriteRenderer* body = f->m_renderer.Get()) body->SetEnabled(true);
            f->MakeFly(flyTemplate);
            f->transform().SetLocalEulerAngles({0, 0, angle});
        },
        false, false, false, 0, nullptr);
    flyer->m_flyBlockType = carried;

    const Vec3 p0 = ExchangePos(pos), p3 = ExchangePos(targetCell);
    // The control points overshoot the middle by 0.3, which bends the path into an S. From x 0 to
    // x 4 the middle is 2, so they lie at 2.3 on the starting height and 1.7 on the target's
    // height.
    const float mid = (p0.x + p3.x) / 2;
    const float s = p3.x > p0.x ? 0.3f : -0.3f;
    std::vector<Vec3> points;
    // Starts at 1 because the flyer already stands on the point for 0. The curve is worked out in
    // the parent's space and each point is then turned into world space for the path.
    for (int k = 1; k <= 20; ++k) {
        const Vec3 local = specials::Bezier3(p0, {mid + s, p0.y, 0}, {mid - s, p3.y, 0}, p3, static_cast<float>(k) / 20);
        points.push_back(parent ? parent->transform().TransformPoint(local) : local);
    }
    engine()
        .tweens()
        .DelayedCall(delay,
                     [] {
                         if (core::FxManager* fx = core::FxManager::Instance()) fx->PlayFx(fx->m_fly, 1, 0);
                     })
        .SetTarget(this, Life());
    const float breakDelay = m_flyBreakDelay;
    // The target is dealt with first, while the flyer stays for breakDelay longer. The flyer is
    // cleared away even if the board is gone by then.
    auto arrive = [self, weakTarget, weakFlyer, carried, isReverse, breakDelay] {
        PuzzleManager* b = self.Get();
        if (b) b->FlyArrive(weakTarget, carried, isReverse);
        if (Block* f = weakFlyer.Get()) {
            f->engine()
                .tweens()
                .DelayedCall(breakDelay,
                             [weakFlyer] {
                                 if (Block* ff = weakFlyer.Get()) ff->engine().Destroy(ff->gameObject());
                             })
                .SetTarget(f, f->Life());
        }
    };
    engine::DOPath(go->transform(), std::move(points), m_flyDuration, engine::tween::PathType::CatmullRom)
        .SetDelay(delay)
        .SetEase(engine::tween::Ease::Linear)
        .OnComplete(arrive);
}

// Ends the reservation made by FlyTo. Each branch must clear m_isMoving or hand the piece to a
// call that breaks it, or the board would keep waiting for it.
void PuzzleManager::FlyArrive(const Weak<Block>& weakTarget, BlockType carried, bool isReverse) {
    Block* target = weakTarget.Get();
    if (!target) return;
    const Vec2 cell = target->m_curPos;
    if (carried != BlockType::None) {
        target->m_isChangedBlockType = true;
        target->m_originBlockType = target->m_blockType;
        const BlockType own = target->m_blockType;
        // A plain target simply becomes the carried kind. A special is mixed with it, and if the
        // mix gives None the carried kind wins. A Bomb carried to a plain piece thus leaves a
        // Bomb, which the switch below then fires.
        const BlockType mixed = own != BlockType::None ? MixBlockType(carried, own) : BlockType::None;
        target->m_blockType = mixed != BlockType::None ? mixed : carried;
        target->m_flyBlockType = carried;
    }
    auto hit = [&] {
        target->m_isMoving = false;
        target->m_willBreak = false;
        DeleteItemBlockFunc(cell, true, 0, true, false, 0);
    };
    switch (target->m_blockType) {
        case BlockType::Star:
            // A rainbow is neither hit nor fired; it is let go so the board can rest.
            target->m_isMoving = false;
            target->m_willBreak = false;
            // The piece is not broken, so the mark FlyTo put on its tile is withdrawn as well.
            if (isReverse) target->m_willReverseTile = false;
            break;
        case BlockType::None: hit(); break;
        case BlockType::Escape:
            if (target->m_isEscapeAnyWhere || UnderOverImage(target)) {
                hit();
            } else {
                target->m_isMoving = false;
                target->m_willBreak = false;
                if (isReverse) target->m_willReverseTile = false;
            }
            break;
        default:
            // A covered special only takes a hit on its overlay, unless the flyer has just changed
            // its kind; then it goes off despite the overlay.
            if (UnderOverImage(target) && !target->m_isChangedBlockType) {
                hit();
            } else {
                // Lets a covered line run once: CheckLine uses up this mark instead of stopping at
                // the overlay.
                target->m_useItemOnce = true;
                CheckItem(cell, 0);
                // A special that did not go off (nothing left for it to do) must not
                // stay marked moving: the board would never rest.
                if (Block* t = weakTarget.Get(); t && !t->m_isBreaking) {
                    t->m_isMoving = false;
                    t->m_willBreak = false;
                }
            }
            break;
    }
}

}  // namespace board
