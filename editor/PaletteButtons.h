#pragma once
// The palette buttons of the editor canvas: one obstacle template (tile, middle-layer
// or piece obstacle), or one kind of piece. A choice turns off the choices of the
// palettes it excludes and records itself in the global game state.
#include <functional>
#include <string>
#include <vector>

#include "core/StaticTypes.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
class Image;
class Toggle;
}  // namespace engine

namespace board {
class Obstacle;
}

namespace editor {

// The containers whose lit choices a choice turns off.
using OtherGroups = std::vector<engine::Weak<engine::GameObject>>;

// Turns off every lit toggle among the direct children of each container.
void TurnOffChoices(const OtherGroups& groups);

class ObstacleButton : public engine::Component {
public:
    int m_obstacleId = -1;
    int m_obstacleHp = 0;
    engine::Weak<engine::Toggle> m_toggle;
    engine::Weak<engine::Image> m_image;

    // `timer`: called with the template's id and hit points when a timer template is
    // chosen (the canvas asks for the moves).
    void Init(const board::Obstacle& obstacle, const std::string& sprite, OtherGroups others,
              std::function<void(int id, int hp)> timer);
};

class BlockButton : public engine::Component {
public:
    int m_blockIndex = -1;
    core::BlockType m_blockType = core::BlockType::None;
    engine::Weak<engine::Toggle> m_toggle;
    engine::Weak<engine::Image> m_image;

    void Init(int index, core::BlockType type, OtherGroups others);
};

}  // namespace editor
