/*
 * Judges a level against the board it is meant for and gathers every problem it finds instead of
 * stopping at the first. Text goes through a blank test, the plain reader and then JSON decoding;
 * whichever form fits ends in one Checker, which looks at the level-wide values first and then at
 * each map. Within a map the cell pass fills a grid of facts that the later portal, gravity, move
 * and mission rules read, so it has to run before them. The context supplies board size,
 * catalogues, goal ids and purpose, and the Play purpose adds rules that a level still being
 * edited may break. A level is handed out only when the problem list is empty.
 */
#include "board/LevelFileCheck.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "board/ObstacleCatalogue.h"
#include "board/LevelTextReader.h"
#include "board/PosChecker.h"
#include "engine/Log.h"

namespace board {

using specials::BlockObstacle;

// ------------------------------------------------------------------ catalogue view

CatalogueView CatalogueView::Of(const ObstacleCatalogues& c) { return {&c.baseTile, &c.tile, &c.midTile, &c.block}; }

namespace {

// Takes the first entry that matches both numbers, so the same id with other hit points is no
// match. A null list counts as an empty one. The result points into the catalogue's own vector and
// holds only while that vector is left unchanged.
template <class T>
const T* FindEntry(const std::vector<T>* list, int id, int hp) {
    if (!list) return nullptr;
    for (const T& e : *list)
        if (e.m_obstacleId == id && e.m_obstacleHp == hp) return &e;
    return nullptr;
}

// Ignores hit points: one entry of the id that satisfies pick is enough. Since pick is a plain
// function pointer, only lambdas without captures can be passed, and T has to be spelled out
// because it can't be deduced from a lambda.
template <class T>
bool AnyEntry(const std::vector<T>* list, int id, bool (*pick)(const T&)) {
    if (!list) return false;
    return std::any_of(list->begin(), list->end(), [&](const T& e) { return e.m_obstacleId == id && pick(e); });
}

}  // namespace

const TileObstacle* CatalogueView::BaseEntry(int id, int hp) const { return FindEntry(baseTile, id, hp); }
const TileObstacle* CatalogueView::TileEntry(int id, int hp) const { return FindEntry(tile, id, hp); }
const MidTileObstacle* CatalogueView::MidEntry(int id, int hp) const { return FindEntry(midTile, id, hp); }
const BlockObstacle* CatalogueView::PieceEntry(int id, int hp) const { return FindEntry(block, id, hp); }

// For callers that hold a piece code, which gives an id but no hit points. With several entries of
// one id, the first in catalogue order speaks for all of them.
const BlockObstacle* CatalogueView::FirstPieceEntry(int id) const {
    if (!block) return nullptr;
    for (const BlockObstacle& e : *block)
        if (e.m_obstacleId == id) return &e;
    return nullptr;
}

// ------------------------------------------------------------------ the checks

namespace {

std::string Pair(int id, int hp) { return "(" + std::to_string(id) + ", " + std::to_string(hp) + ")"; }
std::string At(int column, int row) { return "(" + std::to_string(column) + ", " + std::to_string(row) + ")"; }

// Escape pieces are left out on purpose of the rules below: they stand for an obstacle id and are
// handled apart from these five kinds.
bool IsSpecial(BlockType kind) {
    return kind == BlockType::LineH || kind == BlockType::LineV || kind == BlockType::Bomb ||
           kind == BlockType::Fly || kind == BlockType::Star;
}

const char* KindName(BlockType kind) {
    switch (kind) {
        case BlockType::LineH: return "horizontal line";
        case BlockType::LineV: return "vertical line";
        case BlockType::Bomb: return "bomb";
        case BlockType::Fly: return "butterfly";
        case BlockType::Star: return "rainbow";
        default: return "piece";
    }
}

// What one cell comes to once read, as far as the map-wide rules need it.
struct CellFacts {
    // For an escape piece the colour member holds the obstacle id, not a colour; PresentOnMap
    // relies on that.
    PieceCode piece;
    // Null both when the cell has no layer and when its id and hit points match no entry, so a
    // rule that must tell these apart has to look at the raw id in the cell.
    const BlockObstacle* pieceLayer = nullptr;  // the known piece-layer entry
    const TileObstacle* tileLayer = nullptr;
    const TileObstacle* baseLayer = nullptr;
    const MidTileObstacle* midLayer = nullptr;
    bool active = true;
    // Set only from a known tile-layer entry that is fixed; an unknown pair is never treated as a
    // wall.
    bool wall = false;
    // True for a coloured or escape piece code or for a known piece layer. An unknown layer pair
    // leaves it false.
    bool hasPiece = false;
};

// Good for one Run: the problem list is moved out at the end. It keeps references to the level and
// the context, so both must outlive it.
class Checker {
public:
    // The larger of colour count and weight list sets the spawn colours: a count of 4 with 6
    // weights gives 6, a count of -1 with no weights gives 0. The initialiser reads m_colours, so
    // that member must stay declared before m_spawnColours.
    Checker(const LevelData& level, const LevelCheckContext& context)
        : L(level), C(context), m_play(context.purpose == LevelPurpose::Play),
          m_colours(level.blockCount.value_or(kDefaultBlockCount)),
          m_spawnColours(static_cast<int>(std::max<std::size_t>(
              static_cast<std::size_t>(std::max(m_colours, 0)), level.blockRatio ? level.blockRatio->size() : 0))) {}

