#pragma once
// Starts a named animator state when its object starts: tutorial hands and arrows.
#include <string>

#include "engine/Animator.h"

namespace core {

class TutorialAnim : public engine::Component {
public:
    std::string m_animationName;
    engine::Weak<engine::Animator> m_animator;

protected:
    void Start() override;
};

}  // namespace core
