// The global game state: load and save of its stored part, gift goals, the game clock
// and the list shuffle.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/GameDataStoredValues.h"
#include "core/HVCipher.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace core {
namespace {

using namespace std::chrono;

engine::EngineOptions Options() {
    engine::EngineOptions options;
    options.assetsDir = QUENLIT_ASSETS_DIR;
    return options;
}

std::string Scrambled(std::string_view text) { return HVCipher::EncryptXOR(text).value(); }

// A missing key gives "-1", which then goes through DecryptXOR as well. Text that does not decrypt
// comes back as "<unreadable>", so a failed comparison shows that word instead of calling value()
// on an error.
std::string Unscrambled(const engine::KeyValueStore& store, std::string_view key) {
    auto plain = HVCipher::DecryptXOR(store.GetString(key, "-1"));
    return plain ? plain.value() : "<unreadable>";
}

// A stand-in for the game-scene root that counts the display refreshes.
struct FakeRoot {
    // The three callbacks capture this, so the object must stay at its address and outlive the use
    // of the link.
    explicit FakeRoot(engine::Engine& engine, int releaseMapCount = 1600) : object(engine.CreateObject("root")) {
        SceneRootLink link;
        // Life() ties the link to the game object: once the object is destroyed,
        // SceneRoot().Present() turns false and the callbacks below are no longer called.
        link.root = object->Life();
        link.setTextCoin = [this] { ++coinRefreshes; };
        link.setTextItemCount = [this] { ++itemRefreshes; };
        link.setTextStarCount = [this] { ++starRefreshes; };
        // Sets how many entries LoadUserMapData gives the score and star lists, and with that
        // which results are stored: with 10, a result for level 11 is dropped.
        link.m_releaseMapCount = releaseMapCount;
        Static::Instance()->SetSceneRoot(std::move(link));
    }
    engine::GameObject* object;
    int coinRefreshes = 0, itemRefreshes = 0, starRefreshes = 0;
};

// Members are built in declaration order, and engine must stay ahead of state and store: a new
// engine starts the game state from its creation values, and store is a reference into that
// engine.
class StaticTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view text) {
            if (level >= engine::LogLevel::Warning) warnings.emplace_back(text);
        });
    }
    // The sink writes to a member of the fixture, so it is removed here, before that member is
    // destroyed; a later message would otherwise write to freed memory.
    void TearDown() override { engine::Log::SetSink({}); }

    engine::Engine engine{Options()};
    Static& state = *Static::Instance();
    engine::KeyValueStore& store = engine.store();
    std::vector<std::string> warnings;
};