    std::vector<LevelProblem> Run() {
        LevelRules();
        if (L.maps) {
            // Maps beyond the scene's map objects are not looked into. The count rules have
            // reported them already, since either the map count exceeds the scene or it differs
            // from the number of maps. The inner max turns a negative object count into no maps.
            const int maps = std::min<int>(static_cast<int>(L.maps->size()), std::max(C.mapObjects, 0));
            for (int i = 0; i < maps; ++i) MapRules(i, (*L.maps)[static_cast<std::size_t>(i)]);
        }
        // With a map count of 2 and one map described, map 1 is reported here. Described maps with
        // an empty mission list are left to Missions, so no map gets this problem twice.
        if (m_play) {
            // Maps the level counts but does not describe have no missions.
            const int counted = std::min(L.mapCount.value_or(kDefaultMapCount), C.mapObjects);
            const int described = L.maps ? static_cast<int>(L.maps->size()) : 0;
            for (int i = described; i < counted; ++i)
                Problem(i, -1, -1, "missions", "the map has no mission: it would be won at once");
        }
        return std::move(m_out);
    }

private:
    // A value of -1 means the problem belongs to no single map, column or row. The order is column
    // before row, as in the messages.
    void Problem(int map, int column, int row, const char* rule, std::string detail) {
        m_out.push_back({C.level, map, column, row, rule, std::move(detail)});
    }

    // ---- the level as a whole

    void LevelRules() {
        // A missing count is judged as the default the game would use, so leaving the key out is
        // no problem in itself.
        const int mapCount = L.mapCount.value_or(kDefaultMapCount);
        if (mapCount < 1 || mapCount > C.mapObjects)
            Problem(-1, -1, -1, "map-count",
                    "\"mapCount\" is " + std::to_string(mapCount) + "; the scene shows 1 to " +
                        std::to_string(C.mapObjects) + " maps");
        if (L.maps && static_cast<int>(L.maps->size()) != mapCount)
            Problem(-1, -1, -1, "map-count",
                    "\"mapData\" has " + std::to_string(L.maps->size()) + " maps but \"mapCount\" is " +
                        std::to_string(mapCount));

        // The range test holds for both purposes; a count of 0 passes while editing and fails only
        // for play.
        if (m_colours < 0 || m_colours > C.maxColours)
            Problem(-1, -1, -1, "colour-count",
                    "\"blockCount\" is " + std::to_string(m_colours) + "; a level uses up to " +
                        std::to_string(C.maxColours) + " colours");
        else if (m_play && m_colours < 1)
            Problem(-1, -1, -1, "colour-count", "the level has no colour (\"blockCount\" missing or 0)");

        // Weight i is the spawn weight of colour i; a list longer than the colour count
        // adds its further positions as spawn colours (as the editor writes after a
        // board-count change), each of which needs a piece look.
        std::vector<long long> weights(static_cast<std::size_t>(std::clamp(m_colours, 0, C.maxColours)), 100);
        // Colours without a stored weight keep 100. With 4 colours and the ratio 50, 0 the weights
        // become 50, 0, 100, 100; with 2 colours and three weights the list grows to three.
        if (L.blockRatio) {
            const std::vector<int>& ratio = *L.blockRatio;
            if (static_cast<int>(ratio.size()) > C.maxColours)
                Problem(-1, -1, -1, "weight",
                        "\"blockRatio\" has " + std::to_string(ratio.size()) + " weights; there are " +
                            std::to_string(C.maxColours) + " piece colours");
            // Stops at the last colour that has a piece look, as the surplus was reported as a
            // whole just above.
            for (std::size_t i = 0; i < ratio.size() && static_cast<int>(i) < C.maxColours; ++i) {
                const int w = ratio[i];
                if (w < 0 || w > kMaxSpawnWeight)
                    Problem(-1, -1, -1, "weight",
                            "the weight of colour " + std::to_string(i) + " is " + std::to_string(w) +
                                "; a weight is 0 to " + std::to_string(kMaxSpawnWeight));
                // Grows by one place at a time, because i can be at most equal to the current
                // size; the 100 is overwritten at once.
                if (i >= weights.size()) weights.resize(i + 1, 100);
                weights[i] = w;
            }
        }
        // Negative weights count as 0 so they can't cancel positive ones: -5 and 5 give 5, not 0.
        // The sum is kept in a wider type so that large bad weights don't overflow it.
        long long total = 0;
        for (long long w : weights) total += std::max(w, 0LL);
        if (m_play && m_colours >= 1 && total == 0)
            Problem(-1, -1, -1, "weight", "every colour has weight 0: no colour would ever be drawn");

        // The stored number is tested for both purposes; the number left after the adjustment is
        // tested only for play and only if the stored one was in range, which gives one problem
        // per level.
        const int stored = L.moveCount.value_or(kDefaultMoveCount);
        if (stored < 0 || stored > kMaxMoveCount)
            Problem(-1, -1, -1, "moves",
                    "\"moveCount\" is " + std::to_string(stored) + "; a level has 0 to " +
                        std::to_string(kMaxMoveCount) + " moves");
        else if (m_play) {
            // A stored 23 with an adjustment of 3 leaves 20. A negative adjustment adds moves,
            // hence the second test of the upper bound, and the wider type keeps the subtraction
            // from overflowing.
            const long long moves = static_cast<long long>(stored) - C.moveAdjustment;
            if (moves < 1 || moves > kMaxMoveCount)
                Problem(-1, -1, -1, "moves",
                        "the level leaves " + std::to_string(moves) + " moves once its adjustment of " +
                            std::to_string(C.moveAdjustment) + " is taken off \"moveCount\"");
        }
        ScoreRules();
    }

