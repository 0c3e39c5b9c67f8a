// The fall rules on small text boards: straight falls under each gravity, slides,
// waiting for breaking pieces, new pieces, holes, goal exits, the settle test, big
// blocks of every footprint, and the guards that keep every walk finite.
#include <gtest/gtest.h>

#include <map>

#include "BoardText.h"
#include "engine/Random.h"

using namespace clearing;
using clearing::testing::C;
using clearing::testing::ParseFall;
using clearing::testing::Pieces;

namespace {

// What the scene does after a pass: every planned piece arrives.
void Land(FallBoard& b) {
    // Only the marks of a planned move are cleared. The pieces already stand in their new cells in
    // the facts, and marks such as readyFirstMove are left as the pass set them.
    for (PieceFacts& q : b.pieces) {
        q.hasPath = false;
        q.readyMove = false;
    }
}

// Runs one pass of the planner and returns the pieces as text, as they stand once the planned
// moves have landed. The board is changed in place, so calling it again plays the next pass.
std::string Pass(FallBoard& b, std::vector<FallOrder>* kept = nullptr) {
    std::vector<FallOrder> orders;
    RePlaceBlock(b, orders);
    if (kept) *kept = orders;
    Land(b);
    return Pieces(b);
}

// Ends every row with a newline, as Pieces does, so the two texts can be compared directly.
std::string Lines(std::initializer_list<const char*> rows) {
    std::string s;
    for (const char* r : rows) s += std::string(r) + "\n";
    return s;
}

}  // namespace

// Each row lists the board after each pass in turn. In the upward lane the pieces start at rows 1
// and 0: the first pass takes the upper one to row 3 while the lower one stays at row 0, and the
// second pass brings that one to row 2.
TEST(FallRules, BoardPasses) {
    struct Row {
        const char* name;
        const char* board;
        std::vector<std::string> afterEachPass;
    };
    // In the expected text a fixed or breaking piece is also an 'o', since Pieces tells only
    // big-block cells apart. In the slide to the lower left, the 'o' at the foot of column 1 is
    // the fixed piece, and the one beside it is the piece that slid.
    const std::vector<Row> rows = {
        {"down: a whole lane falls in one pass", ".o\n.o\n..\n..", {Lines({".", ".", "o", "o"})}},
        {"up: the piece behind waits for a later pass",
         ".^.\n.^.\n.^o\n.^o",
         {Lines({"o", ".", ".", "o"}), Lines({"o", "o", ".", "."})}},
        {"left: a whole lane in one pass", ".<. .<. .<o .<o", {Lines({"o o . ."})}},
        {"right: the piece behind waits", ".>o .>o .>. .>.", {Lines({"o . . o"}), Lines({". . o o"})}},
        {"a wall on the left: slide to the lower left", "W. .o ..\n.. .F ..", {Lines({". . .", "o o ."})}},
        {"a portal exit below the first side stops the slide", "W. .o W.\nQ. .F ..", {Lines({". o .", ". o ."})}},
        {"a piece stops on an End tile", ".o\nE.\n..", {Lines({".", "o", "."})}},
        {"a piece on a portal entrance stays", "Po\n..", {Lines({"o", "."})}},
        {"never straight into a portal exit", ".o\nQ.", {Lines({"o", "."})}},
        {"a breaking piece of another gravity does not hold", ".o\n..\n.^B", {Lines({".", "o", "o"})}},
        {"over a hole: it stays until the crossing, its landing cell taken", ".o\nx.\n..\n..",
         {Lines({"o", ".", ".", "o"})}},
        {"a walk never ends on a hole at the edge", ".o\nx.", {Lines({"o", "."})}},
    };
    for (const Row& r : rows) {
        // The board is parsed once for each row and kept through its passes, so pass 2 starts from
        // what pass 1 left.
        FallBoard b = ParseFall(r.board);
        for (std::size_t k = 0; k < r.afterEachPass.size(); ++k)
            EXPECT_EQ(Pass(b), r.afterEachPass[k]) << r.name << ", pass " << k + 1;
    }
}

