// The stored player data: forms and markers, the beginner window, player age, consent,
// daily missions, the device id, and persistence into the next run.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "core/GameData.h"
#include "core/GameDataStoredValues.h"
#include "core/HVCipher.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"

namespace core {
namespace {

using namespace std::chrono;

// The tests write through GameData's setters, or straight into the key-value store, and then read
// back through the getters or the raw store to check both meaning and stored form. Times are
// seconds counted from kEpoch, and a hand-set clock decides what now is. The engine must exist
// before GameData::Instance() is called, and its clock and store must be in place before values
// are read. Mission tests add a scene link whose callbacks record what would be shown, and the
// last test runs two engines in turn over one store file.
constexpr std::int64_t kDay = 86400;
// The zero point of the game's stored times: a clock set to kEpoch plus 10 days reads as 864000.
const sys_days kEpoch = year{2015} / 1 / 1;

engine::EngineOptions Options() {
    engine::EngineOptions options;
    options.assetsDir = QUENLIT_ASSETS_DIR;
    return options;
}

// Gives text that unscrambles properly, so a test can reach the step after it, where the text is
// read as a number.
std::string Scrambled(std::string_view text) { return HVCipher::EncryptXOR(text).value(); }

class GameDataTest : public ::testing::Test {
protected:
    GameDataTest() {
        auto owned = std::make_unique<engine::ManualUtcClock>(kEpoch + days{3000});
        // The engine takes ownership below. This raw pointer is kept to move the time, and it is
        // good for as long as the engine holds that clock.
        clock = owned.get();
        engine.SetUtcClock(std::move(owned));
        // The source reads the member at each call, so a test changes the region just by assigning
        // country.
        data.SetLocaleCountrySource([this] { return country; });
    }
    // Many tests store bad values on purpose, so their warnings are swallowed here.
    void SetUp() override { engine::Log::SetSink([](engine::LogLevel, std::string_view) {}); }
    void TearDown() override { engine::Log::SetSink({}); }

