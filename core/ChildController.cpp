#include "core/ChildController.h"

#include <vector>

#include "engine/GameObject.h"

namespace core {

void ChildController::OnEnable() { SetChildrenActive(true); }

void ChildController::OnDisable() { SetChildrenActive(false); }

void ChildController::SetChildrenActive(bool active) {
    // Handles, in index order: a child's own hooks may destroy or move its siblings.
    std::vector<engine::Weak<engine::GameObject>> children;
    for (engine::Transform* t : transform().children()) children.push_back(t->gameObject().weak());
    for (auto& c : children)
        if (c) c->SetActive(active);
}

}  // namespace core
