#pragma once
// The local stand-in of the remote configuration service, and the overrides file that
// feeds it.
//
// The service holds the last delivered settings (a JSON object of key and value),
// answers has-key and typed reads, converting a value of another JSON type where the
// meaning is plain (the text "5" as an integer, 1 as a flag, a number as a text), and
// raises its update event on each delivery. The file is "remote_config.json" in the
// player's data folder; it is read when it first appears and whenever its modification
// time or size changes.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Json.h"
#include "engine/Result.h"

namespace core {

class RemoteConfig {
public:
    using Listener = std::function<void()>;

    std::uint64_t Subscribe(Listener listener);
    void Unsubscribe(std::uint64_t id);

    // Replaces the delivered settings and raises the update event. Anything but a JSON
    // object is refused and changes nothing.
    engine::Status Deliver(engine::Json settings);
    const engine::Json& Values() const { return m_values; }

    bool HasKey(std::string_view key) const;
    engine::Result<std::int32_t> GetInt(std::string_view key) const;
    engine::Result<bool> GetBool(std::string_view key) const;
    engine::Result<std::string> GetString(std::string_view key) const;

private:
    const engine::Json* Find(std::string_view key) const;

    engine::Json m_values = engine::Json::object();
    std::vector<std::pair<std::uint64_t, Listener>> m_listeners;
    std::uint64_t m_nextId = 1;
};

class RemoteConfigFile {
public:
    explicit RemoteConfigFile(std::filesystem::path path) : m_path(std::move(path)) {}

    const std::filesystem::path& Path() const { return m_path; }

    // Nothing when the file is missing or unchanged since the last look; otherwise its
    // settings, or why they cannot be used (unreadable, not JSON, not an object). A bad
    // file is reported once, until it changes again.
    std::optional<engine::Result<engine::Json>> Poll();

private:
    struct Stamp {
        std::filesystem::file_time_type modified;
        std::uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };

    std::filesystem::path m_path;
    std::optional<Stamp> m_seen;
};

}  // namespace core