    // The order of these members matters: they are initialised from top to bottom, and data and
    // store below are both taken from this engine.
    engine::Engine engine{Options()};
    engine::ManualUtcClock* clock = nullptr;
    GameData& data = *GameData::Instance();
    engine::KeyValueStore& store = engine.store();
    std::string country = "KR";
};

TEST_F(GameDataTest, FreshInstallReadsTheBuiltInDefaults) {
    EXPECT_EQ(data.PlayTime(), 0);
    EXPECT_EQ(data.FirstStartTime(), "0");
    EXPECT_FALSE(data.IsGetStartPackage());
    EXPECT_FALSE(data.IsGetBeginnerPackage());
    EXPECT_EQ(data.FreeSpinCount(), 0);
    EXPECT_EQ(data.VIPItemNumber(), 0);
    // Goes through the time getters by member pointer, since they share one signature and one
    // default. That default is the text "0", not a number.
    for (std::string (GameData::*time)() const :
         {&GameData::DailyBonusTime, &GameData::DayCheckerTime, &GameData::MemberShipTime,
          &GameData::MemberShipBonusTime, &GameData::VideoBonusTime, &GameData::DailyMissionTime,
          &GameData::DailyVideoBonusTime, &GameData::DailySpinTime, &GameData::ShareTime}) {
        EXPECT_EQ((data.*time)(), "0");
    }
    EXPECT_EQ(data.NoAdsEventId(), 0);
    EXPECT_EQ(data.NoAdsEventTime(), 0);
    EXPECT_EQ(data.PackageEventId(), 0);
    EXPECT_EQ(data.PackageEventTime(), 0);
    EXPECT_FALSE(data.IsAdsFree());
    EXPECT_FALSE(data.IsVIP());
    EXPECT_FALSE(data.IsNewUser()) << "no first start stored yet";
    EXPECT_EQ(data.PlayDay(), 0);
    for (int slot = 0; slot < 6; ++slot) EXPECT_EQ(data.GetDailyMission(slot), 0);
    EXPECT_EQ(data.randomBoosterType, BlockType::None);
    EXPECT_FALSE(data.useBooster);
}

TEST_F(GameDataTest, ValuesAreStoredInTheirDocumentedForms) {
    data.SetFreeSpinCount(4);
    data.SetDailySpinTime("123456");
    data.SetMemberShipBonusTime("-1");  // a membership purchase: due at once
    data.SetNoAdsEventTime(98765432109LL);
    data.SetIsAcceptedStipulationEU(true);
    EXPECT_EQ(HVCipher::DecryptXOR(store.GetString("FreeSpinCount")).value(), "4");
    EXPECT_EQ(HVCipher::DecryptXOR(store.GetString("DailySpinTime")).value(), "123456");
    EXPECT_EQ(data.MemberShipBonusTime(), "-1") << "a scrambled -1 is a value, not the marker";
    // Kept as plain text, because the number is far beyond the 2147483647 that a 32-bit int can
    // hold.
    EXPECT_EQ(store.GetString("NoAdsEventTime"), "98765432109");
    // Consent is stored as a plain int and not scrambled, so the raw store shows it directly.
    EXPECT_EQ(store.GetInt("StipulationAllowedEU"), 1);
    EXPECT_FALSE(store.HasUnsavedChanges()) << "every setter saves at once";
}

TEST_F(GameDataTest, UnreadableValuesReadAsZero) {
    store.SetString("FreeSpinCount", "x");
    store.SetString("DailyBonusTime", "not base64");
    // This one unscrambles without trouble, but the word inside is not a number, so it fails one
    // step later than the values above.
    store.SetString("VIPItemNumber", Scrambled("two"));
    store.SetString("PackageEventId", "99999999999");  // beyond 32 bits
    store.SetString("PackageEventTime", "soon");
    EXPECT_EQ(data.FreeSpinCount(), 0);
    EXPECT_EQ(data.DailyBonusTime(), "0");
    EXPECT_EQ(data.VIPItemNumber(), 0);
    EXPECT_EQ(data.PackageEventId(), 0);
    EXPECT_EQ(data.PackageEventTime(), 0);
    // The getter answered "0", yet the original text is still there under a separate key.
    EXPECT_EQ(store.GetString(UnreadableKey("DailyBonusTime")), "not base64");
    // A number followed by other text counts as 0, not as 12. The whole text has to be a number,
    // and a minus sign is allowed.
    EXPECT_EQ(GameData::ParseTime("12a"), 0);
    EXPECT_EQ(GameData::ParseTime("-1"), -1);
}

// A value of the wrong kind is unreadable, not absent: a scrambled key holding an int
// must not become a fresh player's 1000 coins, an int key holding text not its default.
TEST_F(GameDataTest, ValuesOfTheWrongKindAreUnreadableNotAbsent) {
    // Replaces the silent sink of SetUp for this test. It refers to a local vector, and TearDown
    // removes it after the test body.
    std::vector<std::string> warnings;
    engine::Log::SetSink([&](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Warning) warnings.emplace_back(text);
    });
    store.SetInt(Static::kCoinCount, 12);
    store.SetInt(Static::kBestLevel, 30);
    store.SetFloat("DailyBonusTime", 2.5f);
    store.SetString("IsVIP", "yes");
    store.SetString("PlayTime", "3600");
    // Loading comes after the wrong values are in place, since the coin count is read from
    // Static's field and not from the store.
    Static::Instance()->LoadUserData();
    // An absent coin count would give the fresh player's 1000, so 0 proves that the value was
    // treated as present but unreadable.
    EXPECT_EQ(Static::Instance()->s_coinCount, 0);
    EXPECT_EQ(data.DailyBonusTime(), "0");
    EXPECT_FALSE(data.IsVIP());
    EXPECT_EQ(data.PlayTime(), 0);
    // The value set aside is kept as text whatever its kind was: the int 12 becomes "12" and the
    // float below "2.5".
    EXPECT_EQ(store.GetString(UnreadableKey(Static::kCoinCount)), "12");
    EXPECT_EQ(store.GetString(UnreadableKey(Static::kBestLevel)), "30");
    EXPECT_EQ(store.GetString(UnreadableKey("DailyBonusTime")), "2.5");
    EXPECT_EQ(store.GetString(UnreadableKey("IsVIP")), "yes");
    EXPECT_EQ(store.GetString(UnreadableKey("PlayTime")), "3600");
    EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [](const std::string& w) {
        return w.find("\"CoinCount\" is unreadable") != std::string::npos;
    }));
}

TEST_F(GameDataTest, PackageMarkersReadAsBoughtOnlyForTheTrueMarker) {
    // A stored 1 does not count as bought. These keys use two marker values of their own, and
    // anything but the bought marker reads as false.
    for (const auto& [stored, bought] : std::vector<std::pair<int, bool>>{
             {0, false}, {1, false}, {GameData::kPackageNotBought, false}, {GameData::kPackageBought, true}}) {
        store.SetInt("GetStartPackage", stored);
        store.SetInt("GetBeginnerPackage", stored);
        EXPECT_EQ(data.IsGetStartPackage(), bought) << stored;
        EXPECT_EQ(data.IsGetBeginnerPackage(), bought) << stored;
    }
    // Setting false writes the not-bought marker and does not store a plain 0 or delete the key.
    data.SetIsGetStartPackage(false);
    EXPECT_EQ(store.GetInt("GetStartPackage"), GameData::kPackageNotBought);
}

