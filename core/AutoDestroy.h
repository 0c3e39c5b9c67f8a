#pragma once
// Destroys its object a random time after it starts: effects that clean up after
// themselves. The delay is drawn once, in [minTime, maxTime] with both ends possible.
#include "engine/Component.h"

namespace core {

class AutoDestroy : public engine::Component {
public:
    float minTime = 0;
    float maxTime = 1;
    float destroyTime = 0;  // the drawn delay, seconds of game time

protected:
    // Derived effects that replace this step call it from their own.
    void Start() override;
};

}  // namespace core
