#pragma once
// Shows a sprite per animator state on the object's renderer: animator states carry
// no drawing of their own, so the boxes' caps and crowns show their state this way.
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"

namespace specials {

class StateSprites : public engine::Component {
public:
    // State name -> sprite name.
    std::vector<std::pair<std::string, std::string>> m_looks;

protected:
    void LateUpdate() override;
    void Start() override { LateUpdate(); }

private:
    std::string m_shown;
};

}  // namespace specials