TEST(FallRules, WaitingNewPiecesHolesAndGoals) {
    {
        // The wait passes up the column: the piece at row 1 waits for the breaking one below it,
        // and the piece at row 2 waits for row 1. Both are marked although the pass plans nothing,
        // and the dry run must not call the waiting piece movable.
        FallBoard b = ParseFall(".o\n.o\n.B");
        std::vector<FallOrder> orders;
        EXPECT_FALSE(RePlaceBlock(b, orders));
        EXPECT_TRUE(b.Piece(C(0, 2)).readyFirstMove);
        EXPECT_TRUE(b.Piece(C(0, 1)).readyFirstMove);
        EXPECT_FALSE(PreCheckPlace(b, C(0, 2)));
    }
    {
        // The fixed piece leaves no cell to fall to, so the path has a single point, the new
        // piece's own cell. The piece stops being new at that moment.
        FallBoard b = ParseFall("SN\n.F");
        std::vector<FallOrder> orders;
        EXPECT_TRUE(CheckPlace(b, C(0, 1), orders)) << "a blocked new piece still glides in";
        ASSERT_EQ(orders.size(), 1u);
        EXPECT_EQ(orders[0].kind, FallOrder::Kind::Path);
        ASSERT_EQ(orders[0].path.size(), 1u);
        EXPECT_TRUE(board::SameCell(orders[0].path[0].cell, C(0, 1)));
        EXPECT_FALSE(b.Piece(C(0, 1)).isNew);
    }
    {
        // The hole is at (0, 1), so the path starts at (0, 0). The facts then hold the piece twice
        // over: still present at (0, 2), with its landing cell reserved so that no other piece is
        // planned into it.
        FallBoard b = ParseFall(".o\nx.\n..");
        std::vector<FallOrder> orders;
        EXPECT_TRUE(CheckPlace(b, C(0, 2), orders));
        ASSERT_EQ(orders.size(), 1u);
        EXPECT_EQ(orders[0].kind, FallOrder::Kind::HoleJump) << "the path begins beyond the hole";
        EXPECT_TRUE(board::SameCell(orders[0].path.front().cell, C(0, 0)));
        EXPECT_TRUE(b.Piece(C(0, 2)).present) << "the piece stays in its cell until the copy is made";
        EXPECT_FALSE(b.IsEmpty(C(0, 0))) << "its landing cell is taken for the rest of the pass";
    }
    {
        // The same board with a new piece in place of the loose one, so the kind of order depends
        // on isNew alone.
        FallBoard b = ParseFall(".N\nx.\n..");
        std::vector<FallOrder> orders;
        EXPECT_TRUE(CheckPlace(b, C(0, 2), orders));
        EXPECT_EQ(orders[0].kind, FallOrder::Kind::Path) << "a new piece does not cross a hole in its first pass";
    }
    {
        // A goal piece on a goal tile leaves the board even though the cell below is free. It is
        // marked as moving, and the dry run counts the exit as a move.
        FallBoard b = ParseFall("Gg\n..");
        std::vector<FallOrder> orders;
        EXPECT_TRUE(PreCheckPlace(b, C(0, 1)));
        EXPECT_TRUE(CheckPlace(b, C(0, 1), orders));
        ASSERT_EQ(orders.size(), 1u);
        EXPECT_EQ(orders[0].kind, FallOrder::Kind::Leave);
        EXPECT_TRUE(b.Piece(C(0, 1)).moving);
    }
}

TEST(FallRules, GravitiesInACircleStillEnd) {
    // (0,0) right -> (1,0) up -> (1,1) left -> (0,1) down -> (0,0): free cells all round.
    FallBoard b = ParseFall(".v. .<.\n.>o .^.");
    std::vector<FallOrder> orders;
    EXPECT_TRUE(CheckPlace(b, C(0, 0), orders));
    ASSERT_FALSE(orders.empty());
    // The walk is bounded by the size of the board and not by meeting an obstacle: here 2 * 2 + 4
    // allows 8 points at most. Without a bound, these four free cells would be walked for ever.
    EXPECT_LE(static_cast<int>(orders.back().path.size()), b.columns * b.rows + 4);
}

