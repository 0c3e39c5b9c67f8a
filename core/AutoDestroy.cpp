#include "core/AutoDestroy.h"

#include "engine/Engine.h"
#include "engine/Random.h"

namespace core {

namespace {
// Frame times add up in float steps; 120 frames of 1/60 s count as 2 s.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

void AutoDestroy::Start() {
    destroyTime = engine().random().Range(minTime, maxTime);
    m_deadline = engine().time().time + destroyTime;
}

// Checked each frame rather than waited for in a sequence: a sequence would end for
// good if the object were hidden meanwhile, and the effect would never go. Hidden, it
// goes at its first shown frame past the deadline.
void AutoDestroy::Update() {
    if (engine().time().time + kTimeEpsilon >= m_deadline) engine().Destroy(gameObject());
}

}  // namespace core
