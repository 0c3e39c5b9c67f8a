#include "core/HVAutoLoader.h"

#include "engine/Log.h"
#include "engine/ui/RectTransform.h"

namespace core {

void HVAutoLoader::OnEnable() {
    if (!prefabForLoad) {
        engine::Log::Error("popup holder '", gameObject()->name(), "' has no popup template");
        return;
    }
    engine::GameObject* copy = engine().Instantiate(prefabForLoad, gameObject());
    child = copy;
    if (!copy) return;
    // The popup closed itself while it was being made (its holder is inactive again):
    // keep no popup under an inactive holder, or the next opening's would not be child 0.
    if (!gameObject()->activeInHierarchy()) {
        engine().DestroyImmediate(copy);
        return;
    }
    engine::Transform& t = copy->transform();
    t.SetLocalScale(engine::Vec3::One());
    t.SetLocalPosition(engine::Vec3::Zero());
    t.SetLocalEulerAngles(engine::Vec3::Zero());
    // A popup laid out as a widget takes its holder's rectangle in height: stretched
    // templates then fill it top to bottom.
    if (auto* rect = copy->GetComponent<engine::RectTransform>()) {
        rect->SetSizeDelta({0, 0});
        rect->SetOffsetMin({rect->offsetMin().x, 0});
        rect->SetOffsetMax({rect->offsetMax().x, 0});
    }
}

void HVAutoLoader::OnDisable() {
    // At once rather than at the end of the frame: a holder reopened in the same frame
    // must find its new popup at child 0, and the closed popup must already have left
    // the back-key list by then.
    if (child) engine().DestroyImmediate(child.Get());
}

}  // namespace core
