// Remote settings: the table, the copy rule over every key, conversions, refused
// updates and the overrides file in the data folder.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/ConfigManager.h"
#include "core/Define.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace core {
namespace {

// A value of the setting's type that differs from its default.
ConfigValue OtherValue(const ConfigValue& value) {
    // The index follows the order of the variant's alternatives: int, bool, then string. Adding 7
    // turns 5808 into 5815, a bool is flipped and a string grows, so the result differs from the
    // default in each case. A further alternative would land in the string branch, where std::get
    // throws.
    switch (value.index()) {
        case 0: return std::get<int>(value) + 7;
        case 1: return !std::get<bool>(value);
        default: return std::get<std::string>(value) + "-remote";
    }
}

// Each alternative becomes the JSON type of its own kind, so the test over all keys does not
// depend on type conversion.
engine::Json ToJson(const ConfigValue& value) {
    return std::visit([](const auto& v) { return engine::Json(v); }, value);
}

// Collects log messages so that tests can count and search them. The engine is made without
// options, which leaves ConfigManager with no data folder to read from.
class ConfigManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view text) {
            // Lower levels are dropped, so a test that expects exactly one message is not upset by
            // ordinary information lines.
            if (level >= engine::LogLevel::Warning) problems.emplace_back(text);
        });
    }
    // The sink holds a pointer to this fixture. It must go before the fixture does, or a later
    // message would be written into a dead vector.
    void TearDown() override { engine::Log::SetSink({}); }

    // Compares every setting except the named one with its table default, which catches an
    // override that spills over into another setting.
    void ExpectDefaultsExcept(const ConfigManager& config, std::string_view changed) {
        for (const ConfigSetting& setting : ConfigSettings()) {
            if (setting.key == changed) continue;
            EXPECT_EQ(config.Get(setting), setting.defaultValue) << setting.key;
        }
    }

    engine::Engine engine;
    std::vector<std::string> problems;
};

TEST_F(ConfigManagerTest, TableHoldsEveryPropertyOnceWithItsDefault) {
    const auto& table = ConfigSettings();
    EXPECT_EQ(table.size(), 53u);
    std::set<std::string_view> keys;
    int remote = 0;
    for (const ConfigSetting& setting : table) {
        // insert reports false in second when the key is already there, so a repeated key fails
        // with its name.
        EXPECT_TRUE(keys.insert(setting.key).second) << "twice: " << setting.key;
        remote += setting.remote ? 1 : 0;
        // The default and the member pointer are both variants over the same order of types.
        // Different indexes would mean a default that cannot be stored in its own member.
        EXPECT_EQ(setting.defaultValue.index(), setting.member.index()) << setting.key;
    }
    // 48 remote settings and the 5 build-only ones named below add up to the 53 in the table, so
    // that list of local keys is complete.
    EXPECT_EQ(remote, 48);
    for (std::string_view local : {"ADS_BANNER_ENABLED", "ADS_INTERSTITIAL_GAME_ENABLED",
                                   "ADS_INTERSTITIAL_LIGHT_ENABLED", "ADS_FORCE_FIRST_STAGE_ENABLED",
                                   "PACKAGE_EVENT_DISCOUNT"}) {
        // The lookup returns null for an unknown key, so this has to stop the test before the
        // pointer is used.
        ASSERT_NE(FindConfigSetting(local), nullptr) << local;
        EXPECT_FALSE(FindConfigSetting(local)->remote) << local;
    }
    ConfigManager& config = *ConfigManager::Instance();
    ExpectDefaultsExcept(config, "");
    EXPECT_EQ(config.GIFTBOX_ID, 5808);
    EXPECT_EQ(config.NOADS_EVENT_DATE, "20190130");
    EXPECT_EQ(config.PRIVACY_POLICY_URL, Define::PrivacyPolicy);
    EXPECT_FALSE(config.OverridesPath()) << "no data folder, no overrides file";
}

