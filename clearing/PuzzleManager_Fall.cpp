// The board manager's side of the fall rules: the picture of the current map the rules
// read, the settle test, the board pass, and the orders played on the scene.
#include <algorithm>

#include "board/Block.h"
#include "board/PuzzleManager.h"
#include "core/FxManager.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/tween/Tween.h"

namespace board {

using clearing::FallBoard;
using clearing::FallOrder;

namespace {

// May be negative or beyond the end of m_portals; PortalLinks tests both before using it as an
// index.
int CurrentMap() { return core::Static::Instance()->s_selectedMapIndex; }

void PlayMissionDrop() {
    if (core::FxManager* fx = core::FxManager::Instance()) fx->PlayFx(fx->m_missionDrop, 1, 0);
}

}  // namespace

FallBoard PuzzleManager::MakeFallBoard() const {
    FallBoard b;
    MakeFallBoard(b);
    return b;
}

// Copies the facts the fall rules need into a plain board, so the rules can plan without touching
// the scene. Cells without a piece are not written here and keep whatever Reset gives them.
void PuzzleManager::MakeFallBoard(FallBoard& b) const {
    b.Reset(m_boardSizeH, m_boardSizeV);
    for (int y = 0; y < m_boardSizeV; ++y)
        for (int x = 0; x < m_boardSizeH; ++x) {
            const Vec2 cell{static_cast<float>(x), static_cast<float>(y)};
            clearing::TileFacts& t = b.Tile(cell);
            if (const Tile* tile = TileAt(cell)) {
                t.active = tile->m_isActive;
                t.passable = tile->m_isPassable;
                t.gravity = tile->m_gravityType;
                t.start = tile->m_tileType == TileType::Start;
                t.end = tile->m_tileType == TileType::End;
                t.portalStart = tile->IsPortalStart();
                t.portalEnd = tile->IsPortalEnd();
                t.goal = tile->IsGoal();
            } else {
                t.active = false;  // a cell without a tile holds nothing and lets nothing pass
                t.passable = false;
            }
            if (const Block* p = BlockAt(cell)) {
                clearing::PieceFacts& q = b.Piece(cell);
                q.present = true;
                q.fixed = p->m_isFixed;
                q.willBreak = p->m_willBreak;
                q.moving = p->m_isMoving;
                q.readyMove = p->m_isReadyMove;
                q.readyFirstMove = p->m_isReadyFirstMove;
                q.isNew = p->m_isNew;
                // The rules learn only whether a path is waiting, not where it leads.
                q.hasPath = !p->m_movePath.empty();
                q.bigBlockNum = p->m_bigBlockNum;
                q.goalPiece = p->IsGoalBlock();
                // The obstacle's own flags count only when it is initialised, so both layer facts
                // require m_isInit.
                q.bigBlockLayer = p->m_obstacle.m_isInit && p->m_obstacle.m_isBigBlock;
                q.escapeLayer = p->m_obstacle.m_isInit && p->m_obstacle.m_isEscapeBlock;
            }
        }
    // The order must match m_bigBlockChecker, because RePlaceBlock writes the moved positions back
    // by index.
    for (const BaseTile& r : m_bigBlockChecker) b.bigRecords.push_back({r.m_baseNum, r.m_pos});
    // Comes last, once the facts of all cells are filled in; IsAddNewBlock reads the fixed and
    // breaking lists right after this.
    b.MakeLists();
}

// Gives one link per usable exit of the current map. An exit without a partner is still listed,
// with hasEntrance left unset; if several entrances share its number, the first one wins.
std::vector<clearing::PortalLink> PuzzleManager::PortalLinks() const {
    std::vector<clearing::PortalLink> links;
    const int map = CurrentMap();
    if (map < 0 || static_cast<std::size_t>(map) >= m_portals.size()) return links;
    const auto& [entrances, exits] = m_portals[static_cast<std::size_t>(map)];
    for (const auto& exitRef : exits) {
        const Tile* out = exitRef.Get();
        if (!out || !IsInside(out->m_tilePos) || !out->IsPortalEnd()) continue;
        clearing::PortalLink link;
        link.exit = out->m_tilePos;
        for (const auto& inRef : entrances) {
            const Tile* in = inRef.Get();
            if (in && in->IsPortalStart() && in->m_midObstacle.m_portalNum == out->m_midObstacle.m_portalNum &&
                IsInside(in->m_tilePos)) {
                link.hasEntrance = true;
                link.entrance = in->m_tilePos;
                break;
            }
        }
        links.push_back(link);
    }
    return links;
}

// Asks the fall rules whether pieces should be added, and remembers the input of the last "no" so
// that a board that has not changed is not worked out again.
bool PuzzleManager::IsAddNewBlock(const std::vector<engine::Weak<Tile>>& startTiles) {
    SettleInput& now = m_settleNow;
    // The reference b is bound before the board is filled, so it shows the new picture as soon as
    // the next call returns.
    const FallBoard& b = now.board;
    MakeFallBoard(now.board);
    // The lists as the Part's fields, for whoever reads them between two tests.
    m_makeFixedBlockData.assign(b.fixedList.begin(), b.fixedList.end());
    m_makeFixedBlockCount = static_cast<int>(b.fixedList.size());
    m_makeWillBreakBlockData.assign(b.breakList.begin(), b.breakList.end());
    m_makeWillBreakBlockCount = static_cast<int>(b.breakList.size());
    now.starts.clear();
    for (const auto& t : startTiles)
        if (const Tile* tile = t.Get()) now.starts.push_back(tile->m_tilePos);
    now.portals = PortalLinks();
    // All three inputs of the rule must be equal for the old answer to hold: the board, the start
    // cells and the portal links.
    if (m_hasSettleLastNo && b.SamePicture(m_settleLastNo.board) && now.starts == m_settleLastNo.starts &&
        now.portals == m_settleLastNo.portals)
        return false;
    const bool add = clearing::IsAddNewBlock(b, now.starts, now.portals);
    // Only a "no" is remembered. After a "yes" the flag is cleared, and the next call always runs
    // the rule.
    m_hasSettleLastNo = !add;
    // Swapping keeps this input without copying it. Afterwards b refers to the older picture, so
    // it must not be read past this point.
    if (!add) std::swap(m_settleNow, m_settleLastNo);
    return add;
}

// The rules plan on a separate copy of the board and return orders; the scene changes only when
// those orders are played. The result tells whether anything was planned.
bool PuzzleManager::RePlaceBlock(bool /*isFirst: every caller passes false*/) {
    FallBoard b = MakeFallBoard();
    std::vector<FallOrder> orders;
    const bool planned = clearing::RePlaceBlock(b, orders);
    // The orders are played in the order given, because each names its piece by a cell, and
    // earlier moves change who stands there. BigBlockExit erases its records in a delayed call, so
    // the indexes used below still match.
    ApplyFallOrders(orders);
    // The records moved with their blocks.
    for (std::size_t i = 0; i < m_bigBlockChecker.size() && i < b.bigRecords.size(); ++i)
        m_bigBlockChecker[i].m_pos = b.bigRecords[i].pos;
    return planned;
}

void PuzzleManager::ApplyFallOrders(const std::vector<FallOrder>& orders) {
    for (const FallOrder& o : orders) {
        switch (o.kind) {
            case FallOrder::Kind::WaitFirst:
                // Marks the piece without moving it. AddNewBlocks counts such a piece on a Start
                // tile when it works out the delay of the next one.
                if (Block* p = BlockAt(o.from)) p->m_isReadyFirstMove = true;
                continue;
            case FallOrder::Kind::Leave: GoalExit(o.from); continue;
            case FallOrder::Kind::BigLeave: BigBlockExit(o.from, o.to); continue;
            case FallOrder::Kind::Path:
            case FallOrder::Kind::Move:
            case FallOrder::Kind::HoleJump: break;
        }
        Block* p = BlockAt(o.from);
        if (!p) continue;
        // Done before the test for an empty path, so an order can clear the flag without moving
        // the piece.
        if (o.clearNew) p->m_isNew = false;
        if (o.path.empty()) continue;
        // Only Move changes the cells here; Path and HoleJump just hand over a path. An occupied
        // target swaps places: for a move from (2,5) to (2,6), whatever stood at (2,6) is entered
        // at (2,5).
        if (o.kind == FallOrder::Kind::Move) {
            if (BlockAt(o.to) != p) {
                Block* there = BlockAt(o.to);
                SetBlockAt(o.to, p);
                SetBlockAt(o.from, there);
                if (there) there->m_curPos = o.from;
            }
            p->m_curPos = o.to;
            p->m_isReadyMove = true;
        } else if (o.kind == FallOrder::Kind::HoleJump) {
            p->m_isMovinHole = true;
        }
        // Each point carries its scene position together with its cell and gravity.
        std::vector<VectorGravity> path;
        path.reserve(o.path.size());
        for (const clearing::FallPoint& point : o.path) path.emplace_back(GetTilePos(point.cell), point.cell, point.gravity);
        p->SetMovePath(path);
    }
}

// Takes a goal piece off the board: the mission is counted at once, the piece itself disappears
// 0.1 later.
void PuzzleManager::GoalExit(Vec2 pos) {
    Block* p = BlockAt(pos);
    if (!p) return;
    // A piece with an initialised obstacle is known by the obstacle's id, any other by its block
    // index.
    const int id = p->m_obstacle.m_isInit ? p->m_obstacle.m_obstacleId : p->m_blockIndex;
    // Removes one entry for this id. AddNewBlocks makes no escape piece whose id is still in the
    // list, so this allows the next one.
    if (auto it = std::find(m_escapeBlocks.begin(), m_escapeBlocks.end(), id); it != m_escapeBlocks.end())
        m_escapeBlocks.erase(it);
    PlayMissionDrop();
    CheckMissionCount(0, id, {pos.x, pos.y, 0}, 1, std::string());
    // The piece keeps its cell until the delayed call, and this flag shows the fall rules that it
    // is on its way.
    p->m_isMoving = true;
    engine::Weak<PuzzleManager> self = this;
    engine::Weak<Block> leaving = p;
    engine().tweens().DelayedCall(0.1f, [self, leaving, pos] {
        PuzzleManager* board = self.Get();
        Block* b = leaving.Get();
        if (!board || !b) return;
        // Only this piece's own cell is emptied: something else may stand there by now.
        if (board->BlockAt(pos) == b) board->SetBlockAt(pos, nullptr);
        board->engine().DestroyImmediate(b->gameObject());
    });
}

// Counts the whole block as one mission piece, at its origin, whatever the number of cells. The
// parts are removed together in the delayed call.
void PuzzleManager::BigBlockExit(Vec2 origin, Vec2 leading) {
    Block* lead = BlockAt(leading);
    if (!lead) return;
    const int id = lead->m_obstacle.m_obstacleId;
    PlayMissionDrop();
    CheckMissionCount(0, id, {origin.x, origin.y, 0}, 1, std::string());
    lead->m_isMoving = true;
    const int num = lead->m_bigBlockNum;
    engine::Weak<PuzzleManager> self = this;
    // The block's number is captured, not its cells: RePlaceBlock may write new positions into the
    // records before this runs, so the cells are read from them at that moment.
    engine().tweens().DelayedCall(0.1f, [self, num] {
        PuzzleManager* board = self.Get();
        if (!board) return;
        auto& records = board->m_bigBlockChecker;
        // Goes from the back so that erasing a record does not move those still to be checked.
        for (std::size_t k = records.size(); k-- > 0;) {
            if (records[k].m_baseNum != num) continue;
            const Vec2 cell = records[k].m_pos;
            // A cell now held by a piece with another number is left alone, though its record
            // still goes.
            if (Block* b = board->BlockAt(cell); b && b->m_bigBlockNum == num) {
                board->SetBlockAt(cell, nullptr);
                board->engine().DestroyImmediate(b->gameObject());
            }
            records.erase(records.begin() + static_cast<std::ptrdiff_t>(k));
        }
    });
}

}  // namespace board
