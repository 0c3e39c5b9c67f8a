// A whole level played by the playtest bot, headless: how many seconds of game time
// the engine runs per second of wall time (the level start and every turn to the end);
// and how long a batch of careful plays of one level takes.
#include <benchmark/benchmark.h>

#include <sstream>

#include "board/Playtest.h"
#include "engine/Log.h"

namespace {

void PlayWholeLevel(benchmark::State& state) {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    board::PlaytestRequest request;
    request.level = std::to_string(state.range(0));
    double gameSeconds = 0;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        request.seed = seed++;
        std::ostringstream out;
        const board::PlaytestResult result = board::RunPlaytest(request, out);
        if (result.status != 0) {
            state.SkipWithError(result.fault.c_str());
            break;
        }
        gameSeconds += result.gameSeconds;
    }
    state.counters["game_s_per_wall_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    engine::Log::SetSink({});
}

// A one-map level, an obstacle level, a three-map level and the largest level.
BENCHMARK(PlayWholeLevel)->Arg(1)->Arg(7)->Arg(25)->Arg(38)->Unit(benchmark::kMillisecond);

// A designer's batch: 100 careful plays of one level on one core, the unit of the
// levels' table (the goal is well under 10 s a batch).
void HundredCarefulPlays(benchmark::State& state) {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    board::PlaytestRequest request;
    request.level = std::to_string(state.range(0));
    request.bot = board::PlaytestBot::Careful;
    int wins = 0, plays = 0;
    for (auto _ : state) {
        for (std::uint64_t seed = 1; seed <= 100; ++seed) {
            request.seed = seed;
            std::ostringstream out;
            const board::PlaytestResult result = board::RunPlaytest(request, out);
            if (result.status != 0) {
                state.SkipWithError(result.fault.c_str());
                break;
            }
            wins += result.outcome == board::PlayOutcome::Won;
            ++plays;
        }
    }
    state.counters["win_rate"] = plays ? static_cast<double>(wins) / plays : 0;
    engine::Log::SetSink({});
}

BENCHMARK(HundredCarefulPlays)->Arg(1)->Arg(16)->Arg(25)->Arg(38)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
