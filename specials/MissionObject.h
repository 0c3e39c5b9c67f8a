#pragma once
// One mission slot of a mission board (the in-game display, the mission popups): the
// goal's icon, what is left of it, and a check mark once it is done. Any of the three
// parts may be absent.
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/render/Sprite.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace specials {

class MissionObject : public engine::Component {
public:
    int m_missionId = -1;
    engine::Weak<engine::Image> m_imageMission;
    engine::Weak<engine::Text> m_textMissionCount;
    engine::Weak<engine::GameObject> m_missionChecker;

    // The image keeps its width and takes the sprite's proportions.
    void SetMission(int id, engine::SpriteRef sprite, int count);
    void ShowChecker();
};

}  // namespace specials
