// Rainbow pieces: the rainbow strikes every piece of its colour with a trail, or first
// turns them into the special it carries and fires them one after another; the big
// rainbow breaks the whole board in rings around itself.
#include <algorithm>
#include <cmath>

#include "board/Block.h"
#include "board/BoardLooks.h"
#include "board/PuzzleManager.h"
#include "core/FxManager.h"
#include "core/Static.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/TransformTweens.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "specials/SpecialsCommon.h"

namespace board {

using engine::GameObject;
using engine::Weak;

namespace {

// Two yoyo loops of a relative step widen the view by 0.15 and bring it back, each over 0.05 s, so
// a size of 5 goes to 5.15 and returns to 5. A tween still running on the camera is killed first,
// because the step is relative to the current size and two overlapping pulses would disturb each
// other's way back.
void PulseCamera(engine::Camera* camera, float delay) {
    if (!camera) return;
    auto& tweens = camera->engine().tweens();
    tweens.Kill(camera, true);
    Weak<engine::Camera> weak = camera;
    tweens
        .To([weak] { return weak ? weak->orthographicSize : 0.f; },
            [weak](float size) {
                if (engine::Camera* c = weak.Get()) c->orthographicSize = size;
            },
            0.15f, 0.05f)
        .SetRelative()
        .SetLoops(2, engine::tween::LoopType::Yoyo)
        .SetDelay(delay)
        .SetTarget(camera, camera->Life());
}

// The board's camera, or the scene's main camera when the board was given none.
engine::Camera* BoardCamera(PuzzleManager& board) {
    if (engine::Camera* c = board.m_mainCamera.Get()) return c;
    engine::GameObject* go = board.engine().FindWithTag("MainCamera");
    return go ? go->GetComponent<engine::Camera>() : nullptr;
}

// The clip comes as a pointer to a member, so it is looked up on the effects manager when the
// delay is over, not when the call is made. The call is tied to the board's life.
void PlayAfter(PuzzleManager& board, float delay, engine::ClipRef core::FxManager::*clip) {
    board.engine()
        .tweens()
        .DelayedCall(delay,
                     [clip] {
                         if (core::FxManager* fx = core::FxManager::Instance()) fx->PlayFx(fx->*clip, 1, 0);
                     })
        .SetTarget(&board, board.Life());
}

}  // namespace

// Returns the time at which the whole effect ends, or 0 for an empty cell. The targets are
// gathered and shuffled first, then each is given its trail and its fate, and only after that loop
// do the specials among them fire.
float PuzzleManager::CheckStar(Vec2 pos, float delay) {
    Block* self = BlockAt(pos);
    if (!self) return 0;
    const int colour = self->m_starIndex;
    const BlockType conversion = self->m_starBlockType;
    const bool reverse = IsReverseBoard();

    // A rainbow without a colour has no targets: colour -1 would be every colourless
    // piece on the board (specials, goal pieces, other rainbows).
    std::vector<Block*> found;
    if (colour >= 0)
        for (int i = 0; i < m_boardSizeV; ++i)
            for (int j = 0; j < m_boardSizeH; ++j) {
                Block* b = BlockAt({static_cast<float>(j), static_cast<float>(i)});
                // The rainbow itself is left out because it gets its own break below.
                if (b && b != self && b->m_blockIndex == colour && !b->m_isLastPang) found.push_back(b);
            }
    PulseCamera(BoardCamera(*this), m_starDelay);
    PlayAfter(*this, m_starDelay, &core::FxManager::m_breakLine3);
    // The shuffled order decides when each trail starts and when each converted piece fires. It
    // draws from the engine's random source, so it is part of the game's sequence of draws.
    std::vector<Block*> targets = core::Static::ShuffleList(found, engine().random());
    const int n = static_cast<int>(targets.size());
    const float travel = m_starLineWait + 2 * m_starLineDuration;
    // T is the moment the rainbow and its plain targets break together. If the start delay is 0.5,
    // the spread 0.1 and the travel 0.6, eight targets give T = 0.5 + 0.8 + 0.6 = 1.9. The last
    // trail starts at 1.2 and counts as arrived at 1.8, one spread step before T.
    const float T = m_starDelay + m_starSpreadDuration * static_cast<float>(n) + travel;

    DeleteItemBlockFunc(pos, false, T, true, false, 0);
    if (core::FxManager* fx = core::FxManager::Instance()) fx->PlayFx(fx->m_breakStar, 0.6f, T);
    Weak<Block> weakSelf = self;
    UseItem(m_prefabStar, pos, 0, [weakSelf, colour, T](GameObject* effect) {
        // The piece's own sprite is hidden because the effect now stands in its place; the piece
        // stays on the board until its break at T.
        if (Block* b = weakSelf.Get())
            if (engine::SpriteRenderer* body = b->m_renderer.Get()) body->SetEnabled(false);
        if (colour >= 0 && colour < BlockColorCount())
            if (auto* r = effect->GetComponentInChildren<engine::SpriteRenderer>()) {
                // Only the hue is replaced; the effect keeps the alpha its template gave it.
                const float alpha = r->color.a;
                r->color = BlockColor(colour);
                r->color.a = alpha;
            }
        if (effect->transform().childCount() > 0) {
            // The animator is optional: the child that Fx/Star builds carries only a renderer, and
            // then nothing is scheduled. Where there is one, its closing state starts 0.3 s before
            // the break, or at once if T is shorter than that.
            Weak<engine::Animator> animator =
                effect->transform().GetChild(0)->gameObject().GetComponent<engine::Animator>();
            if (animator)
                effect->engine()
                    .tweens()
                    .DelayedCall(std::max(T - 0.3f, 0.f),
                                 [animator] {
                                     if (engine::Animator* a = animator.Get()) a->Play("StarEffect 2");
                                 })
                    .SetTarget(effect, effect->Life());
        }
    });

    std::vector<std::pair<Vec2, float>> toFire;
    int combo = 1;
    Weak<PuzzleManager> weakBoard = this;
    for (int i = 0; i < n; ++i) {
        Block* target = targets[static_cast<std::size_t>(i)];
        // The cell is copied now, so the trail, the mission counts and the later fire all use the
        // place the piece had when the rainbow was set off.
        const Vec2 cell = target->m_curPos;
        // s is when this target's trail starts and a is when the strike counts as landed.
        const float s = m_starDelay + m_starSpreadDuration * static_cast<float>(i);
        const float a = s + travel;
        Weak<Block> weakTarget = target;
        engine()
            .tweens()
            .DelayedCall(s,
                         [weakBoard, weakTarget, pos, cell, T, s, colour] {
                             PuzzleManager* board = weakBoard.Get();
                             if (!board || !weakTarget) return;
                             // T - s is the time left until the break, so trails that start at
                             // different times still end together: with T = 1.9, one started at
                             // 0.7 lives 1.2 s.
                             board->StarTrail(pos, cell, T - s, colour);
                         })
            .SetTarget(this, Life());

        if (conversion != BlockType::None) {
            // A piece whose cover still has hit points is struck at T like a plain one and is not
            // converted. Change-block covers are the exception: they go on to the conversion and
            // are removed there.
            if (target->m_obstacle.m_isInit && !target->m_obstacle.m_isChangeBlock && target->m_obstacleHp > 0) {
                if (reverse) target->m_willReverseTile = true;
                DeleteItemBlockFunc(cell, true, T, true, false, 0);
                target->m_willBreak = true;
                continue;
            }
            BlockType kind = conversion;
            // A line special gets its direction drawn anew for each target, so one rainbow can
            // leave both rows and columns.
            if (kind == BlockType::LineV || kind == BlockType::LineH)
                kind = engine().random().Range(0, 2) == 0 ? BlockType::LineH : BlockType::LineV;
            // The coming type and the two break marks are set at once, though the change itself is
            // given the delay a. Code that looks at the piece in between can already tell what it
            // will be.
            target->m_willBlockType = kind;
            target->m_isStarBreak = true;
            target->m_isItemBreak = true;
            CheckMissionCount(a, colour, {cell.x, cell.y, 0}, 1, "");
            CheckCoverMission(a, *target, {cell.x, cell.y, 0});
            target->ChangeToItem(
                a,
                [weakBoard, weakTarget, reverse] {
                    if (PuzzleManager* board = weakBoard.Get()) board->StarConversionDone(weakTarget, reverse);
                },
                false, false, true, m_starMakeItemDuration, nullptr);
            if (target->IsChangeBlock()) target->DeleteChangeBlockObs();
            // Converted pieces fire one by one after T. The index counts every target, so with a
            // step of 0.2 the piece at index 3 fires 0.6 s after T even if an earlier target was
            // covered and only struck.
            toFire.emplace_back(cell, T + m_starItemDelay * static_cast<float>(i));
            continue;
        }
        // Without a conversion, a target that is already a special goes off when its own trail
        // lands, not at T with the plain ones.
        if (target->m_blockType != BlockType::None) {
            if (reverse) target->m_willReverseTile = true;
            toFire.emplace_back(cell, a);
            continue;
        }
        // A piece already due to break is not deleted a second time and takes no number from the
        // combo count.
        if (target->m_willBreak) continue;
        if (reverse) target->m_willReverseTile = true;
        DeleteItemBlockFunc(cell, true, T, true, false, combo++);
        target->m_willBreak = true;
    }

    float R = T + delay;
    for (const auto& [cell, time] : toFire) {
        // Firing waits until the loop above is done, so the targets carry their marks before the
        // first special goes off. For ends r of 3.0 and 2.6 and a T of 1.9 with no extra delay, R
        // becomes 2.8.
        const float r = CheckItem(cell, time + m_starMakeItemDuration);
        // The chain ends with its latest part, never before an earlier one.
        R = std::max(R, r - 0.2f);
    }
    return R;
}

// Life is counted from now to the rainbow's break. With particles off or no trail template set,
// only the particle at the target's end is shown, for the full life.
void PuzzleManager::StarTrail(Vec2 from, Vec2 to, float life, int colour) {
    const Vec3 a = ExchangePos(from), end = ExchangePos(to);
    if (s_isNoParticle || m_starLine.empty()) {
        AddLineEndParticle({end.x, end.y}, life);
        return;
    }
    GameObject* trail = engine().Instantiate(m_starLine, m_particleParent.Get());
    if (!trail) return;
    auto* r = trail->GetComponent<engine::SpriteRenderer>();
    if (r) {
        r->sortingOrder = 200;  // the pieces' layer, over every piece
        // The piece's colour is mixed half and half with white, so a channel of 0.2 becomes 0.6.
        if (colour >= 0 && colour < BlockColorCount()) r->color = BlockColor(colour) * 0.5f + engine::Color{0.5f, 0.5f, 0.5f, 0.5f};
    }
    // The bolt grows from the rainbow to its target and stays until the rainbow breaks.
    const float dx = end.x - a.x, dy = end.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // The sprite's world size turns the wanted length and width into a scale; without a sprite,
    // one unit stands in for it.
    const engine::Vec2 size = r && r->sprite ? r->sprite->WorldSize() : engine::Vec2{1, 1};
    trail->transform().SetLocalEulerAngles({0, 0, specials::AngleTo({a.x, a.y}, {end.x, end.y})});
    Weak<GameObject> weak = trail;
    auto grow = [weak, a, dx, dy, length, size](float k) {
        GameObject* go = weak.Get();
        if (!go) return;
        // The middle moves half as far as the bolt has grown, which holds the near end on the
        // rainbow. For a target 4 units away at k = 0.5, the bolt is 2 long with its middle at 1,
        // so it covers 0 to 2.
        go->transform().SetLocalPosition({a.x + dx * k / 2, a.y + dy * k / 2, 0});
        // The smallest length of 0.01 keeps the scale from falling to zero at the start.
        go->transform().SetLocalScale({std::max(length * k, 0.01f) / size.x, 0.09f / size.y, 1});
    };
    // The start pose is set by hand so that the trail is not seen at its template size before the
    // tween first runs.
    grow(0);
    Weak<PuzzleManager> self = this;
    engine()
        .tweens()
        .Virtual(0, 1, 0.2f, grow)
        .SetEase(engine::tween::Ease::OutCubic)
        .SetTarget(trail, trail->Life())
        .OnComplete([self, end, life] {
            // Growing took 0.2 s of the life, so the end particle gets the rest and finishes
            // together with the bolt.
            if (PuzzleManager* board = self.Get()) board->AddLineEndParticle({end.x, end.y}, life - 0.2f);
        });
    // Even a very short life leaves the bolt the 0.2 s it needs to grow.
    engine()
        .tweens()
        .DelayedCall(std::max(life, 0.2f),
                     [weak] {
                         if (GameObject* go = weak.Get()) go->engine().Destroy(go);
                     })
        .SetTarget(trail, trail->Life());
}

// Runs as the callback of ChangeToItem. It scores the new special, and on a reverse board it also
// marks the piece and paints its tile.
void PuzzleManager::StarConversionDone(const Weak<Block>& weakTarget, bool reverse) {
    Block* b = weakTarget.Get();
    if (!b) return;
    // Marked moving, the piece waits for its own fire to take it off the board. A fire
    // its cover spared left nothing to wait for: marked, the turn would never rest.
    if (b->m_isBreaking) {
        b->m_isItemBreak = true;
        b->m_isStarBreak = true;
        b->m_isMoving = true;
    }
    int rate = 1;
    if (b->m_blockType == BlockType::Bomb)
        rate = 10;
    else if (b->m_blockType == BlockType::LineH || b->m_blockType == BlockType::LineV || b->m_blockType == BlockType::Fly)
        rate = 5;
    // The multiplied score is written back to the piece as well as added to the total: a piece
    // worth 60 that became a bomb now holds 600.
    const int score = b->m_score * rate;
    b->m_score = score;
    m_getScore += score;
    // The score is not shown over a piece that still has a cover, unless that cover is a
    // change-block; the total and the mission count get it either way.
    if (!b->m_obstacle.m_isInit || b->m_obstacle.m_isChangeBlock)
        SetScore(b->transform().position(), score, BlockColor(b->m_blockIndex));
    CheckMissionCount(0, m_levelLinks.m_obsScoreId, {-1, -1, 0}, score, "");
    // The piece is fetched again because the calls above may have ended its life.
    if (!reverse || !(b = weakTarget.Get())) return;
    b->m_willReverseTile = true;
    const Vec2 cell = b->m_curPos;
    const TileObstacle* paint = specials::FirstReverseTileObstacle(m_tileObstacles);
    Tile* tile = TileAt(cell);
    // The mission count and the paint sit behind the same check, so a tile that already holds
    // something is neither counted nor painted over.
    if (!paint || !tile || !tile->IsNullTileObjc()) return;
    CheckMissionCount(0, paint->m_obstacleId, {cell.x, cell.y, 0}, 1, "");
    tile->SetObstacle(paint, m_tileObsObjc, nullptr, nullptr, true);
}

float PuzzleManager::CheckBigStar(Vec2 pos, float) {
    const float T = m_bigStarDelay;
    DeleteItemBlockFunc(pos, true, T, true, false, 0);
    UseItem(m_prefabBigStar, pos, 0);
    PulseCamera(BoardCamera(*this), m_bigStarDelay);
    PlayAfter(*this, m_bigStarDelay, &core::FxManager::m_breakBigStar);
    ShakeScreen(m_bigStarDelay + 0.05f);
    const bool reverse = IsReverseBoard();
    int lastRing = 0;
    for (int y = 0; y < m_boardSizeV; ++y)
        for (int x = 0; x < m_boardSizeH; ++x) {
            const Vec2 cell{static_cast<float>(x), static_cast<float>(y)};
            Block* b = BlockAt(cell);
            // Rainbows are left standing, and so are fixed tiles and cells that cannot be broken.
            if (!b || IsTileFixed(cell) || !IsBreakable(cell) || b->m_blockType == BlockType::Star) continue;
            // The larger of the two axis distances makes the rings square. From (3, 4), the cell
            // (5, 3) is 2 across and 1 down, so it lies in ring 2 and breaks two line steps after
            // T.
            const int d = static_cast<int>(std::max(std::fabs(cell.x - std::floor(pos.x)), std::fabs(cell.y - std::floor(pos.y))));
            b->m_willBreak = true;
            if (reverse) b->m_willReverseTile = true;
            DeleteItemBlockFunc(cell, true, T + m_lineDuration * static_cast<float>(d), true, false, y);
            lastRing = std::max(lastRing, d);
        }
    // The wave ends with its outermost ring, not when it starts.
    return T + m_lineDuration * static_cast<float>(lastRing) + 0.2f;
}

}  // namespace board
