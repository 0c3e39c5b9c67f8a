#pragma once
// What `--timings` prints of a windowed run, for the start-up benchmark: when the first
// frame was shown, the longest frame while the loading bar was up, and when the frame
// loop ended (the rest of the exit is timed by whoever waits for the process). Moments
// are the monotonic clock's, which every process of the machine shares.
#include <chrono>
#include <cstdio>

namespace engine {
class Engine;
}

class StartupTimings {
public:
    using Clock = std::chrono::steady_clock;

    explicit StartupTimings(std::FILE* out) : m_out(out) {}
    // After each frame shown; `loading` says whether the bar was up when the frame began.
    void FrameShown(bool loading);
    void LoopEnded();

    // Nanoseconds of the monotonic clock.
    static long long Stamp(Clock::time_point t) {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    }

private:
    std::FILE* m_out;
    bool m_firstShown = false;
    bool m_wasLoading = false;
    Clock::time_point m_lastShown;
    double m_longestLoadingMs = 0;
    int m_loadingFrames = 0;
};
