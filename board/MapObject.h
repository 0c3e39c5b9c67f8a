#pragma once
// The scene object of one map of a level: the parents of its tiles, pieces, effects
// and mission icons, and the editor's map chooser. Its world position is the map's.
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
}

namespace board {

// On a map's selector object (tag "MapSelector"): the board a touch on it chooses.
class MapSelector : public engine::Component {
public:
    int m_mapIndex = 0;
};

class MapObject : public engine::Component {
public:
    engine::Weak<engine::GameObject> m_tileParent;
    engine::Weak<engine::GameObject> m_blockParent;
    engine::Weak<engine::GameObject> m_particleParent;
    engine::Weak<engine::GameObject> m_missionParent;
    engine::Weak<engine::GameObject> m_mapSelector;
};

}  // namespace board