TEST_F(StaticTest, FirstRunLoadsTheDefaults) {
    FakeRoot root(engine);
    state.LoadGiftBoxOpenCount();
    state.LoadUserData();
    state.LoadUserMapData();
    EXPECT_EQ(state.s_bestLevel, 1);
    EXPECT_EQ(state.s_currentLevel, 1);
    EXPECT_EQ(state.s_coinCount, 1000);
    for (int item = 1; item <= 5; ++item) EXPECT_EQ(state.ItemCount(item), 1) << item;
    EXPECT_EQ(state.s_getStarCount, 0);
    EXPECT_EQ(state.s_giftOpenCount, 0);
    EXPECT_EQ(state.s_rewardStarCount, 5);
    EXPECT_EQ(state.s_levelScores, std::vector<int>(1600, 0));
    EXPECT_EQ(state.s_levelStars, std::vector<int>(1600, 0));
    EXPECT_EQ(root.coinRefreshes, 1);
    EXPECT_EQ(root.itemRefreshes, 1);
    EXPECT_EQ(root.starRefreshes, 1);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(StaticTest, WithoutTheSceneRootNothingIsRefreshedAndNoLevelListIsBuilt) {
    {
        FakeRoot root(engine);
        engine.DestroyImmediate(root.object);
        EXPECT_FALSE(state.SceneRoot().Present()) << "a destroyed root reads as absent";
        state.LoadUserData();
        state.SaveUserData();
        state.SaveStarCount();
        state.LoadUserMapData();
        EXPECT_EQ(root.coinRefreshes + root.itemRefreshes + root.starRefreshes, 0);
    }
    EXPECT_TRUE(state.s_levelScores.empty());
    // Level 1 would use index 0, but LoadUserMapData found no root and left the lists empty, so
    // the call stores nothing and the key Sc1 is not created.
    state.SaveUserMapData(1, 3, 100);  // no entry: only the save
    EXPECT_FALSE(store.HasKey("Sc1"));
}

// The floor of 1 is for the level: "-5" decrypts to a valid number and is still raised to 1, while
// a stored coin count may be negative and loads unchanged. "12x" shows that digits followed by
// other text do not count as 12.
TEST_F(StaticTest, StoredBestLevelBelowOneOrUnreadableLoadsAsOne) {
    struct Case {
        std::string stored;
        int best;
    };
    const Case cases[] = {
        {"0", 1},  // the absent marker, written as such
        {Scrambled("0"), 1},
        {Scrambled("-5"), 1},
        {Scrambled("12"), 12},
        {"not scrambled", 1},
        {Scrambled("12x"), 1},
    };
    for (const Case& c : cases) {
        store.SetString("BestLevel", c.stored);
        state.LoadUserData();
        EXPECT_EQ(state.s_bestLevel, c.best) << c.stored;
    }
}

// An unreadable value reads as 0, not as the default, so corrupting a store never pays
// (1000 coins for a player who had 3). The game saves that 0 back straight after loading;
// the original text is kept aside first, so a damaged file or a wrong build key can
// still be recovered.
TEST_F(StaticTest, UnreadableCoinsLoadAsZeroAndTheirTextIsKeptBeforeTheSaveBack) {
    store.SetString("CoinCount", "tampered");
    store.SetString("Item3Count", Scrambled("lots"));
    state.LoadUserData();
    EXPECT_EQ(state.s_coinCount, 0);
    EXPECT_EQ(state.s_item3Count, 0);
    // Item 1 has no stored key and gets its default of 1, while item 3 has a key with unreadable
    // text and gets 0. Absent and unreadable must stay apart.
    EXPECT_EQ(state.s_item1Count, 1);
    state.SaveUserData();  // what the game-scene root does right after loading
    EXPECT_EQ(Unscrambled(store, "CoinCount"), "0");
    EXPECT_EQ(store.GetString(UnreadableKey("CoinCount")), "tampered");
    EXPECT_EQ(store.GetString(UnreadableKey("Item3Count")), Scrambled("lots"));
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings.front().find("CoinCount"), std::string::npos) << warnings.front();

    store.SetString("CoinCount", "tampered again");
    state.LoadUserData();
    EXPECT_EQ(store.GetString(UnreadableKey("CoinCount")), "tampered") << "the first text is the one kept";
}

// An absent key or 0 opened boxes gives a goal of 5, then 1 gives 15, 2 gives 30 and 3 gives 50.
// For those rows goalBefore differs from goal, so a load that leaves the goal alone fails; for 9
// and -2 both are equal, because there the goal must not change.
TEST_F(StaticTest, GiftGoalFollowsTheOpenedBoxes) {
    struct Case {
        std::string stored;  // "-1": absent
        int goalBefore;
        int opened;
        int goal;
    };
    const Case cases[] = {
        {"-1", 50, 0, 5},
        {Scrambled("0"), 50, 0, 5},
        {Scrambled("1"), 50, 1, 15},
        {Scrambled("2"), 50, 2, 30},
        {Scrambled("3"), 5, 3, 50},
        {Scrambled("4"), 50, 4, 50},
        {Scrambled("9"), 30, 9, 30},   // beyond the table the goal stays as it was
        {Scrambled("-2"), 15, -2, 15},
        {"broken", 15, 0, 5},          // unreadable counts as 0 opened boxes
    };
    for (const Case& c : cases) {
        if (c.stored == "-1") store.DeleteKey("GiftBoxOpenCount");
        else store.SetString("GiftBoxOpenCount", c.stored);
        state.s_rewardStarCount = c.goalBefore;
        state.LoadGiftBoxOpenCount();
        EXPECT_EQ(state.s_giftOpenCount, c.opened) << c.stored;
        EXPECT_EQ(state.s_rewardStarCount, c.goal) << c.stored;
    }
}