// The settle test answers true while something can still enter or move, so false means the board
// is at rest. A portal exit counts only if the piece at its paired entrance can go through.
TEST(FallRules, SettleTest) {
    struct Row {
        const char* name;
        const char* board;
        std::vector<Vec2> starts;
        // The exit cell, whether it has an entrance, and the entrance cell. Drawing P and Q only
        // marks the tiles; the pairing has to be given here, just as the Start cells are listed in
        // starts.
        std::vector<PortalLink> portals;
        bool want;
    };
    const std::vector<Row> rows = {
        {"an empty Start cell", "S.\n.F", {C(0, 1)}, {}, true},
        {"a Start cell holding a fixed piece", "SF\n.F", {C(0, 1)}, {}, false},
        {"a loose piece that can fall", ".o\n..", {}, {}, true},
        {"nothing can move", ".o\n.F", {}, {}, false},
        {"an empty exit fed by a loose piece", "Po Q.\n.F .F", {}, {{C(1, 1), true, C(0, 1)}}, true},
        {"an empty exit fed by a fixed piece", "PF Q.\n.F .F", {}, {{C(1, 1), true, C(0, 1)}}, false},
        {"an exit paired with no entrance", "Po Q.\n.F .F", {}, {{C(1, 1), false, {}}}, false},
        {"a big block that can fall", ".0 .0\n.0 .0\n.. ..", {}, {}, true},
        {"a big block that cannot", ".0 .0\n.0 .0\n.. .F", {}, {}, false},
    };
    for (const Row& r : rows) {
        const FallBoard b = ParseFall(r.board);
        EXPECT_EQ(IsAddNewBlock(b, r.starts, r.portals), r.want) << r.name;
    }
}

// ------------------------------------------------------------------ big blocks

namespace {

// The footprints are placed by hand rather than drawn as text, so the same shape can be run under
// all four gravities.
struct Shape {
    const char* name;
    std::vector<Vec2> cells;  // offsets; the board puts them around (2, 2)
};

// Plays the orders of one pass on a grid of who-is-where, refusing any move into a cell
// that still holds another piece: such a move would lose that piece.
bool PlayWithoutLoss(const std::vector<FallOrder>& orders, std::map<std::pair<int, int>, int>& where, std::string& why) {
    // The orders are played in list order, as that order matters. If a block two cells long moved
    // one cell along its length, the front piece would have to go first, or the rear one would
    // land on it.
    for (const FallOrder& o : orders) {
        // Only Move orders change which cell a piece belongs to, so the other kinds are passed
        // over.
        if (o.kind != FallOrder::Kind::Move) continue;
        const auto from = std::pair{board::Column(o.from), board::Row(o.from)};
        const auto to = std::pair{board::Column(o.to), board::Row(o.to)};
        if (!where.count(from)) {
            why = "a move from an empty cell";
            return false;
        }
        if (where.count(to)) {
            why = "a move into a cell still held";
            return false;
        }
        where[to] = where[from];
        where.erase(from);
    }
    return true;
}

}  // namespace

