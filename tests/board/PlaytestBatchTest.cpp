// Plays split over processes come back as one process plays them: the same lines, in
// the order asked for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/PlaytestBatch.h"
#include "engine/Log.h"

namespace board {
namespace {

TEST(PlaytestBatchTest, ProcessesGiveTheResultsOfOne) {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    PlaytestRequest request;
    request.bot = PlaytestBot::Careful;
    // Two levels, so a split that mixed up levels or seeds would show.
    const std::vector<PlaytestTask> tasks = {{"1", 1}, {"1", 2}, {"2", 1}, {"2", 2}, {"2", 3}};
    const auto one = RunPlaytests(request, tasks, 1);
    const auto three = RunPlaytests(request, tasks, 3);
    engine::Log::SetSink({});
    ASSERT_TRUE(one);
    ASSERT_TRUE(three);
    ASSERT_EQ(one->size(), tasks.size());
    ASSERT_EQ(three->size(), tasks.size());
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        EXPECT_EQ(FormatPlaytestResult((*three)[i].result), FormatPlaytestResult((*one)[i].result)) << i;
        EXPECT_EQ((*three)[i].printed, (*one)[i].printed) << i;
        EXPECT_EQ((*three)[i].result.status, 0) << (*three)[i].result.fault;
        EXPECT_EQ(std::to_string((*three)[i].result.level), tasks[i].level);
        EXPECT_EQ((*three)[i].result.seed, tasks[i].seed);
    }
}

}  // namespace
}  // namespace board