TEST_F(ConfigManagerTest, EveryRemoteKeyFollowsItsOverrideAndEveryOtherKeepsItsValue) {
    for (const ConfigSetting& setting : ConfigSettings()) {
        // A new engine brings a new ConfigManager. With a single one, the overrides of earlier
        // keys would still be in force and the defaults check would fail from the second remote
        // key on.
        engine::Engine run;  // a fresh run per key
        ConfigManager& config = *ConfigManager::Instance();
        const ConfigValue remoteValue = OtherValue(setting.defaultValue);
        engine::Json update = engine::Json::object();
        update[std::string(setting.key)] = ToJson(remoteValue);
        ASSERT_TRUE(config.ApplyRemoteOverrides(update)) << setting.key;
        // An update that holds a build-only key still succeeds, but the setting stays at its
        // default.
        EXPECT_EQ(config.Get(setting), setting.remote ? remoteValue : setting.defaultValue) << setting.key;
        ExpectDefaultsExcept(config, setting.key);

        // An update without the key keeps the earlier remote value.
        ASSERT_TRUE(config.ApplyRemoteOverrides(engine::Json::object()));
        EXPECT_EQ(config.Get(setting), setting.remote ? remoteValue : setting.defaultValue) << setting.key;
    }
}

TEST_F(ConfigManagerTest, ValuesOfAnotherTypeAreConvertedWhereTheMeaningIsPlain) {
    ConfigManager& config = *ConfigManager::Instance();
    // Text that spells a number or "true" is read as that value, 6000.0 passes as an int because
    // it has no fraction, 1 counts as true, and a number given for a text setting becomes its
    // digits. The coin value of 0 also shows that zero is applied and not taken for a missing
    // value.
    ASSERT_TRUE(config.ApplyRemoteOverrides(engine::Json::parse(R"({
        "GIFTBOX_COIN": "0", "GIFTBOX_ID": 6000.0, "SHOW_NOADS_EVENT": 1, "SHOW_PACKAGE_EVENT": "true",
        "NOADS_EVENT_ID": "-3", "PACKAGE_EVENT_DATE": 20250101, "NOADS_ORIGIN_PRICE": "$ 3.49"})")));
    EXPECT_EQ(config.GIFTBOX_COIN, 0);
    EXPECT_EQ(config.GIFTBOX_ID, 6000);
    EXPECT_TRUE(config.SHOW_NOADS_EVENT);
    EXPECT_TRUE(config.SHOW_PACKAGE_EVENT);
    EXPECT_EQ(config.NOADS_EVENT_ID, -3);
    EXPECT_EQ(config.PACKAGE_EVENT_DATE, "20250101");
    EXPECT_EQ(config.NOADS_ORIGIN_PRICE, "$ 3.49");
}

// One unusable value is refused and logged on its own; every other key of the same
// update still reaches its setting. Only a delivery that is no object changes nothing.
TEST_F(ConfigManagerTest, AnUnreadableValueRefusesOnlyItsOwnKey) {
    struct Case {
        const char* text;
        const char* badKey;
    };
    // Each text pairs a good coin value with one bad value: a word for a number, a fraction, a
    // number above the int limit of 2147483647, a word that is no bool, a null and an array. The
    // last case writes the bad key first, so a refusal must not end the handling of the update.
    const Case bad[] = {
        {R"({"GIFTBOX_COIN": 50, "REVIEW_POPUP_LEVEL": "twenty"})", "REVIEW_POPUP_LEVEL"},
        {R"({"GIFTBOX_COIN": 50, "REVIEW_POPUP_LEVEL": 2.5})", "REVIEW_POPUP_LEVEL"},
        {R"({"GIFTBOX_COIN": 50, "REVIEW_POPUP_LEVEL": 3000000000})", "REVIEW_POPUP_LEVEL"},
        {R"({"GIFTBOX_COIN": 50, "SHOW_NOADS_EVENT": "yes"})", "SHOW_NOADS_EVENT"},
        {R"({"GIFTBOX_COIN": 50, "NOADS_EVENT_DATE": null})", "NOADS_EVENT_DATE"},
        {R"({"NOADS_EVENT_DATE": ["2019"], "GIFTBOX_COIN": 50})", "NOADS_EVENT_DATE"},
    };
    for (const Case& c : bad) {
        ConfigManager& config = *ConfigManager::Instance();
        // All cases share one manager, so the coin value goes back to its default of 100 first.
        // Otherwise the 50 of the previous case would make the check below pass by itself.
        config.GIFTBOX_COIN = 100;
        problems.clear();
        const engine::Status applied = config.ApplyRemoteOverrides(engine::Json::parse(c.text));
        // A failed status means that at least one key was refused. It does not mean that nothing
        // changed, as the coin value shows next.
        EXPECT_FALSE(applied) << c.text;
        EXPECT_EQ(config.GIFTBOX_COIN, 50) << "the good key of the same update still applies: " << c.text;
        ASSERT_EQ(problems.size(), 1u) << c.text;
        EXPECT_NE(problems[0].find(std::string("\"") + c.badKey + "\" keeps its value"), std::string::npos)
            << problems[0];
        // With the one applied value undone, the check can cover the whole table, the refused key
        // included.
        config.GIFTBOX_COIN = 100;
        ExpectDefaultsExcept(config, "");
    }

    ConfigManager& config = *ConfigManager::Instance();
    problems.clear();
    // A well-formed array is still refused as a whole, even though it mentions a known key.
    EXPECT_FALSE(config.ApplyRemoteOverrides(engine::Json::parse(R"(["GIFTBOX_COIN", 50])")));
    EXPECT_EQ(config.GIFTBOX_COIN, 100);
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems.back().find("no setting changed"), std::string::npos) << problems.back();
}

