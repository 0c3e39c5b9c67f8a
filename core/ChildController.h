#pragma once
// Shows and hides the direct children of its object together with the object itself,
// so children hidden by the template come up with their parent.
#include "engine/Component.h"

namespace core {

class ChildController : public engine::Component {
protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetChildrenActive(bool active);
};

}  // namespace core