    void ScoreRules() {
        // Leaving the scores out is allowed for both purposes.
        if (!L.scores) return;
        const std::vector<int>& s = *L.scores;
        // While editing, fewer than three scores and scores in the wrong order are accepted; only
        // surplus entries are a problem.
        if (!m_play) {
            if (s.size() > 3)
                Problem(-1, -1, -1, "scores", "\"scores\" has " + std::to_string(s.size()) + " entries; a level has 3");
            return;
        }
        // The return below also guards the indexing of the three entries that follows.
        if (s.size() != 3) {
            Problem(-1, -1, -1, "scores",
                    "\"scores\" has " + std::to_string(s.size()) + " entries; a level has exactly 3 star thresholds");
            return;
        }
        // Each step must be strict: 1, 2, 3 passes, while 0, 100, 200 and 100, 100, 200 both fail.
        if (!(s[0] >= 1 && s[0] < s[1] && s[1] < s[2]))
            Problem(-1, -1, -1, "scores",
                    "the star thresholds " + std::to_string(s[0]) + ", " + std::to_string(s[1]) + ", " +
                        std::to_string(s[2]) + " do not rise from above 0");
        // Stored thresholds can rise correctly and still give a first star below 1 once the move
        // adjustment is worked in, so the derived value is tested as well.
        const std::vector<int> derived = GameStarThresholds(s, C.moveAdjustment, {300, 3000, 9000});
        if (derived[0] < 1)
            Problem(-1, -1, -1, "scores",
                    "with the move adjustment of " + std::to_string(C.moveAdjustment) +
                        " the first star threshold would be " + std::to_string(derived[0]));
    }

    // ---- one map

    void MapRules(int m, const LevelMap& map) {
        // An oversized mission list turns off only the mission rules at the end; the grid is still
        // checked in full.
        bool missionsFit = true;
        // The pairs hold pointers to the map's lists, so nothing is copied.
        for (const auto& [key, list] : {std::pair{kKeyMissionIds, &map.missionIds}, std::pair{kKeyMissionCounts, &map.missionCounts},
                                        std::pair{kKeyMissionMakes, &map.missionMakes}})
            if (list->size() > static_cast<std::size_t>(kMaxMissions)) {
                missionsFit = false;
                Problem(m, -1, -1, "missions",
                        std::string("\"") + key + "\" has " + std::to_string(list->size()) + " entries; a map has up to " +
                            std::to_string(kMaxMissions) + " missions");
            }
        // Every row of a wrong width gets its own problem, even when the number of rows is wrong
        // too, so one pass shows all size faults of the map.
        bool sized = static_cast<int>(map.rows.size()) == C.rows;
        if (!sized)
            Problem(m, -1, -1, "board-size",
                    "the map has " + std::to_string(map.rows.size()) + " rows; the board has " + std::to_string(C.rows));
        for (std::size_t v = 0; v < map.rows.size(); ++v)
            if (static_cast<int>(map.rows[v].size()) != C.columns) {
                sized = false;
                Problem(m, -1, static_cast<int>(v), "board-size",
                        "the row has " + std::to_string(map.rows[v].size()) + " cells; the board has " +
                            std::to_string(C.columns) + " columns");
            }
        if (!sized) return;  // the map-wide rules need the whole grid

        // Replaces the facts of the map before, so nothing carries over from one map to the next.
        m_facts.assign(static_cast<std::size_t>(C.rows), std::vector<CellFacts>(static_cast<std::size_t>(C.columns)));
        // The whole grid has to be done before the play rules start, because they look at the
        // facts of neighbouring cells ahead of the scan as well as behind it.
        for (int v = 0; v < C.rows; ++v)
            for (int h = 0; h < C.columns; ++h) CellRules(m, h, v, *map.At(h, v));
        BaseGroups(m, map);
        BigBlocks(m, map);
        // Size, cell and group rules hold for both purposes; from here on the rules are about
        // whether the map can be played.
        if (!m_play) return;
        Portals(m, map);
        HoleGravity(m, map);
        GravityLoops(m, map);
        MoveCanForm(m);
        if (missionsFit) Missions(m, map);
    }

    // Stored row first although the arguments come column first. There is no bounds test, so a
    // computed neighbour has to pass Inside before it is looked up.
    CellFacts& Facts(int h, int v) { return m_facts[static_cast<std::size_t>(v)][static_cast<std::size_t>(h)]; }
    bool Inside(int h, int v) const { return h >= 0 && v >= 0 && h < C.columns && v < C.rows; }

