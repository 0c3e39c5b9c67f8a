// A short seeded pass of the level fuzz (tools/level_fuzz runs long ones): every text
// read without a crash or exception, and whatever the editor reads it writes back
// readable.
#include <gtest/gtest.h>

#include "board/LevelFileFuzz.h"

namespace {

TEST(LevelFuzzTest, ShortSeededPassKeepsTheReadersPromises) {
    for (std::uint64_t seed : {1u, 2u}) {
        board::LevelFuzzOptions options;
        options.seed = seed;
        options.count = 300;
        const board::LevelFuzzReport report = board::RunLevelFuzz(options);
        EXPECT_EQ(report.inputs, options.count);
        for (const std::string& failure : report.failures) ADD_FAILURE() << failure;
        // The mutations reach past the first refusal now and then.
        EXPECT_GT(report.readAsEditor, 0) << "seed " << seed;
        EXPECT_GT(report.readAsGame, 0) << "seed " << seed;
    }
}

}  // namespace
