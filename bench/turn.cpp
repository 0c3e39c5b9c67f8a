// One whole turn on a full 9 by 9 board (a tap on a tappable group to the rest that
// opens input again), headless on the fixed-step clock with no drawing; and the fall
// rules alone: the board pass over a board whose lower half is empty, and the settle
// test over a board at rest (the question the turn asks every 0.02 s).
#include <benchmark/benchmark.h>

#include <string>

#include "board/LevelFileCommand.h"
#include "board/LevelPlay.h"
#include "board/MissionSetting.h"
#include "board/PuzzleManager.h"
#include "board/StageRecords.h"
#include "board/BoardSetup.h"
#include "clearing/FallRules.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace {

// One engine and board that outlive a level, so a benchmark can play turn after turn and restart
// the level when it ends. Start must succeed before board and camera are used.
struct Played {
    engine::Engine engine{[] {
        engine::EngineOptions o;
        o.headless = true;
        o.seed = 11;
        return o;
    }()};
    board::PuzzleManager* board = nullptr;
    engine::Camera* camera = nullptr;
    std::string text;

    // The first call builds the camera and board and keeps the level's text; later calls find
    // board set and just start the level again from that text. True means the board has come to
    // rest and can take a tap.
    bool Start() {
        if (!board) {
            engine::GameObject* cam = engine.CreateObject("BoardCamera");
            cam->transform().SetLocalPosition({0, 0, -10});
            camera = cam->AddComponent<engine::Camera>();
            camera->orthographicSize = 6.4f;
            auto built = board::BuildBoard(engine);
            if (!built) return false;
            board = built.value();
            engine.Step();
            auto loaded = engine.resources().LoadText("Maps/0001");
            if (!loaded) return false;
            text = loaded.value();
        }
        if (!board::StartLevelPlay(*board, 1, text)) return false;
        // 1 << 20 is 1,048,576 moves, so a long run does not end for want of moves. Set again on
        // every start.
        board::PuzzleManager::MissionRules().m_limitMoveCount = 1 << 20;
        return RunToRest();
    }

    // Rest is tested before each step, so a board already at rest returns true without advancing
    // time. False means the level ended or 3600 steps passed without rest.
    bool RunToRest() {
        for (int i = 0; i < 60 * 60; ++i) {
            if (board->IsResting() && !board->m_isDraging) return true;
            if (!board->m_isRunningCoroutine && board->m_isDraging) return false;  // the level ended
            engine.Step();
        }
        return false;
    }
};

void BM_WholeTurnOnAFullBoard(benchmark::State& state) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    Played p;
    if (!p.Start()) {
        state.SkipWithError("the level did not start");
        return;
    }
    // The fixed seed gives the same sequence of picks in every run.
    engine::Random pick(5);
    double gameSeconds = 0;
    long turns = 0;
    for (auto _ : state) {
        p.board->ShuffleCheck();
        if (p.board->m_matchedBlocks.empty()) {
            state.SkipWithError("no move on an open board");
            return;
        }
        // The index stays in bounds because Range leaves out its upper end; the empty list was
        // turned away above.
        const auto& group = p.board->m_matchedBlocks[static_cast<std::size_t>(
            pick.Range(0, static_cast<int>(p.board->m_matchedBlocks.size())))];
        const board::Vec2 cell = group.front();
        const board::Tile* tile = p.board->TileAt(cell);
        const double before = p.engine.time().time;
        engine::InputSystem::Of(p.engine).Tap(p.camera->WorldToScreenPoint(tile->transform().position()));
        // RunToRest tests before it steps, so without this step it could see the board still
        // resting and return before the tap was handled.
        p.engine.Step();
        const bool rested = p.RunToRest();
        gameSeconds += p.engine.time().time - before;
        ++turns;
        // Restarting the level is kept off the clock, but the turn that ended it still counts in
        // turns and gameSeconds.
        if (!rested) {
            state.PauseTiming();
            if (!p.Start()) {
                state.SkipWithError("the level did not start again");
                return;
            }
            state.ResumeTiming();
        }
    }
    // At least 1 as the divisor, so a run with no turns does not divide by zero.
    state.counters["game_s_per_turn"] = gameSeconds / static_cast<double>(std::max(turns, 1L));
    // Game seconds played per wall second: the headless speed-up.
    state.counters["game_x_wall"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}

// Row 8 is the start row. Rows 4 to 8 hold pieces, 5 x 9 = 45, and rows 0 to 3 are empty, so the
// piece at y = 4 can drop to y = 0 and the one at y = 8 to y = 4.
clearing::FallBoard HalfEmptyBoard() {
    clearing::FallBoard b(9, 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            const board::Vec2 p{static_cast<float>(x), static_cast<float>(y)};
            b.Tile(p).start = y == 8;
            b.Piece(p).present = y >= 4;
            b.Piece(p).isNew = y == 8;
        }
    // Comes after the flags are set; the settle benchmark calls it again after changing them.
    b.MakeLists();
    return b;
}

void BM_FallPlannerBoardPass(benchmark::State& state) {
    const clearing::FallBoard start = HalfEmptyBoard();
    std::vector<clearing::FallOrder> orders;
    for (auto _ : state) {
        // A fresh copy each round, so every pass meets the same half-empty board; the copying is
        // part of the measured time.
        clearing::FallBoard b = start;
        orders.clear();
        benchmark::DoNotOptimize(clearing::RePlaceBlock(b, orders));
        benchmark::DoNotOptimize(orders.data());
    }
    state.SetLabel("45 pieces fall 4 rows, 9 of them new");
}

void BM_FallPlannerSettleTestAtRest(benchmark::State& state) {
    clearing::FallBoard b = HalfEmptyBoard();
    // Fills the empty rows and clears the new marks, which gives 81 settled pieces with nowhere to
    // fall.
    for (auto& q : b.pieces) {
        q.present = true;
        q.isNew = false;
    }
    b.MakeLists();
    std::vector<board::Vec2> starts;
    // The cells (0, 8) to (8, 8), the same ones HalfEmptyBoard marks as start.
    for (int x = 0; x < 9; ++x) starts.push_back({static_cast<float>(x), 8});
    for (auto _ : state) benchmark::DoNotOptimize(clearing::IsAddNewBlock(b, starts, {}));
}

}  // namespace

BENCHMARK(BM_WholeTurnOnAFullBoard)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FallPlannerBoardPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FallPlannerSettleTestAtRest)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
