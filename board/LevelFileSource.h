#pragma once
// The compact text the shipped levels are authored in (tools/levels/*.lvl), which
// tools/level_build turns into the level format. A level is a few settings, a legend
// of symbols and, per map, its missions and three grids of one token per cell, drawn
// as the player sees the board: the top row first.
//
//   # a comment runs to the end of the line
//   colours 4                    "blockCount"
//   moves 25                     "moveCount"
//   scores 2000 6000 10000       "scores"
//   weights 100 100 100 60       "blockRatio"; colours not given weigh 100
//   symbol c piece 401 1         a legend entry: what a token puts into a cell
//   symbol i piece 400 1 code 2     parts: piece ID HP, code N, timer N,
//   symbol p mid 130 1 portal 0            tile ID HP, base ID HP, mid ID HP [portal N]
//   map                          a map; as many as the level has
//   mission 401 12 [spawn]       "m_id", "m_ct" and "m_mk" (spawn 0 unless given)
//   tiles                        then one line per row:
//     .  a tile falling down      v ^ < >  a tile falling down, up, left, right
//     S  a start tile             E  an end tile   (S< E^ ... with another gravity)
//     x  a hole (x^ x< x> ...)    W  a wall
//   pieces                       then one line per row:
//     .  no piece (the level start fills it)   0-5  a piece of that colour
//     H V B F  a horizontal line, a vertical line, a bomb, a butterfly
//     R0-R5    a rainbow of that colour        any legend symbol
//   layers                       optional, then one line per row:
//     .  nothing                  legend symbols, several joined by '+'
#include <string>
#include <string_view>

#include "board/LevelFile.h"
#include "engine/Result.h"

namespace board {

struct LevelSourceShape {
    int rows = 9;
    int columns = 9;
};

// `name` starts each message ("0012.lvl:14: ...").
engine::Result<LevelData> ParseLevelSource(std::string_view text, std::string_view name, LevelSourceShape shape = {});

}  // namespace board
