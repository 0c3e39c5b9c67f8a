#pragma once
// One goal slot: the goal's icon, the count left, and a check mark once it is done.
// Used by the board display, the goal banner and the failure view.
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace ui {

class MissionObject : public engine::Component {
public:
    static constexpr const char* kTemplate = "MissionObject";

    int m_missionId = 0;
    engine::Weak<engine::Image> m_imageMission;
    engine::Weak<engine::Text> m_textMissionCount;
    engine::Weak<engine::GameObject> m_missionChecker;

    // The icon keeps its width and takes the sprite's proportions.
    void SetMission(int id, const std::string& sprite, int count);
    void SetCount(int count);
    void ShowChecker();
};

// The goal slot template, registered as MissionObject::kTemplate; `size` is its box.
void BuildMissionObject(engine::GameObject& root, float size);

// The goals of the level over all its maps, merged by mission id in first-seen order:
// remaining quantities of equal ids added, the first sprite kept.
struct MergedGoal {
    int id = 0;
    std::string sprite;
    int count = 0;
};
}  // namespace ui

namespace board {
class MissionSetting;
}

namespace ui {
std::vector<MergedGoal> MergeGoals(const board::MissionSetting& setting);
}  // namespace ui