TEST_F(GameDataTest, MembershipIncludesAdRemoval) {
    data.SetIsVIP(true);
    EXPECT_TRUE(data.IsAdsFree());
    // Ad removal falls away with the membership, so it is worked out from both flags when read.
    // Buying a membership must not set the ad flag itself, or it would stay on here.
    data.SetIsVIP(false);
    EXPECT_FALSE(data.IsAdsFree());
    data.SetIsAdsFree(true);
    EXPECT_TRUE(data.IsAdsFree());
}

TEST_F(GameDataTest, BeginnerWindowStartsAtTheFirstReadingAndThenStays) {
    // The clock stands still until a test moves it, so the getter below sees this same second.
    const std::string start = std::to_string(Static::NowTime());
    EXPECT_EQ(data.BeginnerTime(), start);
    // This getter also writes: the first reading stores the start of the window and saves it.
    EXPECT_FALSE(store.HasUnsavedChanges());
    // Were the start not stored, the getter would return the new time and the window would move
    // along with the clock.
    clock->Advance(days{4});
    EXPECT_EQ(data.BeginnerTime(), start) << "the window must be able to end";
}

TEST_F(GameDataTest, PlayerAgeCountsDaysFromTheFirstStart) {
    const std::int64_t first = Static::NowTime();
    data.SetFirstStartTime(std::to_string(first));
    struct Case {
        std::int64_t offset;
        int playDay;
        bool newUser, newFor3Days;
    };
    // The offsets sit on both sides of each day boundary. The day number is whole days passed plus
    // 1: 172799 seconds is one whole day, so day 2, and one second later it is day 3. From three
    // full days on it drops to 0, and the three-day flag ends at the same second.
    const Case cases[] = {
        {0, 1, true, true},
        {kDay - 1, 1, true, true},
        {kDay, 2, false, true},
        {2 * kDay - 1, 2, false, true},
        {2 * kDay, 3, false, true},
        {3 * kDay - 1, 3, false, true},
        {3 * kDay, 0, false, false},
    };
    for (const Case& c : cases) {
        // Each case sets the time from the first start anew, so the cases do not depend on their
        // order.
        clock->Set(kEpoch + seconds{first + c.offset});
        EXPECT_EQ(data.PlayDay(), c.playDay) << c.offset;
        EXPECT_EQ(data.IsNewUser(), c.newUser) << c.offset;
        EXPECT_EQ(data.IsNewUserFor3Days(), c.newFor3Days) << c.offset;
    }
}

TEST_F(GameDataTest, ConsentIsAskedOnlyInTheEURegion) {
    // Letter case does not matter. The region is a fixed set of countries, so being in Europe is
    // not enough, as CH and NO show.
    EXPECT_TRUE(GameData::IsEUCountry("gb"));
    EXPECT_TRUE(GameData::IsEUCountry("HU"));
    EXPECT_FALSE(GameData::IsEUCountry("CH"));
    EXPECT_FALSE(GameData::IsEUCountry("NO"));
    EXPECT_FALSE(GameData::IsEUCountry(""));
    // The country is the part after the underscore, cut off at a dot or an at sign. A name without
    // an underscore, such as the plain C locale, gives no country.
    EXPECT_EQ(GameData::CountryFromLocaleName("en_GB.UTF-8"), "GB");
    EXPECT_EQ(GameData::CountryFromLocaleName("de_DE@euro"), "DE");
    EXPECT_EQ(GameData::CountryFromLocaleName("C.UTF-8"), "");

    country = "CH";
    // Nothing has been stored yet, so the answer comes from the country alone. Inside the region
    // the stored choice decides.
    EXPECT_TRUE(data.IsAcceptedStipulationEU()) << "outside the region no consent is needed";
    country = "fr";
    EXPECT_FALSE(data.IsAcceptedStipulationEU());
    data.SetIsAcceptedStipulationEU(true);
    EXPECT_TRUE(data.IsAcceptedStipulationEU());
    data.SetIsAcceptedStipulationEU(false);
    EXPECT_FALSE(data.IsAcceptedStipulationEU());
}

