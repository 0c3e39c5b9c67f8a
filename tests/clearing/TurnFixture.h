#pragma once
// A level played headless on a fixed-step engine through the real input path: taps
// go in as screen points through the camera, the turn runs frame by frame, and the
// board is read back as a picture or a hash after each rest.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "board/Block.h"
#include "board/BoardHash.h"
#include "board/BoardSetup.h"
#include "board/LevelFileBoard.h"
#include "board/LevelFileCommand.h"
#include "board/LevelPlay.h"
#include "board/MissionSetting.h"
#include "board/PuzzleManager.h"
#include "board/StageRecords.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace board::testing {

inline Vec2 Cell(int x, int y) { return {static_cast<float>(x), static_cast<float>(y)}; }

class TurnFixture : public ::testing::Test {
public:
    std::unique_ptr<engine::Engine> engine;
    PuzzleManager* board = nullptr;
    engine::Camera* camera = nullptr;

    // An engine, a camera and a board of the given size; `prepare` may change the
    // board (its catalogues) before the level is read.
    void MakeBoard(int columns, int rows, std::uint64_t seed, const std::function<void(PuzzleManager&)>& prepare = {}) {
        engine::EngineOptions o;
        o.headless = true;
        o.seed = seed;
        engine = std::make_unique<engine::Engine>(o);
        engine::GameObject* cam = engine->CreateObject("BoardCamera");
        cam->SetTag("MainCamera");
        cam->transform().SetLocalPosition({0, 0, -10});
        camera = cam->AddComponent<engine::Camera>();
        camera->orthographicSize = 6.4f;
        BoardSettings settings;
        settings.columns = columns;
        settings.rows = rows;
        auto built = BuildBoard(*engine, settings);
        ASSERT_TRUE(built) << built.error();
        board = built.value();
        if (auto adjustments = LoadMoveAdjustments(engine->resources()))
            board->m_levelLinks.m_moveModifiedList = adjustments.value();
        engine->Step();  // the board's start step allocates the maps
        if (prepare) prepare(*board);
    }

    // A level drawn in the authored source format (board/LevelFileSource.h).
    void StartSource(const std::string& source, int columns, int rows, std::uint64_t seed = 1,
                     const std::function<void(PuzzleManager&)>& prepare = {}) {
        MakeBoard(columns, rows, seed, prepare);
        if (!board) return;
        auto text = BuildLevelText(source, "fixture", LevelContextOf(*board, LevelPurpose::Play));
        ASSERT_TRUE(text) << text.error();
        auto started = StartLevelPlay(*board, 1, text.value());
        ASSERT_TRUE(started) << started.error();
        engine->Step();
    }

    void StartShipped(int level, std::uint64_t seed) {
        MakeBoard(9, 9, seed);
        if (!board) return;
        auto text = engine->resources().LoadText("Maps/" + LevelFileStem(level));
        ASSERT_TRUE(text) << text.error();
        auto started = StartLevelPlay(*board, level, text.value());
        ASSERT_TRUE(started) << started.error();
        engine->Step();
    }

    // The camera follows the current map, as the map change would move it.
    void FollowMap() {
        const Vec3 at = board->GetCurrentMapPos(core::Static::Instance()->s_selectedMapIndex);
        camera->transform().SetPosition({at.x, at.y, -10});
    }

    Vec2 ScreenOf(Vec2 cell) {
        FollowMap();
        const Tile* t = board->TileAt(cell);
        const Vec3 world = t ? t->transform().position() : Vec3{};
        return camera->WorldToScreenPoint(world);
    }

    void Tap(int x, int y) {
        engine::InputSystem::Of(*engine).Tap(ScreenOf(Cell(x, y)));
        engine->Step();
    }

    // Steps until the board rests: the turn is over and input is open again, or the
    // level ended (the failure step was reached, the bonus started). False when that
    // takes longer than `seconds` of game time.
    bool RunUntilRest(float seconds = 60) {
        const int failed = board->m_failedShownCount;
        const int frames = static_cast<int>(seconds / engine->options().fixedDeltaTime) + 1;
        for (int i = 0; i < frames; ++i) {
            if (board->IsResting() && !board->m_isDraging) return true;
            // A bubble on its exit loses in the middle of the obstacle step, which then
            // never finishes: the level has ended all the same.
            if (board->m_failedShownCount > failed) return true;
            // Every mission done: the rest hands the board to the end-of-level bonus.
            if (!board->m_isRunningCoroutine && board->m_isDraging && PuzzleManager::MissionRules().IsGameComplete())
                return true;
            engine->Step();
        }
        return false;
    }

    std::string Picture() const { return BoardPicture(*board); }

