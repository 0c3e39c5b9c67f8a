#pragma once
// The board's settings record of special-piece reactions and of the break animation.
#include <string>

#include "engine/Math.h"
#include "engine/tween/Ease.h"

namespace board {

struct ItemTween {
    // Reactions are animator states rather than scale pulses.
    bool m_useAnimator = false;
    std::string m_blockAnimation;
    // Seconds until a piece's break counts as done.
    float m_blockDuration = 0.2f;
    std::string m_bombAnimation;
    std::string m_lineVAnimation;
    std::string m_lineHAnimation;
    engine::tween::Curve m_bombCurv;
    engine::Vec2 m_bombTweenPos{0.25f, 0.25f};
    float m_bombDuration = 0.3f;
    engine::tween::Curve m_lineVCurv;
    engine::Vec2 m_lineVTweenPos{-0.15f, 0.25f};
    float m_lineVDuration = 0.3f;
    engine::tween::Curve m_lineHCurv;
    engine::Vec2 m_lineHTweenPos{0.25f, -0.15f};
    float m_lineHDuration = 0.3f;
};

}  // namespace board
