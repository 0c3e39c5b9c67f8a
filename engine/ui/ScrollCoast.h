#pragma once
// The glide of a scrolled view. While a finger drags, it follows the drag's speed,
// eased in over the last frames; once the finger lets go the offset keeps moving at
// that speed, keeping `rate` of it after each second, until it is slow or meets an end.
#include <functional>

namespace engine {

class ScrollCoast {
public:
    // After the frame's input: the speed of the drag so far.
    void Follow(float offset, float dt, bool dragging);
    // One frame of glide. `moveTo` scrolls the view and gives back where it ended up
    // (an end stops it short).
    void Glide(float offset, float dt, float rate, bool dragging, const std::function<float(float)>& moveTo);
    void Stop() { m_velocity = 0; }

private:
    float m_velocity = 0;
    float m_previousOffset = 0;
};

}  // namespace engine
