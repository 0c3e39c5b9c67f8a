/*
 * Carries levels between a live PuzzleManager board and the typed level format, and checks that
 * what a board writes matches what it read. BuildLevelBoard has to come first where there is no
 * board yet, since its engine step allocates the maps. RoundTrip then passes a text through the
 * board's LoadData and SaveData, with the shared string s_saveMapData as the way in and out.
 * CompareRoundTrip takes two levels in typed form and lists where they differ. CaptureLevel reads
 * the tiles, pieces and mission rules of a board into LevelData, one cell at a time through
 * CaptureCell.
 */
#include "board/LevelFileBoard.h"

#include <algorithm>
#include <sstream>

#include "board/Block.h"
#include "board/BoardSetup.h"
#include "board/MissionSetting.h"
#include "board/ObstacleCatalogue.h"
#include "board/PuzzleManager.h"
#include "board/StageRecords.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace board {

// Sizes and counts are copied as they stand at the call, so a board that changes them later needs
// a new context.
LevelCheckContext LevelContextOf(const PuzzleManager& board, LevelPurpose purpose) {
    LevelCheckContext c;
    c.purpose = purpose;
    c.rows = board.m_boardSizeV;
    c.columns = board.m_boardSizeH;
    c.mapObjects = static_cast<int>(board.m_mapObjects.size());
    c.maxColours = kMaxColours;
    c.lineGoalId = board.m_levelLinks.m_obsLineId;
    c.bombGoalId = board.m_levelLinks.m_obsBombId;
    c.scoreGoalId = board.m_levelLinks.m_obsScoreId;
    // These are the addresses of the board's own lists and not copies, so the context must not be
    // used after the board is gone.
    c.catalogues = {&board.m_baseTileObstacles, &board.m_tileObstacles, &board.m_midTileObstacles,
                    &board.m_blockObstacles};
    return c;
}

// ------------------------------------------------------------------ capture

namespace {

// The id alone is not enough: an id can have several entries that differ in hit points, and a
// level has to name the exact pair.
bool InCatalogue(const std::vector<specials::BlockObstacle>& catalogue, int id, int hp) {
    return std::any_of(catalogue.begin(), catalogue.end(),
                       [id, hp](const specials::BlockObstacle& e) { return e.m_obstacleId == id && e.m_obstacleHp == hp; });
}

// The hit points a piece layer is written with: what the piece has left, so a worn
// crate comes back worn. The colour-keyed ids keep their entry's hit points, which
// name the colour rather than the hits left; and a count the catalogue has no entry
// for (an open box, a struck big block) keeps the entry's too, since the text must
// name an entry to be read back at all.
int WrittenLayerHp(const Block& piece, const std::vector<specials::BlockObstacle>& catalogue) {
    const specials::BlockObstacle& layer = piece.m_obstacle;
    // Asked before the catalogue is searched. For these ids the hits left could happen to match
    // another entry, and the layer would be written in that entry's colour.
    if (specials::TakesColourOffHp(layer.m_obstacleId)) return layer.m_obstacleHp;
    // Take an entry with 3 hit points on a piece that has 2 left: 2 is written if the catalogue
    // has this id with 2, otherwise 3.
    if (!InCatalogue(catalogue, layer.m_obstacleId, piece.m_obstacleHp)) return layer.m_obstacleHp;
    return piece.m_obstacleHp;
}

// Starts from the default cell and overwrites only what is there, so a null piece stays as code -1
// with no layer, and a null tile as an active tile of type 0.
LevelCell CaptureCell(const Tile* tile, const Block* piece, const std::vector<specials::BlockObstacle>& catalogue) {
    LevelCell c;
    if (piece) {
        c[CellField::PieceCode] = WritePieceCode(piece->m_blockType, piece->m_blockIndex, piece->m_starIndex);
        const specials::BlockObstacle& layer = piece->m_obstacle;
        // Without a layer the obstacle id keeps its default of -1 and the hit points stay 0, and
        // the piece code is written as it is, even if the colour was drawn by chance.
        if (layer.m_isInit) {
            // A colour the level left to chance is written as chance again: an editor
            // that saves a level unchanged gives back the file it opened.
            if (piece->m_isColourDrawn && piece->m_blockType == BlockType::None) c[CellField::PieceCode] = kCodeNoPiece;
            c[CellField::PieceObstacleId] = layer.m_obstacleId;
            c[CellField::PieceObstacleHp] = WrittenLayerHp(*piece, catalogue);
            // Other layers leave the timer count at 0.
            if (layer.m_isTimer) c[CellField::TimeCount] = layer.m_timeCount;
        }
    }
    // The piece has been written by now, so it is kept even where the tile is missing.
    if (!tile) return c;
    c[CellField::TileType] = static_cast<int>(tile->m_tileType);
    c[CellField::Gravity] = static_cast<int>(tile->m_gravityType);
    c[CellField::Active] = tile->m_isActive ? 1 : 0;
    // A base, middle or tile layer that is not set up keeps id 0 from the default cell, unlike the
    // piece's layer, whose empty id is -1.
    if (tile->m_baseObstacle.m_isInit) {
        c[CellField::BaseId] = tile->m_baseObstacle.m_obstacleId;
        c[CellField::BaseHp] = tile->m_baseObstacle.m_obstacleHp;
    }
    if (tile->m_midObstacle.m_isInit) {
        c[CellField::MidId] = tile->m_midObstacle.m_obstacleId;
        c[CellField::MidHp] = tile->m_midObstacle.m_obstacleHp;
        // The portal number is stored with the middle layer, so without that layer it stays 0.
        c[CellField::PortalNum] = tile->m_midObstacle.m_portalNum;
    }
    if (tile->m_obstacle.m_isInit) {
        c[CellField::TileObstacleId] = tile->m_obstacle.m_obstacleId;
        // A tile's layers carry their remaining hits themselves, so no catalogue lookup is made as
        // it is for pieces.
        c[CellField::TileObstacleHp] = tile->m_obstacle.m_obstacleHp;
    }
    return c;
}

template <class T>
T* CellOf(const std::vector<Grid<T>>& grids, std::size_t map, int h, int v) {
    // An index outside the grids gives null, so callers can ask for any position without testing
    // it first. The row v is looked up before the column h, and each row is measured by its own
    // length.
    if (map >= grids.size()) return nullptr;
    const Grid<T>& g = grids[map];
    if (v < 0 || static_cast<std::size_t>(v) >= g.size()) return nullptr;
    const auto& row = g[static_cast<std::size_t>(v)];
    return h >= 0 && static_cast<std::size_t>(h) < row.size() ? row[static_cast<std::size_t>(h)].Get() : nullptr;
}

// Stands in for entries that are missing when the quantity or make lists are shorter than the list
// of mission ids.
int EntryOr0(const std::vector<std::vector<int>>& lists, std::size_t map, std::size_t j) {
    if (map >= lists.size() || j >= lists[map].size()) return 0;
    return lists[map][j];
}

}  // namespace

