#pragma once
// The level format meeting a built board: the checks' view of a board, the board's
// maps and rules as level data (what the writer puts), a board for reading levels
// without a window, the read-and-write round trip and the one-line summary.
#include <string>
#include <string_view>
#include <vector>

#include "board/LevelFile.h"
#include "board/LevelFileCheck.h"
#include "engine/Result.h"

namespace engine {
class Engine;
}

namespace board {

class MissionSetting;
class PuzzleManager;

// The board's size, map objects, catalogues and goal ids, for the level checks.
LevelCheckContext LevelContextOf(const PuzzleManager& board, LevelPurpose purpose);

// Maps 0 to rules.m_mapCount - 1 as the writer puts them: every row from row 0, every
// cell from column 0, 14 numbers each, and the rules' values for the other keys.
LevelData CaptureLevel(const PuzzleManager& board, const MissionSetting& rules);

// A started board manager with the scene's map objects, the obstacle catalogues and
// the move adjustments of "moveedit", for reading levels headless (tools, tests,
// benchmarks). Fails naming the data it could not load.
engine::Result<PuzzleManager*> BuildLevelBoard(engine::Engine& engine);

// Shows or hides a stand-in for the editor canvas, so the reader reads as the editor
// does: no move adjustment, the star scores as stored, the editor's panels called.
void SetEditorStandIn(PuzzleManager& board, bool shown);

// The text the writer writes after reading `text` in editor mode; the global game
// state's level text is given back afterwards. The failure is the reader's refusal.
engine::Result<std::string> RoundTrip(PuzzleManager& board, std::string_view text);

// Where a written level differs from the one read, one problem per difference (rule
// "round-trip").
std::vector<LevelProblem> CompareRoundTrip(const LevelData& read, const LevelData& written, std::string_view level);

// "<level>: maps 2, colours 5, moves 23, thresholds 1425/4750/8550, missions map 0
// [2x20 401x12] map 1 [50x3]" from the rules of the loaded level.
std::string LevelSummary(const MissionSetting& rules, std::string_view level);

}  // namespace board
