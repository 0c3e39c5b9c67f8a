// Seeded bot plays that once left a turn that never rested; each must now run to its end.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "board/Playtest.h"
#include "engine/Log.h"

namespace board {
namespace {

struct StalledPlay {
    const char* level;
    std::uint64_t seed;
    const char* why;
};

// A rainbow paired with a line turns a colour into lines and fires them; a line whose
// fire its cover spared was marked moving again when its conversion ended.
const StalledPlay kStalledPlays[] = {
    {"25", 16, "converted lines spared by their cover"},
};

TEST(PlaytestStallTest, SeededPlaysRest) {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    for (const StalledPlay& play : kStalledPlays) {
        PlaytestRequest request;
        request.level = play.level;
        request.seed = play.seed;
        std::ostringstream out;
        const PlaytestResult result = RunPlaytest(request, out);
        EXPECT_EQ(result.status, 0) << "level " << play.level << " seed " << play.seed << " (" << play.why
                                    << "): " << result.fault;
        EXPECT_NE(result.outcome, PlayOutcome::Unfinished) << "level " << play.level << " seed " << play.seed;
    }
    engine::Log::SetSink({});
}

}  // namespace
}  // namespace board
