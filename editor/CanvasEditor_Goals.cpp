// The goal panel of the current board: its toggles and quantity rows, the goal
// candidates of every board and the missions they make. Filled in by the tools work.
#include "editor/CanvasEditor.h"

namespace editor {

void CanvasEditor::InitMissionDatas(int boards) {
    const auto n = static_cast<std::size_t>(boards < 0 ? 0 : boards);
    m_obstacleIds.assign(n, {});
    m_obstacleCounts.assign(n, {});
    m_obstacleSprites.assign(n, {});
}

void CanvasEditor::ResetObstacleToggles() {}
void CanvasEditor::SetObstacleToggle(int, const std::string&, int, bool, int) {}
void CanvasEditor::SetNormalBlockToggle(int, int, bool) {}
void CanvasEditor::LoadObstacleToggles(int) {}
void CanvasEditor::RemoveObstacleToggle(int, int) {}
void CanvasEditor::SetMissionSetting(int) {}
void CanvasEditor::SetObstacleCount(int, int, int, bool) {}
void CanvasEditor::SetVaildMission() {}
void CanvasEditor::ChangeMapCount(int) {}
void ObstacleToggle::SetInputField() {}

}  // namespace editor
