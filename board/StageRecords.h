#pragma once
// The two resources the game reads beside the levels: "StageInfo", the stage record of
// each released level (the goal pictured on its button on the world map), and
// "moveedit", one move adjustment per level. Lookups by level number answer "none"
// for a level the lists do not reach, never an entry out of range.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/StaticTypes.h"
#include "engine/Result.h"

namespace engine {
class Resources;
}

namespace board {

inline constexpr const char* kStageInfoResource = "StageInfo";
inline constexpr const char* kMoveEditResource = "moveedit";

// ---- "moveedit"

// The text split at every line feed; each piece a decimal integer, white space around
// it (a carriage return) allowed; a piece that does not parse gives 0, so a final line
// feed adds an entry 0. Entry i is the adjustment of level i + 1.
std::vector<int> ParseMoveAdjustments(std::string_view text);
engine::Result<std::vector<int>> LoadMoveAdjustments(const engine::Resources& resources);

// The adjustment of `level` (from 1); none when the list has no entry for it.
std::optional<int> MoveAdjustmentFor(const std::vector<int>& list, int level);

// ---- "StageInfo"

// {"map_list": [{"map_name": "0001", "obs_id": "401"}, ...]}, every value a string.
struct StageInfo {
    // `releaseMapCount` records, record k for level k + 1.
    std::vector<core::MapData> records;
    // Why entries were passed over or the text was not read; the records keep their
    // defaults there. Empty when every entry was taken.
    std::vector<std::string> notes;
};

// Default records for the released levels, each with "obs_id" of the entry whose
// "map_name" names it. Missing, empty or unreadable text, or no "map_list", leaves the
// defaults. Entry i is read for i below the released count; an entry whose number does
// not parse, is below 1 or beyond the released levels is passed over.
StageInfo ReadStageInfo(std::string_view text, int releaseMapCount);
StageInfo LoadStageInfo(const engine::Resources& resources, int releaseMapCount);

// The record of `level` (from 1), or null beyond the list.
const core::MapData* StageRecordFor(const std::vector<core::MapData>& records, int level);

// A decimal integer with white space around it and an optional sign, as both lists
// write numbers; none for anything else or a number beyond 32 bits.
std::optional<int> ParseDecimal(std::string_view text);

}  // namespace board
