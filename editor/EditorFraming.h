#pragma once
// Where the board camera looks in the editor: the board sits in the upper part of the
// screen, above the pages of palettes and settings. (The camera's size for a screen is
// board::CameraSizeFor.)
#include "engine/Math.h"

namespace editor {

// Where the camera looks for a board centred at `mapPos`: below it, so the board sits
// in the top part of the screen. `orthoSize` is the camera's size.
engine::Vec3 EditorCameraPosition(engine::Vec3 mapPos, float orthoSize);

}  // namespace editor
