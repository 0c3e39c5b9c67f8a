#pragma once
// Small value types of the tween library: ids, loop kinds and path kinds.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace engine::tween {

// Restart replays from the start value, Yoyo plays forward then back, Incremental
// carries each loop on from where the previous one ended.
enum class LoopType { Restart, Yoyo, Incremental };

enum class PathType { Linear, CatmullRom };

// Tweens are found again by an id the game picks: a number (or enum) or a name.
// Numbers and names never match each other, so 3 and "3" are different ids. A
// default-constructed id is "no id" and matches nothing.
class TweenId {
public:
    TweenId() = default;
    template <class T>
        requires(std::is_integral_v<T> || std::is_enum_v<T>)
    TweenId(T value) : m_value(static_cast<std::int64_t>(value)) {}
    TweenId(std::string name) : m_value(std::move(name)) {}
    TweenId(std::string_view name) : m_value(std::string(name)) {}
    TweenId(const char* name) {
        if (name) m_value = std::string(name);
    }

    bool Empty() const { return std::holds_alternative<std::monostate>(m_value); }
    bool operator==(const TweenId&) const = default;

private:
    std::variant<std::monostate, std::int64_t, std::string> m_value;
};

}  // namespace engine::tween