LevelData CaptureLevel(const PuzzleManager& board, const MissionSetting& rules) {
    LevelData level;
    // The keys of the level are set here without exception, so a captured level never lacks one.
    // Against a file that left a key out, CompareRoundTrip reports a difference even if the value
    // equals the reader's default.
    level.mapCount = rules.m_mapCount;
    level.blockCount = rules.m_blockTypeCount;
    level.moveCount = rules.m_limitMoveCount;
    level.scores = rules.m_scores;
    level.blockRatio = rules.m_blockRatio;
    std::vector<LevelMap> maps;
    // The rules' map count drives the loop and not the number of grids. A count of 0 gives an
    // empty "mapData" and not a missing one.
    for (int i = 0; i < rules.m_mapCount; ++i) {
        const auto m = static_cast<std::size_t>(i);
        LevelMap map;
        // A map beyond the end of the mission lists still gets its cells, only with no missions.
        if (m < rules.m_missionIds.size()) {
            map.missionIds = rules.m_missionIds[m];
            for (std::size_t j = 0; j < map.missionIds.size(); ++j) {
                // Counts and makes are filled up with 0 to the length of the ids, so the three
                // lists of a map come out equally long.
                map.missionCounts.push_back(EntryOr0(rules.m_missionQuantities, m, j));
                map.missionMakes.push_back(EntryOr0(rules.m_missionMakeCounts, m, j));
            }
        }
        // Goes over the full board size from row 0, the bottom row, which is the order the format
        // stores rows in.
        for (int v = 0; v < board.m_boardSizeV; ++v) {
            std::vector<LevelCell> row;
            for (int h = 0; h < board.m_boardSizeH; ++h) {
                const Tile* tile = CellOf(board.m_mapTiles, m, h, v);
                // A missing tile is logged but its cell is still added with the default tile
                // values. Leaving it out would move the rest of the row one column to the left.
                if (!tile) engine::Log::Error("SaveData: map ", i, " has no tile at (", h, ", ", v, ")");
                row.push_back(CaptureCell(tile, CellOf(board.m_mapBlocks, m, h, v), board.m_blockObstacles));
            }
            map.rows.push_back(std::move(row));
        }
        maps.push_back(std::move(map));
    }
    level.maps = std::move(maps);
    return level;
}

// ------------------------------------------------------------------ headless board

