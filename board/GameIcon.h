#pragma once
// The program's icon: four pieces in the board's own look on a tile of the board,
// drawn at any size, for the desktop's launcher.
#include "engine/render/PixelCanvas.h"

namespace board {

// A square picture `size` pixels wide, transparent outside its rounded tile.
engine::PixelCanvas DrawGameIcon(int size);

}  // namespace board
