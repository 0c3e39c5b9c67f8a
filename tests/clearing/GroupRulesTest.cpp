// The tap's pure rules: the group and the order it is found in, what a group makes,
// how specials combine, and the one-colour search over move-availability codes.
#include <gtest/gtest.h>

#include "BoardText.h"

using namespace clearing;
using clearing::testing::C;
using clearing::testing::ParseGroup;

namespace {

// Checks the tap rules as plain functions on small boards and tables, with no engine running.
// Order turns a list of cells into text in the order given, so a group with the right cells in the
// wrong order fails too. The other tests cover which cells match, what a group's size makes, how
// two specials combine, and the search that writes its marks into the codes it is given.
std::string Order(const std::vector<Vec2>& cells) {
    std::string s;
    for (Vec2 c : cells) s += "(" + std::to_string(board::Column(c)) + "," + std::to_string(board::Row(c)) + ")";
    return s;
}

}  // namespace

TEST(GroupRules, GroupsAndTheirOrder) {
    struct Row {
        const char* name;
        const char* board;
        Vec2 start;
        std::string want;
    };
    // Boards are drawn top row first, while row 0 is the bottom one. In the fourth case the search
    // starts at the top left, goes down the column, right along the bottom and up the far side,
    // ending at (2,2).
    const std::vector<Row> rows = {
        {"a lone piece", "0 1\n1 0", C(0, 0), "(0,0)"},
        {"up before down before right before left", ". 0 .\n0 0 0\n. 0 .", C(1, 1), "(1,1)(1,2)(1,0)(2,1)(0,1)"},
        // depth first: from (0,0) up the column, then back down and right along the row
        {"depth first, restarting at up after each step", "0 . .\n0 . .\n0 0 0", C(0, 0),
         "(0,0)(0,1)(0,2)(1,0)(2,0)"},
        {"other colours and held pieces stop it", "0 # 0\n0 1 0\n0 0 0", C(0, 2), "(0,2)(0,1)(0,0)(1,0)(2,0)(2,1)(2,2)"},
        {"the start is taken whatever it is", "# 0\n1 1", C(0, 1), "(0,1)(1,1)"},
        {"empty cells break a group", "0 . 0", C(0, 0), "(0,0)"},
    };
    for (const Row& r : rows) {
        const GroupBoard g = ParseGroup(r.board);
        // The colour comes from the start cell even when that piece is held, which is why the
        // fifth case still collects its neighbour.
        const int colour = g.At(board::Column(r.start), board::Row(r.start)).colour;
        EXPECT_EQ(Order(FindGroup(g, r.start, colour)), r.want) << r.name;
    }
}

// A held piece is refused even when its colour is the one asked for, and a cell outside the board
// gives false, so a caller may ask about neighbours over the edge.
TEST(GroupRules, SameBlockRefusesColourlessAndHeldPieces) {
    const GroupBoard g = ParseGroup("0 #\n. 1");
    EXPECT_TRUE(IsSameBlock(g, C(0, 1), 0));
    EXPECT_FALSE(IsSameBlock(g, C(1, 1), 0)) << "held";
    EXPECT_FALSE(IsSameBlock(g, C(0, 0), 0)) << "empty";
    EXPECT_FALSE(IsSameBlock(g, C(1, 0), -1)) << "index -1 never matches";
    EXPECT_FALSE(IsSameBlock(g, C(5, 5), 0)) << "outside";
}

TEST(GroupRules, WhatAGroupMakes) {
    struct Row {
        int size, roll;
        BlockType want;
    };
    // The roll matters only for lines: at size 5, roll 50 gives LineV and 51 gives LineH. Sizes 7
    // and 8 make a Bomb at either end of the roll, and 9 or more a Star.
    const std::vector<Row> rows = {
        {2, 99, BlockType::None}, {4, 0, BlockType::None},    {5, 50, BlockType::LineV}, {5, 51, BlockType::LineH},
        {6, 0, BlockType::LineV}, {6, 99, BlockType::LineH},  {7, 0, BlockType::Bomb},   {8, 99, BlockType::Bomb},
        {9, 0, BlockType::Star},  {30, 60, BlockType::Star},
    };
    for (const Row& r : rows) EXPECT_EQ(SpecialForGroup(r.size, r.roll), r.want) << r.size << " roll " << r.roll;
}

TEST(GroupRules, CombinationTable) {
    using B = BlockType;
    struct Row {
        B a, b, want;
    };
    // Swapping a bomb and a line gives the same result, and two lines make LineC whatever their
    // directions. None means the pair has no combination, as with a Star or an already combined
    // BigBomb.
    const std::vector<Row> rows = {
        {B::Bomb, B::Bomb, B::BigBomb},   {B::Bomb, B::LineV, B::LineV3}, {B::LineV, B::Bomb, B::LineV3},
        {B::Bomb, B::LineH, B::LineH3},   {B::LineH, B::Bomb, B::LineH3}, {B::LineV, B::LineH, B::LineC},
        {B::LineH, B::LineH, B::LineC},   {B::LineV, B::LineV, B::LineC}, {B::Fly, B::Fly, B::BigFly},
        {B::Fly, B::Bomb, B::Fly},        {B::LineH, B::Fly, B::Fly},     {B::Star, B::Bomb, B::None},
        {B::Bomb, B::Star, B::None},      {B::None, B::Bomb, B::None},    {B::Bomb, B::BigBomb, B::None},
        {B::Escape, B::Bomb, B::None},
    };
    for (const Row& r : rows)
        EXPECT_EQ(MixBlockType(r.a, r.b), r.want) << static_cast<int>(r.a) << " x " << static_cast<int>(r.b);
}

TEST(GroupRules, OneColourSearchMarksWhatItFound) {
    // codes [row][column]: a group of colour 2 with a held member (102), a lone 3.
    std::vector<std::vector<int>> codes = {
        {2, 102, -1},
        {2, 3, 200},
    };
    // Here the first row of codes is row 0, so the search goes up to (0,1) before right to (1,0).
    // Found cells gain 400: 2 becomes 402 and the held 102 becomes 502. The later calls rely on
    // these marks.
    const auto group = SameBlockCount(codes, C(0, 0));
    EXPECT_EQ(Order(group), "(0,0)(0,1)(1,0)");
    EXPECT_EQ(codes[0][0], 402);
    EXPECT_EQ(codes[0][1], 502);
    EXPECT_TRUE(SameBlockCount(codes, C(1, 0)).empty()) << "a cell of a found group starts nothing";
    // A group of one is still returned, but its mark is taken off again.
    const auto lone = SameBlockCount(codes, C(1, 1));
    EXPECT_EQ(lone.size(), 1u);
    EXPECT_EQ(codes[1][1], 3) << "a lone cell is given back its code";
}
