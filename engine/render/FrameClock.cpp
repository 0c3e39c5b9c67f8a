/*
 * Banks elapsed time, pays it out in whole steps and carries the remainder over.
 */
#include "engine/render/FrameClock.h"

#include <algorithm>
#include <cmath>

namespace engine {

int FrameClock::Advance(double realSeconds) {
    if (!(realSeconds > 0) || !std::isfinite(realSeconds)) return 0;
    m_pending += realSeconds;
    // The small addend counts a step that rounding left just short.
    int steps = static_cast<int>(std::floor(m_pending / m_step + 1e-9));
    if (steps > m_maxSteps) {
        steps = m_maxSteps;
        m_pending = 0;
        return steps;
    }
    m_pending = std::max(0.0, m_pending - steps * m_step);
    return steps;
}

}  // namespace engine