    // Works in three stages: the layers are looked up, PieceRules settles the piece, and only then
    // are the combinations judged that a hole, a wall or a middle layer forbids. The combinations
    // read facts that the first two stages set.
    void CellRules(int m, int h, int v, const LevelCell& c) {
        CellFacts& f = Facts(h, v);
        auto problem = [&](const char* rule, std::string detail) { Problem(m, h, v, rule, std::move(detail)); };

        const int type = c[CellField::TileType];
        if (type == static_cast<int>(TileType::Nothing))
            problem("tile-type", "tile type 3 is the editor's hole tool; a hole is written with active 0");
        else if (type < 0 || type > static_cast<int>(TileType::Nothing))
            problem("tile-type", "tile type " + std::to_string(type) + " names no tile type");
        // Nothing is the highest value and passes here; whether it strands pieces depends on the
        // tile and is judged for play only.
        const int gravity = c[CellField::Gravity];
        if (gravity < 0 || gravity > static_cast<int>(GravityType::Nothing))
            problem("gravity", "gravity " + std::to_string(gravity) + " names no gravity");
        f.active = c[CellField::Active] != 0;

        const int tileId = c[CellField::TileObstacleId], tileHp = c[CellField::TileObstacleHp];
        // The lookup result is stored inside the condition. An unknown pair leaves the pointer
        // null, so later rules about the entry skip it and the cell isn't blamed twice for one
        // mistake. Ids below 1 mean there is no layer.
        if (tileId >= 1 && !(f.tileLayer = C.catalogues.TileEntry(tileId, tileHp)))
            problem("tile-pair", "no tile-layer obstacle has id and hit points " + Pair(tileId, tileHp));
        f.wall = f.tileLayer && f.tileLayer->m_isFixed;
        const int baseId = c[CellField::BaseId], baseHp = c[CellField::BaseHp];
        if (baseId >= 1 && !(f.baseLayer = C.catalogues.BaseEntry(baseId, baseHp)))
            problem("base-pair", "no base obstacle has id and hit points " + Pair(baseId, baseHp));
        const int midId = c[CellField::MidId], midHp = c[CellField::MidHp];
        if (midId >= 1 && !(f.midLayer = C.catalogues.MidEntry(midId, midHp)))
            problem("mid-pair", "no middle-layer obstacle has id and hit points " + Pair(midId, midHp));

        // Must come before the hole and wall tests, which read the hasPiece it sets.
        PieceRules(m, h, v, c, f);

        if (!f.active) {
            // The raw id is tested beside hasPiece because an unknown layer pair leaves hasPiece
            // false, yet still puts something in the hole.
            if (f.hasPiece || c[CellField::PieceObstacleId] >= 1) problem("hole", "a hole carries no piece");
            if (tileId >= 1 || baseId >= 1 || midId >= 1)
                problem("hole", "a hole carries no layer (placing one makes the tile active again)");
            // Types outside the range are skipped here, having been reported above as naming no
            // tile type.
            if (type != static_cast<int>(TileType::None) && type >= 0 && type < static_cast<int>(TileType::Nothing))
                problem("hole", "a hole is of tile type None, not " + std::to_string(type));
        }
        // A fixed tile layer in a hole is reported by the hole rules alone, not again as a wall.
        if (f.wall && f.active) {
            if (f.hasPiece) problem("wall", "a wall carries no piece");
            if (baseId >= 1 || midId >= 1) problem("wall", "a wall stands alone: no base or middle layer under it");
            if (type != static_cast<int>(TileType::None) && type >= 0 && type < static_cast<int>(TileType::Nothing))
                problem("wall", "a wall is of tile type None (placing it makes it so), not " + std::to_string(type));
        }
        // The first two tests demand a tile type, the portal tests only forbid one: a portal
        // entrance may stand on a Start tile and an exit on an End tile, but not the other way
        // round.
        if (const MidTileObstacle* mid = f.midLayer) {
            if (mid->m_isGoal && type != static_cast<int>(TileType::End))
                problem("mid-tile-type", "the goal " + mid->m_name + " needs an End tile; the tile would refuse it");
            if ((mid->m_isEscapeStart || mid->m_isCollectStart) && type != static_cast<int>(TileType::Start))
                problem("mid-tile-type", "the " + mid->m_name + " needs a Start tile; the tile would refuse it");
            // The tile turns a portal's End or Start tile into type None.
            if (mid->m_isPortalStart && type == static_cast<int>(TileType::End))
                problem("mid-tile-type", "the " + mid->m_name + " on an End tile would make it a tile of type None");
            if (mid->m_isPortalEnd && type == static_cast<int>(TileType::Start))
                problem("mid-tile-type", "the " + mid->m_name + " on a Start tile would make it a tile of type None");
        }
        // A hole of gravity Nothing is fine unless a piece falls into it (HoleGravity).
        if (m_play && !f.wall && f.active && gravity == static_cast<int>(GravityType::Nothing))
            problem("gravity-nothing", "pieces pass through this tile, but gravity Nothing gives them no way on");
    }

    // Every colour needs a piece look; a level to play draws only its own colours (the
    // count, or the spawn weights when they name more), so it holds no other. The
    // editor keeps pieces as they are when the colour count drops, so a level being
    // edited may.
    void ColourRule(int m, int h, int v, int colour, const std::string& what) {
        // With 6 piece looks and 4 spawn colours, colour 5 is a problem only for play and colour 6
        // for both purposes. There is no test for negative colours, so callers pass only colours
        // they have found to exist.
        if (colour >= C.maxColours)
            Problem(m, h, v, "colour",
                    what + std::to_string(colour) + " has no piece look (colours 0 to " +
                        std::to_string(C.maxColours - 1) + ")");
        else if (m_play && colour >= m_spawnColours)
            Problem(m, h, v, "colour",
                    what + std::to_string(colour) + " is beyond the level's " + std::to_string(m_spawnColours) +
                        " colours");
    }

    // Reads the piece code first and the piece layer second, since some layer rules depend on the
    // kind the code gave. A cell with no layer, or an unknown one, leaves early after hasPiece is
    // settled as far as it can be.
    void PieceRules(int m, int h, int v, const LevelCell& c, CellFacts& f) {
        auto problem = [&](const char* rule, std::string detail) { Problem(m, h, v, rule, std::move(detail)); };
        // Stands in for a missing block catalogue, so that ReadPieceCode has a list to refer to.
        static const std::vector<BlockObstacle> kNone;
        const int code = c[CellField::PieceCode];
        f.piece = ReadPieceCode(code, C.catalogues.block ? *C.catalogues.block : kNone);
        // Star codes are set apart first; otherwise one above the plain colours would fall into
        // the branch that expects an obstacle id.
        const bool star = code >= kCodeStar && code <= kCodeLastStar;
        if (code < kCodeNoPiece) {
            problem("piece-code", "piece code " + std::to_string(code) + " is below -1");
        } else if (code > kCodeLastColour && !star) {
            // The code alone can't choose between entries with different hit points, so the first
            // entry of the id decides whether this is a multi-cell block.
            const BlockObstacle* first = C.catalogues.FirstPieceEntry(code);
            if (f.piece.kind != BlockType::Escape)
                problem("piece-code", "piece code " + std::to_string(code) + " names no escape piece of the catalogue");
            else if (first && first->m_isBigBlock)
                problem("piece-code", "piece code " + std::to_string(code) +
                                          " names a multi-cell block, which is placed as a piece layer");
        } else if ((star || f.piece.kind == BlockType::None) && code >= 0) {
            // Only plain and rainbow pieces have their colour tested here. The other special kinds
            // get no colour test, and code -1 means there is no piece to test.
            ColourRule(m, h, v, f.piece.colour, star ? "rainbow colour " : "colour ");
        }

        const int id = c[CellField::PieceObstacleId], hp = c[CellField::PieceObstacleHp];
        if (id < 1) {
            // Without a layer, the code alone decides: a cell whose code gives no colour has no
            // piece yet.
            f.hasPiece = f.piece.colour >= 0;
            return;
        }
        f.pieceLayer = C.catalogues.PieceEntry(id, hp);
        if (!f.pieceLayer) {
            problem("piece-pair", "no piece obstacle has id and hit points " + Pair(id, hp));
            return;
        }
        const BlockObstacle& e = *f.pieceLayer;
        f.hasPiece = true;
        // A layer with a block index fixes its own colour, which must obey the same limits as a
        // coloured piece. A negative index means the layer names no colour.
        if (e.m_blockIndex >= 0) ColourRule(m, h, v, e.m_blockIndex, "the " + e.m_name + " is of colour ");
        if (e.m_isEscapeBlock && !e.m_isBigBlock)
            problem("piece-layer", "the escape piece " + std::to_string(id) + " is written by its piece code, not as a layer");
        if (f.piece.kind == BlockType::Escape) problem("piece-layer", "an escape piece carries no layer");
        // A special piece survives only under a layer drawn over it. A layer that takes the place
        // of the body, as a multi-cell block does, would leave no trace of the kind.
        if (IsSpecial(f.piece.kind) && (!e.m_isOverImage || e.m_isBigBlock))
            problem("piece-layer", std::string("a ") + KindName(f.piece.kind) + " under " + e.m_name +
                                       ", which replaces the piece's body, would lose its kind");
        // The field is read only after the cell confirms it has one. A count of 0 is accepted;
        // only negative counts are reported.
        if (c.HasTimeCount() && e.m_isTimer && c[CellField::TimeCount] < 0)
            problem("time-count", "the time bomb's count is " + std::to_string(c[CellField::TimeCount]));
    }

