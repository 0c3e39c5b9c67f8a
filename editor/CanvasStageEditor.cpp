/*
 * Takes the stage list's way back by changing the scene.
 */
#include "editor/CanvasStageEditor.h"

#include "core/Game.h"
#include "engine/Engine.h"

namespace editor {

void CanvasStageEditor::OnBackToMap() { engine().LoadScene(core::kSceneGame); }

}  // namespace editor
