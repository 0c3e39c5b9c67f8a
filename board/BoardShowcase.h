#pragma once
// A board that shows every tile feature and every obstacle kind of the catalogues,
// built from code over three maps: map 0 the tiles (gravities, holes, walls, portals
// with and without numbers, starts and ends, tile, base and middle layers), map 1 the
// single-cell piece obstacles and the special pieces, map 2 the colour-keyed
// obstacles of each colour and the multi-cell boxes and big blocks. For screenshots
// and for tests that need a full board.
#include "engine/Result.h"

namespace board {

class PuzzleManager;

inline constexpr int kShowcaseMaps = 3;

// The board must have run its start step (its maps allocated) and hold at least three
// map objects and a 9 by 9 board. Fails naming a catalogue entry that is missing.
engine::Status BuildShowcase(PuzzleManager& board);

}  // namespace board