// Stored results are the best ones: the level result pays coins for stars above the
// stored count, and a stored worse replay would let the same stars be paid again.
TEST_F(StaticTest, LevelResultsKeepTheBestStarsAndScore) {
    FakeRoot root(engine, 10);
    state.LoadUserMapData();
    // Level numbers start at 1 and the lists at 0, so level 4 is entry 3, while the store keys St4
    // and Sc4 carry the level number itself.
    state.SaveUserMapData(4, 3, 9000);
    state.SaveUserMapData(4, 1, 500);
    EXPECT_EQ(state.s_levelStars[3], 3);
    EXPECT_EQ(state.s_levelScores[3], 9000);
    // Stars and score are compared separately: 2 stars do not replace 3, but 12000 replaces 9000,
    // so the stored pair can come from two different plays.
    state.SaveUserMapData(4, 2, 12000);
    EXPECT_EQ(state.s_levelStars[3], 3);
    EXPECT_EQ(state.s_levelScores[3], 12000);
    EXPECT_EQ(store.GetInt("St4"), 3);
    EXPECT_EQ(store.GetInt("Sc4"), 12000);
    // With 10 released levels, 11 would be entry 10 and 0 would be entry -1. Both lie outside the
    // list and must leave its size and the store untouched.
    state.SaveUserMapData(11, 3, 1);  // beyond the released levels
    state.SaveUserMapData(0, 3, 1);
    EXPECT_FALSE(store.HasKey("St11"));
    EXPECT_FALSE(store.HasKey("St0"));
    EXPECT_EQ(state.s_levelStars.size(), 10u);
}

TEST_F(StaticTest, FreeBoosterFlagsFollowTheLevel) {
    const int freeLevel[6] = {0, 7, 14, 20, 25, 17};
    for (int item = 1; item <= 5; ++item) {
        state.SetItemFreeForLevel(freeLevel[item]);
        for (int other = 1; other <= 5; ++other) EXPECT_EQ(state.ItemFree(other), other == item) << item << other;
    }
    state.SetItemFreeForLevel(8);
    for (int item = 1; item <= 5; ++item) EXPECT_FALSE(state.ItemFree(item));
}

