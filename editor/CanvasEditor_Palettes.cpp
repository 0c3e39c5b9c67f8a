// The palettes, the tile-setting tools and the particle switch of the editor canvas.
// Filled in by the tools work; until then every choice does nothing.
#include "editor/CanvasEditor.h"

namespace editor {

void CanvasEditor::Init(const std::vector<board::TileObstacle>&, const std::vector<board::TileObstacle>&,
                        const std::vector<board::MidTileObstacle>&, const std::vector<specials::BlockObstacle>& blocks) {
    if (m_isInit) return;
    m_isInit = true;
    m_blockObstacles = blocks;
    SetSaveButton();
    SetMissionDetails(nullptr);
}

void CanvasEditor::SetBlockType(int) {}
void CanvasEditor::NoneBlock() {}
void CanvasEditor::StartTile(bool) {}
void CanvasEditor::EndTile(bool) {}
void CanvasEditor::NoneTile(bool) {}
void CanvasEditor::NothingTile(bool) {}
void CanvasEditor::SetGravity(bool) {}
void CanvasEditor::SetNoParticle(bool) {}

}  // namespace editor
