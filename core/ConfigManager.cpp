/*
 * Keeps typed settings in step with the remote values. The constructor fills every member from the
 * table's defaults; Awake subscribes to the service and, given a data folder, starts watching the
 * overrides file. A changed file or a direct call to ApplyRemoteOverrides goes through Deliver,
 * which calls OnUpdated to copy the values into the members.
 */
#include "core/ConfigManager.h"

#include <utility>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace core {

namespace {

engine::Result<ConfigValue> ReadRemote(const RemoteConfig& remote, const ConfigSetting& setting) {
    using R = engine::Result<ConfigValue>;
    // The cases follow the order of types in ConfigValue: int is 0, bool is 1 and string is the
    // rest. Reordering the variant would break this switch.
    switch (setting.defaultValue.index()) {
        case 0: {
            auto value = remote.GetInt(setting.key);
            return value ? R(ConfigValue(value.value())) : R::Fail(value.error());
        }
        case 1: {
            auto value = remote.GetBool(setting.key);
            return value ? R(ConfigValue(value.value())) : R::Fail(value.error());
        }
        default: {
            auto value = remote.GetString(setting.key);
            return value ? R(ConfigValue(std::move(value).value())) : R::Fail(value.error());
        }
    }
}

}  // namespace

ConfigManager::ConfigManager() {
    for (const ConfigSetting& setting : ConfigSettings()) Set(setting, setting.defaultValue);
}

// The member pointer's type selects which alternative is read from value. Both must agree:
// std::get throws when a table row pairs, say, an int member with a bool default.
void ConfigManager::Set(const ConfigSetting& setting, const ConfigValue& value) {
    std::visit(
        [&](auto member) {
            using T = std::remove_reference_t<decltype(this->*member)>;
            this->*member = std::get<T>(value);
        },
        setting.member);
}

ConfigValue ConfigManager::Get(const ConfigSetting& setting) const {
    return std::visit([&](auto member) { return ConfigValue(this->*member); }, setting.member);
}

void ConfigManager::Awake() {
    SingletonAwake();
    if (Instance() != this) return;  // a second copy; it is on its way out
    // Must come before the first poll below, which may deliver a file at once; without a
    // subscriber its values would not reach the members.
    m_subscription = m_remote.Subscribe([this] { OnUpdated(); });
    if (auto path = OverridesPath()) {
        m_file.emplace(*path);
        PollOverridesFile();
    }
}

std::optional<std::filesystem::path> ConfigManager::OverridesPath() const {
    const auto& dataDir = engine().options().dataDir;
    if (dataDir.empty()) return std::nullopt;
    return dataDir / kOverridesFile;
}

void ConfigManager::Update() {
    // No file is watched when the engine has no data folder.
    if (!m_file) return;
    // Unscaled, so a paused game (time scale 0) still notices a changed file.
    m_sincePoll += engine().time().unscaledDeltaTime;
    if (m_sincePoll < kPollInterval) return;
    // The excess over the interval is dropped, so a slow frame leads to one poll and not to
    // several in a row.
    m_sincePoll = 0;
    PollOverridesFile();
}

// Poll has three outcomes: empty when there is nothing new, an error when the file cannot be used,
// or the parsed settings. An error leaves every member as it was.
void ConfigManager::PollOverridesFile() {
    auto polled = m_file->Poll();
    if (!polled) return;
    if (!*polled) {
        engine::Log::Error("remote settings: ", polled->error(), "; no setting changed");
        m_lastUpdate = engine::Status::Fail(polled->error());
        return;
    }
    engine::Log::Info("remote settings: read ", m_file->Path().string());
    if (auto delivered = m_remote.Deliver(std::move(*polled).value()); !delivered) {
        engine::Log::Error("remote settings: ", delivered.error(), "; no setting changed");
    }
}

engine::Status ConfigManager::ApplyRemoteOverrides(const engine::Json& overrides) {
    if (auto delivered = m_remote.Deliver(overrides); !delivered) {
        engine::Log::Error("remote settings: ", delivered.error(), "; no setting changed");
        m_lastUpdate = delivered;
        return delivered;
    }
    // Deliver runs its listeners before it returns, so OnUpdated has already stored the outcome of
    // this update here.
    return m_lastUpdate;
}

void ConfigManager::OnUpdated() {
    // Each key touches only its own setting: an unusable value is refused and logged
    // alone, so one typo does not hold back every other remote change.
    std::string problems;
    for (const ConfigSetting& setting : ConfigSettings()) {
        if (!setting.remote || !m_remote.HasKey(setting.key)) continue;
        auto value = ReadRemote(m_remote, setting);
        if (!value) {
            engine::Log::Error("remote settings: ", value.error(), "; \"", setting.key, "\" keeps its value");
            problems += (problems.empty() ? "" : "; ") + value.error();
            continue;
        }
        Set(setting, value.value());
    }
    // A second pass from the other side: it changes nothing and only warns about delivered keys
    // that the loop above passed over, such as a misspelt name.
    for (const auto& [key, value] : m_remote.Values().items()) {
        const ConfigSetting* setting = FindConfigSetting(key);
        if (!setting) {
            engine::Log::Warning("remote settings: \"", key, "\" is not a setting of this game; ignored");
        } else if (!setting->remote) {
            engine::Log::Warning("remote settings: \"", key, "\" is a build setting that updates never change; ignored");
        }
    }
    m_lastUpdate = problems.empty() ? engine::Status() : engine::Status::Fail(problems);
}

}  // namespace core
