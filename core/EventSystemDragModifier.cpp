#include "core/EventSystemDragModifier.h"

#include "engine/Engine.h"
#include "engine/ui/EventSystem.h"

namespace core {

// The widgets' event system is the engine's one, so there is always one to set.
void EventSystemDragModifier::Awake() {
    engine::UiEventSystem::Of(engine()).dragThreshold =
        static_cast<float>(DragThresholdPixels(dragThresholdCM, kScreenDpi));
}

}  // namespace core
