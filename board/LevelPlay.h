#pragma once
// The least level start: a level text read into the board, every empty cell filled,
// the first map shown and input open. Tests, benchmarks and the "Level" scene play
// levels through it until the full level start (camera preview, goals, arrows) exists.
#include <string>

#include "engine/Result.h"

namespace board {

class PuzzleManager;

// Reads `text` as level `level` (refused with the reader's message, nothing changed),
// fills the board and opens input; a board with no group is shuffled first.
engine::Status StartLevelPlay(PuzzleManager& board, int level, const std::string& text);

}  // namespace board
