#pragma once
// The remote settings: typed properties with built-in defaults, each marked remote
// overwritten by the value of the remote key of the same name on every update of the
// remote configuration service (here its local stand-in, core/ConfigManagerRemote.h).
//
// The properties, their types, defaults and remote marks are one table
// (ConfigSettings(), core/ConfigManagerTable.cpp); the members below are its storage.
// An update that carries a value which cannot be read as its property's type changes
// nothing at all and is logged; keys that are absent keep their current values.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/ConfigManagerRemote.h"
#include "core/HVSingleton.h"
#include "engine/Json.h"
#include "engine/Result.h"

namespace core {

class ConfigManager;

using ConfigValue = std::variant<int, bool, std::string>;

struct ConfigSetting {
    std::string_view key;  // the property's name
    ConfigValue defaultValue;
    bool remote = false;
    std::variant<int ConfigManager::*, bool ConfigManager::*, std::string ConfigManager::*> member;
};

// Every property in declaration order.
const std::vector<ConfigSetting>& ConfigSettings();
const ConfigSetting* FindConfigSetting(std::string_view key);

class ConfigManager : public HVSingleton<ConfigManager> {
public:
    static constexpr std::string_view kOverridesFile = "remote_config.json";
    // How often the overrides file is looked at, in unscaled seconds.
    static constexpr float kPollInterval = 1.0f;

    ConfigManager();

    int ADS_PLAY_COUNT_LIMIT{};
    int ADS_TIME_LIMIT{};
    int ADS_LAUNCH_TIME_LIMIT{};
    bool SHOW_ADS_ON_FAIL{};
    bool ADS_BANNER_ENABLED{};
    bool ADS_INTERSTITIAL_GAME_ENABLED{};
    bool ADS_INTERSTITIAL_LIGHT_ENABLED{};
    bool ADS_FORCE_FIRST_STAGE_ENABLED{};
    bool SHOW_LAUNCH_ADS_IOS{};
    bool SHOW_LAUNCH_ADS_ANDROID{};
    bool SHOW_BACK_ADS_IOS{};
    bool SHOW_BACK_ADS_ANDROID{};
    bool SHOW_START_INT_IOS{};
    bool SHOW_START_INT_ANDROID{};
    bool SHOW_BACK_INT_IOS{};
    bool SHOW_BACK_INT_ANDROID{};
    int REVIEW_POPUP_LEVEL{};
    int REVIEW_POPUP_ID{};
    int REVIEW_POPUP_IOS_NATIVE_LEVEL{};
    int REVIEW_POPUP_IOS_NATIVE_ID{};
    bool REVIEW_POPUP_IOS_NATIVE_WITH_UI{};
    int GIFTBOX_ID{};
    int GIFTBOX_COIN{};
    int TUTORIAL_ADS_FREE_LEVEL{};
    bool SHOW_NATIVEADS_MAIN{};
    bool SHOW_NATIVEADS_RESULT{};
    int RESULT_VIDEO_REWARD{};
    int RESULT_SHARE_REWARD{};
    int ADS_LEVEL_CHECKER{};
    int ADS_PLAY_COUNT_FOR_LEVEL_CHECK{};
    std::string PRIVACY_POLICY_URL;
    int ADS_CHECKER_FOR_LOW_LEVEL{};
    int ADS_PLAY_COUNT_FOR_LOW_LEVEL{};
    int ADS_CHECKER_FOR_HIGH_LEVEL{};
    int ADS_PLAY_COUNT_FOR_HIGH_LEVEL{};
    bool SHOW_FIRST_PLAY_ADS{};
    int SHOW_LAUNCH_AD_LEVEL_IOS{};
    int SHOW_LAUNCH_AD_LEVEL_ANDROID{};
    std::string NOADS_ORIGIN_PRICE;
    std::string NOADS_DISCOUNT_PRICE;
    bool SHOW_NOADS_EVENT{};
    int NOADS_EVENT_ID{};
    std::string NOADS_EVENT_DATE;
    bool SHOW_PACKAGE_EVENT{};
    int PACKAGE_EVENT_ID{};
    std::string PACKAGE_EVENT_DATE;
    std::string PACKAGE_EVENT_DISCOUNT;
    int PACKAGE_EVENT_COIN{};
    int PACKAGE_EVENT_ITEM1{};
    int PACKAGE_EVENT_ITEM2{};
    int PACKAGE_EVENT_ITEM3{};
    int PACKAGE_EVENT_ITEM4{};
    int PACKAGE_EVENT_ITEM5{};

    void Init() {}

    // The update step: copies the value of every remote key the service delivered.
    void OnUpdated();
    // Delivers `overrides` (a JSON object of key and value) through the service, as the
    // overrides file does; tests inject updates here. The outcome of the update.
    engine::Status ApplyRemoteOverrides(const engine::Json& overrides);
    // The outcome of the latest update (ok before the first).
    const engine::Status& LastUpdate() const { return m_lastUpdate; }

    ConfigValue Get(const ConfigSetting& setting) const;
    RemoteConfig& remoteConfig() { return m_remote; }
    // The watched overrides file; none when the engine has no data folder.
    std::optional<std::filesystem::path> OverridesPath() const;

protected:
    void Awake() override;
    void Update() override;

private:
    void Set(const ConfigSetting& setting, const ConfigValue& value);
    void PollOverridesFile();

    RemoteConfig m_remote;
    std::uint64_t m_subscription = 0;
    std::optional<RemoteConfigFile> m_file;
    float m_sincePoll = 0;
    engine::Status m_lastUpdate;
};

}  // namespace core
