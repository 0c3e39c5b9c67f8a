#pragma once
// The level format as data: one JSON object per level, the same text the shipped
// resources "Maps/{0:0000}" hold and the editor exchanges with the game server.
// This header holds the typed form of that text, the piece-code table, the star
// threshold arithmetic and the compact writer. Checking a text before it reaches the
// board is LevelFileCheck.h; building the board from it is PuzzleManager::LoadData.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/BoardTypes.h"
#include "engine/Json.h"
#include "engine/Result.h"
#include "specials/BlockObstacle.h"

namespace board {

// Keys in the order the writer puts them.
inline constexpr const char* kKeyMapCount = "mapCount";
inline constexpr const char* kKeyBlockCount = "blockCount";
inline constexpr const char* kKeyMoveCount = "moveCount";
inline constexpr const char* kKeyScores = "scores";
inline constexpr const char* kKeyBlockRatio = "blockRatio";
inline constexpr const char* kKeyMapData = "mapData";
inline constexpr const char* kKeyMissionIds = "m_id";
inline constexpr const char* kKeyMissionCounts = "m_ct";
inline constexpr const char* kKeyMissionMakes = "m_mk";
inline constexpr const char* kKeyCells = "m_dt";

// The numbers of one cell, by position.
enum class CellField : int {
    PieceCode = 0,
    PieceObstacleId = 1,
    PieceObstacleHp = 2,
    TileType = 3,
    Gravity = 4,
    Active = 5,
    BaseId = 6,
    BaseHp = 7,
    MidId = 8,
    MidHp = 9,
    PortalNum = 10,
    TileObstacleId = 11,
    TileObstacleHp = 12,
    TimeCount = 13,
};

// The writer always puts 14 numbers; the reader also takes 13 (no timer count).
inline constexpr int kCellSize = 14;
inline constexpr int kShortCellSize = 13;

struct LevelCell {
    // An active tile of type None falling down, with no piece and no layers.
    std::array<int, kCellSize> numbers{-1, -1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    int size = kCellSize;

    int operator[](CellField f) const { return numbers[static_cast<std::size_t>(f)]; }
    int& operator[](CellField f) { return numbers[static_cast<std::size_t>(f)]; }
    bool HasTimeCount() const { return size >= kCellSize; }
    bool operator==(const LevelCell&) const = default;
};

// One entry of "mapData".
struct LevelMap {
    std::vector<int> missionIds;     // "m_id", in mission order
    std::vector<int> missionCounts;  // "m_ct", what is still to collect
    std::vector<int> missionMakes;   // "m_mk", how many of the mission's pieces may still spawn
    // "m_dt": row 0 (the bottom row) first, each row from column 0.
    std::vector<std::vector<LevelCell>> rows;

    const LevelCell* At(int column, int row) const;
    bool operator==(const LevelMap&) const = default;
};

// A level as written. Each key the text may leave out is optional here, so the reader
// can keep the default the format gives for an absent key.
struct LevelData {
    std::optional<int> mapCount;
    std::optional<int> blockCount;
    std::optional<int> moveCount;
    std::optional<std::vector<int>> scores;
    std::optional<std::vector<int>> blockRatio;
    std::optional<std::vector<LevelMap>> maps;

