#pragma once
// A value or the text of what went wrong, so failures reach callers as values.
// Result<void> (Status) is the same for operations that produce nothing.
#include <concepts>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace engine {

namespace detail {
// Reading the value of a failed result is a programming error, not a runtime one.
[[noreturn]] inline void ResultValueOfFailure(const std::string& error) {
    std::fprintf(stderr, "Result::value() called on a failure: %s\n", error.c_str());
    std::abort();
}
}  // namespace detail

template <class T>
class [[nodiscard]] Result {
public:
    template <class U = T>
        requires(!std::is_same_v<std::remove_cvref_t<U>, Result> && std::constructible_from<T, U &&>)
    Result(U&& value) : m_value(std::in_place, std::forward<U>(value)) {}

    static Result Fail(std::string message) { return Result(FailTag{}, std::move(message)); }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }

    T& value() & { return Checked(), *m_value; }
    const T& value() const& { return Checked(), *m_value; }
    // By value, so `for (auto& x : Load().value())` cannot dangle.
    T value() && { return Checked(), std::move(*m_value); }

    // Empty when ok().
    const std::string& error() const { return m_error; }

private:
    struct FailTag {};
    Result(FailTag, std::string message) : m_error(std::move(message)) {}
    void Checked() const {
        if (!ok()) detail::ResultValueOfFailure(m_error);
    }

    std::optional<T> m_value;
    std::string m_error;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    static Result Ok() { return {}; }
    static Result Fail(std::string message) {
        Result r;
        r.m_failed = true;
        r.m_error = std::move(message);
        return r;
    }

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return m_error; }

private:
    bool m_failed = false;
    std::string m_error;
};

using Status = Result<void>;

}  // namespace engine
