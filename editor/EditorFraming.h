#pragma once
// How the board camera frames the editor's board: the orthographic size for a screen,
// and the shift that puts the board in the upper part of the screen, above the pages
// of palettes and settings.
#include "engine/Math.h"

namespace editor {

// The camera's orthographic size for a screen of `width` by `height` pixels with a
// banner of `adsHeight` reserved: 5.67, taller screens a proportionally larger size,
// near-square ones with a small banner 5.1.
float CameraSizeFor(float width, float height, float adsHeight);

// Where the camera looks for a board centred at `mapPos`: below it, so the board sits
// in the top part of the screen. `orthoSize` is the camera's size.
engine::Vec3 EditorCameraPosition(engine::Vec3 mapPos, float orthoSize);

}  // namespace editor