    // A multi-cell group is built whole from its first cell in scan order; every other
    // cell of its footprint must say the same, lie on the board and be in no other group.
    template <class Entry, class Footprint, class Lookup>
    void MultiCellGroups(int m, const LevelMap& map, const char* rule, CellField idField, CellField hpField, Lookup lookup,
                Footprint footprint) {
        // Holds the group number that claimed each cell, or -1 for a free one. A two-by-two group
        // anchored at (3, 4) claims (3, 4), (4, 4), (3, 5) and (4, 5), so the scan doesn't take
        // the last three for anchors of their own.
        std::vector<std::vector<int>> claimed(static_cast<std::size_t>(C.rows),
                                              std::vector<int>(static_cast<std::size_t>(C.columns), -1));
        // Returns a reference, so the same helper reads a claim and sets it.
        auto owner = [&](int h, int v) -> int& {
            return claimed[static_cast<std::size_t>(v)][static_cast<std::size_t>(h)];
        };
        int group = 0;
        for (int v = 0; v < C.rows; ++v) {
            for (int h = 0; h < C.columns; ++h) {
                const LevelCell& c = *map.At(h, v);
                const int id = c[idField], hp = c[hpField];
                if (id < 1 || owner(h, v) >= 0) continue;
                const Entry* e = lookup(id, hp);
                // Unknown pairs were reported by the cell pass and have no footprint to follow.
                if (!e) continue;
                const std::vector<Vec2>* cells = footprint(*e);
                // A null footprint marks an entry that fills just its own cell, so there is
                // nothing to compare.
                if (!cells) continue;
                for (Vec2 offset : *cells) {
                    const int x = h + static_cast<int>(offset.x), y = v + static_cast<int>(offset.y);
                    if (!Inside(x, y)) {
                        Problem(m, h, v, rule, "the " + e->m_name + " anchored here leaves the board at " + At(x, y));
                        // One problem is enough for a group that sticks out; the cells visited
                        // before this one stay claimed.
                        break;
                    }
                    const LevelCell& q = *map.At(x, y);
                    // Overlap is tested before the contents, because a cell that belongs to
                    // another group would nearly always differ as well and would be reported
                    // twice.
                    if (owner(x, y) >= 0) {
                        Problem(m, x, y, rule, "the " + e->m_name + " anchored at " + At(h, v) +
                                                   " overlaps another group here (placing it would remove both)");
                    } else if (q[idField] != id || q[hpField] != hp) {
                        Problem(m, x, y, rule, "the cell belongs to the " + e->m_name + " anchored at " + At(h, v) +
                                                   " but carries " + Pair(q[idField], q[hpField]) + ", not " + Pair(id, hp));
                    }
                    // The cell is claimed even when it carried the wrong values, so that it isn't
                    // examined later as the start of a further group.
                    owner(x, y) = group;
                }
                ++group;
            }
        }
    }

    // The entry type is named explicitly because the template can't work it out from the two
    // lambdas. An empty m_findPos means a base obstacle of one cell.
    void BaseGroups(int m, const LevelMap& map) {
        MultiCellGroups<TileObstacle>(
            m, map, "base-group", CellField::BaseId, CellField::BaseHp,
            [this](int id, int hp) { return C.catalogues.BaseEntry(id, hp); },
            [](const TileObstacle& e) { return e.m_findPos.empty() ? nullptr : &e.m_findPos; });
    }

    // Both the flag and a filled position list are required: an entry that has positions but isn't
    // marked as a big block is treated as one cell.
    void BigBlocks(int m, const LevelMap& map) {
        MultiCellGroups<BlockObstacle>(
            m, map, "big-block", CellField::PieceObstacleId, CellField::PieceObstacleHp,
            [this](int id, int hp) { return C.catalogues.PieceEntry(id, hp); },
            [](const BlockObstacle& e) { return e.m_isBigBlock && !e.m_blockPos.empty() ? &e.m_blockPos : nullptr; });
    }

    // ---- play rules of one map

