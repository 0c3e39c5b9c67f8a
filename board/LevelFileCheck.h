#pragma once
// The checks in front of the level reader. A level text that does not parse, or whose
// board, cells, colours, obstacles, gravity or missions the board cannot play as
// written, is refused with one message per problem naming the level, the map, the
// cell and the rule; the reader then builds nothing and changes nothing stored.
//
// Two purposes: a level to play (the game, the shipped levels, the validator tool)
// must also be winnable in principle; a level to edit need only be safe to build, so
// the editor can open a level that is still being made.
//
// The rules, by name:
//   format (both purposes)
//     level-text     the text is empty, does not parse, or is beyond the bounds of a
//                    level text (1 MiB, nesting 16 deep, 64 keys an object)
//     level-object, key-type, number, map-object, row, cell, cell-length
//                    the text has not the level's shape (LevelFile.h); an unknown key
//                    is only warned of (unknown-key) and skipped
//     map-count      "mapCount" outside 1 .. the scene's maps, or "mapData" entries
//                    that differ from it
//     board-size     rows or columns that differ from the board's
//     colour-count   "blockCount" above the most colours a level can use (nine, one
//                    per piece look)
//     weight         a spawn weight outside 0 .. 1000000, or more weights than piece
//                    colours (weights beyond the count add spawn colours)
//     moves          "moveCount" outside 0 .. 9999
//     scores         more than three star thresholds
//     tile-type, gravity
//                    a number that names no tile type or gravity (tile type 3 is the
//                    editor's hole tool, never a cell's type)
//     piece-code     a code below -1, or above 50 that is neither a rainbow nor an
//                    escape piece of the catalogue
//     colour         a piece, rainbow or obstacle colour with no piece look; in play
//                    also one beyond the level's colours (the count, or the weights)
//     piece-pair, base-pair, mid-pair, tile-pair
//                    an (id, hit points) pair that no catalogue entry has (an unknown
//                    tile pair would turn the tile into a hole)
//     piece-layer    an escape piece written as a layer or carrying one, or a special
//                    piece under a layer that replaces the piece's body (it would lose
//                    its kind)
//     time-count     a negative timer count
//     hole           a hole with a piece, a layer, or a tile type other than None
//     wall           a wall with a piece or another layer
//     mid-tile-type  a goal off an End tile, an escape or collect start off a Start
//                    tile (the tile would refuse the layer), a portal entrance on an
//                    End tile or an exit on a Start tile (the tile would become None)
//     missions       more than 64 entries in "m_id", "m_ct" or "m_mk" of a map
//     base-group, big-block
//                    a multi-cell group whose footprint leaves the board, overlaps
//                    another group, or whose cells do not all carry its id and hit points
//   play (a level to play only)
//     colour-count   no colour at all
//     weight         every colour with weight 0
//     moves          no move left, or more than 9999, once the level's move
//                    adjustment is taken off
//     scores         not exactly three rising thresholds above 0 once adjusted
//     portal-pair    a portal without its number, or a number without exactly one
//                    entrance and one exit
//     gravity-nothing a tile pieces pass through with gravity Nothing (a hole only
//                    when a piece falls into it)
//     gravity-loop   gravity steps that lead round in a circle
//     no-group       no two pieces that can be recoloured stand side by side and no
//                    special piece stands on the map: no group could ever form, and the
//                    level start would recolour for ever
//     missions       a map without missions, "m_id", "m_ct" and "m_mk" of different
//                    lengths, a count below 1 or a negative spawn count
//     mission-id     an id that is no colour of the level, no goal of the game and no
//                    obstacle that counts for a mission; an id twice on one map
//     mission-present an obstacle mission with nothing on its map that counts for it
#include <string>
#include <string_view>
#include <vector>

#include "board/LevelFile.h"
#include "board/Obstacle.h"
#include "engine/Result.h"
#include "specials/BlockObstacle.h"

namespace board {

struct ObstacleCatalogues;

// The four catalogues the checks look entries up in; empty where unset.
struct CatalogueView {
    const std::vector<TileObstacle>* baseTile = nullptr;
    const std::vector<TileObstacle>* tile = nullptr;
    const std::vector<MidTileObstacle>* midTile = nullptr;
    const std::vector<specials::BlockObstacle>* block = nullptr;

    static CatalogueView Of(const ObstacleCatalogues& catalogues);

    // The first entry with that id and those hit points, or null.
    const TileObstacle* BaseEntry(int id, int hp) const;
    const TileObstacle* TileEntry(int id, int hp) const;
    const MidTileObstacle* MidEntry(int id, int hp) const;
    const specials::BlockObstacle* PieceEntry(int id, int hp) const;
    // The first piece entry with that id, whatever its hit points.
    const specials::BlockObstacle* FirstPieceEntry(int id) const;
};

enum class LevelPurpose { Play, Edit };

struct LevelCheckContext {
    std::string level = "level";  // how messages name the level
    LevelPurpose purpose = LevelPurpose::Play;
    int rows = 9;
    int columns = 9;
    int mapObjects = 4;   // maps the scene can show
    int maxColours = 9;   // the most colours a level can use (one per piece look)
    // Taken off "moveCount" and 250 points per move off the third score (play only).
    int moveAdjustment = 0;
    int lineGoalId = 50;
    int bombGoalId = 51;
    int scoreGoalId = 52;
    CatalogueView catalogues;
};

// Every problem of a typed level, in file order; empty when it may be read.
std::vector<LevelProblem> CheckLevel(const LevelData& level, const LevelCheckContext& context);

// Parse, decode and check a level text; every problem found, in file order.
std::vector<LevelProblem> CheckLevelText(std::string_view text, const LevelCheckContext& context);

// The level a text holds, or the refusal naming each problem (one line each).
engine::Result<LevelData> ReadLevel(std::string_view text, const LevelCheckContext& context);

}  // namespace board
