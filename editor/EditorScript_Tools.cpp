// The tool steps of editor scripts: pick, cell, drag, board, overview. Filled in by the
// tools work.
#include "editor/EditorScript.h"

namespace editor {

void AddToolSteps(StepTable&) {}

}  // namespace editor