class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        path = std::filesystem::temp_directory_path() /
               ("quenlit-static-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

// A store that fails to open is recorded as a test failure without stopping: the engine is still
// returned, with the store it was created with.
std::unique_ptr<engine::Engine> EngineWithFileStore(const std::filesystem::path& file) {
    auto engine = std::make_unique<engine::Engine>(Options());
    auto store = engine::KeyValueStore::Open(file);
    EXPECT_TRUE(store) << store.error();
    if (store) engine->SetStore(std::move(store).value());
    return engine;
}

// The inner block ends the first run: its engine is destroyed before the second one opens the same
// file, so what the second reads must have come from the file. Each run fetches Static::Instance()
// after its own engine exists.
TEST(StaticStoreTest, StoredPartRoundTripsThroughTheStoreFileIntoTheNextRun) {
    TempDir dir;
    const auto file = dir.path / "store.sqlite3";
    {
        auto engine = EngineWithFileStore(file);
        FakeRoot root(*engine, 20);
        Static& state = *Static::Instance();
        state.LoadUserMapData();
        state.s_bestLevel = 9;
        state.s_coinCount = -321;
        for (int item = 1; item <= 5; ++item) state.ItemCount(item) = item + 1;
        state.SaveUserData();
        state.s_getStarCount = 7;
        state.SaveStarCount();
        state.s_giftOpenCount = 2;
        state.SaveGiftBoxOpenCount();
        state.SaveUserMapData(3, 2, 1234);
        EXPECT_NE(engine->store().GetString("CoinCount"), "-321") << "stored scrambled";
    }
    auto engine = EngineWithFileStore(file);
    FakeRoot root(*engine, 20);
    Static& state = *Static::Instance();
    EXPECT_EQ(state.s_coinCount, 1000) << "a fresh run starts from the creation values";
    state.LoadGiftBoxOpenCount();
    state.LoadUserData();
    state.LoadUserMapData();
    EXPECT_EQ(state.s_bestLevel, 9);
    EXPECT_EQ(state.s_coinCount, -321);
    for (int item = 1; item <= 5; ++item) EXPECT_EQ(state.ItemCount(item), item + 1);
    EXPECT_EQ(state.s_getStarCount, 7);
    EXPECT_EQ(state.s_giftOpenCount, 2);
    EXPECT_EQ(state.s_rewardStarCount, 30);
    EXPECT_EQ(state.s_levelStars[2], 2);
    EXPECT_EQ(state.s_levelScores[2], 1234);
    EXPECT_EQ(state.s_levelScores[1], 0);
}

// Fractions are dropped toward zero, not rounded down: half a second before the epoch gives 0,
// where rounding down would give -1. The last case is 3347 days and 12 hours: 3347 * 86400 + 43200
// = 289224000.
TEST(StaticClockTest, NowTimeCountsWholeSecondsFrom2015) {
    const sys_days epoch = year{2015} / 1 / 1;
    struct Case {
        system_clock::time_point utc;
        std::int64_t seconds;
    };
    const Case cases[] = {
        {epoch, 0},
        {epoch + days{1} + milliseconds{900}, 86400},
        {epoch - milliseconds{500}, 0},  // cut toward zero
        {epoch - seconds{1}, -1},
        {sys_days{year{2024} / 3 / 1} + hours{12}, 289224000},
    };
    for (const Case& c : cases) EXPECT_EQ(Static::NowTime(c.utc), c.seconds);

    engine::Engine engine(Options());
    auto clock = std::make_unique<engine::ManualUtcClock>(epoch + days{1} + milliseconds{900});
    engine::ManualUtcClock* manual = clock.get();
    engine.SetUtcClock(std::move(clock));
    EXPECT_EQ(Static::NowTime(), 86400);
    // The 0.9 s fraction is still in the clock, so it now stands at 86405.9 s and reads as 86405.
    manual->Advance(seconds{5});
    EXPECT_EQ(Static::NowTime(), 86405);

    bool called = false;
    Static::NowUtcTime([&](bool ok, engine::UtcClock::TimePoint now) {
        called = true;
        EXPECT_TRUE(ok);
        EXPECT_EQ(now, manual->Now());
    });
    EXPECT_TRUE(called) << "answers before returning";
    Static::NowUtcTime({});  // no callback: nothing happens
}

TEST(StaticShuffleTest, DrawsOneIndexOfWhatIsLeftPerElement) {
    engine::EngineOptions options = Options();
    options.seed = 1234;
    engine::Engine engine(options);
    // A second generator with the engine's seed gives the same numbers, so the expected order can
    // be worked out beside the real one. Another draw from the engine's generator before
    // ShuffleList would put the two out of step.
    engine::Random replay(1234);

    std::vector<int> input(12);
    std::iota(input.begin(), input.end(), 0);
    std::vector<int> left = input;
    std::vector<int> expected;
    while (!left.empty()) {
        // The upper bound is exclusive: with 12 elements left the index runs from 0 to 11. The
        // chosen element is erased and the rest keep their order, which the next index depends on.
        const int index = replay.Range(0, static_cast<int>(left.size()));
        expected.push_back(left[static_cast<std::size_t>(index)]);
        left.erase(left.begin() + index);
    }
    const std::vector<int> shuffled = Static::ShuffleList(input);
    EXPECT_EQ(shuffled, expected);
    EXPECT_TRUE(input.empty());
    EXPECT_EQ(engine.random().NextU32(), replay.NextU32()) << "exactly one draw per element";

    std::vector<std::string> none;
    EXPECT_TRUE(Static::ShuffleList(none).empty());
    std::vector<std::string> one = {"only"};
    EXPECT_EQ(Static::ShuffleList(one), std::vector<std::string>{"only"});
    EXPECT_TRUE(one.empty());
}

}  // namespace
}  // namespace core
