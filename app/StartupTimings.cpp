/*
 * Prints the moment of the first shown frame at once, then measures the gaps between shown frames
 * while loading, for the summary printed when the loop ends.
 */
#include "StartupTimings.h"

void StartupTimings::FrameShown(bool loading) {
    const Clock::time_point now = Clock::now();
    if (!m_firstShown) {
        m_firstShown = true;
        std::fprintf(m_out, "timings: first frame shown at %lld ns\n", Stamp(now));
    } else if (m_wasLoading) {
        // The gap belongs to the previous frame, so the first frame after loading still closes the
        // last loading gap.
        const double ms = std::chrono::duration<double, std::milli>(now - m_lastShown).count();
        if (ms > m_longestLoadingMs) m_longestLoadingMs = ms;
        ++m_loadingFrames;
    }
    m_wasLoading = loading;
    m_lastShown = now;
    std::fflush(m_out);
}

void StartupTimings::LoopEnded() {
    std::fprintf(m_out, "timings: longest loading frame %.2f ms of %d\n", m_longestLoadingMs, m_loadingFrames);
    std::fprintf(m_out, "timings: frame loop ended at %lld ns\n", Stamp(Clock::now()));
    std::fflush(m_out);
}