    void Portals(int m, const LevelMap& map) {
        // Column and row remember the first portal seen with a number, which is where a pairing
        // problem is shown.
        struct Ends {
            int entrances = 0, exits = 0, column = 0, row = 0;
        };
        std::map<int, Ends> byNumber;
        for (int v = 0; v < C.rows; ++v) {
            for (int h = 0; h < C.columns; ++h) {
                const MidTileObstacle* mid = Facts(h, v).midLayer;
                if (!mid || !(mid->m_isPortalStart || mid->m_isPortalEnd)) continue;
                const int n = (*map.At(h, v))[CellField::PortalNum];
                // Unnumbered portals are reported one by one and kept out of the count, or all of
                // them would seem to share one number.
                if (n < 0) {
                    Problem(m, h, v, "portal-pair", "the portal has no number; give each entrance the number of its exit");
                    continue;
                }
                // Creates the counters at zero for a new number and otherwise finds the existing
                // ones; fresh is true only the first time, so later portals don't move the
                // reported place.
                auto [it, fresh] = byNumber.try_emplace(n);
                if (fresh) it->second.column = h, it->second.row = v;
                (mid->m_isPortalStart ? it->second.entrances : it->second.exits)++;
            }
        }
        // Exactly one of each is needed: a lone entrance fails, and so do two entrances with two
        // exits. The map is ordered, so problems come out by rising number.
        for (const auto& [n, ends] : byNumber)
            if (ends.entrances != 1 || ends.exits != 1)
                Problem(m, ends.column, ends.row, "portal-pair",
                        "portal number " + std::to_string(n) + " has " + std::to_string(ends.entrances) +
                            " entrances and " + std::to_string(ends.exits) + " exits; it needs one of each");
    }

    // Pieces go on from a tile by its gravity's straight step until an End tile, a wall
    // or the board's edge; a walk that comes back to where it was never ends.
    // Where a piece on (h, v) goes by its tile's gravity: nowhere from a wall, an End
    // tile or a tile of gravity Nothing, nor into a wall or off the board.
    std::optional<std::pair<int, int>> Next(const LevelMap& map, int h, int v) {
        // An inactive cell isn't a stopping point here: a hole is left by its own gravity like any
        // tile, which is what lets HoleGravity and GravityLoops follow pieces across holes.
        const LevelCell& c = *map.At(h, v);
        const int g = c[CellField::Gravity];
        if (Facts(h, v).wall || c[CellField::TileType] == static_cast<int>(TileType::End)) return std::nullopt;
        // Also keeps out-of-range gravity, already reported by the cell pass, from being used as
        // an index into the step table.
        if (g < 0 || g >= static_cast<int>(GravityType::Nothing)) return std::nullopt;
        const Vec2 step = PosChecker::s_gravityCheck[static_cast<std::size_t>(g)][0];
        const int x = h + static_cast<int>(step.x), y = v + static_cast<int>(step.y);
        if (!Inside(x, y) || Facts(x, y).wall) return std::nullopt;
        return std::pair{x, y};
    }

    // A falling piece crosses a hole by the hole's own gravity; with gravity Nothing it
    // would have no way on, so only a hole no piece falls into may have it.
    void HoleGravity(int m, const LevelMap& map) {
        for (int v = 0; v < C.rows; ++v)
            for (int h = 0; h < C.columns; ++h) {
                // Asks from the tile a piece leaves, so a hole that two tiles lead into is
                // reported once for each of them.
                const auto into = Next(map, h, v);
                if (!into) continue;
                const auto [x, y] = *into;
                // Active tiles with gravity Nothing were dealt with in the cell pass; only holes
                // are left for this rule.
                if (Facts(x, y).active || (*map.At(x, y))[CellField::Gravity] != static_cast<int>(GravityType::Nothing))
                    continue;
                Problem(m, x, y, "gravity-nothing",
                        "pieces fall into this hole from " + At(h, v) + ", but gravity Nothing gives them no way on");
            }
    }

    // Follows each unseen cell along its gravity until the walk stops or meets a marked cell.
    // Every cell joins a walk at most once, so the work grows only with the size of the board.
    void GravityLoops(int m, const LevelMap& map) {
        auto next = [&](int h, int v) { return Next(map, h, v); };
        // 0 not seen, 1 on the walk being followed, 2 known to end.
        std::vector<std::vector<int>> state(static_cast<std::size_t>(C.rows),
                                            std::vector<int>(static_cast<std::size_t>(C.columns), 0));
        auto at = [&](int h, int v) -> int& { return state[static_cast<std::size_t>(v)][static_cast<std::size_t>(h)]; };
        for (int v = 0; v < C.rows; ++v) {
            for (int h = 0; h < C.columns; ++h) {
                if (at(h, v) != 0 || Facts(h, v).wall) continue;
                std::vector<std::pair<int, int>> walk;
                std::optional<std::pair<int, int>> cell = std::pair{h, v};
                // Ends in one of three ways: there is no next cell, the next cell is on this very
                // walk, or it belongs to an earlier walk that is already settled.
                while (cell && at(cell->first, cell->second) == 0) {
                    at(cell->first, cell->second) = 1;
                    walk.push_back(*cell);
                    cell = next(cell->first, cell->second);
                }
                // State 1 can only come from the present walk. If (0, 0) leads right and (1, 0)
                // leads left, the walk returns to (0, 0) while it is still 1, and the path reads
                // (0, 0) (1, 0).
                if (cell && at(cell->first, cell->second) == 1) {
                    std::string path;
                    // Cuts off the cells that merely lead into the circle, so the message names
                    // only the circle itself.
                    const auto from = std::find(walk.begin(), walk.end(), *cell);
                    for (auto it = from; it != walk.end(); ++it) path += (path.empty() ? "" : " ") + At(it->first, it->second);
                    Problem(m, cell->first, cell->second, "gravity-loop",
                            "gravity leads round in a circle: " + path + " and back");
                }
                // Done after the loop test, which needs the 1s. Loop cells become 2 as well, so
                // another walk that runs into the same circle doesn't report it again.
                for (const auto& p : walk) at(p.first, p.second) = 2;
            }
        }
    }