TEST_F(GameDataTest, DeviceIdIsMadeOnceAndKept) {
    const std::string id = data.DeviceId();
    // Checked with ASSERT because the lines below index into the text up to position 23.
    ASSERT_EQ(id.size(), 36u);
    // The standard text form of a UUID has groups of 8, 4, 4, 4 and 12 digits. That puts hyphens
    // at 8, 13, 18 and 23 and the version digit, 4 for a random one, at 14.
    EXPECT_EQ(id[14], '4');
    for (std::size_t i : {8u, 13u, 18u, 23u}) EXPECT_EQ(id[i], '-');
    EXPECT_EQ(data.DeviceId(), id);
    EXPECT_EQ(store.GetString(GameData::kDeviceId), id);
    store.DeleteKey(GameData::kDeviceId);
    EXPECT_NE(data.DeviceId(), id) << "another install gets another id";
    // A stored id without the right form is not handed out: the result has the full 36 characters
    // again.
    store.SetString(GameData::kDeviceId, "edited");
    EXPECT_EQ(data.DeviceId().size(), 36u);
}

// The scene's daily-mission table and banner, as the game-scene root provides them.
class DailyMissionTest : public GameDataTest {
protected:
    void Connect(bool withPopups = true) {
        root = engine.CreateObject("root");
        SceneRootLink link;
        link.root = root->Life();
        link.dailyMissions = [] {
            // A row's position is its slot number: slot 0 has goal 1, slot 1 has goal 10 and slot
            // 2 has goal 3.
            return std::vector<DailyMissionRow>{{DailyMissionType::ClearNewLevel, 1}, {DailyMissionType::GetStars, 10},
                                                {DailyMissionType::WatchAds, 3}};
        };
        link.checkDailyMissionReward = [this] { ++badgeRefreshes; };
        if (withPopups) {
            link.popups = root->Life();
            link.showMissionComplete = [this](int index, int goal) { banners.emplace_back(index, goal); };
        }
        Static::Instance()->SetSceneRoot(std::move(link));
    }

    engine::GameObject* root = nullptr;
    std::vector<std::pair<int, int>> banners;
    int badgeRefreshes = 0;
};

TEST_F(DailyMissionTest, BannerShowsOnceWhenTheGoalIsFirstReached) {
    Connect();
    // One short of the goal of 3, so nothing may show yet.
    data.SetDailyMission(2, 2);
    EXPECT_TRUE(banners.empty());
    data.SetDailyMission(2, 3);
    EXPECT_EQ(banners, (std::vector<std::pair<int, int>>{{2, 3}}));
    data.SetDailyMission(2, 4);
    EXPECT_EQ(banners.size(), 1u) << "progress counts on past the goal without a second banner";
    EXPECT_EQ(data.GetDailyMission(2), 4);
    // The stored "1" marks the banner as shown, and it is what a reset has to clear before the
    // banner can appear again.
    EXPECT_EQ(HVCipher::DecryptXOR(store.GetString(GameData::ShowDailyMissionKey(2))).value(), "1");
    // Three progress changes so far and three refreshes, so the badge is refreshed whether or not
    // a banner is due.
    EXPECT_EQ(badgeRefreshes, 3);
    data.SetDailyMission(7, 1);  // no such row: stored, no banner
    EXPECT_EQ(data.GetDailyMission(7), 1);
    EXPECT_EQ(banners.size(), 1u);
}

TEST_F(DailyMissionTest, WithoutPopupsTheNoticeIsStillMarkedShown) {
    Connect(false);
    data.SetDailyMission(0, 1);
    EXPECT_TRUE(banners.empty());
    EXPECT_EQ(HVCipher::DecryptXOR(store.GetString(GameData::ShowDailyMissionKey(0))).value(), "1");
}

TEST_F(DailyMissionTest, WithoutTheSceneRootOnlyProgressIsStoredAndResetDoesNothing) {
    // 50 is well past this slot's goal in the test table, but without a scene root there is no
    // table to compare it with. So no shown marker is written either.
    data.SetDailyMission(1, 50);
    EXPECT_EQ(data.GetDailyMission(1), 50);
    EXPECT_FALSE(store.HasKey(GameData::ShowDailyMissionKey(1)));
    // The reset takes its slots from the scene's table, so without one it leaves the progress as
    // it was.
    data.ResetDailyMission();
    EXPECT_EQ(data.GetDailyMission(1), 50);
}

