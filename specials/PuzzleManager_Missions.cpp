// Mission counting: every event that advances a goal lowers what is left of it and,
// when it happens on a cell, flies the goal's icon from the cell to its slot, whose
// counter changes when the icon lands. Also the star bar and the goal icons.
#include <algorithm>
#include <cmath>

#include "board/Block.h"
#include "board/BoardLooks.h"
#include "board/MissionSetting.h"
#include "board/PuzzleManager.h"
#include "core/FxManager.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/TransformTweens.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "specials/MissionObject.h"
#include "specials/SpecialsCommon.h"

namespace board {

using engine::GameObject;
using engine::Weak;

namespace {

// Goal changes reach the stored rules first and the screen second. A loss enters at
// CheckMissionCount, which lowers the stored count and then shows it directly or hands it to
// MoveMissionItem, whose icon carries the number to its slot; a gain enters at
// IncreaseMissionCount. Both routes end in ShowMissionCount, which picks the editor or the game
// screen. Icons can land out of order, so a change takes the next m_missionEventSerial when it
// happens, and a number older than the last one shown for its goal is dropped.
int CurrentMap() { return core::Static::Instance() ? core::Static::Instance()->s_selectedMapIndex : 0; }

}  // namespace

// A cover is no layer that takes hits: it goes with its piece however the piece goes
// (broken, made into a special, turned by a rainbow). Each of those ways counts it for
// its goal, or a level whose goal is covers could be left with none to collect.
void PuzzleManager::CheckCoverMission(float delay, const Block& piece, Vec3 pos) {
    if (!piece.IsChangeBlock()) return;
    // The id is read now and travels by value, so the count still works if the piece is changed or
    // destroyed before the delay ends.
    CheckMissionCount(delay, piece.m_obstacle.m_obstacleId, pos, 1, std::string());
}

// The work sits in a closure that copies its arguments and holds the board weakly, because it may
// run after a delay. The screen and the goal are looked up when it runs, not when it is queued,
// since either may have changed by then.
void PuzzleManager::CheckMissionCount(float delay, int obsId, Vec3 pos, int decrease, const std::string& sprite) {
    if (!m_canvasEditor.Shown() && !m_canvasGame.Shown()) return;
    Weak<PuzzleManager> self = this;
    auto count = [self, obsId, pos, decrease, sprite] {
        PuzzleManager* board = self.Get();
        if (!board) return;
        const bool editor = board->m_canvasEditor.Shown();
        BoardScreen* screen = editor ? &board->m_canvasEditor : board->m_canvasGame.Shown() ? &board->m_canvasGame : nullptr;
        if (!screen) return;
        MissionSetting& rules = MissionRules();
        // A goal with nothing left is passed over, so surplus breaks send no icons.
        if (rules.GetMissionAllCount(obsId) <= 0) return;
        const int map = CurrentMap();
        // The stored count falls here, while the counter waits for the icon: code that asks the
        // rules sees the new number before the player does.
        const int left = editor ? rules.CheckMission(obsId, map, decrease) : rules.CheckMissionAllCount(obsId, map, decrease);
        // A -1 in either coordinate marks an event without a cell. There is nowhere to fly from,
        // so the number is shown directly.
        if (pos.x == -1 || pos.y == -1) {
            board->ShowMissionCount(obsId, left, ++board->m_missionEventSerial);
            return;
        }
        GameObject* missionBoard = screen->m_missionBoard.Get();
        if (!missionBoard) return;
        Vec3 m{};
        if (map >= 0 && static_cast<std::size_t>(map) < board->m_mapMovePos.size())
            m = board->m_mapMovePos[static_cast<std::size_t>(map)];
        // Icons are staggered by 0.01 s through the running m_breakMissionCount: with the counter
        // at 0, 1 and 9 they wait 0, 0.01 and 0.09 s, so a large break streams out instead of
        // leaving as one stack.
        board->MoveMissionItem(obsId, {pos.x - m.x, pos.y - m.y}, missionBoard, screen->m_missionItemParent.Get(),
                               left, 0.01f * static_cast<float>(board->m_breakMissionCount), sprite);
        board->m_breakMissionCount += 1;
    };
    // A delay of exactly zero counts inside this call, so the caller finds the goal already
    // lowered on return.
    if (delay == 0) {
        count();
        return;
    }
    engine().tweens().DelayedCall(delay, count).SetTarget(this, Life());
}

// Here `count` is the number left after the event, already stored by the rules; the flight only
// decides when it is displayed.
void PuzzleManager::MoveMissionItem(int obsId, Vec2 pos, GameObject* board, GameObject* itemParent, int count,
                                    float delay, const std::string& sprite) {
    (void)itemParent;  // the icon flies in the board's mission layer, not in the display
    if (!board) return;
    // The board's own position is the fallback target when no slot shows this goal. The loop has
    // no early exit, so with two matching slots the later one wins.
    Vec3 target = board->transform().position();
    for (int i = 0; i < board->transform().childCount(); ++i) {
        GameObject& child = board->transform().GetChild(i)->gameObject();
        auto* slot = child.GetComponent<specials::MissionObject>();
        if (!slot || slot->m_missionId != obsId) continue;
        if (engine::Image* image = slot->m_imageMission.Get()) target = image->transform().position();
    }

    // A sprite named by the caller takes precedence; otherwise it comes from the map's goal list,
    // where ids and sprite names share an index.
    std::string look = sprite;
    if (look.empty()) {
        const MissionSetting& rules = MissionRules();
        const int map = CurrentMap();
        if (map >= 0 && static_cast<std::size_t>(map) < rules.m_missionIds.size()) {
            const auto& ids = rules.m_missionIds[static_cast<std::size_t>(map)];
            const auto& sprites = rules.m_missionSprites[static_cast<std::size_t>(map)];
            for (std::size_t k = 0; k < ids.size() && k < sprites.size(); ++k)
                if (ids[k] == obsId) {
                    look = sprites[k];
                    break;
                }
        }
    }
    const engine::SpriteRef spriteRef = look.empty() ? nullptr : FindSprite(engine(), look);
    GameObject* parent = m_missionParent.Get();
    // A goal with no icon still counts: the counter changes at once, as the icon
    // would have made it change on landing.
    GameObject* icon = spriteRef && parent ? engine().Instantiate(m_missionItem, parent) : nullptr;
    Weak<PuzzleManager> self = this;
    // The serial is taken at launch, not on landing, so it ranks this number by when the goal
    // changed.
    const std::uint64_t serial = ++m_missionEventSerial;
    auto land = [self, obsId, count, serial] {
        if (PuzzleManager* b = self.Get()) b->ShowMissionCount(obsId, std::max(count, 0), serial);
    };
    if (!icon) {
        land();
        return;
    }
    const Vec3 start = parent->transform().TransformPoint(ExchangePos(pos));
    icon->transform().SetPosition(start);
    icon->transform().SetLocalScale({1, 1, 1});
    auto* renderer = icon->GetComponent<engine::SpriteRenderer>();
    // The icon shrinks to 50 / w, which brings sprites of different widths to one size: a width of
    // 100 ends at scale 0.5, a width of 200 at 0.25. The default of 50 gives scale 1 and avoids a
    // division by zero.
    float w = 50;
    if (renderer) {
        renderer->sprite = spriteRef;
        renderer->color = {1, 1, 1, 0};
        if (spriteRef->width > 0) w = static_cast<float>(spriteRef->width);
    }
    engine::Transform& t = icon->transform();
    // The growth to 1.5 runs at once while the icon is still transparent; fade, shrink and flight
    // begin together 0.1 s after the stagger. With a delay of 0.03 the icon sets off at 0.13 s and
    // lands at 0.93 s.
    const float start2 = delay + 0.1f;
    engine::DOScale(t, Vec3{1.5f, 1.5f, 0}, 0.1f);
    if (renderer) {
        Weak<engine::SpriteRenderer> weak = renderer;
        engine().tweens()
            .To([weak] { return weak ? weak->color.a : 0.f; },
                [weak](float a) {
                    if (engine::SpriteRenderer* r = weak.Get()) r->color.a = a;
                },
                1.f, 0.2f)
            .SetDelay(start2)
            .SetTarget(renderer, icon->Life());
    }
    engine::DOScale(t, Vec3{50 / w, 50 / w, 0}, 0.8f).SetDelay(start2).SetEase(engine::tween::Ease::InSine);
    Weak<GameObject> weakIcon = icon;
    engine::DOPath(t, MoveMissionItemPath({start.x, start.y}, {target.x, target.y}), 0.8f)
        .SetDelay(start2)
        .SetEase(engine::tween::Ease::InSine)
        .OnComplete([land, weakIcon] {
            // The counter is updated before the icon is looked up, so the number still appears if
            // the icon has gone by then.
            land();
            if (core::FxManager* fx = core::FxManager::Instance()) fx->PlayFx(fx->m_missionGet, 1, 0);
            GameObject* go = weakIcon.Get();
            if (!go) return;
            engine::DOPunchScale(go->transform(), {0.3f, 0.3f, 0}, 0.2f, 10, 1)
                .SetEase(engine::tween::Ease::OutBounce)
                .OnComplete([weakIcon] {
                    if (GameObject* g = weakIcon.Get()) g->engine().Destroy(g);
                });
        });
}

// Samples a cubic curve at t = 0.05, 0.10 and so on up to 1. The start is left out, as the icon
// already stands there. Both control points lie 1.5 lower in y than their ends, so the icon dips
// before it rises to the slot.
std::vector<Vec3> PuzzleManager::MoveMissionItemPath(Vec2 pos, Vec2 checker) {
    float c1 = pos.x, c2 = checker.x;
    // With the ends nearly above each other the curve would fold into a straight line, so both
    // control points move sideways by 1.5. From x 2 to x 2.5 they become 3.5 and 4; with equal x
    // the shift goes to the positive side.
    if (std::fabs(checker.x - pos.x) < 1.5f) {
        const float shift = pos.x > checker.x ? -1.5f : 1.5f;
        c1 += shift;
        c2 += shift;
    }
    std::vector<Vec3> points;
    points.reserve(20);
    for (int i = 1; i <= 20; ++i)
        points.push_back(specials::Bezier3({pos.x, pos.y, 0}, {c1, pos.y - 1.5f, 0}, {c2, checker.y - 1.5f, 0},
                                           {checker.x, checker.y, 0}, 0.05f * static_cast<float>(i)));
    // Twenty steps of 0.05f need not add up to exactly 1, so the last point is set to the target
    // itself.
    points.back() = {checker.x, checker.y, 0};
    return points;
}

// The arguments are ignored: the bar is given the running total m_getScore, so the score must be
// added before this call.
void PuzzleManager::SetScore(Vec3, int, engine::Color) {
    BoardScreen* screen = m_canvasEditor.Shown() ? &m_canvasEditor : m_canvasGame.Shown() ? &m_canvasGame : nullptr;
    if (screen && screen->setStarBar) screen->setStarBar(m_getScore);
}

// The first catalogue holding the id decides, even if its sprite name is empty. The level's score,
// line and bomb goals come next, then plain blocks by number, where 7 gives "mission - block_7".
std::string PuzzleManager::FindMissionSprite(int obsId) const {
    auto find = [obsId](const auto& catalogue) -> const std::string* {
        for (const auto& o : catalogue)
            if (o.m_obstacleId == obsId) return &o.m_missionSprite;
        return nullptr;
    };
    for (const std::string* s : {find(m_blockObstacles), find(m_tileObstacles), find(m_baseTileObstacles),
                                 find(m_midTileObstacles)})
        if (s) return *s;
    if (obsId == m_levelLinks.m_obsScoreId) return m_levelLinks.m_spriteObsScore;
    if (obsId == m_levelLinks.m_obsLineId) return m_levelLinks.m_spriteObsLine;
    if (obsId == m_levelLinks.m_obsBombId) return m_levelLinks.m_spriteObsBomb;
    if (obsId >= 0 && obsId <= 98) {
        const std::string name = FormatName("mission - block_{0}", obsId);
        // The built name is returned only if such a sprite exists; otherwise the result is empty.
        if (HasSprite(const_cast<PuzzleManager*>(this)->engine(), name)) return name;
    }
    return {};
}

// Taking a fresh serial makes the raised number win over icons still in the air: if one carrying 2
// is flying when the goal rises to 3, the counter shows 3 and the later landing is dropped.
void PuzzleManager::IncreaseMissionCount(int obsId) {
    MissionSetting& rules = MissionRules();
    const int map = CurrentMap();
    const int count = rules.IncreaseMissionCount(obsId, map);
    ShowMissionCount(obsId, m_canvasEditor.Shown() ? count : rules.GetMissionAllCount(obsId), ++m_missionEventSerial);
}

bool PuzzleManager::ShowMissionCount(int obsId, int count, std::uint64_t serial) {
    std::uint64_t& shown = m_missionShownSerial[obsId];
    // Serials are compared per goal, so a late icon of one goal never blocks another. If serial 6
    // has been shown, a landing with 5 is refused, while 6 itself would pass.
    if (serial < shown) return false;
    shown = serial;
    if (m_canvasEditor.Shown()) {
        if (m_canvasEditor.setObstacleCount) m_canvasEditor.setObstacleCount(obsId, count, CurrentMap(), false);
    } else if (m_canvasGame.Shown()) {
        if (m_canvasGame.setMissionCount) m_canvasGame.setMissionCount(obsId, count);
    }
    return true;
}

}  // namespace board