    // Whether the level start can ever find a move on the map: a special piece, or two
    // edge neighbours of which one takes a new colour at start and the other does too
    // or is a fixed piece that still joins groups of its colour.
    void MoveCanForm(int m) {
        // Recolourable can start a group, Joins can only complete one beside a recolourable piece,
        // and Special makes a move possible by itself.
        enum Role { Nothing, Recolourable, Joins, Special };
        auto role = [&](int h, int v) -> Role {
            const CellFacts& f = Facts(h, v);
            if (!f.active || f.wall) return Nothing;
            const BlockObstacle* e = f.pieceLayer;
            if (!e) {
                // A negative colour marks a cell that is filled at the start, so it counts like a
                // plain piece.
                if (f.piece.colour < 0 || f.piece.kind == BlockType::None) return Recolourable;  // filled, or plain
                return IsSpecial(f.piece.kind) ? Special : Nothing;
            }
            if (e->m_isBigBlock || e->m_obstacleId == specials::kRemovedAtStartId) return Nothing;
            // A layer leaves the piece's colour in play only if it is drawn over the piece and
            // brings no sprites of its own.
            const bool keepsColour = e->m_isOverImage && e->m_sprites.empty();
            // A special piece under a fixed overlay can't provide the move, so it doesn't end the
            // search.
            if (IsSpecial(f.piece.kind)) return e->m_isOverImage && !e->m_isFixed ? Special : Nothing;
            if (f.piece.kind != BlockType::None || !keepsColour) return Nothing;
            if (!e->m_isFixed) return Recolourable;
            return e->m_shouldBreakMatch ? Joins : Nothing;
        };
        for (int v = 0; v < C.rows; ++v) {
            for (int h = 0; h < C.columns; ++h) {
                // One hit settles the question, so the method returns without a problem as soon as
                // it finds one. Two Joins pieces side by side don't count, since neither takes a
                // new colour that could match the other.
                const Role r = role(h, v);
                if (r == Special) return;
                if (r != Recolourable) continue;
                // All the neighbours are tried, not just those ahead, because a Joins piece that
                // the scan has passed is never used as a starting point itself.
                for (Vec2 d : PosChecker::s_checkCross) {
                    const int x = h + static_cast<int>(d.x), y = v + static_cast<int>(d.y);
                    if (Inside(x, y) && (role(x, y) == Recolourable || role(x, y) == Joins)) return;
                }
            }
        }
        Problem(m, -1, -1, "no-group",
                "no two pieces that can be recoloured stand side by side and no special piece stands on the map: "
                "no group could ever form, and the level start would recolour for ever");
    }

    // An id qualifies if any entry in any of the four catalogues does, whatever its hit points.
    // Piece and tile layers need a mission count of at least 1 unless they are escape blocks or
    // reversible, while base and middle layers need no such count.
    bool CountsForMission(int id) const {
        const CatalogueView& k = C.catalogues;
        return AnyEntry<BlockObstacle>(k.block, id,
                                       [](const BlockObstacle& e) {
                                           return (e.m_isBreakable && e.m_missionCount >= 1) || e.m_isEscapeBlock;
                                       }) ||
               AnyEntry<TileObstacle>(k.tile, id,
                                      [](const TileObstacle& e) {
                                          return (e.m_isBreakable && e.m_missionCount >= 1) || e.m_isReverse;
                                      }) ||
               AnyEntry<TileObstacle>(k.baseTile, id,
                                      [](const TileObstacle& e) { return e.m_isBreakable || e.m_isFind || e.m_isReverse; }) ||
               AnyEntry<MidTileObstacle>(k.midTile, id, [](const MidTileObstacle& e) { return e.m_isBreakable; });
    }

    // Something on the map is the obstacle, or a start tile makes its pieces.
    bool PresentOnMap(int id, const LevelMap& map) {
        // Tests presence alone: how many there are isn't compared with the count the mission asks
        // for.
        for (int v = 0; v < C.rows; ++v) {
            for (int h = 0; h < C.columns; ++h) {
                const LevelCell& c = *map.At(h, v);
                const CellFacts& f = Facts(h, v);
                // Each layer must be a known entry before its id counts, so a cell with an unknown
                // pair doesn't satisfy a mission.
                if ((f.pieceLayer && f.pieceLayer->m_obstacleId == id) ||
                    (f.piece.kind == BlockType::Escape && f.piece.colour == id) ||
                    (f.tileLayer && c[CellField::TileObstacleId] == id) || (f.baseLayer && c[CellField::BaseId] == id) ||
                    (f.midLayer && c[CellField::MidId] == id))
                    return true;
                // A start tile can supply an obstacle that isn't on the map yet, so the wanted id
                // is looked up in the block catalogue for the kind that tile makes. Escape starts
                // leave out blocks marked as escaping anywhere and multi-cell ones.
                const MidTileObstacle* mid = f.midLayer;
                if (!mid) continue;
                auto makes = [&](bool (*pick)(const BlockObstacle&)) {
                    return AnyEntry<BlockObstacle>(C.catalogues.block, id, pick);
                };
                if (mid->m_isEscapeStart && makes([](const BlockObstacle& e) {
                        return e.m_isEscapeBlock && !e.m_isEscapeAnyWhere && !e.m_isBigBlock;
                    }))
                    return true;
                if (mid->m_isCollectStart && makes([](const BlockObstacle& e) { return e.m_isCollectBlock; })) return true;
                if (mid->m_isBubbleStart && makes([](const BlockObstacle& e) { return e.m_isBubble; })) return true;
            }
        }
        return false;
    }

