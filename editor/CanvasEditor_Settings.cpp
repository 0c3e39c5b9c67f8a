// The level settings below the board (moves, colours, boards, star scores, spawn
// ratios) and the stage upload.
#include "editor/CanvasEditor.h"

namespace editor {

void CanvasEditor::SetSaveButton() {}
void CanvasEditor::SetMissionDetails(std::function<void(int)>) {}
void CanvasEditor::SetBlockRatioPanel(int) {}
void CanvasEditor::OnSave() {}

}  // namespace editor
