/*
 * Plans how pieces fall on a grid of plain facts and hands back a list of orders. RePlaceBlock
 * makes one pass: loose pieces are walked by CheckPlace, then big blocks by CheckPlaceBigBlock,
 * and both write their result into the board at once, so later pieces plan against cells already
 * vacated or taken. IsAddNewBlock asks whether anything is still to come without changing the
 * board, through dry runs that share the slide and block walks. The line tests read fixedList and
 * breakList, so MakeLists has to run after the facts are filled in and before any planning.
 */
#include "clearing/FallRules.h"

#include <algorithm>
#include <cmath>

#include "board/PosChecker.h"

namespace clearing {

using board::SameCell;

namespace {

Vec2 Add(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
Vec2 Sub(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }

// Entry 0 is the step straight along the gravity, entries 1 and 2 lead to the sides. Null means
// the gravity has no steps, and a walk has to stop there.
const std::array<Vec2, 3>* Steps(GravityType g) { return board::PosChecker::GravitySteps(g); }

// Most steps one walk may take.
int StepCap(const FallBoard& b) { return b.columns * b.rows + 4; }

// Diagonal neighbours count as near, so a slide is told apart from a jump over a hole.
bool WithinOneCell(Vec2 a, Vec2 b) { return std::fabs(a.x - b.x) <= 1.0f && std::fabs(a.y - b.y) <= 1.0f; }

// The slides a piece blocked at M may take: the diagonal cell it slides to, or none.
// `stop` is set when a side qualifies but its free diagonal is a portal exit: the walk
// ends there without trying the other cases. The dry run asks the same function, so
// it never calls a piece movable that the planner then leaves where it is.
struct Slide {
    bool found = false;
    bool stop = false;
    Vec2 to{};
    GravityType gravity = GravityType::Down;
};

// R is the cell in front of M, D the one beside M, and F the one beside R, the target of the
// slide. For gravity Down and M (4,5), R is (4,4); on the side of column 3, D is (3,5) and F is
// (3,4). Both sides are tried for one pair of cases before the next pair, and the first match is
// taken.
Slide FindSlide(const FallBoard& b, Vec2 M, GravityType g) {
    Slide s;
    const auto* steps = Steps(g);
    if (!steps) return s;
    const Vec2 straight = (*steps)[0];
    const Vec2 R = Add(M, straight);
    for (int side = 1; side <= 2; ++side) {  // cases 1 and 2: past a fixed cell or a portal entrance
        const Vec2 D = Add(M, (*steps)[side]);
        const Vec2 F = Add(R, (*steps)[side]);
        if (!b.Inside(D) || !b.Inside(F)) continue;
        // A fixed cell or portal entrance at D keeps pieces from coming straight down into F,
        // which is what entitles the piece at M to take F from the side.
        if (!(b.IsFixed(D) || b.Tile(D).portalStart)) continue;
        if (!b.IsEmpty(F) || b.Tile(F).start) continue;
        if (b.Tile(F).portalEnd) {
            s.stop = true;
            return s;
        }
        // This pair of cases keeps the gravity unchanged. The later pairs accept any gravity at F
        // and pass it on, so the path can turn there.
        if (b.Tile(F).gravity != g) continue;
        s = {true, false, F, g};
        return s;
    }
    for (int side = 1; side <= 2; ++side) {  // cases 3 and 4: a fixed cell in front, the lane cut
        const Vec2 D = Add(M, (*steps)[side]);
        const Vec2 F = Add(R, (*steps)[side]);
        if (!b.Inside(D) || !b.Inside(F) || !b.Inside(R)) continue;
        // D has to be empty as well as cut off, because a piece standing there could drop into F
        // itself.
        if (IsExistFixedBlock(b, D, g) && b.IsEmpty(D) && b.IsFixed(R) && b.IsEmpty(F)) {
            s = {true, false, F, b.Tile(F).gravity};
            return s;
        }
    }
    for (int side = 1; side <= 2; ++side) {  // cases 5 and 6: the lane cut and nothing planned on it
        const Vec2 D = Add(M, (*steps)[side]);
        const Vec2 F = Add(R, (*steps)[side]);
        if (!b.Inside(D) || !b.Inside(F)) continue;
        // The readyMove marks come from orders planned earlier in the same pass, so this answer
        // can change as the pass goes on.
        if (IsExistFixedBlock(b, D, g) && !IsReadyMoveBlock(b, D, g) && b.IsEmpty(D) && b.IsEmpty(F)) {
            s = {true, false, F, b.Tile(F).gravity};
            return s;
        }
    }
    return s;
}

}  // namespace

FallBoard::FallBoard(int columns_, int rows_)
    : columns(columns_),
      rows(rows_),
      tiles(static_cast<std::size_t>(columns_ * rows_)),
      pieces(static_cast<std::size_t>(columns_ * rows_)) {}

// Lets one board object serve maps of different sizes while the vectors reuse the storage they
// have. The block records and both lists end up empty and have to be filled again.
void FallBoard::Reset(int columns_, int rows_) {
    columns = columns_;
    rows = rows_;
    const auto cells = static_cast<std::size_t>(columns_ * rows_);
    tiles.assign(cells, TileFacts{});
    pieces.assign(cells, PieceFacts{});
    bigRecords.clear();
    fixedList.clear();
    breakList.clear();
}

// Cells are listed row by row from y 0. IsExistFixedBlock settles on the first match it meets, so
// this order is part of its answer. A cell with several roles enters the fixed list once.
void FallBoard::MakeLists() {
    fixedList.clear();
    breakList.clear();
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            const Vec2 p{static_cast<float>(x), static_cast<float>(y)};
            const TileFacts& t = Tile(p);
            if (IsFixed(p) || t.start || t.portalStart || t.portalEnd) fixedList.push_back(p);
            if (Piece(p).present && Piece(p).willBreak) breakList.push_back(p);
        }
}

// Cells of a big block are left out, since they move with the whole block and not one by one.
bool FallBoard::IsLoose(Vec2 p) const {
    const PieceFacts& q = Piece(p);
    return q.present && !q.fixed && !q.willBreak && !q.moving && q.bigBlockNum < 0;
}

// Gives the zero vector for a gravity without steps. A walk that added it would stay on its cell,
// so the walks test Steps first.
Vec2 StraightStep(GravityType g) {
    const auto* steps = Steps(g);
    return steps ? (*steps)[0] : Vec2{};
}

// ------------------------------------------------------------------ line tests

bool IsExistWillBreakBlock(const FallBoard& b, Vec2 pos, GravityType type) {
    // Looks for a marked piece at pos or downstream of it in the same lane. For Down and pos
    // (2,5), a mark at (2,3) counts and one at (2,6) does not. A marked piece on a tile with
    // another gravity is passed over, even in the same column.
    for (Vec2 q : b.breakList) {
        if (b.Tile(q).gravity != type) continue;
        switch (type) {
            case GravityType::Down:
                if (q.x == pos.x && q.y <= pos.y) return true;
                break;
            case GravityType::Up:
                if (q.x == pos.x && q.y >= pos.y) return true;
                break;
            case GravityType::Left:
                if (q.y == pos.y && q.x <= pos.x) return true;
                break;
            case GravityType::Right:
                if (q.y == pos.y && q.x >= pos.x) return true;
                break;
            case GravityType::Nothing: return false;
        }
    }
    return false;
}

// Tells whether the lane that feeds pos is cut on its upstream side. For Down and pos (3,2), a
// wall at (3,6) with nothing between gives true; a loose piece at (3,4) gives false.
bool IsExistFixedBlock(const FallBoard& b, Vec2 pos, GravityType type) {
    if (type == GravityType::Nothing) return false;
    const bool vertical = type == GravityType::Down || type == GravityType::Up;
    const Vec2* found = nullptr;
    for (const Vec2& q : b.fixedList) {
        bool on = false;
        switch (type) {
            case GravityType::Down: on = q.x == pos.x && q.y >= pos.y; break;
            case GravityType::Up: on = q.x == pos.x && q.y <= pos.y; break;
            case GravityType::Left: on = q.y == pos.y && q.x >= pos.x; break;
            case GravityType::Right: on = q.y == pos.y && q.x <= pos.x; break;
            case GravityType::Nothing: break;
        }
        if (on) {
            found = &q;
            break;
        }
    }
    if (!found) return false;
    const Vec2 q = *found;
    // A start tile or portal exit delivers pieces of its own, so it feeds the lane, unless the
    // cell is also fixed. A portal entrance does cut the lane.
    if (!b.IsFixed(q) && (b.Tile(q).portalEnd || b.Tile(q).start)) return false;
    // A loose piece between the cell and the cut still comes down the lane.
    const int from = vertical ? board::Row(pos) : board::Column(pos);
    const int to = vertical ? board::Row(q) : board::Column(q);
    // Both ends are left out: pos is judged by the caller, and the cut itself has just been dealt
    // with.
    for (int k = std::min(from, to) + 1; k < std::max(from, to); ++k) {
        const Vec2 c = vertical ? Vec2{pos.x, static_cast<float>(k)} : Vec2{static_cast<float>(k), pos.y};
        if (!b.Inside(c)) continue;
        if (b.Piece(c).present && !b.Piece(c).fixed) return false;
    }
    return true;
}

// Finds the first fixed cell from pos and then searches back from it, past pos, to the edge of the
// board for a piece that is already planned to move. For Down from (3,2) with a wall at (3,6),
// rows 6 down to 0 of column 3 are searched. Without a fixed cell the answer is false.
bool IsReadyMoveBlock(const FallBoard& b, Vec2 pos, GravityType type) {
    const int x0 = board::Column(pos), y0 = board::Row(pos);
    auto at = [&](int x, int y) { return Vec2{static_cast<float>(x), static_cast<float>(y)}; };
    auto ready = [&](int x, int y) { return b.Piece(at(x, y)).present && b.Piece(at(x, y)).readyMove; };
    switch (type) {
        case GravityType::Down:
            for (int y = y0; y < b.rows; ++y)
                if (b.IsFixed(at(x0, y))) {
                    for (int k = y; k >= 0; --k)
                        if (ready(x0, k)) return true;
                    return false;
                }
            return false;
        case GravityType::Up:
            for (int y = y0; y >= 0; --y)
                if (b.IsFixed(at(x0, y))) {
                    for (int k = y; k < b.rows; ++k)
                        if (ready(x0, k)) return true;
                    return false;
                }
            return false;
        case GravityType::Left:
            for (int x = x0; x >= 0; --x)
                if (b.IsFixed(at(x, y0))) {
                    for (int k = x; k < b.columns; ++k)
                        if (ready(k, y0)) return true;
                    return false;
                }
            return false;
        case GravityType::Right:
            for (int x = x0; x < b.columns; ++x)
                if (b.IsFixed(at(x, y0))) {
                    for (int k = x; k >= 0; --k)
                        if (ready(k, y0)) return true;
                    return false;
                }
            return false;
        case GravityType::Nothing: return false;
    }
    return false;
}

// ------------------------------------------------------------------ loose pieces

bool CheckPlace(FallBoard& b, Vec2 pos, std::vector<FallOrder>& orders) {
    // Plans one loose piece, adds at most one order and updates the facts to match. True means the
    // piece got something to do; a wait adds an order too but returns false.
    if (b.IsFixed(pos)) return false;
    PieceFacts& piece = b.Piece(pos);
    // A piece moved ahead in the scan is met again at its new cell; hasPath keeps it from being
    // planned twice in one pass.
    if (!piece.present || piece.moving || piece.hasPath) return false;
    if (IsExistWillBreakBlock(b, pos, b.Tile(pos).gravity)) {
        // The mark stays on the piece, and IsAddNewBlock reads it on start tiles and portal exits
        // as a sign that more is to come.
        piece.readyFirstMove = true;
        orders.push_back({FallOrder::Kind::WaitFirst, pos, pos, {}, false});
        return false;
    }
    if (piece.goalPiece) {
        if (piece.bigBlockLayer) return false;
        if (b.Tile(pos).goal) {
            // Marked as moving so that the next passes over the board skip the leaving piece.
            piece.moving = true;
            orders.push_back({FallOrder::Kind::Leave, pos, pos, {}, false});
            return true;
        }
    }

    FallOrder order;
    order.from = pos;
    // A new piece's path begins with its own cell. As the path is then not empty, the walk below
    // takes it straight on but neither slides it nor carries it over a hole.
    if (piece.isNew) {
        piece.isNew = false;
        order.clearNew = true;
        order.path.push_back({pos, b.Tile(pos).gravity});
    }
    std::vector<FallPoint>& path = order.path;
    // M is the cell the walk looks ahead from, P the last cell the piece can stand on, and E the
    // end. They differ over holes, where M runs ahead while P stays behind. Example for Down: from
    // (4,5) with (4,4) and (4,3) free and (4,2) taken, the path is (4,4), (4,3) and E is (4,3).
    Vec2 M = pos, P = pos, E = pos;
    bool afterHole = false, afterSlide = false;
    for (int step = 0;; ++step) {
        // Gravity is read anew in each cell, so tiles can lead a walk in a circle; the cap ends
        // it. On a 9 by 9 board that is after 85 steps.
        if (step >= StepCap(b)) {
            E = P;
            break;
        }
        const GravityType g = b.Tile(M).gravity;
        if (!Steps(g)) {
            E = M;
            break;
        }
        const Vec2 R = Add(M, StraightStep(g));
        if (!b.Inside(R) || b.Tile(M).end || b.Tile(M).portalStart) {
            E = M;
            break;
        }
        if (b.IsHole(R)) {
            afterHole = true;
            M = R;
            continue;
        }
        if (afterHole && !b.IsEmpty(R)) {
            E = P;
            break;
        }
        // A slide ends the order, and a hole is crossed only as the first movement. Going further
        // is left to a later plan that starts from the new cell.
        if ((afterHole || afterSlide) && !path.empty()) {
            E = P;
            break;
        }
        if (b.IsEmpty(R) && !b.Tile(R).portalEnd) {
            path.push_back({R, b.Tile(R).gravity});
            if (b.Tile(R).end) {
                E = R;
                break;
            }
            afterHole = false;
            M = P = R;
            continue;
        }
        // A piece that has already gone some way stops here; a slide is considered just for one
        // that could not move straight at all.
        if (!path.empty()) {
            E = P;
            break;
        }
        const Slide s = FindSlide(b, M, g);
        if (s.stop) {
            E = P;
            break;
        }
        if (!s.found) {
            E = M;
            break;
        }
        path.push_back({s.to, s.gravity});
        afterSlide = true;
        afterHole = false;
        M = P = s.to;
    }
    // A walk never ends standing on a hole: it stops where it last stood.
    if (b.IsHole(E)) E = P;

    if (path.empty()) {
        if (order.clearNew) orders.push_back(order);  // only the mark went
        return false;
    }
    if (!SameCell(E, pos)) {
        // The first path cell decides, not the end. For Down from (4,5) over a hole at (4,4), the
        // path starts at (4,3), two rows away, and the order becomes a HoleJump.
        if (WithinOneCell(path.front().cell, pos)) {
            order.kind = FallOrder::Kind::Move;
            order.to = E;
            // Set before the swap so that the mark travels with the piece. After the swap the
            // reference named piece still means the old cell, which is why hasPath is set through
            // the cell E.
            piece.readyMove = true;
            std::swap(b.Piece(pos), b.Piece(E));
            b.Piece(E).hasPath = true;
        } else {
            order.kind = FallOrder::Kind::HoleJump;
            order.to = E;
            piece.hasPath = true;
            // The piece stays in its cell until its copy is made beyond the holes; its
            // landing cell is taken from now on, so no later piece of the pass plans
            // into it.
            PieceFacts reserved;
            reserved.present = true;
            reserved.moving = true;
            b.Piece(E) = reserved;
        }
    } else {
        // The walk ended where it began but has a path, as with a new piece that is blocked at
        // once: its path is its own cell alone.
        order.kind = FallOrder::Kind::Path;
        order.to = pos;
        piece.hasPath = true;
    }
    orders.push_back(std::move(order));
    return true;
}

// Follows the first steps of CheckPlace but stops at the first free cell, since one possible step
// is enough for a yes. Changes to the movement rules there have to be repeated here.
bool PreCheckPlace(const FallBoard& b, Vec2 pos) {
    if (b.IsFixed(pos)) return false;
    const PieceFacts& piece = b.Piece(pos);
    if (!piece.present || piece.moving) return false;
    if (piece.goalPiece) {
        if (piece.bigBlockLayer) return false;
        if (b.Tile(pos).goal) return true;
    }
    if (IsExistWillBreakBlock(b, pos, b.Tile(pos).gravity)) return false;
    Vec2 M = pos;
    bool afterHole = false;
    for (int step = 0; step < StepCap(b); ++step) {
        const GravityType g = b.Tile(M).gravity;
        if (!Steps(g)) return false;
        const Vec2 R = Add(M, StraightStep(g));
        if (!b.Inside(R) || b.Tile(M).end || b.Tile(M).portalStart) return false;
        if (b.IsHole(R)) {
            afterHole = true;
            M = R;
            continue;
        }
        if (afterHole && !b.IsEmpty(R)) return false;
        if (b.IsEmpty(R) && !b.Tile(R).portalEnd) return true;
        const Slide s = FindSlide(b, M, g);
        return s.found && !s.stop;
    }
    return false;
}

// ------------------------------------------------------------------ big blocks

std::vector<Vec2> BigBlockFootprint(const FallBoard& b, int num) {
    // Offsets are measured from the first record with this number, so that one is (0,0): records
    // (3,4), (4,4), (3,5) give (0,0), (1,0), (0,1). An unknown number gives an empty list.
    std::vector<Vec2> out;
    const BigRecord* origin = nullptr;
    for (const BigRecord& r : b.bigRecords) {
        if (r.num != num) continue;
        if (!origin) origin = &r;
        out.push_back(Sub(r.pos, origin->pos));
    }
    return out;
}

namespace {

bool HasOffset(const std::vector<Vec2>& footprint, Vec2 o) {
    return std::any_of(footprint.begin(), footprint.end(), [o](Vec2 f) { return SameCell(f, o); });
}

// Sort key: first the order along the edge, then leading cells first.
bool EdgeBefore(GravityType g, Vec2 a, Vec2 b) {
    switch (g) {
        case GravityType::Down: return a.x != b.x ? a.x < b.x : a.y < b.y;
        case GravityType::Up: return a.x != b.x ? a.x > b.x : a.y > b.y;
        case GravityType::Left: return a.y != b.y ? a.y > b.y : a.x < b.x;
        case GravityType::Right: return a.y != b.y ? a.y < b.y : a.x > b.x;
        case GravityType::Nothing: break;
    }
    return false;
}

// How far along the gravity a cell leads: larger moves first.
float Lead(GravityType g, Vec2 o) {
    const Vec2 s = StraightStep(g);
    return o.x * s.x + o.y * s.y;
}

// At most one of the three flags is set, and reference is then empty. With no flag set, an empty
// reference means that the block has no room for a single step.
struct BigWalk {
    bool refused = false;   // cannot be planned now (missing, fixed, moving, waiting)
    bool waits = false;     // a piece marked to break lies downstream of the leading cell
    bool leaves = false;    // an escape block on a goal tile
    Vec2 leading{};
    // The cell the block's origin ends on; filled in when the walk runs to its end, so do not read
    // it while a flag is set.
    Vec2 reached{};
    std::vector<FallPoint> reference;
};

BigWalk WalkBigBlock(const FallBoard& b, Vec2 pos) {
    BigWalk w;
    const PieceFacts& origin = b.Piece(pos);
    if (!origin.present || origin.bigBlockNum < 0) {
        w.refused = true;
        return w;
    }
    const std::vector<Vec2> footprint = BigBlockFootprint(b, origin.bigBlockNum);
    const GravityType g0 = b.Tile(pos).gravity;
    if (footprint.empty() || !Steps(g0)) {
        w.refused = true;
        return w;
    }
    // front() needs an edge that is not empty. The tests above see to that: with a real step, a
    // footprint that has cells has at least one with no cell of the block ahead of it.
    const Vec2 A = Add(pos, LeadingEdge(footprint, g0).front());
    w.leading = A;
    if (!b.Inside(A) || !b.Piece(A).present || b.IsFixed(A) || b.Piece(A).moving || b.Piece(A).hasPath) {
        w.refused = true;
        return w;
    }
    if (IsExistWillBreakBlock(b, A, b.Tile(A).gravity)) {
        w.waits = true;
        return w;
    }
    if (b.Tile(A).goal && b.Piece(A).escapeLayer) {
        w.leaves = true;
        return w;
    }
    // The block steps straight along the gravity under its origin while every cell
    // in front of its leading edge is free. Holes, walls, portals and the edge of the
    // board stop it: a block never crosses what a single piece would jump.
    Vec2 U = pos;
    for (int step = 0; step < StepCap(b); ++step) {
        const GravityType g = b.Tile(U).gravity;
        if (!Steps(g)) break;
        const std::vector<Vec2> edge = LeadingEdge(footprint, g);
        if (b.Tile(Add(U, edge.front())).end) break;
        const Vec2 N = Add(U, StraightStep(g));
        bool free = true;
        // Testing the leading edge is enough for a step, because the cells behind it move into
        // places that the block itself gives up.
        for (Vec2 e : edge) {
            const Vec2 C = Add(N, e);
            if (!b.Inside(C) || !b.IsEmpty(C) || b.Tile(C).portalStart || b.Tile(C).portalEnd) {
                free = false;
                break;
            }
        }
        if (!free) break;
        // Records the origin's cells alone; CheckPlaceBigBlock shifts them by each cell's offset.
        // The gravity stored is that of the cell stepped from.
        w.reference.push_back({N, g});
        U = N;
        if (b.Tile(U).end) break;
    }
    w.reached = U;
    return w;
}

}  // namespace

// A cell is on the edge when the next cell along the gravity is not part of the block. For a 2 by
// 2 block under Down, (0,1) and (1,1) have block cells below them, so the edge is (0,0), (1,0).
std::vector<Vec2> LeadingEdge(const std::vector<Vec2>& footprint, GravityType g) {
    std::vector<Vec2> edge;
    const Vec2 s = StraightStep(g);
    for (Vec2 o : footprint)
        if (!HasOffset(footprint, Add(o, s))) edge.push_back(o);
    std::sort(edge.begin(), edge.end(), [g](Vec2 a, Vec2 b) { return EdgeBefore(g, a, b); });
    return edge;
}

// Front cells come first because CheckPlaceBigBlock moves the facts cell by cell: a rear cell
// moved first would overwrite the facts of the one ahead of it. Ties keep the footprint's order.
std::vector<Vec2> MoveOrder(const std::vector<Vec2>& footprint, GravityType g) {
    std::vector<Vec2> order = footprint;
    std::stable_sort(order.begin(), order.end(), [g](Vec2 a, Vec2 b) { return Lead(g, a) > Lead(g, b); });
    return order;
}

// Here pos has to be the cell of the block's first record, as the footprint's offsets are counted
// from it.
bool CheckPlaceBigBlock(FallBoard& b, Vec2 pos, std::vector<FallOrder>& orders) {
    const BigWalk w = WalkBigBlock(b, pos);
    if (w.refused) return false;
    if (w.waits) {
        b.Piece(w.leading).readyFirstMove = true;
        orders.push_back({FallOrder::Kind::WaitFirst, w.leading, w.leading, {}, false});
        return false;
    }
    if (w.leaves) {
        b.Piece(w.leading).moving = true;
        orders.push_back({FallOrder::Kind::BigLeave, pos, w.leading, {}, false});
        return true;
    }
    if (w.reference.empty()) return false;
    const int num = b.Piece(pos).bigBlockNum;
    const std::vector<Vec2> footprint = BigBlockFootprint(b, num);
    // If the origin goes from (3,6) to (3,4), the shift is (0,-2), and the cell at (4,6) gets an
    // order to (4,4).
    const Vec2 shift = Sub(w.reached, pos);
    for (Vec2 k : MoveOrder(footprint, b.Tile(pos).gravity)) {
        const Vec2 from = Add(pos, k), to = Add(w.reached, k);
        FallOrder order;
        order.kind = FallOrder::Kind::Move;
        order.from = from;
        order.to = to;
        for (const FallPoint& p : w.reference) order.path.push_back({Add(p.cell, k), p.gravity});
        // A copy, because the source cell is emptied before the target is written.
        PieceFacts moved = b.Piece(from);
        moved.readyMove = true;
        moved.hasPath = true;
        b.Piece(from) = PieceFacts{};
        b.Piece(to) = moved;
        orders.push_back(std::move(order));
    }
    // The records have to follow the facts, or the next lookup would take the footprint's origin
    // from a cell the block has left.
    for (BigRecord& r : b.bigRecords)
        if (r.num == num) r.pos = Add(r.pos, shift);
    return true;
}

bool PreCheckPlaceBigBlock(const FallBoard& b, Vec2 pos) {
    const BigWalk w = WalkBigBlock(b, pos);
    if (w.refused || w.waits) return false;
    return w.leaves || !w.reference.empty();
}

// ------------------------------------------------------------------ the board

namespace {

Vec2 CellOf(int x, int y) { return {static_cast<float>(x), static_cast<float>(y)}; }

// Picks the same record that BigBlockFootprint takes as its origin; the two have to agree for the
// offsets to land on the block's cells.
const BigRecord* FirstRecord(const FallBoard& b, int num) {
    for (const BigRecord& r : b.bigRecords)
        if (r.num == num) return &r;
    return nullptr;
}

}  // namespace

bool RePlaceBlock(FallBoard& b, std::vector<FallOrder>& orders) {
    bool planned = false;
    std::vector<int> blocks;
    for (int y = 0; y < b.rows; ++y)
        for (int x = 0; x < b.columns; ++x) {
            const Vec2 p = CellOf(x, y);
            const PieceFacts& q = b.Piece(p);
            if (!q.present || q.fixed || q.willBreak || q.moving) continue;
            if (q.bigBlockNum < 0) {
                // The call stands to the left of the || so that it still runs once planned is
                // true. The other way round, planning would stop at the first piece that moves.
                planned = CheckPlace(b, p, orders) || planned;
            } else if (std::find(blocks.begin(), blocks.end(), q.bigBlockNum) == blocks.end()) {
                blocks.push_back(q.bigBlockNum);
            }
        }
    // Blocks come after the loose pieces and so see the cells those have left or taken. Each
    // number was noted once, so a block of four cells is planned once.
    for (int num : blocks) {
        const BigRecord* r = FirstRecord(b, num);
        if (!r || !b.Inside(r->pos) || !b.Piece(r->pos).present) continue;
        planned = CheckPlaceBigBlock(b, r->pos, orders) || planned;
    }
    return planned;
}

// True as soon as one source of movement is found: a start tile that is empty or holds a waiting
// piece, a portal ready to deliver, a loose piece that can step, or a big block that can.
bool IsAddNewBlock(const FallBoard& b, const std::vector<Vec2>& startTiles, const std::vector<PortalLink>& portals) {
    bool startNoted = false;
    for (Vec2 s : startTiles) {
        if (!b.Inside(s)) continue;
        const PieceFacts& q = b.Piece(s);
        if (!q.present || q.readyFirstMove) {
            startNoted = true;
            break;
        }
    }
    for (const PortalLink& link : portals) {
        if (!link.hasEntrance || !b.Inside(link.exit) || !b.Inside(link.entrance)) continue;
        const PieceFacts& out = b.Piece(link.exit);
        // An occupied exit counts only while its piece waits for a break. An empty one counts if
        // the cell is not a hole and a piece that may travel stands at the entrance.
        if (out.present) {
            if (out.readyFirstMove) return true;
        } else if (b.Tile(link.exit).active) {
            const PieceFacts& in = b.Piece(link.entrance);
            // A cell of a big block never passes a portal alone.
            if (in.present && !in.fixed && in.bigBlockNum < 0) return true;
        }
    }
    if (startNoted) return true;
    std::vector<int> blocks;
    for (int y = 0; y < b.rows; ++y)
        for (int x = 0; x < b.columns; ++x) {
            const PieceFacts& q = b.Piece(CellOf(x, y));
            if (q.present && q.bigBlockNum >= 0 &&
                std::find(blocks.begin(), blocks.end(), q.bigBlockNum) == blocks.end())
                blocks.push_back(q.bigBlockNum);
        }
    for (int y = 0; y < b.rows; ++y)
        for (int x = 0; x < b.columns; ++x)
            if (b.IsLoose(CellOf(x, y)) && PreCheckPlace(b, CellOf(x, y))) return true;
    // Asked once for each block, from its first record, as in RePlaceBlock, so that both judge the
    // block from the same cell.
    for (int num : blocks) {
        const BigRecord* r = FirstRecord(b, num);
        if (r && b.Inside(r->pos) && b.Piece(r->pos).present && PreCheckPlaceBigBlock(b, r->pos)) return true;
    }
    return false;
}

}  // namespace clearing