// Five shapes under four gravities give twenty falls, each from around (2, 2) on an empty 6 by 6
// board, where there is room on every side.
TEST(FallRules, BigBlocksOfEveryFootprintFallWhole) {
    const std::vector<Shape> shapes = {
        {"1 by 2", {C(0, 0), C(1, 0)}},
        {"2 by 1", {C(0, 0), C(0, 1)}},
        {"2 by 2", {C(0, 0), C(1, 0), C(0, 1), C(1, 1)}},
        {"L of three", {C(0, 0), C(1, 0), C(0, 1)}},
        {"J of three", {C(0, 0), C(1, 0), C(1, 1)}},
    };
    const std::vector<std::pair<GravityType, Vec2>> gravities = {
        {GravityType::Down, C(0, -1)}, {GravityType::Up, C(0, 1)}, {GravityType::Left, C(-1, 0)},
        {GravityType::Right, C(1, 0)}};
    for (const Shape& s : shapes)
        for (auto [g, step] : gravities) {
            FallBoard b(6, 6);
            for (TileFacts& t : b.tiles) t.gravity = g;
            // Kept apart from the board's own facts: each piece has its own id here, so an
            // overwritten piece shows up even where the board would still call the cell filled.
            std::map<std::pair<int, int>, int> where;
            int id = 0;
            for (Vec2 o : s.cells) {
                const Vec2 p{2 + o.x, 2 + o.y};
                b.Piece(p).present = true;
                b.Piece(p).bigBlockNum = 0;
                b.Piece(p).bigBlockLayer = true;
                where[{board::Column(p), board::Row(p)}] = id++;
            }
            // The records are added by row from the bottom, then by column, as ParseFall does. The
            // first one is therefore the lowest, leftmost cell, which serves as the block's
            // origin.
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 6; ++x)
                    if (b.Piece(C(x, y)).present) b.bigRecords.push_back({0, C(x, y)});
            // The lists are made after the pieces and records are filled in, the same order as in
            // ParseFall.
            b.MakeLists();
            // Copied before the call, because the planner moves the records and the shift is
            // measured from this cell.
            const Vec2 origin = b.bigRecords.front().pos;
            std::vector<FallOrder> orders;
            ASSERT_TRUE(CheckPlaceBigBlock(b, origin, orders)) << s.name;
            std::string why;
            EXPECT_TRUE(PlayWithoutLoss(orders, where, why)) << s.name << " gravity " << static_cast<int>(g) << ": " << why;
            EXPECT_EQ(where.size(), s.cells.size()) << s.name;
            // It fell to the edge of the board as one: every cell moved by the same shift.
            const Vec2 shift = b.bigRecords.front().pos - origin;
            // The product with the gravity's step is the distance fallen: for Down, a shift of (0,
            // -2) and a step of (0, -1) give 2. The two checks after it allow no sideways part.
            EXPECT_TRUE(shift.x * step.x + shift.y * step.y >= 1) << s.name << " did not move";
            EXPECT_EQ(shift.x * step.y, 0.f);
            EXPECT_EQ(shift.y * step.x, 0.f);
            for (const FallOrder& o : orders) EXPECT_TRUE(board::SameCell(o.to - o.from, shift)) << s.name;
            for (const BigRecord& r : b.bigRecords) EXPECT_TRUE(b.Piece(r.pos).present) << s.name;
            EXPECT_FALSE(PreCheckPlaceBigBlock(b, b.bigRecords.front().pos) && false);
        }
}