    void Missions(int m, const LevelMap& map) {
        const std::size_t n = map.missionIds.size();
        std::set<int> seen;
        // Lists of unequal length are reported, but the loop still runs over the ids; that is why
        // each access to the other two lists tests its index first.
        if (map.missionCounts.size() != n || map.missionMakes.size() != n)
            Problem(m, -1, -1, "missions",
                    "\"m_id\" has " + std::to_string(n) + " entries, \"m_ct\" " +
                        std::to_string(map.missionCounts.size()) + " and \"m_mk\" " +
                        std::to_string(map.missionMakes.size()) + "; each mission has one of each");
        if (n == 0) Problem(m, -1, -1, "missions", "the map has no mission: it would be won at once");
        for (std::size_t j = 0; j < n; ++j) {
            const int id = map.missionIds[j];
            const std::string which = "mission " + std::to_string(j) + " (id " + std::to_string(id) + ")";
            if (j < map.missionCounts.size() && map.missionCounts[j] < 1)
                Problem(m, -1, -1, "missions",
                        which + " has count " + std::to_string(map.missionCounts[j]) + "; a mission needs at least 1");
            if (j < map.missionMakes.size() && map.missionMakes[j] < 0)
                Problem(m, -1, -1, "missions", which + " has a negative spawn count");
            // A repeated id is reported and still goes through the tests below, so it may give
            // further problems of its own.
            if (!seen.insert(id).second)
                Problem(m, -1, -1, "mission-id", which + " repeats an id; only its first entry would ever count");
            // An id is read as a colour first, then as one of the three goals, and only then as an
            // obstacle. The chain that follows reports at most one reason why the id can't work.
            const bool colour = id >= 0 && id < m_spawnColours;
            const bool goal = id == C.lineGoalId || id == C.bombGoalId || id == C.scoreGoalId;
            if (colour || goal) continue;
            if (id < kFirstObstacleId) {
                Problem(m, -1, -1, "mission-id",
                        which + " is no colour of the level's " + std::to_string(m_spawnColours) + " colours and no goal (" +
                            std::to_string(C.lineGoalId) + " line, " + std::to_string(C.bombGoalId) + " bomb, " +
                            std::to_string(C.scoreGoalId) + " score)");
            } else if (!CountsForMission(id)) {
                Problem(m, -1, -1, "mission-id", which + " names no obstacle that counts for a mission");
            } else if (!PresentOnMap(id, map)) {
                Problem(m, -1, -1, "mission-present", "nothing on the map counts for " + which);
            }
        }
    }

    const LevelData& L;
    const LevelCheckContext& C;
    const bool m_play;
    // The count as stored, possibly negative or too large; m_spawnColours is the form that is
    // limited from below.
    const int m_colours;
    const int m_spawnColours;  // colours new pieces may take
    // Indexed by row and then column, and valid only for the map being checked.
    std::vector<std::vector<CellFacts>> m_facts;
    std::vector<LevelProblem> m_out;
};

}  // namespace

// Each call builds its own Checker, so results don't depend on earlier calls. An empty list means
// the level meets the rules for the purpose in the context.
std::vector<LevelProblem> CheckLevel(const LevelData& level, const LevelCheckContext& context) {
    return Checker(level, context).Run();
}

namespace {

// The level is missing when the text couldn't be read, but present when it was read and broke a
// rule. Look at the problems before using it.
struct Reading {
    std::optional<LevelData> level;
    std::vector<LevelProblem> problems;
};

// The parser quotes the token it stopped at, which may be a whole line of the file.
std::string ParseError(const std::string& error) {
    // Line breaks become spaces to keep the message on one line. An error of 500 characters is cut
    // to its first 160, followed by a note giving 500 as the full length.
    constexpr std::size_t kShown = 160;
    std::string out;
    for (char c : error.substr(0, kShown)) out += (c == '\n' || c == '\r') ? ' ' : c;
    if (error.size() > kShown) out += "... (" + std::to_string(error.size()) + " characters)";
    return out;
}

// The one path from text to a checked level, shared by both public functions below so that they
// can't disagree about what is acceptable.
Reading ReadAndCheck(std::string_view text, const LevelCheckContext& context) {
    // Also true for text of length zero, so empty input gets this plain message instead of a
    // parser error.
    const bool blank = std::all_of(text.begin(), text.end(), [](char ch) {
        return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
    });
    if (blank) return {std::nullopt, {{context.level, -1, -1, -1, "level-text", "the level text is empty"}}};
    // The plain form is tried first; only text it doesn't recognise goes on to the JSON parser.
    if (std::optional<LevelData> plain = ReadPlainLevelText(text)) {
        // Kept as a step of its own: the check must read the level before it is moved into the
        // result, and inside the braces the move would come first.
        std::vector<LevelProblem> problems = CheckLevel(*plain, context);
        return {std::move(plain), std::move(problems)};
    }
    auto json = engine::ParseJson(text, LevelJsonLimits());
    if (!json)
        return {std::nullopt,
                {{context.level, -1, -1, -1, "level-text", "the level text does not parse: " + ParseError(json.error())}}};
    DecodedLevel decoded = DecodeLevel(json.value(), context.level);
    // Warnings are only logged and never join the problems, so they don't cause a level to be
    // refused.
    for (const LevelProblem& w : decoded.warnings) engine::Log::Warning(w.Message());
    // A level that failed to decode isn't run through the checks, which would judge incomplete
    // data.
    if (!decoded.problems.empty()) return {std::nullopt, std::move(decoded.problems)};
    std::vector<LevelProblem> problems = CheckLevel(decoded.level, context);
    return {std::move(decoded.level), std::move(problems)};
}

}  // namespace

std::vector<LevelProblem> CheckLevelText(std::string_view text, const LevelCheckContext& context) {
    return ReadAndCheck(text, context).problems;
}

engine::Result<LevelData> ReadLevel(std::string_view text, const LevelCheckContext& context) {
    Reading reading = ReadAndCheck(text, context);
    // A single problem of any kind refuses the level, and the failure text describes all of them.
    if (!reading.problems.empty()) return engine::Result<LevelData>::Fail(Describe(reading.problems));
    // The optional can be opened without a test because every path that leaves it empty also adds
    // a problem, and those have returned above.
    return std::move(*reading.level);
}

}  // namespace board