TEST_F(DailyMissionTest, ResetZeroesEverySlotOfTheTable) {
    Connect();
    // Reaches the goal of 10 and shows the first of the two banners counted at the end.
    data.SetDailyMission(1, 10);
    data.SetDailyMissionReward(1, 1);
    data.ResetDailyMission();
    // Progress, reward state and the shown marker are cleared together. A marker left at "1" would
    // hold back the next day's banner.
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(data.GetDailyMission(slot), 0);
        EXPECT_EQ(data.GetDailyMissionReward(slot), 0);
        EXPECT_EQ(HVCipher::DecryptXOR(store.GetString(GameData::ShowDailyMissionKey(slot))).value(), "0");
    }
    data.SetDailyMission(1, 10);
    EXPECT_EQ(banners.size(), 2u) << "after a reset the banner shows again";
}

TEST(GameDataStoreTest, SettersReachTheStoreFileWithoutAnyFurtherSave) {
    static std::atomic<int> counter{0};
    const auto dir = std::filesystem::temp_directory_path() /
                     ("quenlit-gamedata-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    const auto file = dir / "store.sqlite3";
    // Starts a run on the same store file. The store is installed before the engine is returned,
    // so the GameData fetched afterwards already works on the file.
    auto open = [&] {
        auto engine = std::make_unique<engine::Engine>(Options());
        engine->SetUtcClock(std::make_unique<engine::ManualUtcClock>(kEpoch + days{10}));
        auto store = engine::KeyValueStore::Open(file);
        EXPECT_TRUE(store) << store.error();
        if (store) engine->SetStore(std::move(store).value());
        return engine;
    };
    std::string deviceId;
    {
        // This engine lives in its own block, so it has ended and released the file before the
        // second run opens it. The data reference must not be used past the block.
        auto engine = open();
        GameData& data = *GameData::Instance();
        data.SetPlayTime(130);
        data.SetFirstStartTime("864000");
        data.SetIsGetBeginnerPackage(true);
        data.SetFreeSpinCount(3);
        data.SetVIPItemNumber(5);
        data.SetDailyBonusTime("1000");
        data.SetDayCheckerTime("1001");
        data.SetMemberShipTime("1002");
        data.SetMemberShipBonusTime("1003");
        data.SetVideoBonusTime("1004");
        data.SetDailyMissionTime("1005");
        data.SetDailyVideoBonusTime("1006");
        data.SetDailySpinTime("1007");
        data.SetShareTime("1008");
        data.SetNoAdsEventId(2);
        // Larger than 32 bits can hold, so a value cut short on its way to the file would be
        // noticed.
        data.SetNoAdsEventTime(5000000000LL);
        data.SetPackageEventId(3);
        data.SetPackageEventTime(-7);
        data.SetIsAdsFree(true);
        // No scene is linked in this test, so just the progress is stored.
        data.SetDailyMission(4, 250);
        (void)data.BeginnerTime();
        deviceId = data.DeviceId();
        // The engine goes without a save of its own: what survives is what the setters saved.
    }
    auto engine = open();
    GameData& data = *GameData::Instance();
    EXPECT_EQ(data.PlayTime(), 130);
    EXPECT_EQ(data.FirstStartTime(), "864000");
    EXPECT_TRUE(data.IsGetBeginnerPackage());
    // This flag was not set in the first run, so it must not have been mixed up with the beginner
    // package that was.
    EXPECT_FALSE(data.IsGetStartPackage());
    EXPECT_EQ(data.FreeSpinCount(), 3);
    EXPECT_EQ(data.VIPItemNumber(), 5);
    EXPECT_EQ(data.DailyBonusTime(), "1000");
    EXPECT_EQ(data.DayCheckerTime(), "1001");
    EXPECT_EQ(data.MemberShipTime(), "1002");
    EXPECT_EQ(data.MemberShipBonusTime(), "1003");
    EXPECT_EQ(data.VideoBonusTime(), "1004");
    EXPECT_EQ(data.DailyMissionTime(), "1005");
    EXPECT_EQ(data.DailyVideoBonusTime(), "1006");
    EXPECT_EQ(data.DailySpinTime(), "1007");
    EXPECT_EQ(data.ShareTime(), "1008");
    EXPECT_EQ(data.NoAdsEventId(), 2);
    EXPECT_EQ(data.NoAdsEventTime(), 5000000000LL);
    EXPECT_EQ(data.PackageEventId(), 3);
    EXPECT_EQ(data.PackageEventTime(), -7);
    EXPECT_TRUE(data.IsAdsFree());
    EXPECT_EQ(data.GetDailyMission(4), 250);
    // Both runs use a clock 10 days after kEpoch, so the window start is 864000 seconds.
    EXPECT_EQ(data.BeginnerTime(), std::to_string(10 * kDay));
    EXPECT_EQ(data.DeviceId(), deviceId);
    // The engine owns the open store, so it goes first and the folder is deleted once the file is
    // closed.
    engine.reset();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace core
