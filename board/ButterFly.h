#pragma once
// The wings of the butterfly template, recoloured to the piece that flies.
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class SpriteRenderer;
}

namespace board {

class ButterFly : public engine::Component {
public:
    engine::Weak<engine::SpriteRenderer> m_leftWing;
    engine::Weak<engine::SpriteRenderer> m_rightWing;

    // "Butterfly wing {0}" with index + 1, when that sprite exists.
    void ChangeWing(int index);
    void ChangeRainbowWing();
};

}  // namespace board
