#pragma once
// The global game state: the player's levels, coins, boosters and stars, the per-level
// results, the level text to play or edit and the editor's selections; the loading and
// saving of its stored part; the game clock and the list shuffle of the board code.
//
// One instance per run (HVSingleton<Static>); the s_ fields are its ordinary members.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "board/MissionSetting.h"
#include "core/HVSingleton.h"
#include "core/StaticSceneRoot.h"
#include "core/StaticTypes.h"
#include "engine/Clock.h"
#include "engine/Random.h"

namespace core {

class Static : public HVSingleton<Static> {
public:
    // Stored keys.
    static constexpr const char* kBestLevel = "BestLevel";
    static constexpr const char* kCoinCount = "CoinCount";
    static constexpr const char* kStarCount = "StarCount";
    static constexpr const char* kGiftBoxOpenCount = "GiftBoxOpenCount";
    static std::string ItemCountKey(int item);  // "Item{0}Count", item 1..5
    static std::string ScoreKey(int level);     // "Sc{0}", level from 1
    static std::string StarsKey(int level);     // "St{0}", level from 1

    int s_selectedObstacleId = -1;
    int s_selectedObstacleHp = 0;
    int s_selectedBlockIndex = -1;
    int s_selectedMapIndex = -1;
    int s_currentLevel = 1;
    int s_bestLevel = 1;
    int s_coinCount = 1000;
    int s_getStarCount = 0;
    int s_rewardStarCount = 50;
    std::vector<int> s_selectedMapIds;
    BlockType s_selectedBlockType = BlockType::None;
    TileType s_selectedTileType = TileType::None;
    bool s_isSelectedGravity = false;
    std::string s_saveMapData;
    std::string s_loadMapName;
    std::string s_loadMapNameTemp;
    int s_item1Count = 0;
    int s_item2Count = 0;
    int s_item3Count = 0;
    int s_item4Count = 0;
    int s_item5Count = 0;
    bool s_item1Free = false;
    bool s_item2Free = false;
    bool s_item3Free = false;
    bool s_item4Free = false;
    bool s_item5Free = false;
    int s_giftOpenCount = 0;
    bool s_isAdsFreeDC = false;
    int s_selectedLevel = 0;
    std::vector<MapData> s_mapDatas;
    board::MissionSetting s_missionSetting;  // the rules of the loaded level
    std::vector<int> s_levelScores;  // entry i for level i + 1
    std::vector<int> s_levelStars;   // entry i for level i + 1

    // Booster n (1 hammer, 2 line, 3 rainbow, 4 shuffle, 5 bomb) by number.
    int& ItemCount(int item);
    bool& ItemFree(int item);
    // Booster n is free on one level each (hammer 7, line 14, rainbow 20, shuffle 25,
    // bomb 17): sets each flag for `level` and clears the others.
    void SetItemFreeForLevel(int level);

    void LoadUserData();
    void SaveUserData();
    void LoadUserMapData();
    // Records a completed level. Keeps the best stars and the best score, not the latest:
    // the level result pays coins for the stars above the stored ones, so storing a worse
    // replay would let the same stars be paid again and again.
    void SaveUserMapData(int level, int starCount, int score);
    void LoadGiftBoxOpenCount();
    void SaveGiftBoxOpenCount();
    void SaveStarCount();

    // The game clock: whole seconds from 2015-01-01 00:00:00 UTC to the running engine's
    // UTC clock (the system clock when no engine runs), the fraction cut toward zero.
    static std::int64_t NowTime();
    static std::int64_t NowTime(engine::UtcClock::TimePoint utc);
    static constexpr std::chrono::sys_seconds kEpoch{std::chrono::sys_days{std::chrono::year{2015} / 1 / 1}};

    // Calls `done(true, now)` at once; nothing when `done` is empty. Callers are written
    // for a time source that can fail.
    static void NowUtcTime(const std::function<void(bool, engine::UtcClock::TimePoint)>& done);

    // A new list of the input's elements in random order; the input ends empty. Draws
    // one index of what is left per element, from the running engine's generator.
    template <class E>
    static std::vector<E> ShuffleList(std::vector<E>& input);
    template <class E>
    static std::vector<E> ShuffleList(std::vector<E>& input, engine::Random& random);

    // The game-scene root and popup registry as seen by the stored state.
    const SceneRootLink& SceneRoot() const { return m_sceneRoot; }
    void SetSceneRoot(SceneRootLink link) { m_sceneRoot = std::move(link); }

private:
    static engine::Random& CurrentRandom();
    void RefreshCoin() const;
    void RefreshItems() const;
    void RefreshStars() const;

    SceneRootLink m_sceneRoot;
};

template <class E>
std::vector<E> Static::ShuffleList(std::vector<E>& input, engine::Random& random) {
    std::vector<E> shuffled;
    shuffled.reserve(input.size());
    while (!input.empty()) {
        const int index = random.Range(0, static_cast<int>(input.size()));
        shuffled.push_back(std::move(input[static_cast<std::size_t>(index)]));
        input.erase(input.begin() + index);
    }
    return shuffled;
}

template <class E>
std::vector<E> Static::ShuffleList(std::vector<E>& input) {
    return ShuffleList(input, CurrentRandom());
}

}  // namespace core
