#pragma once
// What the level flow asks of the objects of other subsystems: the displays (the game
// canvas and the editor canvas: counters, star bar, camera, goal panel, their complete
// and failed popups), the popup registry (goal popup, tutorial chain, continue offer,
// booster hints and shops) and the game-scene root (analytics, the result sent to the
// game server, the random-booster button, music, achievements).
//
// Those objects come with their own subsystems and fill these links in with their own
// life tokens. A link that is empty, or whose life reads dead, is absent, and the game's
// rule for an absent object holds: the step that needs it is skipped.
#include <functional>
#include <string>
#include <vector>

#include "board/BoardTypes.h"
#include "engine/Lifetime.h"

namespace board {

template <class F>
bool Has(const engine::LifeRef& life, const std::function<F>& fn) {
    return life.Alive() && static_cast<bool>(fn);
}

// What the complete popup shows.
struct LevelResult {
    int level = 0;
    int score = 0;
    int stars = 0;
    int newStars = 0;
    int coins = 0;
};

// A game display (GameUi): the game canvas or the editor canvas. Whether it is shown is
// the board screen's answer (PuzzleManager::m_canvasGame / m_canvasEditor).
struct DisplayLinks {
    engine::LifeRef life;
    std::function<void(int movesLeft)> setMoveCount;
    std::function<void(const std::vector<int>& scores)> initStarBar;
    // Stars of the star bar for a score; absent: counted from the level's thresholds.
    std::function<int(int score)> getStarCount;
    std::function<void(Vec3 pos, float size)> mapZoomImmediate;
    // The timed zoom; false when the display drops it (another zoom is under way), in
    // which case `done` never runs.
    std::function<bool(Vec3 pos, float size, std::function<void()> done)> mapZoom;
    std::function<void(Vec3 pos, float seconds)> moveCameraNextMap;
    std::function<void(int score)> setScore;
    std::function<void()> initMissionParent;
    std::function<void(int id, const std::string& sprite, int quantity)> setMission;
    // The complete and failed popup holders; each answers whether it was present.
    std::function<bool(const LevelResult& result)> showComplete;
    std::function<bool()> showFailed;
    // The editor's obstacle toggles of a map (the editor canvas only).
    std::function<void(int mapIndex)> loadObstacleToggles;
    // Booster button highlights (the game canvas only).
    std::function<void(ItemType item, bool shown)> showItemHighlight;
};

// The popup registry (PopupController).
struct PopupLinks {
    engine::LifeRef life;
    // Opens the mission-goal popup with the merged goals; `closed` runs when the player
    // closes it. False when the holder has no popup.
    std::function<bool(const std::vector<int>& ids, const std::vector<std::string>& sprites,
                       const std::vector<int>& quantities, std::function<void()> closed)>
        showMissionGoal;
    // The level's tutorial, then the free-booster popup, then `done`.
    std::function<void(std::function<void()> done)> showTutorial;
    // The shuffle notice; `done` when it has been shown.
    std::function<void(std::function<void()> done)> showShuffling;
    // The continue offer; false when its holder is absent.
    std::function<bool()> showContinue;
    // The bonus-time notice; `done` runs when it has played. False when its holder has
    // no notice (the bonus then starts at once).
    std::function<bool(std::function<void()> done)> showBonusTime;
    // The five-moves notice (skipped when its holder is absent).
    std::function<void()> show5Move;
    std::function<void(ItemType item, bool shown)> showItemHint;
    std::function<bool(ItemType item)> isItemHintShown;
    std::function<void(ItemType item)> showShop;
    // A message to the player (a level that cannot be played).
    std::function<void(const std::string& text)> showMessage;
};

// The game-scene root (ObjectManager) and the services reached through it.
struct RootLinks {
    engine::LifeRef life;
    std::function<void(const std::string& category, const std::string& action, const std::string& label)>
        analytics;
    std::function<void(const std::string& event, const std::string& key, const std::string& value)> attribution;
    std::function<void(int level, int score, int moveCount, int remainMoveCount, const std::string& result)>
        sendResult;
    // The random-booster button: off screen at level start, shown once input opens.
    std::function<void()> hideButtonRandomItem;
    std::function<void(bool isShow)> showButtonRandomItem;
    std::function<void()> playGameMusic;
    std::function<void()> achievementLevelChecker;
    std::function<void()> achievementItemChecker;
    // The booster animation under the active display, at a local position.
    std::function<void(Vec3 pos)> playHammer;
};

struct LevelFlowLinks {
    DisplayLinks game;
    DisplayLinks editor;
    PopupLinks popups;
    RootLinks root;
};

}  // namespace board
