// Line pieces: a row or a column cleared outwards from the piece one cell at a time,
// the cross (both), and the triple lines a line makes with a bomb.
#include <algorithm>

#include "board/Block.h"
#include "board/PuzzleManager.h"
#include "core/FxManager.h"
#include "engine/Engine.h"
#include "engine/tween/Tween.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/GameObject.h"

namespace board {

using engine::GameObject;
using engine::Weak;

namespace {

// These kinds are not broken while a line passes. The line only notes their cell and time, and
// CheckItem sets them off afterwards.
bool OnlyRecorded(BlockType kind) {
    return kind == BlockType::Bomb || kind == BlockType::LineV || kind == BlockType::LineH || kind == BlockType::Fly;
}

// Takes pointers to members, so the clips are looked up when the sound is due and not when it is
// scheduled. Tying the call to the owner's life drops it if the owner goes first.
void PlayLater(engine::Engine& e, const void* owner, engine::LifeRef life, float delay,
               std::vector<engine::ClipRef core::FxManager::*> clips) {
    e.tweens()
        .DelayedCall(delay,
                     [clips] {
                         core::FxManager* fx = core::FxManager::Instance();
                         if (!fx) return;
                         for (auto clip : clips) fx->PlayFx(fx->*clip, 1, 0);
                     })
        .SetTarget(owner, life);
}

}  // namespace

float PuzzleManager::CheckLineH(Vec2 pos, float delay, bool isDeleteSelf, bool isUsePrefab, bool isLine3) {
    return CheckLine(pos, delay, isDeleteSelf, isUsePrefab, isLine3, false);
}

float PuzzleManager::CheckLineV(Vec2 pos, float delay, bool isDeleteSelf, bool isUsePrefab, bool isLine3) {
    return CheckLine(pos, delay, isDeleteSelf, isUsePrefab, isLine3, true);
}

// Walks both ways from pos, breaking plain pieces on the way, and only then sets off what it
// reached. Returns the time the line and everything it triggered are over, or 0 if an overlay on
// the starting piece stops it. With no piece at pos the walk still runs, but without an effect.
float PuzzleManager::CheckLine(Vec2 pos, float delay, bool isDeleteSelf, bool isUsePrefab, bool isLine3,
                               bool vertical) {
    const float t0 = m_lineDelay + delay;
    bool paints = false;
    if (Block* self = BlockAt(pos)) {
        if (IsReverseBoard()) {
            self->m_willReverseTile = true;
            paints = true;
        } else {
            // On other boards the line paints tiles only if its own piece was marked to do so.
            paints = self->m_willReverseTile;
        }
        if (isDeleteSelf && self->m_willBlockType == BlockType::None) {
            self->m_willBreak = true;
            DeleteItemBlockFunc(pos, true, t0, true, false, 0);
            // Fetched again because the hit may have changed what stands on the cell.
            if ((self = BlockAt(pos)) != nullptr) {
                // Set by FlyArrive and used up here, so a line fired by a butterfly runs even
                // though its overlay still has strength left.
                if (self->m_useItemOnce) {
                    self->m_useItemOnce = false;
                } else if (self->m_obstacle.m_isInit && self->m_obstacle.m_isOverImage && self->m_obstacleHp >= 1 &&
                           !isLine3) {
                    return 0;  // the hit only damages the overlay
                }
            }
        }
        if (isUsePrefab) {
            Weak<PuzzleManager> board = this;
            UseItem(vertical ? m_prefabLineV : m_prefabLineH, pos, delay, [board, pos, vertical](GameObject* effect) {
                if (PuzzleManager* b = board.Get()) b->FitLineEffect(effect, pos, vertical, true);
            });
        }
    }

    std::vector<std::pair<Vec2, float>> reached;
    float latest = t0;
    // Side 0 walks right (up), side 1 left (down).
    for (int side = 0; side < 2; ++side) {
        const int dir = side == 0 ? 1 : -1;
        int combo = 1;
        const int limit = vertical ? m_boardSizeV : m_boardSizeH;
        const int start = vertical ? Row(pos) : Column(pos);
        // The left side of a horizontal line and the upper side of a vertical one pass
        // over pieces that have just entered the board.
        const bool testNew = vertical ? side == 0 : side == 1;
        int c = 0;
        for (int k = start + dir; k >= 0 && k < limit; k += dir) {
            // Counts empty and skipped cells too, so the time depends on distance alone: the third
            // cell is due at t0 plus three times m_lineDuration, whatever lies before it.
            ++c;
            const Vec2 cell = vertical ? Vec2{pos.x, static_cast<float>(k)} : Vec2{static_cast<float>(k), pos.y};
            Block* b = BlockAt(cell);
            if (!b) continue;
            if (testNew && b->m_isNew) continue;
            if (b->m_isStarBreak || b->m_isMoving || b->m_isReadyFirstMove) {
                // A moving piece, such as a butterfly's target, is not hit but still gets its tile
                // painted.
                if (paints && b->m_isMoving) b->m_willReverseTile = true;
                continue;
            }
            if (!IsBigBlock(cell) && b->m_isItemBreak) continue;
            // Comes before the tests for breaking, so the tile is painted even under a piece the
            // line cannot break.
            if (paints) b->m_willReverseTile = true;
            if (IsTileFixed(cell) || !IsBreakable(cell) || b->m_willBlockType != BlockType::None || b->m_willBreak ||
                b->m_isLastPang)
                continue;
            const float time = t0 + m_lineDuration * static_cast<float>(c);
            reached.emplace_back(cell, time);
            latest = std::max(latest, time);
            // Read before the hit, which may change the cell. A blocking piece is hit first and
            // then ends this side; pieces skipped above do not stop the line.
            const bool passable = IsBlockPassable(cell);
            if (!OnlyRecorded(b->m_blockType)) {
                b->m_willBreak = true;
                DeleteItemBlockFunc(cell, true, time, true, true, combo);
                // Grows only with pieces broken here. For plain, Bomb, plain the two plain pieces
                // get 1 and 2, though they are due at steps 1 and 3.
                ++combo;
            }
            if (!passable) break;
        }
    }

    float a = t0;
    // Runs after both walks, so a line set off here finds the plain pieces already marked
    // m_willBreak and passes over them. The 0.2 is taken off because the return adds it again: an
    // item due at 1.3 that reports 1.5 counts as 1.3, and the line ends at 1.5.
    for (const auto& [cell, time] : reached) a = std::max(a, CheckItem(cell, time) - 0.2f);
    return std::max(latest, a) + 0.2f;
}

float PuzzleManager::CheckLineC(Vec2 pos, float delay) {
    DeleteItemBlockFunc(pos, true, delay, true, false, 0);
    const float h = CheckLineH(pos, delay, true, true, false);
    const float v = CheckLineV(pos, delay, true, true, false);
    return std::max({delay, h, v}) + 0.2f;
}

float PuzzleManager::CheckLineV3(Vec2 pos, float delay) { return CheckLine3(pos, delay, true); }

float PuzzleManager::CheckLineH3(Vec2 pos, float delay) { return CheckLine3(pos, delay, false); }

// Two waves of three lines, the second D / 2 after the first and at right angles to it. The end
// time is fixed at t + D; what the single lines return is not used.
float PuzzleManager::CheckLine3(Vec2 pos, float delay, bool verticalFirst) {
    const float t = m_line3Delay + delay;
    const float D = m_line3Duration;
    DeleteItemBlockFunc(pos, true, t, true, false, 0);
    Weak<PuzzleManager> board = this;
    // One effect stands for all six lines, so they are called without their own. With travel false
    // the effect spans the board, and the vertical argument plays no part.
    UseItem(verticalFirst ? m_prefabLineV3 : m_prefabLineH3, pos, t, [board, pos](GameObject* effect) {
        if (PuzzleManager* b = board.Get()) b->FitLineEffect(effect, pos, false, false);
    });
    const float soundLag = verticalFirst ? 0.5f : 0.3f;
    const std::vector<engine::ClipRef core::FxManager::*> sounds{&core::FxManager::m_breakLine3,
                                                                 &core::FxManager::m_breakLine};

    ShakeScreen(t + 0.5f);
    PlayLater(engine(), this, Life(), soundLag, sounds);
    auto columns = [&](float at) {
        for (int dx = -1; dx <= 1; ++dx) {
            const Vec2 cell{pos.x + static_cast<float>(dx), pos.y};
            // At the edge fewer lines run: in column 0 only columns 0 and 1 are cleared. Passing
            // true for isLine3 keeps an overlay from stopping a line.
            if (IsInside(cell)) CheckLineV(cell, at, true, false, true);
        }
    };
    auto rows = [&](float at) {
        for (int dy = -1; dy <= 1; ++dy) {
            const Vec2 cell{pos.x, pos.y + static_cast<float>(dy)};
            if (IsInside(cell)) CheckLineH(cell, at, true, false, true);
        }
    };
    if (verticalFirst)
        columns(t);
    else
        rows(t);
    ShakeScreen(t + 0.5f + D / 2);
    PlayLater(engine(), this, Life(), D / 2 + soundLag, sounds);
    if (verticalFirst)
        rows(t + D / 2);
    else
        columns(t + D / 2);
    return t + D;
}

void PuzzleManager::FitLineEffect(GameObject* effect, Vec2 pos, bool vertical, bool travel) {
    const Vec3 at = ExchangePos(pos);
    const Vec3 low = ExchangePos({0, 0});
    const Vec3 high = ExchangePos({static_cast<float>(m_boardSizeH - 1), static_cast<float>(m_boardSizeV - 1)});
    // Measured from the cell, since the parts are placed relative to it. With nine columns one
    // unit apart and the cell in column 2, the middle lies 4 - 2 = 2 to the right.
    const Vec3 centre{(low.x + high.x) / 2 - at.x, (low.y + high.y) / 2 - at.y, 0};
    const float pitch = m_viewSize;
    int half = 0;
    for (int i = 0; i < effect->transform().childCount(); ++i) {
        engine::Transform& part = *effect->transform().GetChild(i);
        auto* r = part.gameObject().GetComponent<engine::SpriteRenderer>();
        if (!r || !r->sprite) continue;
        const engine::Vec2 size = r->sprite->WorldSize();
        const bool v = part.gameObject().name() == "Beam V";
        // Scales the part to a thickness of 0.18 whatever its sprite measures: a width of 0.36
        // gives 0.5. The side used depends on the part's name, so in a travelling vertical line
        // both parts must be named "Beam V".
        const float thick = 0.18f / (v ? size.x : size.y);
        if (!travel) {
            // Across the whole board, through the cell.
            const float length = pitch * static_cast<float>(v ? m_boardSizeV : m_boardSizeH);
            Vec3 p = part.localPosition();
            if (v) p.y = centre.y; else p.x = centre.x;
            part.SetLocalPosition(p);
            part.SetLocalScale(v ? Vec3{thick, length / size.y, 1} : Vec3{length / size.x, thick, 1});
            continue;
        }
        // Each half runs from the cell to its edge of the board at the line's speed.
        const int dir = half++ == 0 ? 1 : -1;
        const int k = vertical ? Row(pos) : Column(pos);
        const int limit = vertical ? m_boardSizeV : m_boardSizeH;
        const int cells = dir > 0 ? limit - 1 - k : k;
        // The extra half cell reaches the outer edge of the last cell. In column 2 of nine, the
        // right half covers 6.5 cells and the left 2.5.
        const float extent = (static_cast<float>(cells) + 0.5f) * pitch;
        Weak<GameObject> weak = &part.gameObject();
        auto grow = [weak, extent, dir, vertical, size, thick](float f) {
            GameObject* go = weak.Get();
            if (!go) return;
            engine::Transform* t = &go->transform();
            // Kept above zero so the scale never becomes 0. Placing the middle at half the length
            // keeps the inner end on the cell while the outer end moves.
            const float len = std::max(extent * f, 0.01f);
            const float mid = static_cast<float>(dir) * len / 2;
            t->SetLocalPosition(vertical ? Vec3{0, mid, 0} : Vec3{mid, 0, 0});
            t->SetLocalScale(vertical ? Vec3{thick, len / size.y, 1} : Vec3{len / size.x, thick, 1});
        };
        // Sets the starting size at once, or the part would show at its template size until the
        // tween first runs.
        grow(0);
        engine()
            .tweens()
            .Virtual(0, 1, std::max(m_lineDuration * static_cast<float>(cells + 1), 0.01f), grow)
            .SetEase(engine::tween::Ease::Linear)
            .SetTarget(&part, part.gameObject().Life());
    }
}

// Uses pos directly as a local position under the particle parent, without ExchangePos, so it is
// not read as a board cell here. The removal is tied to the effect's own life and lapses if the
// effect goes earlier.
void PuzzleManager::AddLineEndParticle(Vec2 pos, float deleteTime) {
    if (s_isNoParticle || m_prefabLineEndEffect.empty()) return;
    engine::GameObject* effect = engine().Instantiate(m_prefabLineEndEffect, m_particleParent.Get());
    if (!effect) return;
    effect->transform().SetLocalPosition({pos.x, pos.y, 0});
    effect->transform().SetLocalScale({1, 1, 1});
    engine::Weak<engine::GameObject> weak = effect;
    engine().tweens()
        .DelayedCall(deleteTime,
                     [weak] {
                         if (engine::GameObject* go = weak.Get()) go->engine().Destroy(go);
                     })
        .SetTarget(effect, effect->Life());
}

}  // namespace board