    bool operator==(const LevelData&) const = default;
};

// What the reader's defaults make of absent keys.
inline constexpr int kDefaultMapCount = 1;
inline constexpr int kDefaultBlockCount = 0;
inline constexpr int kDefaultMoveCount = 100;

// Bounds that keep every level's arithmetic and every check's work small: the move
// limit (and what the move adjustment leaves of it), one colour's spawn weight (nine
// of them still sum within int), the missions of a map, the text and its nesting.
inline constexpr int kMaxMoveCount = 9999;
inline constexpr int kMaxSpawnWeight = 1000000;
inline constexpr int kMaxMissions = 64;
inline constexpr std::size_t kMaxLevelTextBytes = 1 << 20;
inline constexpr int kMaxLevelDepth = 16;          // a cell is at depth 6
inline constexpr std::size_t kMaxLevelMembers = 64;  // keys of one object, repeats included

// ---- piece codes (cell index 0)

inline constexpr int kCodeNoPiece = -1;
inline constexpr int kCodeLineH = 10;
inline constexpr int kCodeLineV = 20;
inline constexpr int kCodeBomb = 30;
inline constexpr int kCodeFly = 40;
inline constexpr int kCodeStar = 90;          // 90 + the rainbow's colour
inline constexpr int kCodeLastStar = 98;
inline constexpr int kCodeLastColour = 50;    // codes up to here (but the four above) are colours

struct PieceCode {
    BlockType kind = BlockType::None;
    // The colour index the piece is made with; below 0 no plain piece is made.
    int colour = kCodeNoPiece;
    bool operator==(const PieceCode&) const = default;
};

// The reader's table. A code above 50 that is not a rainbow is an escape piece when
// the first piece-catalogue entry with that id is an escape block.
PieceCode ReadPieceCode(int code, const std::vector<specials::BlockObstacle>& pieceCatalogue);
// The writer's table. Lines, bombs and butterflies lose their colour; a rainbow keeps
// its star colour; every other kind is written as its colour index.
int WritePieceCode(BlockType kind, int blockIndex, int starIndex);

// ---- star thresholds

// Game mode: entry j of the stored "scores" (at most three) becomes threshold j, all
// derived from the third stored score E alone (0 unless there are exactly three):
// E - 250 per adjustment move, then 15 %, 50 % and 90 % of it, each product in single
// precision and cut toward zero, so 10000 gives 1500, 5000 and 9000. Thresholds with
// no stored entry keep `current`.
std::vector<int> GameStarThresholds(const std::vector<int>& stored, int moveAdjustment, std::vector<int> current);

// ---- text

// The level as JSON, keys in writer order, absent keys left out.
engine::Json ToJson(const LevelData& level);
// Compact JSON text (no spaces or line breaks), as the writer prints it.
std::string WriteLevel(const LevelData& level);

// One reason a level is refused: the level, the map and the cell it is found in (-1
// where it concerns the whole level or map), the rule's short name and what is wrong.
struct LevelProblem {
    std::string level;
    int map = -1;
    int column = -1;
    int row = -1;
    std::string rule;
    std::string detail;

    // "Maps/0012, map 1, cell (3, 4): <detail> [rule]"
    std::string Message() const;
};

// Every problem's message, one line each, the first kMaxDescribedProblems of them and
// then "... and N more [rules of those N]".
inline constexpr std::size_t kMaxDescribedProblems = 20;
std::string Describe(const std::vector<LevelProblem>& problems);

// Text taken from a level file for a message: in quotes, with quotes, backslashes and
// control characters escaped (so a message stays on one line) and cut to 40
// characters with the full length given.
std::string QuoteFromFile(std::string_view text);

// The bounds a level text is parsed within (kMaxLevelTextBytes, kMaxLevelDepth,
// kMaxLevelMembers).
engine::JsonLimits LevelJsonLimits();

// The typed form of a parsed level, and why the text has not the level's shape: the
// root not an object, a key of the wrong type, a map, row or cell that
// is not an array, a cell that is not 13 or 14 numbers, a number out of range. Numbers
// are cut toward zero, as the reader takes them. `level` names the level in messages.
// A key the format does not know (an older or newer editor's) is skipped with a
// warning naming it; it never changes the board.
struct DecodedLevel {
    LevelData level;
    std::vector<LevelProblem> problems;
    std::vector<LevelProblem> warnings;
};
DecodedLevel DecodeLevel(const engine::Json& json, std::string_view level);

// The mission icons' rule of the format: ids up to 10 are colours, 100 and up obstacles.
inline constexpr int kLastColourMissionId = 10;
inline constexpr int kFirstObstacleId = 100;

}  // namespace board
