#pragma once
// Game time of the frame loop and the UTC wall clock behind an interface, so tests
// can set "now" (daily rewards, midnights) while the frame loop keeps its own time.
#include <chrono>
#include <cstdint>

namespace engine {

struct FrameTime {
    double time = 0;          // scaled seconds since start
    double unscaledTime = 0;  // real seconds since start
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    std::int64_t frameCount = 0;
    // Windowed mode clamps a long frame (a dragged window, a breakpoint) to this.
    float maximumDeltaTime = 1.0f / 3.0f;
};

class UtcClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    virtual ~UtcClock() = default;
    virtual TimePoint Now() const = 0;
};

class SystemUtcClock final : public UtcClock {
public:
    TimePoint Now() const override { return std::chrono::system_clock::now(); }
};

class ManualUtcClock final : public UtcClock {
public:
    explicit ManualUtcClock(TimePoint now = {}) : m_now(now) {}
    TimePoint Now() const override { return m_now; }
    void Set(TimePoint now) { m_now = now; }
    void Advance(std::chrono::system_clock::duration d) { m_now += d; }

private:
    TimePoint m_now;
};

}  // namespace engine