TEST_F(ConfigManagerTest, UnknownAndBuildOnlyKeysAreNamedInTheLog) {
    ConfigManager& config = *ConfigManager::Instance();
    // Unknown and build-only keys earn a warning but leave the status successful, unlike a value
    // that cannot be read.
    ASSERT_TRUE(config.ApplyRemoteOverrides(
        engine::Json::parse(R"({"GIFTBOX_COIN": 5, "GIFTBOX_COINS": 9, "ADS_BANNER_ENABLED": false})")));
    EXPECT_EQ(config.GIFTBOX_COIN, 5);
    EXPECT_TRUE(config.ADS_BANNER_ENABLED);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("GIFTBOX_COINS"), std::string::npos);
    EXPECT_NE(problems[1].find("ADS_BANNER_ENABLED"), std::string::npos);
}

TEST_F(ConfigManagerTest, UpdateEventReachesOtherListenersToo) {
    ConfigManager& config = *ConfigManager::Instance();
    int heard = 0;
    // The listener hears the first update and is removed before the second, so the count ends at
    // 1. Both updates are empty, which shows that the event does not depend on a changed value.
    const auto id = config.remoteConfig().Subscribe([&] { ++heard; });
    ASSERT_TRUE(config.ApplyRemoteOverrides(engine::Json::object()));
    config.remoteConfig().Unsubscribe(id);
    ASSERT_TRUE(config.ApplyRemoteOverrides(engine::Json::object()));
    EXPECT_EQ(heard, 1);
}

class OverridesFileTest : public ConfigManagerTest {
protected:
    OverridesFileTest() {
        // The process id keeps test processes that run side by side apart, and the counter
        // separates the fixtures within one process.
        static std::atomic<int> counter{0};
        dir = std::filesystem::temp_directory_path() /
              ("quenlit-config-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dir);
    }
    // Each test's own engine is a local of the test body, so it has ended before the folder is
    // deleted here.
    ~OverridesFileTest() override { std::filesystem::remove_all(dir); }

    // Each write gets a later modification time, as an edit a moment later would.
    void Write(const std::string& text) {
        const auto file = dir / std::string(ConfigManager::kOverridesFile);
        // The temporary stream closes at the end of this statement. The text is therefore on file
        // before the time is set below, and a late flush cannot overwrite that time.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        // The time is set by hand because two quick writes could otherwise get the same time on a
        // file system with coarse stamps.
        std::filesystem::last_write_time(file, stamp += std::chrono::seconds(5));
    }
    // The fixture's own engine has no data folder, so file tests start this second one and must
    // keep it alive while they use the manager. Instance() has to be called after Start to get the
    // manager that reads the folder.
    std::unique_ptr<engine::Engine> Start() {
        engine::EngineOptions options;
        options.dataDir = dir;
        return std::make_unique<engine::Engine>(options);
    }

    std::filesystem::path dir;
    std::filesystem::file_time_type stamp = std::filesystem::file_time_type::clock::now();
};

TEST_F(OverridesFileTest, FileIsReadAtStartAndWhenItChanges) {
    // Written before the engine and the manager exist, so the value can be there at creation
    // without any frame having run.
    Write(R"({"GIFTBOX_COIN": 0})");
    auto run = Start();
    ConfigManager& config = *ConfigManager::Instance();
    EXPECT_EQ(config.GIFTBOX_COIN, 0) << "read at creation";
    ExpectDefaultsExcept(config, "GIFTBOX_COIN");

    Write(R"({"GIFTBOX_COIN": 0, "RESULT_VIDEO_REWARD": 250})");
    // Half a second is too soon for the next look. The 0.6 seconds that follow bring the total to
    // 1.1 and past it.
    run->RunSeconds(0.5f);
    EXPECT_EQ(config.RESULT_VIDEO_REWARD, 100) << "looked at about once a second";
    run->RunSeconds(0.6f);
    EXPECT_EQ(config.RESULT_VIDEO_REWARD, 250);

    problems.clear();
    // The text breaks off after the comma, so it does not parse and not even its readable first
    // value is applied.
    Write(R"({"RESULT_VIDEO_REWARD": 1,)");
    run->RunSeconds(1.1f);
    EXPECT_EQ(config.RESULT_VIDEO_REWARD, 250) << "a bad file changes nothing";
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(std::string(ConfigManager::kOverridesFile)), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("no setting changed"), std::string::npos) << problems[0];
    // Several looks fit into three seconds, but the file has not changed since it was reported.
    run->RunSeconds(3.0f);
    EXPECT_EQ(problems.size(), 1u) << "reported once, not at every look";

