/*
 * Holds the latest set of remote values, hands them out by type and reads them from a watched
 * file. Deliver stores a whole set and then calls the listeners, which fetch single keys through
 * the typed getters. The getters accept harmless differences in spelling, such as a number written
 * as text, and answer anything else with an error that names the key and the value.
 */
#include "core/ConfigManagerRemote.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

namespace core {

namespace {

std::string Quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

}  // namespace

// Ids count upwards and are not reused after Unsubscribe, so an old id cannot remove a newer
// listener.
std::uint64_t RemoteConfig::Subscribe(Listener listener) {
    const std::uint64_t id = m_nextId++;
    m_listeners.emplace_back(id, std::move(listener));
    return id;
}

void RemoteConfig::Unsubscribe(std::uint64_t id) {
    std::erase_if(m_listeners, [id](const auto& entry) { return entry.first == id; });
}

// Replaces the whole previous set instead of merging: a key absent from the new object is no
// longer found. Anything but an object is refused before the stored values are touched, and no
// listener is called.
engine::Status RemoteConfig::Deliver(engine::Json settings) {
    if (!settings.is_object()) {
        return engine::Status::Fail("remote settings must be a JSON object of setting names and values, not " +
                                    std::string(settings.type_name()));
    }
    m_values = std::move(settings);
    // A listener may subscribe or unsubscribe while it runs.
    const auto listeners = m_listeners;
    for (const auto& [id, listener] : listeners)
        if (listener) listener();
    return {};
}

// The pointer leads into m_values and is good only until the next Deliver replaces them.
const engine::Json* RemoteConfig::Find(std::string_view key) const {
    const auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &*it;
}

bool RemoteConfig::HasKey(std::string_view key) const { return Find(key) != nullptr; }

// Accepts any form that is exactly a 32-bit whole number: 12, 12.0 and "12" all give 12. It
// refuses 12.5, "12px", true and 2147483648, the last being one above the maximum.
engine::Result<std::int32_t> RemoteConfig::GetInt(std::string_view key) const {
    using R = engine::Result<std::int32_t>;
    const engine::Json* value = Find(key);
    if (!value) return R::Fail(Quoted(key) + " is not set");
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    // Tested first because is_number_integer is also true for unsigned values, and one beyond the
    // signed 64-bit range would come out wrong in the branch below.
    if (value->is_number_unsigned()) {
        const auto n = value->get<std::uint64_t>();
        if (n <= static_cast<std::uint64_t>(kMax)) return static_cast<std::int32_t>(n);
    } else if (value->is_number_integer()) {
        const auto n = value->get<std::int64_t>();
        if (n >= kMin && n <= kMax) return static_cast<std::int32_t>(n);
    } else if (value->is_number_float()) {
        const double n = value->get<double>();
        // The range is checked before the cast, since converting a double that does not fit is
        // undefined behaviour.
        if (std::isfinite(n) && std::trunc(n) == n && n >= kMin && n <= kMax) return static_cast<std::int32_t>(n);
    } else if (value->is_string()) {
        const auto& text = value->get_ref<const std::string&>();
        std::int32_t n = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n, 10);
        // from_chars stops quietly at the first character it cannot use, so the end must be
        // compared as well: "12px" parses as 12 but ends at the p.
        if (!text.empty() && error == std::errc() && end == text.data() + text.size()) return n;
    }
    return R::Fail(Quoted(key) + " = " + value->dump() + " is not a whole number from " + std::to_string(kMin) +
                   " to " + std::to_string(kMax));
}

// Only 0 and 1 count as numeric flags, and text must match exactly: "True" or 2 is an error, not a
// guess.
engine::Result<bool> RemoteConfig::GetBool(std::string_view key) const {
    using R = engine::Result<bool>;
    const engine::Json* value = Find(key);
    if (!value) return R::Fail(Quoted(key) + " is not set");
    if (value->is_boolean()) return value->get<bool>();
    if (value->is_number_integer()) {
        const auto n = value->get<std::int64_t>();
        if (n == 0 || n == 1) return n == 1;
    }
    if (value->is_string()) {
        const auto& text = value->get_ref<const std::string&>();
        if (text == "true" || text == "1") return true;
        if (text == "false" || text == "0") return false;
    }
    return R::Fail(Quoted(key) + " = " + value->dump() + " is not a flag (true, false, 1 or 0)");
}

engine::Result<std::string> RemoteConfig::GetString(std::string_view key) const {
    using R = engine::Result<std::string>;
    const engine::Json* value = Find(key);
    if (!value) return R::Fail(Quoted(key) + " is not set");
    if (value->is_string()) return value->get<std::string>();
    // Numbers and flags are turned into their JSON spelling, so 5 gives "5" and true gives "true".
    // Null, arrays and objects are refused.
    if (value->is_number() || value->is_boolean()) return value->dump();
    return R::Fail(Quoted(key) + " = " + value->dump() + " is not a text");
}

// An empty result means nothing new to read, which differs from an error: that is a new file that
// could not be used.
std::optional<engine::Result<engine::Json>> RemoteConfigFile::Poll() {
    using R = engine::Result<engine::Json>;
    std::error_code error;
    if (!std::filesystem::is_regular_file(m_path, error)) {
        m_seen.reset();  // a file that comes back is read again
        return std::nullopt;
    }
    // A change in either time or size counts as a new file, so an edit within the clock's
    // resolution is still seen if the length differs.
    const Stamp stamp{std::filesystem::last_write_time(m_path, error), std::filesystem::file_size(m_path, error)};
    if (error) return std::nullopt;  // vanished between the checks; the next look decides
    if (m_seen == stamp) return std::nullopt;
    // Noted before reading, so a broken file is reported once and not at every poll until it
    // changes.
    m_seen = stamp;

    std::ifstream in(m_path, std::ios::binary);
    if (!in) return R::Fail("cannot read " + m_path.string());
    // The parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto json = engine::ParseJson(text);
    if (!json) return R::Fail(m_path.string() + " is not valid JSON: " + json.error());
    if (!json.value().is_object()) {
        return R::Fail(m_path.string() + " must hold a JSON object of setting names and values");
    }
    return json;
}

}  // namespace core
