/*
 * Turns a drag's offsets into a smoothed velocity, then spends it frame by frame through the
 * caller's scroll function until it fades.
 */
#include "engine/ui/ScrollCoast.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ScrollCoast::Follow(float offset, float dt, bool dragging) {
    if (dragging && dt > 0) {
        const float speed = (offset - m_previousOffset) / dt;
        // At dt 0.02 a fifth of the gap is closed; from 0.1 up, all of it.
        m_velocity += (speed - m_velocity) * std::min(1.0f, dt * 10);
    }
    m_previousOffset = offset;
}

void ScrollCoast::Glide(float offset, float dt, float rate, bool dragging, const std::function<float(float)>& moveTo) {
    if (dragging || dt <= 0 || std::fabs(m_velocity) < 1) {
        if (!dragging) m_velocity = 0;
        return;
    }
    const float reached = moveTo(offset + m_velocity * dt);
    m_velocity *= std::pow(rate, dt);
    if (reached == offset) m_velocity = 0;  // an end stops it
}

}  // namespace engine
