/*
 * Finds connected pieces of one colour and decides which special a group or a pair of specials
 * yields. FindGroup and SameBlockCount share one depth-first flood and differ in their test for a
 * neighbour: the first reads a constant board, the second marks the caller's code grid as it goes.
 * The size and mix rules are pure lookups that keep no state.
 */
#include "clearing/GroupRules.h"

#include <algorithm>

#include "board/PosChecker.h"

namespace clearing {

namespace {

bool Listed(const std::vector<Vec2>& list, Vec2 cell) {
    return std::any_of(list.begin(), list.end(), [cell](Vec2 c) { return board::SameCell(c, cell); });
}

// The explicit-stack depth-first search both floods share: `counts` says whether a
// neighbour joins; `taken` is called for each cell as it joins.
template <class Counts, class Taken>
void Flood(int columns, int rows, std::vector<Vec2>& list, Counts counts, Taken taken) {
    std::vector<Vec2> stack;
    Vec2 current = list.front();
    stack.push_back(current);
    for (;;) {
        bool stepped = false;
        for (Vec2 d : board::PosChecker::s_checkCross) {
            const Vec2 n{current.x + d.x, current.y + d.y};
            const int x = board::Column(n), y = board::Row(n);
            if (n.x < 0 || n.y < 0 || x >= columns || y >= rows) continue;
            // FindGroup marks nothing on its board, so this list lookup alone stops it from
            // walking back and forth between two cells.
            if (Listed(list, n) || !counts(x, y)) continue;
            list.push_back(n);
            taken(x, y);
            // Keeping the cell left behind lets the search return and try its remaining directions
            // after a dead end.
            stack.push_back(current);
            current = n;
            stepped = true;
            break;
        }
        if (stepped) continue;
        if (stack.empty()) return;
        current = stack.back();
        stack.pop_back();
    }
}

}  // namespace

bool IsSameBlock(const GroupBoard& board, Vec2 pos, int index) {
    const int x = board::Column(pos), y = board::Row(pos);
    if (!board.Inside(x, y) || index < 0 || index > 98) return false;
    const GroupCell& c = board.At(x, y);
    return c.piece && c.colour == index && c.matchable;
}

// The start is not tested against the colour, so the result has at least one cell even when
// nothing matches.
std::vector<Vec2> FindGroup(const GroupBoard& board, Vec2 start, int colour) {
    std::vector<Vec2> list{start};
    Flood(
        board.columns, board.rows, list,
        [&](int x, int y) { return IsSameBlock(board, {static_cast<float>(x), static_cast<float>(y)}, colour); },
        [](int, int) {});
    return list;
}

BlockType SpecialForGroup(int size, int lineRoll) {
    // Largest sizes first, since each test has only a lower bound: 8 fails the first and gives a
    // Bomb; the roll matters only for 5 and 6.
    if (size >= 9) return BlockType::Star;
    if (size >= 7) return BlockType::Bomb;
    if (size >= 5) return lineRoll >= 51 ? BlockType::LineH : BlockType::LineV;
    return BlockType::None;
}

BlockType MixBlockType(BlockType type1, BlockType type2) {
    using B = BlockType;
    const int t1 = static_cast<int>(type1), t2 = static_cast<int>(type2);
    // The range test also keeps both table indexes within 0 to 4.
    if (type1 == B::Star || t1 < 1 || t1 > 5 || t2 < 1 || t2 > 5) return B::None;
    // Rows Bomb, LineV, LineH, (Star never), Fly; columns Bomb, LineV, LineH, Star, Fly.
    static constexpr B kTable[5][5] = {
        {B::BigBomb, B::LineV3, B::LineH3, B::None, B::Fly},
        {B::LineV3, B::LineC, B::LineC, B::None, B::Fly},
        {B::LineH3, B::LineC, B::LineC, B::None, B::Fly},
        {B::None, B::None, B::None, B::None, B::None},
        {B::Fly, B::Fly, B::Fly, B::None, B::BigFly},
    };
    return kTable[t1 - 1][t2 - 1];
}

std::vector<Vec2> SameBlockCount(std::vector<std::vector<int>>& codes, Vec2 pos) {
    const int rows = static_cast<int>(codes.size());
    const int columns = rows > 0 ? static_cast<int>(codes[0].size()) : 0;
    const int x0 = board::Column(pos), y0 = board::Row(pos);
    if (x0 < 0 || y0 < 0 || x0 >= columns || y0 >= rows) return {};
    int& startCode = codes[static_cast<std::size_t>(y0)][static_cast<std::size_t>(x0)];
    const int a = startCode;
    if (a >= 400) return {};
    startCode += 400;
    std::vector<Vec2> list{pos};
    Flood(
        columns, rows, list,
        [&](int x, int y) {
            if (x >= static_cast<int>(codes[static_cast<std::size_t>(y)].size())) return false;
            const int c = codes[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            // From a start of 3, cells of 3 and 103 join; from 103, a 3 does not. The limit
            // matters for high codes: from 303, a visited 3, now 403, would otherwise pass as a +
            // 100.
            return c < 400 && (c == a || c == a + 100);
        },
        [&](int x, int y) { codes[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] += 400; });
    // A lone cell gets its code back, so a 103 tried first can still join a later search from a
    // neighbouring 3.
    if (list.size() == 1) startCode -= 400;
    return list;
}

}  // namespace clearing
