#pragma once
// The tap's rules as functions of a plain picture of the board: which pieces a tap
// takes (the group and the order it is found in), what a group of n pieces makes, how
// two specials combine, and the one-colour search of the move-availability codes.
// No rule here reads a scene object; the board manager builds the picture.
#include <vector>

#include "board/BoardTypes.h"

namespace clearing {

using board::BlockType;
using board::Vec2;

// What the group rules see of one cell.
struct GroupCell {
    bool piece = false;
    int colour = -1;
    // No obstacle layer, or one that is hit when its piece is matched.
    bool matchable = true;
};

struct GroupBoard {
    int columns = 0;
    int rows = 0;
    std::vector<GroupCell> cells;  // row 0 (bottom) first, column 0 first

    GroupBoard() = default;
    GroupBoard(int columns_, int rows_)
        : columns(columns_), rows(rows_), cells(static_cast<std::size_t>(columns_ * rows_)) {}
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < columns && y < rows; }
    GroupCell& At(int x, int y) { return cells[static_cast<std::size_t>(y * columns + x)]; }
    const GroupCell& At(int x, int y) const { return cells[static_cast<std::size_t>(y * columns + x)]; }
};

// A piece of colour `index` that a group may take. Colour indexes 0..98 are colours;
// -1 and the codes above are never matched.
bool IsSameBlock(const GroupBoard& board, Vec2 pos, int index);

// The group a tap on `start` clears: the start cell first (whatever it holds), then
// every cell the depth-first search reaches through edge neighbours that are the same
// colour, in the order found. The search restarts at the first direction (up, down,
// right, left) after every step, so the order is part of the rule: the special of a
// large group is made on the first cell and the others fly in in this order.
std::vector<Vec2> FindGroup(const GroupBoard& board, Vec2 start, int colour);

// The special a group of `size` pieces leaves on the tapped cell; None below five.
// `lineRoll` is a draw from 0 to 99: a horizontal line at 51 and above.
BlockType SpecialForGroup(int size, int lineRoll);

// Two specials combined by a tap or a butterfly: `type1` the leader, `type2` the partner.
BlockType MixBlockType(BlockType type1, BlockType type2);

// The one-colour search of the move-availability codes (grid [row][column]): the
// group at `pos` of code a, also taking cells of a + 100 (the same colour held by a
// fixed cover). Visited cells are marked by adding 400 and stay marked when the group
// has two or more cells, so later starts in the same group find nothing.
std::vector<Vec2> SameBlockCount(std::vector<std::vector<int>>& codes, Vec2 pos);

}  // namespace clearing
