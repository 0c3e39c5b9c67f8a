// The one table of remote settings: property, built-in default, remote or not, in
// declaration order. The key is the property's name by construction.
#include "core/ConfigManager.h"
#include "core/Define.h"

#include <utility>

namespace core {

namespace {

// The default takes the member's type, so a row's value and storage always agree.
template <class T, class V>
ConfigSetting MakeSetting(std::string_view key, T ConfigManager::*member, V&& value, bool remote) {
    // T comes from the member pointer, and std::in_place_type<T> names the type to build, so the
    // default's own type has no say in the choice. A literal such as "$ 2.99" arrives as a
    // character array and becomes the member's type here. Without the tag, the literal's type
    // could decide what the row holds.
    return ConfigSetting{key, ConfigValue(std::in_place_type<T>, std::forward<V>(value)), remote, member};
}

}  // namespace

// The table is built on the first call and lives until the program ends; nothing changes it
// afterwards, so references and pointers into it stay valid. The first call must come after static
// initialisation: the PRIVACY_POLICY_URL row copies Define::PrivacyPolicy, a string set at program
// start in another source file.
const std::vector<ConfigSetting>& ConfigSettings() {
    constexpr bool kRemote = true;
    constexpr bool kLocal = false;
// One name serves twice: #name makes the key text and &ConfigManager::name the member pointer, so
// SHOW_ADS_ON_FAIL cannot end up under another setting's key. A misspelt name does not compile.
// Renaming a member also changes its key, and remote settings sent under the old key would no
// longer match it.
#define QUENLIT_SETTING(name, value, remote) MakeSetting(#name, &ConfigManager::name, value, remote)
    // A row ties a member to its key, so a setting left out here cannot be found by
    // FindConfigSetting.
    static const std::vector<ConfigSetting> table = {
        QUENLIT_SETTING(ADS_PLAY_COUNT_LIMIT, 2, kRemote),
        QUENLIT_SETTING(ADS_TIME_LIMIT, 0, kRemote),
        QUENLIT_SETTING(ADS_LAUNCH_TIME_LIMIT, 0, kRemote),
        QUENLIT_SETTING(SHOW_ADS_ON_FAIL, true, kRemote),
        QUENLIT_SETTING(ADS_BANNER_ENABLED, true, kLocal),
        QUENLIT_SETTING(ADS_INTERSTITIAL_GAME_ENABLED, true, kLocal),
        QUENLIT_SETTING(ADS_INTERSTITIAL_LIGHT_ENABLED, true, kLocal),
        QUENLIT_SETTING(ADS_FORCE_FIRST_STAGE_ENABLED, true, kLocal),
        QUENLIT_SETTING(SHOW_LAUNCH_ADS_IOS, false, kRemote),
        QUENLIT_SETTING(SHOW_LAUNCH_ADS_ANDROID, false, kRemote),
        QUENLIT_SETTING(SHOW_BACK_ADS_IOS, false, kRemote),
        QUENLIT_SETTING(SHOW_BACK_ADS_ANDROID, false, kRemote),
        QUENLIT_SETTING(SHOW_START_INT_IOS, true, kRemote),
        QUENLIT_SETTING(SHOW_START_INT_ANDROID, true, kRemote),
        QUENLIT_SETTING(SHOW_BACK_INT_IOS, true, kRemote),
        QUENLIT_SETTING(SHOW_BACK_INT_ANDROID, true, kRemote),
        QUENLIT_SETTING(REVIEW_POPUP_LEVEL, 20, kRemote),
        QUENLIT_SETTING(REVIEW_POPUP_ID, 1, kRemote),
        QUENLIT_SETTING(REVIEW_POPUP_IOS_NATIVE_LEVEL, 20, kRemote),
        QUENLIT_SETTING(REVIEW_POPUP_IOS_NATIVE_ID, 1, kRemote),
        QUENLIT_SETTING(REVIEW_POPUP_IOS_NATIVE_WITH_UI, false, kRemote),
        QUENLIT_SETTING(GIFTBOX_ID, 5808, kRemote),
        QUENLIT_SETTING(GIFTBOX_COIN, 100, kRemote),
        QUENLIT_SETTING(TUTORIAL_ADS_FREE_LEVEL, 5, kRemote),
        QUENLIT_SETTING(SHOW_NATIVEADS_MAIN, false, kRemote),
        QUENLIT_SETTING(SHOW_NATIVEADS_RESULT, false, kRemote),
        QUENLIT_SETTING(RESULT_VIDEO_REWARD, 100, kRemote),
        QUENLIT_SETTING(RESULT_SHARE_REWARD, 50, kRemote),
        QUENLIT_SETTING(ADS_LEVEL_CHECKER, 200, kRemote),
        QUENLIT_SETTING(ADS_PLAY_COUNT_FOR_LEVEL_CHECK, 1, kRemote),
        QUENLIT_SETTING(PRIVACY_POLICY_URL, Define::PrivacyPolicy, kRemote),
        QUENLIT_SETTING(ADS_CHECKER_FOR_LOW_LEVEL, 20, kRemote),
        QUENLIT_SETTING(ADS_PLAY_COUNT_FOR_LOW_LEVEL, 2, kRemote),
        QUENLIT_SETTING(ADS_CHECKER_FOR_HIGH_LEVEL, 200, kRemote),
        QUENLIT_SETTING(ADS_PLAY_COUNT_FOR_HIGH_LEVEL, 1, kRemote),
        QUENLIT_SETTING(SHOW_FIRST_PLAY_ADS, true, kRemote),
        QUENLIT_SETTING(SHOW_LAUNCH_AD_LEVEL_IOS, 20, kRemote),
        QUENLIT_SETTING(SHOW_LAUNCH_AD_LEVEL_ANDROID, 20, kRemote),
        QUENLIT_SETTING(NOADS_ORIGIN_PRICE, "$ 2.99", kRemote),
        QUENLIT_SETTING(NOADS_DISCOUNT_PRICE, "$ 1.99", kRemote),
        QUENLIT_SETTING(SHOW_NOADS_EVENT, false, kRemote),
        QUENLIT_SETTING(NOADS_EVENT_ID, 1, kRemote),
        QUENLIT_SETTING(NOADS_EVENT_DATE, "20190130", kRemote),
        QUENLIT_SETTING(SHOW_PACKAGE_EVENT, false, kRemote),
        QUENLIT_SETTING(PACKAGE_EVENT_ID, 1, kRemote),
        QUENLIT_SETTING(PACKAGE_EVENT_DATE, "20190310", kRemote),
        QUENLIT_SETTING(PACKAGE_EVENT_DISCOUNT, "-70%", kLocal),
        QUENLIT_SETTING(PACKAGE_EVENT_COIN, 5000, kRemote),
        QUENLIT_SETTING(PACKAGE_EVENT_ITEM1, 8, kRemote),
        QUENLIT_SETTING(PACKAGE_EVENT_ITEM2, 8, kRemote),
        QUENLIT_SETTING(PACKAGE_EVENT_ITEM3, 8, kRemote),
        QUENLIT_SETTING(PACKAGE_EVENT_ITEM4, 8, kRemote),
        QUENLIT_SETTING(PACKAGE_EVENT_ITEM5, 8, kRemote),
    };
#undef QUENLIT_SETTING
    return table;
}

// Scans the rows in table order and compares the whole key, case included: "ADS_TIME_LIMIT" is
// found, "ads_time_limit" is not. Callers must test for null, the answer to an unknown or empty
// key. A found pointer refers to the static table, so it can be kept but not used to change the
// row.
const ConfigSetting* FindConfigSetting(std::string_view key) {
    for (const ConfigSetting& setting : ConfigSettings())
        if (setting.key == key) return &setting;
    return nullptr;
}

}  // namespace core