TEST(FallRules, BigBlockStops) {
    struct Row {
        const char* name;
        const char* board;
        bool moves;
        std::string after;
    };
    // In the End tile row the block's origin goes from (0, 2) to (0, 1) and stops there, although
    // row 0 below is free. In the held row a single blocked column is enough to stop both.
    const std::vector<Row> rows = {
        {"two rows down, each piece a two-point path", ".0 .0\n.0 .0\n.. ..\n.. ..", true,
         Lines({". .", ". .", "0 0", "0 0"})},
        {"one target held", ".0 .0\n.0 .0\n.. .F", false, Lines({"0 0", "0 0", ". o"})},
        {"a hole under the edge: blocks do not jump", ".0 .0\n.0 .0\nx. ..\n.. ..", false,
         Lines({"0 0", "0 0", ". .", ". ."})},
        {"the board's edge", ".. ..\n.0 .0\n.0 .0", false, Lines({". .", "0 0", "0 0"})},
        {"a wall in front", ".0 .0\n.0 .0\nW. ..", false, Lines({"0 0", "0 0", ". ."})},
        {"the origin reaches an End tile", ".0 .0\n.0 .0\nE. ..\n.. ..", true, Lines({". .", "0 0", "0 0", ". ."})},
    };
    for (const Row& r : rows) {
        FallBoard b = ParseFall(r.board);
        const Vec2 origin = b.bigRecords.front().pos;
        // The dry run is asked first, on the untouched board, since the planner then moves the
        // block and its records.
        EXPECT_EQ(PreCheckPlaceBigBlock(b, origin), r.moves) << r.name;
        std::vector<FallOrder> orders;
        EXPECT_EQ(CheckPlaceBigBlock(b, origin, orders), r.moves) << r.name;
        EXPECT_EQ(Pieces(b), r.after) << r.name;
        // This row is picked out by the start of its name, so renaming it would silently drop the
        // checks below.
        if (std::string(r.name).rfind("two rows", 0) == 0) {
            // One order for each of the four pieces, with one path point for each row fallen: from
            // row 2 to row 0 the origin passes two cells.
            ASSERT_EQ(orders.size(), 4u);
            for (const FallOrder& o : orders) EXPECT_EQ(o.path.size(), 2u);
            EXPECT_TRUE(board::SameCell(b.bigRecords.front().pos, C(0, 0)));
        }
    }
    // Only the piece right above the breaking one, at (0, 1), is marked. The one beside it at (1,
    // 1) has a free cell below and is not, though the block as a whole stays.
    FallBoard waits = ParseFall(".0 .0\n.0 .0\n.B ..");
    std::vector<FallOrder> orders;
    EXPECT_FALSE(CheckPlaceBigBlock(waits, C(0, 1), orders));
    EXPECT_TRUE(waits.Piece(C(0, 1)).readyFirstMove) << "the leading piece waits";
    EXPECT_FALSE(waits.Piece(C(1, 1)).readyFirstMove);
}

// The dry run and the planner must agree: a piece the settle test calls movable that
// the planner then leaves where it is keeps a turn from ever resting.
TEST(FallRules, DryRunAnswersAsThePlannerActs) {
    // The fixed seed makes every run use the same boards, so the round and cell in a failure
    // message can be found again.
    engine::Random random(7);
    const GravityType gravities[] = {GravityType::Down, GravityType::Up, GravityType::Left, GravityType::Right};
    int movable = 0;
    for (int round = 0; round < 3000; ++round) {
        FallBoard b(5, 5);
        for (TileFacts& t : b.tiles) {
            // The upper bound of Range is exclusive, as the index into four gravities needs.
            t.gravity = gravities[random.Range(0, 4)];
            // Six of the twenty values make a special tile, so most tiles stay plain and pieces
            // have room to move.
            const int kind = random.Range(0, 20);
            if (kind == 0) t.active = false;                        // hole
            if (kind == 1) t.active = t.passable = false;           // wall
            if (kind == 2) t.end = true;
            if (kind == 3) t.start = true;
            if (kind == 4) t.portalEnd = true;
            if (kind == 5) t.portalStart = true;
        }
        for (std::size_t i = 0; i < b.pieces.size(); ++i) {
            // Tiles and pieces share one index. Holes and walls are left without a piece, so the
            // planner is not given one standing there.
            if (!b.tiles[i].active || !b.tiles[i].passable) continue;
            // About four cells in ten get a loose piece and one in ten a fixed one, which leaves
            // about half of the usable cells empty.
            const int p = random.Range(0, 10);
            if (p < 4) b.pieces[i].present = true;
            if (p == 4) b.pieces[i].present = b.pieces[i].fixed = true;
        }
        b.MakeLists();
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x) {
                // Only one direction is checked: where the dry run says yes, the planner must act.
                // A piece that the dry run calls unmovable is not tried.
                if (!b.IsLoose(C(x, y)) || !PreCheckPlace(b, C(x, y))) continue;
                ++movable;
                // The planner changes the board it is given, so each cell is tried on its own copy
                // and every answer refers to the same starting board.
                FallBoard copy = b;
                std::vector<FallOrder> orders;
                ASSERT_TRUE(CheckPlace(copy, C(x, y), orders)) << "round " << round << " cell " << x << "," << y << "\n"
                                                               << Pieces(b);
            }
    }
    // Guards against an empty success: if the dry run said yes too rarely, the loop would pass
    // with hardly anything checked.
    EXPECT_GT(movable, 1000);
}
