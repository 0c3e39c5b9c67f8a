// The turn sequence: from a committed move to the rest of the board, and what the rest
// decides (the end-of-turn obstacle step, the end checks, the colour changes, the
// hints or a shuffle); the mover that starts the planned falls, the hole crossing, and
// the shuffle.
#include <algorithm>
#include <cmath>

#include "board/Block.h"
#include "board/MissionSetting.h"
#include "board/PuzzleManager.h"
#include "core/FxManager.h"
#include "core/Static.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/TransformTweens.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Fades.h"

namespace board {

using engine::Weak;

namespace {

core::Static& State() { return *core::Static::Instance(); }

// Fades up to three renderers of one piece. A reference that yields null is skipped, so a piece
// without a pattern or top part can be passed as it is.
void FadeParts(Block& b, float alpha, float duration) {
    for (engine::SpriteRenderer* r : {b.m_renderer.Get(), b.m_pattern.Get(), b.m_top.Get()})
        if (r) engine::FadeTo(*r, alpha, duration);
}

// Calls f for each piece still alive, row by row. The walk holds iterators into the rows, so f may
// change a piece but must not add or remove elements in a row.
template <class F>
void EachPiece(const GridRef<Block>& blocks, F f) {
    for (std::size_t i = 0; i < blocks.size(); ++i)
        for (const auto& w : blocks[i])
            if (Block* b = w.Get()) f(*b);
}

// ids and sums are parallel lists: sums[i] belongs to ids[i], so both must be passed in together.
// With ids {4} and sums {2}, adding id 4 with 3 gives sums {5}; adding id 7 with 1 then gives ids
// {4, 7} and sums {5, 1}.
void AddSum(std::vector<int>& ids, std::vector<int>& sums, int id, int hp) {
    auto it = std::find(ids.begin(), ids.end(), id);
    if (it == ids.end()) {
        ids.push_back(id);
        sums.push_back(hp);
    } else {
        sums[static_cast<std::size_t>(it - ids.begin())] += hp;
    }
}

}  // namespace

// ------------------------------------------------------------------ starting a run

void PuzzleManager::MovingBlock(bool /*isCheckDoSomeBlock: every caller passes true*/) {
    // A second run beside the first would settle the same board twice and open input
    // at its own rest, in the middle of the first run's turn.
    if (IsCoroutineRunning("MovingBlock")) {
        // The running routine reads this flag at two points: after settling, where it goes back to
        // DeleteBlocks, and after its closing branch, where it schedules a new run.
        m_isMoveRequested = true;
        return;
    }
    m_isMoveRequested = false;
    StartCoroutine("MovingBlock", MovingBlockRun());
}

engine::Routine PuzzleManager::Wait(float delay) { co_await engine::WaitSeconds(delay); }

// Weak references are kept because the list lives across the waits of a whole run.
std::vector<Weak<Tile>> PuzzleManager::StartTiles() const {
    std::vector<Weak<Tile>> out;
    for (std::size_t i = 0; i < m_tiles.size(); ++i)
        for (const auto& w : m_tiles[i])
            if (Tile* t = w.Get(); t && t->m_tileType == TileType::Start) out.push_back(t);
    return out;
}

// Sums hit points per spread number, for tiles and for pieces apart. Two tiles with spread number
// 3 and hit points 1 and 2 become one entry, 3 with sum 3. Negative spread numbers are left out,
// and so are pieces for which IsMovingBlock holds.
void PuzzleManager::TurnSnapshot(std::vector<int>& blockNums, std::vector<int>& blockHps, std::vector<int>& tileNums,
                                 std::vector<int>& tileHps) const {
    for (std::size_t i = 0; i < m_tiles.size(); ++i)
        for (const auto& w : m_tiles[i])
            if (const Tile* t = w.Get(); t && t->SpreadNum() >= 0)
                AddSum(tileNums, tileHps, t->SpreadNum(), t->m_obstacle.m_obstacleHp);
    for (std::size_t i = 0; i < m_blocks.size(); ++i)
        for (const auto& w : m_blocks[i])
            if (const Block* b = w.Get(); b && b->IsSpreadBlock() && !b->IsMovingBlock() && b->SpreadNum() >= 0)
                AddSum(blockNums, blockHps, b->SpreadNum(), b->m_obstacleHp);
}

engine::Routine PuzzleManager::MovingBlockRun() {
    m_isRunningCoroutine = true;
    const std::vector<Weak<Tile>> startTiles = StartTiles();
    std::vector<int> spreadBlockNums, spreadBlockNumsHp, spreadTileNums, spreadTileNumsHp;
    // Taken before the first DeleteBlocks, so the sums later given to DoSomeObstacle describe the
    // board as this run found it.
    TurnSnapshot(spreadBlockNums, spreadBlockNumsHp, spreadTileNums, spreadTileNumsHp);

    // One pass clears and then settles the board. A request that arrives during the waits causes
    // another pass, so the branches below see a board with no request pending.
    do {
        m_isMoveRequested = false;
        const float wait = DeleteBlocks(false);
        if (wait > 0) co_await Wait(wait);
        for (;;) {
            // Falls are started only while the start tiles call for new pieces. New pieces go in
            // first, so MoveBlocks can start them in the same step as the older ones.
            if (IsAddNewBlock(startTiles)) {
                AddNewBlocks(startTiles, false);
                MoveBlocks();
            }
            bool isMoving = false;
            for (std::size_t i = 0; i < m_blocks.size() && !isMoving; ++i)
                for (const auto& w : m_blocks[i]) {
                    Block* b = w.Get();
                    if (!b) continue;
                    // A piece being swapped does not count as a fall, so a swap alone does not
                    // keep the loop going.
                    if (!b->m_isSwap && b->m_isMoving)
                        isMoving = true;
                    else
                        b->m_isReadyFirstMove = false;
                }
            // With every piece still, a start tile may yet need filling, so that also counts as
            // movement and gives the loop another round.
            if (!isMoving) isMoving = IsAddNewBlock(startTiles);
            // The wait comes before the exit test, so each round gives the engine time to advance
            // the falls. Without it the loop would spin while a piece is moving.
            co_await Wait(0.02f);
            if (!isMoving) break;
        }
    } while (m_isMoveRequested);

    ClearMarksAtRest();
    // The rest after a shuffle skips the obstacle step. m_isShuffling must be cleared before
    // DecideOnMoves, because ShuffleBlocks returns at once while it is set and a board still
    // without moves could not be shuffled again.
    if (m_isShuffling) {
        m_isDoSomeBlocks = false;
        m_isDraging = false;
        m_isShuffling = false;
        const bool ended = RunEndChecks();
        EachPiece(m_blocks, [](Block& b) { b.SetChangePattern(); });
        DecideOnMoves(ended);
    } else if (!m_isDoSomeBlocks) {
        // First rest of a turn: only the obstacle step runs, and m_isDraging stays as it is. The
        // flag set afterwards sends the next rest to the end checks instead.
        DoSomeObstacle(spreadBlockNums, spreadBlockNumsHp, spreadTileNums, spreadTileNumsHp);
        m_isDoSomeBlocks = true;
    } else {
        // Both flags are reset before RunEndChecks because that call may set them again: for the
        // bonus it sets m_isDoSomeBlocks, and for a win or a loss m_isDraging. Resetting them
        // afterwards would undo this.
        m_isDoSomeBlocks = false;
        m_isDraging = false;
        const bool ended = RunEndChecks();
        // Colours change before DecideOnMoves, so its ShuffleCheck runs on the board the player
        // will actually get.
        EachPiece(m_blocks, [](Block& b) {
            if (b.m_obstacle.m_isInit && b.m_obstacle.m_isChangeBlock)
                b.ChangeBlock(MissionRules().GetRandomBlockNum(b.m_blockIndex));
        });
        EachPiece(m_blocks, [](Block& b) { b.SetChangePattern(); });
        DecideOnMoves(ended);
    }
    m_isRunningCoroutine = false;
    // A start asked for during the branches (the obstacle step, a booster) runs now.
    if (m_isMoveRequested) {
        m_isMoveRequested = false;
        // The board is passed as a parameter, not captured. Parameters are copied into the
        // coroutine frame, while captures live in the lambda object, which is gone once this
        // statement ends.
        StartCoroutine("MovingBlock#next", [](Weak<PuzzleManager> self) -> engine::Routine {
            // The frame's pause lets the present routine finish. Until then MovingBlock would find
            // it running and merely set the request flag again, with no one left to read it.
            co_await engine::WaitFrame();
            if (PuzzleManager* board = self.Get()) board->MovingBlock(true);
        }(this));
    }
}

void PuzzleManager::ClearMarksAtRest() {
    // The settle scan stops at the first row with a moving piece, so the rows above it
    // keep their waiting marks; at rest nothing waits any more.
    EachPiece(m_blocks, [](Block& b) {
        b.m_isItemBreak = false;
        b.m_isReadyFirstMove = false;
    });
    m_comboRate = -1;
}

// Returns true when an end event or a map change has begun. Completion is tested before game over,
// so a goal reached with the last move counts as a win.
bool PuzzleManager::RunEndChecks() {
    MissionSetting& rules = MissionRules();
    core::Static& st = State();
    if (rules.IsGameComplete()) {
        if (m_isLastPang) {
            m_isDoSomeBlocks = true;
            LastPang();
        } else {
            // Stored only while m_isLastPang is off, so rests that come with it on keep these
            // numbers. A limit of 30 with 22 moves made stores 22 and 8.
            m_resultMoveCount = rules.m_moveCount;
            m_resultRemainMoveCount = rules.m_limitMoveCount - rules.m_moveCount;
            const Weak<PuzzleManager> self(this);
            // The popup may call this long after the present call, hence the weak reference and
            // the test for a board that has gone.
            auto startBonus = [self] {
                PuzzleManager* board = self.Get();
                if (!board) return;
                board->m_isDoSomeBlocks = true;
                board->LastPang();
            };
            const PopupLinks& popups = m_flow.popups;
            // A popup that returns true takes over the duty to call startBonus. If it is absent or
            // returns false, the bonus starts here at once.
            if (!Has(popups.life, popups.showBonusTime) || !popups.showBonusTime(startBonus)) startBonus();
        }
        m_isDraging = true;
        return true;
    }
    // DecideOnMoves adds one per shuffle and resets the count when it finds a move. Five shuffles
    // in a row bring it to 5, and the following rest ends the game here, before ShuffleCheck is
    // asked.
    if (rules.IsGameOver() || m_shuffleCount >= 5) {
        ShowPopupFailed();
        m_isDraging = true;
        m_shuffleCount = 0;
        return true;
    }
    // Applies only while a further map exists: with 3 maps, index 1 moves on to 2, but index 2
    // stays. The index is raised first because SetMapData is given the new one.
    if (rules.IsGameCompleteMap(st.s_selectedMapIndex) && st.s_selectedMapIndex + 1 < rules.m_mapCount) {
        ++st.s_selectedMapIndex;
        SetMapData(st.s_selectedMapIndex);
        MoveNextMap();
        return true;
    }
    return false;
}

void PuzzleManager::DecideOnMoves(bool afterEndEvent) {
    // After an end event ShuffleCheck still runs, but its answer is ignored: neither a shuffle nor
    // a hint may start over the ending or the map change.
    if (afterEndEvent) {
        m_shuffleCount = 0;
        ShuffleCheck();
        SetBlockItemPattern();
        return;
    }
    if (ShuffleCheck()) {
        SetBlockItemPattern();
        const int r = engine().random().Range(0, static_cast<int>(m_matchedBlocks.size()));
        m_shuffleCount = 0;
        const MissionSetting& rules = MissionRules();
        // Tests for exactly 5 moves left, such as a limit of 20 with 15 made, so the notice does
        // not come at 4 or fewer.
        if (rules.m_limitMoveCount - rules.m_moveCount == 5 && Has(m_flow.popups.life, m_flow.popups.show5Move))
            m_flow.popups.show5Move();
        StopCoroutine("MatchingHint");  // one hint of each kind at a time
        StopCoroutine("StartArrow");
        StartCoroutine("MatchingHint", MatchingHint(r));
        StartCoroutine("StartArrow", StartArrow());
        return;
    }
    // Input stays shut until the run that follows the shuffle comes to rest and clears this flag.
    m_isDraging = true;
    ShuffleBlocks();
    ++m_shuffleCount;
}

// ------------------------------------------------------------------ moving the pieces

float PuzzleManager::MoveBlocks() {
    float longest = 0;
    for (int y = 0; y < m_boardSizeV; ++y)
        for (int x = 0; x < m_boardSizeH; ++x) {
            const Vec2 cell{static_cast<float>(x), static_cast<float>(y)};
            Block* b = BlockAt(cell);
            // Pieces already under way keep their present step, which makes it harmless to call
            // this again in every round of the settle loop.
            if (!b || b->m_movePath.empty() || b->m_isMoving || b->m_willBreak) continue;
            // The front of the path is the cell across the hole. MoveHole runs its own tweens, and
            // their time is not part of the returned maximum.
            if (b->m_isMovinHole) {
                MoveHole(b->m_movePath.front().m_arrayPos, TileAt(cell));
                continue;
            }
            if (b->m_bigBlockNum >= 0) {
                // Parts of a big piece must start together. If one part found on the grid is not
                // ready, this part is held back and tried again at a later call.
                bool waits = false;
                for (const BaseTile& r : m_bigBlockChecker)
                    if (r.m_baseNum == b->m_bigBlockNum)
                        if (const Block* q = BlockAt(r.m_pos); q && !q->m_isReadyMove) waits = true;
                if (waits) continue;
            }
            longest = std::max(longest, b->MoveNext(m_blockCurve, m_blockEndCurve, m_endMovePos, m_endMoveTime, m_viewSize));
        }
    return longest;
}

void PuzzleManager::MoveHole(Vec2 checker, Tile* curTile) {
    Tile* destination = TileAt(checker);
    if (!curTile || !destination) return;
    // The piece leaves along the gravity of its old tile and enters along that of the new one; the
    // two may differ. With an entry step of {0, -1} and checker {3, 5}, the copy is made at {3, 6}
    // and slides in.
    const Vec2 entry = clearing::StraightStep(destination->m_gravityType);
    const Vec2 exit = clearing::StraightStep(curTile->m_gravityType);
    const Vec2 from = curTile->m_tilePos;
    Block* old = BlockAt(from);
    if (!old || !old->GetVisible() || old->m_isFixed || old->m_isReadyMove || old->m_isMoving) return;
    // Planned in an earlier pass, the crossing may find its cells taken meanwhile: the
    // piece then forgets the stale path and is planned again, rather than its copy
    // pushing another piece out of the grid.
    const Vec2 last = old->m_movePath.empty() ? checker : old->m_movePath.back().m_arrayPos;
    if (!IsEmptyBlock(checker) || (!SameCell(last, checker) && !IsEmptyBlock(last))) {
        old->m_movePath.clear();
        old->m_isMovinHole = false;
        return;
    }

    old->m_isMoving = true;
    // The cell is free at once, while the old object lives on until its 0.25 second slide ends.
    // That is why its fields can still be copied below.
    SetBlockAt(from, nullptr);
    FadeParts(*old, 0, 0.2f);
    Weak<Block> sinking = old;
    engine::DOLocalMove(old->transform(), ExchangePos(from + exit), 0.25f)
        .SetEase(m_blockCurve)
        .OnComplete([sinking] {
            if (Block* b = sinking.Get()) b->engine().DestroyImmediate(b->gameObject());
        });

    Block* copy = MakeNewBlock(checker - entry, checker, old->m_blockIndex, 0, true);
    if (!copy) return;
    copy->Init(checker);
    copy->m_isNew = true;
    copy->m_addDelay = 0;
    copy->SetVisible(true);
    copy->CopyBlock(*old, m_blockObsObjc);
    FadeParts(*copy, 1, 0.2f);
    // The copy takes over the whole path, so the cells after the hole are still walked.
    copy->SetMovePath(old->m_movePath);
    // For an escape piece the index and type are set again after CopyBlock, and the last sprite of
    // the matching obstacle entry is put on.
    if (old->m_blockType == BlockType::Escape) {
        for (const auto& e : m_blockObstacles)
            if (e.m_obstacleId == old->m_blockIndex) {
                copy->m_blockIndex = e.m_obstacleId;
                copy->m_blockType = BlockType::Escape;
                if (!e.m_sprites.empty()) copy->ChangeGoalBlock(e.m_sprites.back(), false);
                break;
            }
    }
    SetBlockAt(checker, copy);
    if (!SameCell(last, checker)) {
        // The copy stands where its path ends, like any planned piece.
        Block* there = BlockAt(last);
        // Exchanges the two slots instead of overwriting, so anything BlockAt returns for the end
        // cell stays on the grid, with its position updated to match.
        SetBlockAt(last, copy);
        SetBlockAt(checker, there);
        if (there) there->m_curPos = checker;
        copy->m_curPos = last;
        copy->m_isReadyMove = true;
    }
    // The copy starts now, without waiting for the next MoveBlocks call.
    copy->MoveNext(m_blockCurve, m_blockEndCurve, m_endMovePos, m_endMoveTime, m_viewSize);
}

// ------------------------------------------------------------------ shuffle

void PuzzleManager::ShuffleBlocks() {
    if (m_isShuffling) return;
    m_isShuffling = true;
    StopIdleHints();

    std::vector<Vec2> cells;
    std::vector<Weak<Block>> pieces;
    for (int y = 0; y < m_boardSizeV; ++y)
        for (int x = 0; x < m_boardSizeH; ++x) {
            const Vec2 cell{static_cast<float>(x), static_cast<float>(y)};
            Block* b = BlockAt(cell);
            // Fixed and non-normal pieces keep their cells, and those cells never enter the list
            // to be shuffled.
            if (!b || IsBlockFixed(cell) || !IsNormalBlock(cell)) continue;
            // Three loops of 0.1 seconds last 0.3 seconds, which is the delay of the stronger
            // shake below, so the two follow each other.
            engine::DOShakePosition(b->transform(), 0.1f, {0.07f, 0.07f, 0}, 10, 90)
                .SetLoops(3, engine::tween::LoopType::Yoyo);
            cells.push_back(cell);
            pieces.push_back(b);
            SetBlockAt(cell, nullptr);
        }
    for (const auto& w : pieces)
        if (Block* b = w.Get()) engine::DOShakePosition(b->transform(), 0.3f, {0.1f, 0.1f, 0}, 10, 90).SetDelay(0.3f);
    std::vector<Vec2> shuffled = core::Static::ShuffleList(cells);

    Weak<PuzzleManager> self = this;
    // Until this callback runs, the collected pieces are off the grid and known only through the
    // weak list. Everything is captured by value because ShuffleBlocks may have returned by then.
    ShowShufflingNotice([self, pieces, shuffled] {
        PuzzleManager* board = self.Get();
        if (!board) return;
        float longest = 0;
        for (std::size_t i = 0; i < pieces.size() && i < shuffled.size(); ++i) {
            Block* b = pieces[i].Get();
            if (!b) continue;
            const Vec2 to = shuffled[i];
            // The distance must be read before m_curPos is overwritten. A shift of 3 columns and 4
            // rows is 5 cells long and takes 0.65 seconds.
            const Vec2 d = to - b->m_curPos;
            const float seconds = std::sqrt(d.x * d.x + d.y * d.y) * 0.13f;
            // The shakes also write the position, so they are stopped before the move begins.
            board->engine().tweens().Kill(&b->transform(), false);
            b->m_curPos = to;
            board->SetBlockAt(to, b);
            engine::DOLocalMove(b->transform(), board->ExchangePos(to), seconds).SetEase(engine::tween::Ease::InBack);
            longest = std::max(longest, seconds);
        }
        // A longest move of one cell takes 0.13 seconds; 0.26 is below 0.3, so the wait becomes
        // 0.3. A longest move of 0.65 is used unchanged. The run started afterwards finds
        // m_isShuffling still set and takes the shuffle branch.
        const float after = longest + 0.13f < 0.3f ? 0.3f : longest;
        board->engine().tweens().DelayedCall(after, [self] {
            if (PuzzleManager* b = self.Get()) b->MovingBlock(true);
        });
    });
}

// ------------------------------------------------------------------ bubble exit

void PuzzleManager::GetBubbleAnimation(Vec2 pos, std::function<void()> done) {
    Tile* tile = TileAt(pos);
    engine::GameObject* mouse =
        m_mouseObjc.empty() || !tile ? nullptr : engine().Instantiate(m_mouseObjc, tile->gameObject());
    // Without a tile or a mouse object there is no animation: done is called at once and the piece
    // at pos is left alone.
    if (!mouse) {
        if (done) done();
        return;
    }
    mouse->transform().SetLocalPosition({0, 0.5f, 0});
    mouse->transform().SetLocalScale({1, 0, 1});
    Weak<engine::GameObject> m = mouse;
    engine::DOScale(mouse->transform(), Vec3{1.5f, 2, 1}, 0.3f)
        .SetEase(engine::tween::Ease::OutBack)
        .OnComplete([] {
            if (core::FxManager* fx = core::FxManager::Instance()) fx->PlayFx(fx->m_stealMouse, 1, 0);
        });
    // The mouse grows until 0.3 seconds, the piece rises and shrinks from 0.8 to 1.1, then the
    // mouse shrinks and done follows at about 1.4. If the mouse has gone by 1.1, done is called
    // directly so the caller is not left waiting.
    engine().tweens().DelayedCall(1.1f, [m, done] {
        engine::GameObject* go = m.Get();
        if (!go) {
            if (done) done();
            return;
        }
        engine::DOScale(go->transform(), Vec3{1, 0, 1}, 0.3f).SetEase(engine::tween::Ease::InBack).OnComplete([done] {
            if (done) done();
        });
    });
    if (Block* b = BlockAt(pos)) {
        // An enabled animator could write the same transform as the tweens below.
        if (engine::Animator* a = b->m_animator.Get()) a->SetEnabled(false);
        Weak<Block> piece = b;
        Weak<PuzzleManager> self = this;
        engine().tweens().DelayedCall(0.8f, [piece, self, pos] {
            Block* p = piece.Get();
            if (!p) return;
            engine::DOLocalMoveY(p->transform(), 0.5f, 0.3f).SetRelative().SetEase(engine::tween::Ease::InBack);
            engine::DOScale(p->transform(), Vec3{0, 0, 0}, 0.3f).SetEase(engine::tween::Ease::InBack).OnComplete([piece, self, pos] {
                Block* gone = piece.Get();
                PuzzleManager* board = self.Get();
                if (!gone || !board) return;
                // Another piece may have taken the cell during the delay, so the slot is cleared
                // only if it still holds this one.
                if (board->BlockAt(pos) == gone) board->SetBlockAt(pos, nullptr);
                board->engine().DestroyImmediate(gone->gameObject());
            });
        });
    }
}

}  // namespace board
