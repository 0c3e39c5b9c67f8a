#pragma once
// What the screens ask of the game-scene root (ObjectManager) and of the board's level
// flow (PuzzleManager): leaving for the map or a level, the level result, analytics,
// the random-booster offer, the booster buttons, and the board operations the popups
// call (moves, colliders, boosters, gravity arrows, rebuilding the level).
//
// Those objects come with their own subsystems; whoever builds the game scene fills
// this in with their life tokens, and the popup registry and the board display hold
// it. A call whose owner is absent (dead life or empty function) is skipped, as the
// game skips every step whose object is absent.
#include <functional>
#include <string>

#include "board/BoardTypes.h"
#include "core/StaticTypes.h"
#include "engine/Lifetime.h"
#include "engine/Math.h"

namespace ui {

struct RootCalls {
    engine::LifeRef life;  // the game-scene root's
    std::function<void()> backToLevel;
    std::function<void(bool useBooster)> forwardToGame;
    // The level result of the server link: level, score, moves used, moves left, status.
    std::function<void(int level, int score, int moveCount, int remainMove, const std::string& status)> sendResult;
    std::function<void(const std::string& category, const std::string& action, const std::string& label)>
        analyticsLogEvent;
    // Places the random booster of a replay and slides the random-item button in.
    std::function<void(bool show)> showButtonRandomItem;
    // Whether the board had a plain piece when the level was lost.
    std::function<bool()> hasNoneTypeBlock;
    std::function<float()> adsHeight;
    std::function<void()> openPrivacyPolicy;
    std::function<void()> quitGame;
    std::function<void(const std::string& url)> openUrl;
    int m_releaseMapCount = 1600;
    // The screen-change cover exists (a level change needs it).
    bool hasSwitchCover = true;

    bool Present() const { return life.Alive(); }
};

struct BoardCalls {
    engine::LifeRef life;  // the board manager's
    std::function<void(bool isFirst)> setGravityArrow;
    std::function<void()> set3MoreMoveCount;
    std::function<void()> setMoveCount;
    std::function<void(board::ItemType item)> selectItem;
    std::function<void(bool isEnable)> setBlockCollider;
    std::function<bool()> isUsingItem;
    std::function<bool()> isLastPang;
    std::function<int()> score;
    // Clears the turn flags that lock the board (the resume after a continue).
    std::function<void()> clearTurnFlags;
    std::function<void()> loadData;

    bool Present() const { return life.Alive(); }
};

struct ScreenLink {
    RootCalls root;
    BoardCalls board;
};

// The call of a present owner, else nothing (or the fallback value).
template <class Calls, class Fn, class... Args>
void Call(const Calls& calls, const Fn& fn, Args&&... args) {
    if (calls.Present() && fn) fn(std::forward<Args>(args)...);
}
template <class R, class Calls, class Fn>
R Ask(const Calls& calls, const Fn& fn, R fallback) {
    return calls.Present() && fn ? fn() : fallback;
}

}  // namespace ui
