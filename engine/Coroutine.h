#pragma once
// Timed sequences on C++20 coroutines.
//
// A sequence is a function returning Routine. Starting it (Component::StartCoroutine)
// runs it synchronously up to its first wait; the scheduler resumes it once per frame
// when its wait is over. A Routine awaited inside another runs as a nested step of the
// same sequence, so stopping the sequence stops the nested steps too.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Clock.h"
#include "engine/Lifetime.h"

namespace engine {

class Component;
class CoroutineScheduler;

namespace detail {
struct Task;
}

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        detail::Task* task = nullptr;
        Handle continuation;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        // Game code does not throw through sequences; a throw is a bug, so stop loudly.
        void unhandled_exception() const noexcept { std::terminate(); }
    };

    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    NestedAwaiter operator co_await() && noexcept { return NestedAwaiter{m_handle}; }
    explicit operator bool() const { return static_cast<bool>(m_handle); }

private:
    friend class CoroutineScheduler;
    explicit Routine(Handle h) : m_handle(h) {}
    void Reset() {
        if (m_handle) m_handle.destroy();
        m_handle = {};
    }
    Handle Release() { return std::exchange(m_handle, {}); }
    Handle m_handle;
};

namespace detail {

enum class WaitKind { None, Frame, Seconds, Realtime, EndOfFrame, Until };

struct Task {
    std::uint64_t id = 0;
    Routine::Handle root;
    Routine::Handle leaf;
    CoroutineScheduler* scheduler = nullptr;
    const Component* owner = nullptr;
    LifeRef ownerLife;
    bool hasOwner = false;
    std::string name;

    WaitKind wait = WaitKind::None;
    std::int64_t waitFrame = 0;
    double waitUntil = 0;
    std::function<bool()> predicate;

    bool running = false;
    bool stopped = false;
    bool Finished() const { return stopped || !root || root.done(); }
};

}  // namespace detail

// Awaitables. Seconds waits compare against the frame's sampled time, so every
// sequence sees the same "now" within a frame.
struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitSecondsRealtime {
    float seconds;
    explicit WaitSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Goes on at once when the condition already holds; otherwise checks it once a frame.
struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

inline WaitUntil WaitWhile(std::function<bool()> p) {
    return WaitUntil([p = std::move(p)] { return !p(); });
}

// Runs every sequence of the engine. Owned by the Engine; components reach it through
// StartCoroutine / StopCoroutine.
class CoroutineScheduler {
public:
    explicit CoroutineScheduler(const FrameTime& time) : m_time(time) {}
    ~CoroutineScheduler();
    CoroutineScheduler(const CoroutineScheduler&) = delete;
    CoroutineScheduler& operator=(const CoroutineScheduler&) = delete;

    // Returns an id for Stop(id); 0 when the routine finished during its first run.
    std::uint64_t Start(Routine routine, const Component* owner, LifeRef ownerLife, std::string name);
    void Stop(std::uint64_t id);
    void Stop(const Component* owner, const std::string& name);
    void StopAll(const Component* owner);
    void StopEverything();
    bool IsRunning(const Component* owner, const std::string& name) const;
    std::size_t Count() const;

    // Frame phases, called by the frame loop.
    void ResumeFrame();
    void ResumeEndOfFrame();

    const FrameTime& Time() const { return m_time; }

private:
    void Resume(detail::Task& task);
    void Kill(detail::Task& task);
    void Compact();

    const FrameTime& m_time;
    std::vector<std::unique_ptr<detail::Task>> m_tasks;
    std::uint64_t m_nextId = 1;
    bool m_inPhase = false;
};

}  // namespace engine
