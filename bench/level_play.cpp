// A whole level played by the playtest bot, headless: how many seconds of game time
// the engine runs per second of wall time (the level start and every turn to the end),
// for single levels and for every shipped level in turn; and how long a batch of careful
// plays of one level takes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <sstream>

#include "board/Playtest.h"
#include "core/Define.h"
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

// Game seconds per wall second of a run of plays, timed in this process.
struct PlayRate {
    double gameSeconds = 0;
    double wallSeconds = 0;
    double Rate() const { return wallSeconds > 0 ? gameSeconds / wallSeconds : 0; }
};

// The random bot's plays of `level` with seeds 1..plays, as `playtest --plays` runs them;
// false (and the fault in `fault`) when a play did not run to its end.
bool PlayLevel(int level, int plays, PlayRate& rate, std::string& fault) {
    board::PlaytestRequest request;
    request.level = std::to_string(level);
    for (int k = 0; k < plays; ++k) {
        request.seed = static_cast<std::uint64_t>(1 + k);
        std::ostringstream out;
        const auto start = std::chrono::steady_clock::now();
        const board::PlaytestResult result = board::RunPlaytest(request, out);
        rate.wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (result.status != 0) {
            fault = "level " + request.level + ": " + result.fault;
            return false;
        }
        rate.gameSeconds += result.gameSeconds;
    }
    return true;
}

// Every shipped level, three plays each (`playtest --all --plays 3`), and the four-map
// level 38 alone, each against its goal: at least 1000 game seconds per wall second over
// all levels, at least 700 on level 38.
void PlayEveryLevel(benchmark::State& state) {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    PlayRate all, largest;
    std::string fault;
    for (auto _ : state) {
        for (int level = 1; level <= core::Define::ReleaseMapCount && fault.empty(); ++level)
            PlayLevel(level, 3, all, fault);
        if (fault.empty()) PlayLevel(38, 3, largest, fault);
        if (!fault.empty()) {
            state.SkipWithError(fault.c_str());
            break;
        }
    }
    engine::Log::SetSink({});
    state.counters["all_game_s_per_wall_s"] = all.Rate();
    state.counters["level38_game_s_per_wall_s"] = largest.Rate();
    if (fault.empty())
        std::printf("every level: %.0fx (goal >= 1000x, %s); level 38: %.0fx (goal >= 700x, %s)\n", all.Rate(),
                    all.Rate() >= 1000 ? "met" : "not met", largest.Rate(),
                    largest.Rate() >= 700 ? "met" : "not met");
}

BENCHMARK(PlayEveryLevel)->Unit(benchmark::kSecond)->Iterations(3);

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
