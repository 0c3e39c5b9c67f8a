/*
 * Keeps the player's progress in the s_ fields and moves it to and from the engine's key-value
 * store. The load methods fill the fields; the save methods write them back and finish with
 * SaveStoreOrLog. Global counts go through the scrambled readers and writers, while per-level
 * scores and stars are stored as plain integers. LoadUserMapData has to run with the scene root
 * present before SaveUserMapData can record a result, because saving updates existing list entries
 * and adds none. The game clock and the shuffle's generator come from the running engine.
 */
#include "core/Static.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/GameDataStoredValues.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"

namespace core {

namespace {

// Free level of boosters 1..5.
constexpr int kItemFreeLevel[5] = {7, 14, 20, 25, 17};

// Stars needed for the next gift box after 0, 1, 2 and 3 opened boxes; later boxes keep
// the last goal.
constexpr int kGiftGoals[4] = {5, 15, 30, 50};

// Logs a failed write and carries on, so one key that cannot be written does not keep the later
// ones from being tried.
void Report(const engine::Status& status) {
    if (!status) engine::Log::Error(status.error());
}

}  // namespace

// These texts identify values in existing saves: a changed format would leave the old entries
// unread.
std::string Static::ItemCountKey(int item) { return "Item" + std::to_string(item) + "Count"; }
std::string Static::ScoreKey(int level) { return "Sc" + std::to_string(level); }
std::string Static::StarsKey(int level) { return "St" + std::to_string(level); }

// Returns a reference so that loops over 1 to 5 can read and assign the separate fields by number.
// Any other number has no field to refer to, so it aborts rather than hand back a wrong counter.
int& Static::ItemCount(int item) {
    switch (item) {
        case 1: return s_item1Count;
        case 2: return s_item2Count;
        case 3: return s_item3Count;
        case 4: return s_item4Count;
        case 5: return s_item5Count;
    }
    std::fprintf(stderr, "Static::ItemCount: no booster %d (1 to 5)\n", item);
    std::abort();
}

bool& Static::ItemFree(int item) {
    switch (item) {
        case 1: return s_item1Free;
        case 2: return s_item2Free;
        case 3: return s_item3Free;
        case 4: return s_item4Free;
        case 5: return s_item5Free;
    }
    std::fprintf(stderr, "Static::ItemFree: no booster %d (1 to 5)\n", item);
    std::abort();
}

// Writes all five flags, so one left from an earlier level is cleared: level 17 sets item 5 alone,
// level 8 sets none.
void Static::SetItemFreeForLevel(int level) {
    for (int item = 1; item <= 5; ++item) ItemFree(item) = level == kItemFreeLevel[item - 1];
}

// The displays live on the game-scene root; without it there is nothing to refresh.
void Static::RefreshCoin() const {
    // An empty std::function throws when called, so the callback is tested as well as the root's
    // life.
    if (m_sceneRoot.Present() && m_sceneRoot.setTextCoin) m_sceneRoot.setTextCoin();
}
void Static::RefreshItems() const {
    if (m_sceneRoot.Present() && m_sceneRoot.setTextItemCount) m_sceneRoot.setTextItemCount();
}
void Static::RefreshStars() const {
    if (m_sceneRoot.Present() && m_sceneRoot.setTextStarCount) m_sceneRoot.setTextStarCount();
}

void Static::LoadUserData() {
    engine::KeyValueStore& store = engine().store();
    const int best = ReadScrambledInt(store, kBestLevel, "0", 1);
    // Levels count from 1, so a stored zero or negative becomes 1.
    s_bestLevel = best <= 0 ? 1 : best;
    s_coinCount = ReadScrambledInt(store, kCoinCount, "-1", 1000);
    // The callback takes no value, so the field is set before the display is refreshed.
    RefreshCoin();
    for (int item = 1; item <= 5; ++item) ItemCount(item) = ReadScrambledInt(store, ItemCountKey(item), "-1", 1);
    RefreshItems();
    s_getStarCount = ReadScrambledInt(store, kStarCount, "-1", 0);
    RefreshStars();
}

// The star count is not written here although LoadUserData reads it; SaveStarCount stores it.
void Static::SaveUserData() {
    engine::KeyValueStore& store = engine().store();
    Report(WriteScrambledInt(store, kBestLevel, s_bestLevel));
    Report(WriteScrambledInt(store, kCoinCount, s_coinCount));
    RefreshCoin();
    for (int item = 1; item <= 5; ++item) Report(WriteScrambledInt(store, ItemCountKey(item), ItemCount(item)));
    RefreshItems();
    SaveStoreOrLog(store, "the levels, coins and boosters");
}

void Static::LoadUserMapData() {
    // Cleared before the root test, so a reload without a root drops the old results.
    s_levelScores.clear();
    s_levelStars.clear();
    // The released-level count belongs to the game-scene root; without it the lists
    // stay empty and readers find no entry.
    if (!m_sceneRoot.Present()) return;
    engine::KeyValueStore& store = engine().store();
    // A negative count would turn into a huge size in the reserve casts below.
    const int count = std::max(0, m_sceneRoot.m_releaseMapCount);
    s_levelScores.reserve(static_cast<std::size_t>(count));
    s_levelStars.reserve(static_cast<std::size_t>(count));
    for (int level = 1; level <= count; ++level) {
        s_levelScores.push_back(ReadStoredInt(store, ScoreKey(level), 0));
        s_levelStars.push_back(ReadStoredInt(store, StarsKey(level), 0));
    }
}

// Stars and score are compared separately: with 2 stars and 900 points held, a replay with 3 stars
// and 700 points stores 3 and 900. A level outside the loaded lists sets no key.
void Static::SaveUserMapData(int level, int starCount, int score) {
    engine::KeyValueStore& store = engine().store();
    // Level 0 wraps to a huge index here; the level >= 1 tests keep it from being used.
    const auto index = static_cast<std::size_t>(level - 1);
    if (level >= 1 && s_levelScores.size() >= static_cast<std::size_t>(level)) {
        s_levelScores[index] = std::max(s_levelScores[index], score);
        store.SetInt(ScoreKey(level), s_levelScores[index]);
    }
    if (level >= 1 && s_levelStars.size() >= static_cast<std::size_t>(level)) {
        s_levelStars[index] = std::max(s_levelStars[index], starCount);
        store.SetInt(StarsKey(level), s_levelStars[index]);
    }
    SaveStoreOrLog(store, "the level result");
}

void Static::LoadGiftBoxOpenCount() {
    engine::KeyValueStore& store = engine().store();
    // With no stored count, no box has been opened and the first goal, 5 stars, applies.
    if (store.GetString(kGiftBoxOpenCount, "-1") == "-1") {
        s_giftOpenCount = 0;
        s_rewardStarCount = kGiftGoals[0];
        return;
    }
    s_giftOpenCount = ReadScrambledInt(store, kGiftBoxOpenCount, "-1", 0);
    // A count of 2 gives a goal of 30. From 4 on the goal stays as it stands, which on a fresh
    // instance is the default 50, equal to the last entry.
    if (s_giftOpenCount >= 0 && s_giftOpenCount < 4) s_rewardStarCount = kGiftGoals[s_giftOpenCount];
}

void Static::SaveGiftBoxOpenCount() {
    engine::KeyValueStore& store = engine().store();
    Report(WriteScrambledInt(store, kGiftBoxOpenCount, s_giftOpenCount));
    SaveStoreOrLog(store, "the gift-box count");
}

void Static::SaveStarCount() {
    engine::KeyValueStore& store = engine().store();
    Report(WriteScrambledInt(store, kStarCount, s_getStarCount));
    RefreshStars();
    SaveStoreOrLog(store, "the star count");
}

// 1.9 seconds after the epoch gives 1; 1.9 seconds before it gives -1, not -2.
std::int64_t Static::NowTime(engine::UtcClock::TimePoint utc) {
    // duration_cast truncates toward zero, as the clock's definition asks.
    return std::chrono::duration_cast<std::chrono::seconds>(utc - kEpoch).count();
}

std::int64_t Static::NowTime() {
    if (engine::Engine* running = engine::Engine::Current()) return NowTime(running->utc().Now());
    return NowTime(std::chrono::system_clock::now());
}

void Static::NowUtcTime(const std::function<void(bool, engine::UtcClock::TimePoint)>& done) {
    if (!done) return;
    engine::Engine* running = engine::Engine::Current();
    done(true, running ? running->utc().Now() : std::chrono::system_clock::now());
}

// ShuffleList calls this before looking at its list, so without a running engine even an empty
// list aborts.
engine::Random& Static::CurrentRandom() {
    engine::Engine* running = engine::Engine::Current();
    if (!running) {
        // The board's draw order is part of its behaviour; there is no sound stand-in.
        std::fprintf(stderr, "Static::ShuffleList: no running engine to draw from\n");
        std::abort();
    }
    return running->random();
}

}  // namespace core