    // A later good write is picked up again, so one bad version does not end the watching.
    Write(R"({"RESULT_VIDEO_REWARD": 300, "SHOW_NOADS_EVENT": "maybe"})");
    run->RunSeconds(1.1f);
    EXPECT_EQ(config.RESULT_VIDEO_REWARD, 300) << "a value of the wrong type refuses only its own key";
    EXPECT_EQ(config.SHOW_NOADS_EVENT, false);

    // The value stays at the 300 last read and does not fall back to the default of 100.
    std::filesystem::remove(dir / std::string(ConfigManager::kOverridesFile));
    run->RunSeconds(1.1f);
    EXPECT_EQ(config.RESULT_VIDEO_REWARD, 300) << "a removed file changes nothing";
}

TEST_F(OverridesFileTest, NoFileKeepsTheDefaults) {
    auto run = Start();
    ConfigManager& config = *ConfigManager::Instance();
    // Long enough for at least one look at the absent file, which must pass without a warning.
    run->RunSeconds(2.0f);
    ExpectDefaultsExcept(config, "");
    EXPECT_TRUE(problems.empty());
}

TEST(DefineTest, AddressesAndIdentifiersHaveTheirDocumentedForm) {
    EXPECT_EQ(Define::LogServer, "http://127.0.0.1:8787");
    // The editor address is built on the log server's, so the two must move together when the
    // server changes.
    EXPECT_EQ(Define::EditorServer, Define::LogServer + "/Quenlit/");
    EXPECT_EQ(Define::IAP_NO_ADS, "com.tolvane.iap.quenlit.noads");
    EXPECT_EQ(Define::IAP_NO_ADS_DC, "com.tolvane.iap.quenlit.noads.dc1");
    EXPECT_EQ(Define::IAP_SUB_WEEK, "com.tolvane.iap.quenlit.week");
    EXPECT_EQ(Define::IAP_SUB_MONTH, "com.tolvane.iap.quenlit.month");
    EXPECT_EQ(Define::IAP_SUB_YEAR, "com.tolvane.iap.quenlit.year");
    EXPECT_EQ(Define::AdNetworkNativeBannerKey, Define::AdNetworkNativeKey);
    EXPECT_TRUE(Define::ChatWebhookUrl.empty()) << "no webhook unless one is configured";
    ASSERT_EQ(Define::MediationSdkKey.size(), 86u);
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // hold.
    for (char c : Define::MediationSdkKey) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-');
    for (std::string_view unit : {Define::MediationBannerKey, Define::MediationIntLightKey,
                                  Define::MediationIntGameKey, Define::MediationRewardKey}) {
        ASSERT_EQ(unit.size(), 16u);
        for (char c : unit) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c))) << unit;
    }
    EXPECT_EQ(Define::GoogleProjectID.size(), 12u);
    EXPECT_EQ(Define::PushServiceID.size(), 36u);
}

}  // namespace
}  // namespace core
