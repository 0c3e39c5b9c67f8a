#pragma once
// The level files from the command line: print a level as the reader builds it and
// the writer writes it back, check every shipped level, and turn the authored sources
// into level files. Each runs headless in an engine of its own, so a program calls it
// with one line.
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "board/LevelFile.h"
#include "board/LevelFileCheck.h"
#include "engine/Result.h"

namespace board {

struct LevelPrintRequest {
    // A level number ("12" reads the resource "Maps/0012") or the path of a level file.
    std::string level;
    // Read as the editor does (no move adjustment, star scores as stored) rather than
    // as the game plays it.
    bool editor = false;
    bool printLevel = true;    // the level as the writer writes it
    bool printSummary = true;  // maps, colours, moves, thresholds, missions
    std::filesystem::path assetsDir;  // empty: the build's assets
};

// Loads the level headless and prints what was asked, one item a line. 0 when the
// level was read; 1, with the refusal on `err`, when it was not.
int RunLevelPrint(const LevelPrintRequest& request, std::ostream& out, std::ostream& err);

// Every level file under assets/Maps ("0001.json" up to the released count, no other
// files, no gaps) against the level checks, the board round trip (read, write: the
// same text) and a game-mode read with its move adjustment; and "StageInfo" and
// "moveedit" against the levels. Every problem found; none when all is well.
std::vector<LevelProblem> CheckShippedLevels(const std::filesystem::path& assetsDir);

// CheckShippedLevels with one line per problem and a closing count; 0 when clean.
int RunLevelValidator(const std::filesystem::path& assetsDir, std::ostream& out, std::ostream& err);

// A level source (LevelFileSource.h) as checked level text, refused with every
// problem the checks find. `level` names it in messages.
engine::Result<std::string> BuildLevelText(std::string_view source, std::string_view level,
                                           const LevelCheckContext& context);

// Builds every tools/levels/NNNN.lvl into assets/Maps/NNNN.json and writes
// "StageInfo" (each level's goal is the first mission of its first map). Nothing is
// written unless every level builds.
int RunLevelBuild(const std::filesystem::path& sourceDir, const std::filesystem::path& assetsDir, std::ostream& out,
                  std::ostream& err);

// The stage list the levels imply: one entry per level, "map_name" four digits and
// "obs_id" the first mission of the first map ("" when there is none).
std::string StageInfoText(const std::vector<LevelData>& levels);

// One source built and checked as RunLevelBuild would, its level text printed on `out`
// and nothing written: for trying a level while it is being made.
int RunLevelBuildOne(const std::filesystem::path& source, const std::filesystem::path& assetsDir, int level,
                     std::ostream& out, std::ostream& err);

// "0012" for 12.
std::string LevelFileStem(int level);

}  // namespace board
