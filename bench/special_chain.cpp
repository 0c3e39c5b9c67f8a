// The longest chain a full 9 by 9 board gives: a rainbow tapped beside a line piece
// turns every piece of its colour into a line, and those lines reach bombs, lines and
// a butterfly that fire in turn. Measured from the tap to the board's rest, through
// the real input path, as game seconds played per wall second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "board/BoardSetup.h"
#include "board/LevelFileBoard.h"
#include "board/LevelFileCommand.h"
#include "board/LevelPlay.h"
#include "board/MissionSetting.h"
#include "board/PuzzleManager.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace {

// Colour 0 on every third cell; a bomb, line or butterfly on a dozen others.
std::string Source() {
    std::string s = "colours 6\nmoves 40\nscores 100 200 300\nmap\nmission 50 999\ntiles\n";
    for (int y = 8; y >= 0; --y) {
        for (int x = 0; x < 9; ++x) s += std::string(x ? " " : "") + (y == 8 ? "S" : ".");
        s += "\n";
    }
    s += "pieces\n";
    auto token = [](int x, int y) -> std::string {
        if (x == 4 && y == 4) return "R0";
        if (x == 5 && y == 4) return "H";
        for (auto [bx, by] : {std::pair{1, 1}, {7, 7}, {1, 7}, {7, 1}, {4, 0}})
            if (x == bx && y == by) return "B";
        for (auto [vx, vy] : {std::pair{2, 5}, {6, 3}, {0, 8}, {8, 0}})
            if (x == vx && y == vy) return "V";
        for (auto [hx, hy] : {std::pair{3, 2}, {5, 6}})
            if (x == hx && y == hy) return "H";
        if (x == 8 && y == 8) return "F";
        return std::to_string((2 * x + y) % 3 == 0 ? 0 : 1 + (x + 2 * y) % 5);
    };
    for (int y = 8; y >= 0; --y) {
        for (int x = 0; x < 9; ++x) s += (x ? " " : "") + token(x, y);
        s += "\n";
    }
    return s;
}

struct Play {
    std::unique_ptr<engine::Engine> engine;
    board::PuzzleManager* board = nullptr;
    engine::Camera* camera = nullptr;
};

bool Start(Play& p, std::uint64_t seed, std::string& error) {
    engine::EngineOptions o;
    o.headless = true;
    o.seed = seed;
    p.engine = std::make_unique<engine::Engine>(o);
    engine::GameObject* cam = p.engine->CreateObject("BoardCamera");
    cam->SetTag("MainCamera");
    cam->transform().SetLocalPosition({0, 0, -10});
    p.camera = cam->AddComponent<engine::Camera>();
    auto built = board::BuildBoard(*p.engine);
    if (!built) return error = built.error(), false;
    p.board = built.value();
    p.engine->Step();
    auto text = board::BuildLevelText(Source(), "chain", board::LevelContextOf(*p.board, board::LevelPurpose::Play));
    if (!text) return error = text.error(), false;
    auto started = board::StartLevelPlay(*p.board, 1, text.value());
    if (!started) return error = started.error(), false;
    // The game screen is shown, so goals count as in play.
    engine::GameObject* screen = p.engine->CreateObject("GameCanvas");
    p.board->m_canvasGame.life = screen->Life();
    p.board->m_canvasGame.isActive = [] { return true; };
    p.engine->Step();
    return true;
}

// Game seconds from the tap to the rest; negative when the board never rested.
double TapAndRest(Play& p) {
    const engine::Vec3 world = p.board->TileAt({4, 4})->transform().position();
    engine::InputSystem::Of(*p.engine).Tap(p.camera->WorldToScreenPoint(world));
    const double start = p.engine->time().time;
    p.engine->Step();
    for (int frame = 0; frame < 60 * 120; ++frame) {
        if (p.board->IsResting() && !p.board->m_isDraging) return p.engine->time().time - start;
        p.engine->Step();
    }
    return -1;
}

void BM_LongestChainTapToRest(benchmark::State& state) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    double game = 0, wall = 0, fired = 0;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        Play p;
        std::string error;
        if (!Start(p, seed++, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const double seconds = TapAndRest(p);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (seconds < 0) {
            state.SkipWithError("the board did not rest");
            return;
        }
        game += seconds;
        fired += 999 - board::PuzzleManager::MissionRules().GetMissionAllCount(50);
        state.PauseTiming();
        p = Play();
        state.ResumeTiming();
    }
    state.counters["game_s"] = game / static_cast<double>(state.iterations());
    state.counters["lines_fired"] = fired / static_cast<double>(state.iterations());
    state.counters["game_s_per_wall_s"] = wall > 0 ? game / wall : 0;
}

BENCHMARK(BM_LongestChainTapToRest)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
