// Reading the largest shipped level: parsing and checking its text, and the whole read
// and build of its maps on the board (LoadData), with the board's looks drawn once
// beforehand as in the game; and the two timed in turn in one run, the load counted whole
// (the teardown of the level before and the frame's end that reclaims it), as a ratio to
// its goal of at most twice the parse.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "board/BoardSetup.h"
#include "board/LevelFileBoard.h"
#include "board/LevelFileCheck.h"
#include "board/PuzzleManager.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace {

namespace fs = std::filesystem;

// The largest file of assets/Maps, by size.
std::pair<std::string, std::string> LargestLevel() {
    fs::path largest;
    for (const auto& entry : fs::directory_iterator(fs::path(QUENLIT_ASSETS_DIR) / "Maps"))
        if (entry.is_regular_file() && (largest.empty() || entry.file_size() > fs::file_size(largest)))
            largest = entry.path();
    std::ifstream in(largest, std::ios::binary);
    return {largest.stem().string(), std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
}

void BM_ParseAndCheck(benchmark::State& state) {
    engine::Engine engine;
    auto board = board::BuildLevelBoard(engine);
    if (!board) {
        state.SkipWithError(board.error().c_str());
        return;
    }
    const auto [name, text] = LargestLevel();
    const board::LevelCheckContext context = board::LevelContextOf(*board.value(), board::LevelPurpose::Play);
    for (auto _ : state) {
        auto level = board::ReadLevel(text, context);
        benchmark::DoNotOptimize(level);
    }
    state.SetLabel("Maps/" + name + ", " + std::to_string(text.size()) + " bytes");
}

// A board in `engine` ready to load the level `name` again and again; null (the run
// marked skipped) when it cannot be built.
board::PuzzleManager* BoardForLoads(engine::Engine& engine, const std::string& name, benchmark::State& state) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    board::RegisterBoard(engine);
    auto built = board::BuildLevelBoard(engine);
    if (!built) {
        state.SkipWithError(built.error().c_str());
        return nullptr;
    }
    core::Static::Instance()->s_currentLevel = std::stoi(name);
    return built.value();
}

void BM_ReadAndBuild(benchmark::State& state) {
    engine::Engine engine;
    const auto [name, text] = LargestLevel();
    board::PuzzleManager* built = BoardForLoads(engine, name, state);
    if (!built) return;
    board::PuzzleManager& board = *built;
    core::Static& st = *core::Static::Instance();
    for (auto _ : state) {
        st.s_saveMapData = text;
        if (!board.LoadData()) {
            state.SkipWithError("the level was refused");
            return;
        }
        state.PauseTiming();
        engine.Step();  // the frame's end reclaims the objects the reset destroyed
        state.ResumeTiming();
    }
    state.SetLabel("Maps/" + name + ", " + std::to_string(board::PuzzleManager::MissionRules().m_mapCount) + " maps");
    state.counters["objects"] = static_cast<double>(engine.ObjectCount());
}

void BM_LoadToParseRatio(benchmark::State& state) {
    engine::Engine engine;
    const auto [name, text] = LargestLevel();
    board::PuzzleManager* built = BoardForLoads(engine, name, state);
    if (!built) return;
    board::PuzzleManager& board = *built;
    const board::LevelCheckContext context = board::LevelContextOf(board, board::LevelPurpose::Play);
    core::Static& st = *core::Static::Instance();
    using Clock = std::chrono::steady_clock;
    // The first load builds every map's tiles; the ones after reuse them, as the game does.
    st.s_saveMapData = text;
    if (!board.LoadData()) {
        state.SkipWithError("the level was refused");
        return;
    }
    engine.Step();
    Clock::duration parse{}, load{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        auto level = board::ReadLevel(text, context);
        benchmark::DoNotOptimize(level);
        const auto t1 = Clock::now();
        st.s_saveMapData = text;
        if (!board.LoadData()) {
            state.SkipWithError("the level was refused");
            return;
        }
        engine.Step();
        const auto t2 = Clock::now();
        parse += t1 - t0;
        load += t2 - t1;
    }
    const double ratio = parse.count() > 0 ? static_cast<double>(load.count()) / static_cast<double>(parse.count()) : 0;
    state.counters["load_per_parse"] = ratio;
    state.counters["parse_us"] = std::chrono::duration<double, std::micro>(parse).count() / static_cast<double>(state.iterations());
    state.counters["load_us"] = std::chrono::duration<double, std::micro>(load).count() / static_cast<double>(state.iterations());
    std::printf("Maps/%s: read and build %.2fx its parse (goal <= 2x, %s)\n", name.c_str(), ratio,
                ratio <= 2 ? "met" : "not met");
}

}  // namespace

BENCHMARK(BM_ParseAndCheck)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadAndBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadToParseRatio)->Unit(benchmark::kMillisecond)->Iterations(1000);
BENCHMARK_MAIN();
