/*
 * Pins down the random generator: exact outputs for fixed seeds, the bounds and coverage of
 * integer and float ranges, and an even spread over wide spans. Apart from the unseeded test, the
 * generators have fixed seeds, so a statistical check gives the same result on each run.
 * Exact-value tests fail when the sequence or its mapping to ranges changes, while the range tests
 * hold for any correct mapping.
 */
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <set>
#include <vector>

namespace engine {
namespace {

// Takes the generator by reference, so each call carries on from where the last one stopped.
std::vector<std::uint32_t> Draw(Random& random, int count) {
    std::vector<std::uint32_t> values;
    for (int i = 0; i < count; ++i) values.push_back(random.NextU32());
    return values;
}

TEST(RandomTest, MatchesTheReferencePcg32Sequence) {
    const std::vector<std::uint32_t> reference = {0xa15c02b7, 0x7b47f409, 0xba1d3330,
                                                  0x83d2f293, 0xbfa4784b, 0xcbed606e};
    Random explicitStream(42, 54);
    EXPECT_EQ(Draw(explicitStream, 6), reference);
    // Leaving out the stream must select the same sequence as passing 54.
    Random defaultStream(42);
    EXPECT_EQ(Draw(defaultStream, 6), reference);
}

TEST(RandomTest, RangeDrawsAreFixedForASeed) {
    // Catches a change in how raw outputs map to ranges, which would alter every
    // seeded layout without failing the generator test above.
    Random random(2024);
    std::vector<int> ints;
    for (int i = 0; i < 8; ++i) ints.push_back(random.Range(0, 100));
    EXPECT_EQ(ints, (std::vector<int>{68, 36, 86, 11, 67, 48, 50, 60}));
    // These draws continue from the state left by the eight integers, so changing how many raw
    // outputs an integer draw uses shifts them too.
    std::vector<float> floats;
    for (int i = 0; i < 3; ++i) floats.push_back(random.Range(-1.0f, 1.0f));
    EXPECT_EQ(floats, (std::vector<float>{0.96520865f, 0.175050616f, 0.27344954f}));
}

TEST(RandomTest, SeedRestartsTheSequenceAndStreamsDiffer) {
    Random random(7);
    auto first = Draw(random, 16);
    // Sixteen values were already drawn, so equality shows that seeding discards the progress
    // made.
    random.Seed(7);
    EXPECT_EQ(Draw(random, 16), first);

    Random otherStream(7, 8);
    EXPECT_NE(Draw(otherStream, 16), first);
    Random otherSeed(8);
    EXPECT_NE(Draw(otherSeed, 16), first);
}

TEST(RandomTest, UnseededGeneratorsDiffer) {
    Random a;
    Random b;
    EXPECT_NE(Draw(a, 4), Draw(b, 4));
}

struct IntRangeCase {
    int min;
    int maxExclusive;
    int lowest;  // inclusive bounds every draw must fall within
    int highest;
};

class RandomIntRange : public ::testing::TestWithParam<IntRangeCase> {};

// Small spans must show every value: {5, 2} has bounds 3 and 5, so exactly three distinct values
// are expected from 4000 draws.
TEST_P(RandomIntRange, StaysWithinBoundsAndReachesEveryValueOfSmallSpans) {
    const auto [min, maxExclusive, lowest, highest] = GetParam();
    Random random(99);
    std::set<int> seen;
    for (int i = 0; i < 4000; ++i) {
        int value = random.Range(min, maxExclusive);
        ASSERT_GE(value, lowest);
        ASSERT_LE(value, highest);
        seen.insert(value);
    }
    // Widened first because the difference overflows int for the widest cases, such as INT_MAX - 1
    // minus INT_MIN.
    if (std::int64_t{highest} - lowest < 20) {
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(highest - lowest + 1));
    } else {
        // Repeats are rare among a billion or more values; the margin of 100 allows for a few
        // while still catching a generator stuck on a small subset.
        EXPECT_GT(seen.size(), 3900u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RandomIntRange,
    ::testing::Values(IntRangeCase{5, 5, 5, 5},                            // equal bounds
                      IntRangeCase{0, 1, 0, 0},                            // span of one
                      IntRangeCase{-3, 2, -3, 1},                          // across zero
                      IntRangeCase{-10, -7, -10, -8},                      // all negative
                      IntRangeCase{5, 2, 3, 5},                            // reversed: (2, 5]
                      IntRangeCase{-1, -4, -3, -1},                        // reversed negative
                      IntRangeCase{INT_MAX - 1, INT_MAX, INT_MAX - 1, INT_MAX - 1},
                      IntRangeCase{INT_MIN, INT_MIN + 1, INT_MIN, INT_MIN},
                      IntRangeCase{INT_MIN, INT_MAX, INT_MIN, INT_MAX - 1},  // widest span
                      IntRangeCase{INT_MAX, INT_MIN, INT_MIN + 1, INT_MAX},  // widest reversed
                      IntRangeCase{0, 1'000'000'007, 0, 1'000'000'006}));

TEST(RandomTest, WideSpansAreUnbiased) {
    // For a span of 3 * 2^30, taking the raw output modulo the span would make the
    // lowest third twice as likely as the rest: 1/2 of draws instead of 1/3.
    Random random(5);
    // The span runs from -2^31 to 2^30, so its lowest third ends at -2^30.
    const int lowThirdEnd = INT_MIN + (1 << 30);
    int low = 0;
    const int draws = 30000;
    for (int i = 0; i < draws; ++i) low += random.Range(INT_MIN, 1 << 30) < lowThirdEnd;
    // The standard deviation of the share is about 0.003 for 30000 draws, so 0.02 leaves ample
    // room for chance yet rejects a share of 1/2.
    EXPECT_NEAR(static_cast<double>(low) / draws, 1.0 / 3.0, 0.02);
}

TEST(RandomTest, FloatsCoverTheWholeClosedRange) {
    struct Case {
        float min, max;
    };
    // Near 1e6 neighbouring floats are 0.0625 apart, so the last case has only 1024 steps and
    // exposes rounding past an end.
    for (auto [min, max] : {Case{-2.0f, 3.0f}, Case{3.0f, -2.0f}, Case{0.0f, 1.0f}, Case{1e6f, 1e6f + 64.0f}}) {
        SCOPED_TRACE(testing::Message() << min << " .. " << max);
        const float lo = std::min(min, max), hi = std::max(min, max);
        Random random(11);
        // Each starts at the opposite end, so draws have to pull it across the range.
        float lowest = hi, highest = lo;
        for (int i = 0; i < 100000; ++i) {
            float value = random.Range(min, max);
            ASSERT_GE(value, lo);
            ASSERT_LE(value, hi);
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
        // For the range of width 64 this allows 0.064, so the lowest draw may be at most one float
        // step above the end.
        EXPECT_LT(lowest - lo, (hi - lo) * 1e-3f);
        EXPECT_LT(hi - highest, (hi - lo) * 1e-3f);
    }

    Random random(3);
    EXPECT_EQ(random.Range(1.5f, 1.5f), 1.5f);
    for (int i = 0; i < 100000; ++i) {
        float value = random.Value();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
    }
}

}  // namespace
}  // namespace engine