    // Per-move marks still set on a board at rest (none should be), one line a piece.
    std::string MarksLeft() const {
        std::string out;
        if (!board->IsResting()) return out;
        for (int y = 0; y < board->m_boardSizeV; ++y)
            for (int x = 0; x < board->m_boardSizeH; ++x) {
                const Block* b = board->BlockAt(Cell(x, y));
                if (!b) continue;
                if (b->m_isMoving || b->m_willBreak || b->m_isReadyFirstMove || b->m_isReadyMove || b->m_isItemBreak ||
                    b->m_isSwap || !b->m_movePath.empty() || !SameCell(b->m_curPos, Cell(x, y)))
                    out += "  " + std::to_string(x) + "," + std::to_string(y) + "\n";
                // Drawn on its cell (a landing bounce may still be under way): taps pick
                // pieces where they are drawn.
                const Vec3 at = b->transform().localPosition(), want = board->GetTilePos(Cell(x, y));
                if (std::abs(at.x - want.x) > 0.08f || std::abs(at.y - want.y) > 0.08f)
                    out += "  " + std::to_string(x) + "," + std::to_string(y) + " drawn away from its cell\n";
            }
        return out;
    }

    // What keeps a board from resting, for failure messages.
    std::string Unsettled() {
        std::string out = "running " + std::to_string(board->m_isRunningCoroutine) + " shuffling " +
                          std::to_string(board->m_isShuffling) + " doSome " + std::to_string(board->m_isDoSomeBlocks) +
                          " locked " + std::to_string(board->m_isDraging) + " settle " +
                          std::to_string(board->IsAddNewBlock(board->StartTiles())) + "\n";
        for (int y = 0; y < board->m_boardSizeV; ++y)
            for (int x = 0; x < board->m_boardSizeH; ++x) {
                const Block* b = board->BlockAt(Cell(x, y));
                if (!b) continue;
                if (b->m_isMoving || b->m_isReadyMove || b->m_willBreak || !b->m_movePath.empty() || b->m_isReadyFirstMove ||
                    b->m_isMovinHole || b->m_isNew)
                    out += "  " + std::to_string(x) + "," + std::to_string(y) + " moving " + std::to_string(b->m_isMoving) +
                           " ready " + std::to_string(b->m_isReadyMove) + " break " + std::to_string(b->m_willBreak) +
                           " path " + std::to_string(b->m_movePath.size()) + " first " +
                           std::to_string(b->m_isReadyFirstMove) + " hole " + std::to_string(b->m_isMovinHole) + " new " +
                           std::to_string(b->m_isNew) + " kind " + std::to_string(static_cast<int>(b->m_blockType)) +
                           " curPos " + std::to_string(Column(b->m_curPos)) + "," + std::to_string(Row(b->m_curPos)) + "\n";
            }
        return out;
    }

    // Plays `taps` legal taps on a shipped level, each on a cell of a tappable group
    // (or a special) drawn by a generator of its own seeded with `seed`, and calls
    // `rested` after each rest. A level that ends is started again; a failure is
    // continued. False, with a message, when a turn has not rested `seconds` after
    // its tap.
    ::testing::AssertionResult PlayRandomTaps(int level, std::uint64_t seed, int taps,
                                              const std::function<void(int tap)>& rested = {}, float seconds = 60) {
        engine::Random pick(seed * 7919 + 1);
        auto start = [&] {
            StartShipped(level, seed);
            PuzzleManager::MissionRules().m_limitMoveCount = 1 << 20;  // the soak plays past the level's moves
            return RunUntilRest(seconds);
        };
        if (!start()) return ::testing::AssertionFailure() << "level " << level << " did not open";
        for (int tap = 0; tap < taps; ++tap) {
            if (board->m_isDraging) {
                if (PuzzleManager::MissionRules().IsGameComplete()) {
                    if (!start()) return ::testing::AssertionFailure() << "level " << level << " did not open again";
                } else {
                    board->SetContinue();
                    if (!RunUntilRest(seconds))
                        return ::testing::AssertionFailure() << "level " << level << ": no rest after a continue";
                }
            }
            board->ShuffleCheck();
            if (board->m_matchedBlocks.empty())
                return ::testing::AssertionFailure() << "level " << level << " tap " << tap << ": an open board with no move\n"
                                                     << Picture();
            const auto& group = board->m_matchedBlocks[static_cast<std::size_t>(
                pick.Range(0, static_cast<int>(board->m_matchedBlocks.size())))];
            const Vec2 cell = group[static_cast<std::size_t>(pick.Range(0, static_cast<int>(group.size())))];
            const std::string before = Picture();
            Tap(Column(cell), Row(cell));
            if (!RunUntilRest(seconds))
                return ::testing::AssertionFailure()
                       << "level " << level << " seed " << seed << " tap " << tap << " at " << Column(cell) << ","
                       << Row(cell) << ": no rest " << seconds << " s after the tap\nbefore:\n"
                       << before << "now:\n"
                       << Picture() << Unsettled();
            if (const std::string left = MarksLeft(); !left.empty())
                return ::testing::AssertionFailure() << "level " << level << " seed " << seed << " tap " << tap
                                                     << ": marks left at rest:\n" << left << Picture();
            if (rested) rested(tap);
        }
        return ::testing::AssertionSuccess();
    }
};

// "a b\nc d" from rows of tokens, the top row first.
inline std::string Rows(std::initializer_list<const char*> rows) {
    std::string s;
    for (const char* r : rows) s += std::string(r) + "\n";
    return s;
}

}  // namespace board::testing
