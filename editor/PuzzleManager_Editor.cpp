// The board manager's editor mode: a new level's rules, the palettes, and a fresh
// board on every map object the scene has.
#include "board/Block.h"
#include "board/MissionSetting.h"
#include "board/PuzzleManager.h"
#include "core/Static.h"
#include "editor/CanvasEditor.h"

namespace board {

void PuzzleManager::SetEditor() {
    if (!m_canvasEditor.Shown()) return;
    StopCoroutine("MatchingHint");
    StopCoroutine("StartArrow");
    for (const auto& group : m_matchedBlocks)
        for (Vec2 cell : group)
            if (Block* piece = BlockAt(cell)) piece->StopBlend();
    MissionRules() = MissionSetting(static_cast<int>(m_mapObjects.size()));
    if (editor::CanvasEditor* canvas = editor::CanvasEditor::Find())
        canvas->Init(m_baseTileObstacles, m_tileObstacles, m_midTileObstacles, m_blockObstacles);
    ActiveMapObjects(true);
    Reset();
}

}  // namespace board
