#include "core/AutoDestroy.h"

#include "engine/Engine.h"
#include "engine/Random.h"

namespace core {

// The engine keeps the deadline, not this component: a component of a hidden object
// gets no frames, and the effect must still go on time.
void AutoDestroy::Start() {
    destroyTime = engine().random().Range(minTime, maxTime);
    engine().Destroy(gameObject(), destroyTime);
}

}  // namespace core
