#pragma once
// Many plays at once: the plays of a request over a list of levels and seeds, in one
// process or split over several. Each play seeds its own engine, so a split gives the
// results one process gives; processes rather than threads, as the game state is one
// per process.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/Playtest.h"

namespace board {

struct PlaytestTask {
    std::string level;
    std::uint64_t seed = 0;
};

// One play's whole output: what it printed and its result (with its fault).
struct PlaytestPlayed {
    std::string printed;
    PlaytestResult result;
};

// The plays of `tasks`, in their order, with `jobs` processes (1: this one). Nothing
// when a process failed or its results could not be read back.
std::optional<std::vector<PlaytestPlayed>> RunPlaytests(const PlaytestRequest& request,
                                                        const std::vector<PlaytestTask>& tasks, int jobs);

}  // namespace board