engine::Result<PuzzleManager*> BuildLevelBoard(engine::Engine& engine) {
    // Loaded before anything is built, so a failure here returns without a board having been made.
    auto adjustments = LoadMoveAdjustments(engine.resources());
    if (!adjustments) return engine::Result<PuzzleManager*>::Fail(adjustments.error());
    auto built = BuildBoard(engine);
    if (!built) return built;
    PuzzleManager* board = built.value();
    // Put in place before the step below, so the list is already there when the board's start step
    // runs.
    board->m_levelLinks.m_moveModifiedList = std::move(adjustments).value();
    engine.Step();  // the start step allocates the maps
    return board;
}

namespace {
// Used both to create the object and to find it again, so the two calls cannot drift apart.
constexpr const char* kEditorStandIn = "EditorStandIn";
}

void SetEditorStandIn(PuzzleManager& board, bool shown) {
    if (engine::Transform* old = board.gameObject()->transform().Find(kEditorStandIn))
        board.engine().DestroyImmediate(&old->gameObject());
    // Cleared before the early return, so hiding leaves an empty reference and not one to the
    // object just destroyed.
    board.m_canvasEditor = {};
    if (!shown) return;
    engine::GameObject* standIn = board.engine().CreateObject(kEditorStandIn, board.gameObject());
    // The reference follows the life of the new object. Its isActive simply answers true, as there
    // is no real canvas to ask.
    board.m_canvasEditor.life = standIn->Life();
    board.m_canvasEditor.isActive = [] { return true; };
}

// Puts back the shared text and the editor state on success and on failure alike. The board itself
// is not put back: it stays as LoadData left it.
engine::Result<std::string> RoundTrip(PuzzleManager& board, std::string_view text) {
    core::Static& st = *core::Static::Instance();
    // A copy and not a reference, because both the lines below and SaveData overwrite the string.
    const std::string kept = st.s_saveMapData;
    const bool wasEditor = board.m_canvasEditor.Shown();
    SetEditorStandIn(board, true);
    // LoadData takes no text of its own; the level reaches it through this string, so the string
    // must be set before the call.
    st.s_saveMapData = std::string(text);
    engine::Status read = board.LoadData();
    std::string written;
    if (read) {
        board.SaveData();
        // Taken before the old text is restored two lines on, which would overwrite the result.
        written = st.s_saveMapData;
    }
    st.s_saveMapData = kept;
    SetEditorStandIn(board, wasEditor);
    // Checked only after the restoring, so the error path leaves the shared state as it was found.
    if (!read) return engine::Result<std::string>::Fail(read.error());
    return written;
}

// ------------------------------------------------------------------ comparison

namespace {

// The names stand in the order of CellField, so a new or moved field has to be changed in both
// places. An index outside the cell gives the neutral word "number".
const char* FieldName(int k) {
    static constexpr const char* kNames[kCellSize] = {
        "piece code",        "piece obstacle id",   "piece obstacle hit points", "tile type",
        "gravity",           "active",              "base obstacle id",          "base obstacle hit points",
        "middle obstacle id", "middle obstacle hit points", "portal number",     "tile obstacle id",
        "tile obstacle hit points", "timer count"};
    return k >= 0 && k < kCellSize ? kNames[k] : "number";
}

// Written like the level text itself, for example [1,2,3], and [] for an empty list, so a message
// can be held against the file.
std::string List(const std::vector<int>& v) {
    std::string out = "[";
    for (std::size_t i = 0; i < v.size(); ++i) out += (i ? "," : "") + std::to_string(v[i]);
    return out + "]";
}

}  // namespace

// An empty result means the two levels agree in each key and cell. Differences are gathered and
// not cut off at the first, and each is reported under the rule "round-trip".
std::vector<LevelProblem> CompareRoundTrip(const LevelData& read, const LevelData& written, std::string_view level) {
    std::vector<LevelProblem> out;
    const std::string name(level);
    auto problem = [&](int map, int h, int v, std::string detail) {
        out.push_back({name, map, h, v, "round-trip", std::move(detail)});
    };
    // Compares the optionals and not just their values, so a key that is absent on one side counts
    // as a difference whatever the other side holds.
    auto single = [&](const char* key, const std::optional<int>& a, const std::optional<int>& b) {
        if (a != b)
            problem(-1, -1, -1, std::string("\"") + key + "\" is written as " + (b ? std::to_string(*b) : "nothing") +
                                    "; the file has " + (a ? std::to_string(*a) : "nothing"));
    };
    // Takes optionals so that it serves the level's own lists as well as a map's mission lists,
    // which are plain vectors and convert to optionals that are set.
    auto list = [&](int map, const char* key, const std::optional<std::vector<int>>& a,
                    const std::optional<std::vector<int>>& b) {
        if (a != b)
            problem(map, -1, -1, std::string("\"") + key + "\" is written as " + (b ? List(*b) : "nothing") +
                                     "; the file has " + (a ? List(*a) : "nothing"));
    };
    single(kKeyMapCount, read.mapCount, written.mapCount);
    single(kKeyBlockCount, read.blockCount, written.blockCount);
    single(kKeyMoveCount, read.moveCount, written.moveCount);
    list(-1, kKeyScores, read.scores, written.scores);
    list(-1, kKeyBlockRatio, read.blockRatio, written.blockRatio);
    // Stands in for absent maps, so the sizes and the loop below need no separate case for them.
    const std::vector<LevelMap> none;
    const auto& a = read.maps ? *read.maps : none;
    const auto& b = written.maps ? *written.maps : none;
    // The second test is for an absent "mapData" against an empty one, where both sizes are 0 and
    // the first test sees nothing.
    if (a.size() != b.size() || read.maps.has_value() != written.maps.has_value())
        problem(-1, -1, -1, "\"mapData\" is written with " + std::to_string(b.size()) + " maps; the file has " +
                                std::to_string(a.size()));
    // Only maps present on both sides are compared; the surplus has been reported as one problem
    // above.
    for (std::size_t m = 0; m < a.size() && m < b.size(); ++m) {
        const int map = static_cast<int>(m);
        list(map, kKeyMissionIds, a[m].missionIds, b[m].missionIds);
        list(map, kKeyMissionCounts, a[m].missionCounts, b[m].missionCounts);
        list(map, kKeyMissionMakes, a[m].missionMakes, b[m].missionMakes);
        if (a[m].rows.size() != b[m].rows.size()) {
            problem(map, -1, -1, "\"m_dt\" is written with " + std::to_string(b[m].rows.size()) + " rows; the file has " +
                                     std::to_string(a[m].rows.size()));
            // With different row counts the cells are not compared, so one problem stands for the
            // map's cells and not a long list of follow-ups. Rows of different length are treated
            // the same way below.
            continue;
        }
        for (std::size_t v = 0; v < a[m].rows.size(); ++v) {
            const auto& ra = a[m].rows[v];
            const auto& rb = b[m].rows[v];
            if (ra.size() != rb.size()) {
                problem(map, -1, static_cast<int>(v),
                        "the row is written with " + std::to_string(rb.size()) + " cells; the file has " +
                            std::to_string(ra.size()));
                continue;
            }
            for (std::size_t h = 0; h < ra.size(); ++h) {
                const LevelCell& ca = ra[h];
                const LevelCell& cb = rb[h];
                const int x = static_cast<int>(h), y = static_cast<int>(v);
                if (ca.size != cb.size)
                    problem(map, x, y, "the cell is written with " + std::to_string(cb.size) + " numbers; the file has " +
                                           std::to_string(ca.size));
                // Runs over the full 14 numbers even for a short cell. Its missing timer count was
                // decoded as 0, so 13 numbers against 14 with a timer of 0 give the one problem
                // about the size and no second one.
                for (int k = 0; k < kCellSize; ++k) {
                    const int va = ca.numbers[static_cast<std::size_t>(k)];
                    const int vb = cb.numbers[static_cast<std::size_t>(k)];
                    if (va == vb) continue;
                    problem(map, x, y, std::string(FieldName(k)) + " is written as " + std::to_string(vb) +
                                           "; the file has " + std::to_string(va));
                }
            }
        }
    }
    return out;
}

// ------------------------------------------------------------------ summary

std::string LevelSummary(const MissionSetting& rules, std::string_view level) {
    // Builds one line such as "Maps/0012: maps 1, colours 5, moves 30, thresholds 1500/5000/9000,
    // missions map 0 [1x20 101x5]", where 1x20 is mission id 1 with a quantity of 20.
    std::ostringstream out;
    out << level << ": maps " << rules.m_mapCount << ", colours " << rules.m_blockTypeCount << ", moves "
        << rules.m_limitMoveCount << ", thresholds ";
    for (std::size_t j = 0; j < rules.m_scores.size(); ++j) out << (j ? "/" : "") << rules.m_scores[j];
    out << ", missions";
    // Stops at the shorter of the map count and the mission lists, so a map without a list is left
    // out of the line.
    for (int m = 0; m < rules.m_mapCount && static_cast<std::size_t>(m) < rules.m_missionIds.size(); ++m) {
        const auto& ids = rules.m_missionIds[static_cast<std::size_t>(m)];
        out << " map " << m << " [";
        for (std::size_t j = 0; j < ids.size(); ++j)
            out << (j ? " " : "") << ids[j] << "x" << EntryOr0(rules.m_missionQuantities, static_cast<std::size_t>(m), j);
        out << "]";
    }
    return std::move(out).str();
}

}  // namespace board
