// What a level designer reads off many plays: the Wilson interval, the summary of a
// level's plays, the result line read back, and the table put into its file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/PlaytestSummary.h"

namespace board {
namespace {

TEST(PlaytestSummaryTest, WilsonIntervalAgreesWithTheTextbookValues) {
    struct Row {
        int wins, plays;
        double low, high;
    };
    // Values of the score interval at z = 1.96, to three places.
    const Row rows[] = {{0, 10, 0.000, 0.278}, {5, 10, 0.237, 0.763}, {10, 10, 0.722, 1.000},
                        {50, 200, 0.195, 0.314}, {1, 1, 0.207, 1.000}};
    // The tolerance leaves room for the three-place rounding of the table. For 0 of 10, the upper
    // bound is z²/(n + z²) = 3.8416 / 13.8416, about 0.2775.
    for (const Row& r : rows) {
        const WilsonInterval ci = Wilson95(r.wins, r.plays);
        EXPECT_NEAR(ci.low, r.low, 0.0015) << r.wins << "/" << r.plays;
        EXPECT_NEAR(ci.high, r.high, 0.0015) << r.wins << "/" << r.plays;
    }
    // With no plays there is no rate to compute, so the interval is the whole range from 0 to 1.
    const WilsonInterval none = Wilson95(0, 0);
    EXPECT_EQ(none.low, 0);
    EXPECT_EQ(none.high, 1);
}

// The level is fixed at 7, so results built here can be summarized together. Seed, score, hash and
// the other fields keep their defaults.
PlaytestResult Play(PlayOutcome outcome, int movesLeft, int stars, std::vector<int> unmet) {
    PlaytestResult r;
    r.level = 7;
    r.outcome = outcome;
    r.movesLeft = movesLeft;
    r.stars = stars;
    r.unmetGoals = std::move(unmet);
    return r;
}

TEST(PlaytestSummaryTest, SummarizesWinsAndTheGoalLossesLeaveOpen) {
    const std::vector<PlaytestResult> plays = {
        Play(PlayOutcome::Won, 2, 1, {}),          Play(PlayOutcome::Won, 6, 3, {}),
        Play(PlayOutcome::Failed, 0, 0, {401, 1}), Play(PlayOutcome::Failed, 0, 0, {401, 401}),
        Play(PlayOutcome::Failed, 0, 1, {1}),
    };
    const PlaytestSummary s = Summarize(plays);
    EXPECT_EQ(s.level, 7);
    EXPECT_EQ(s.plays, 5);
    EXPECT_EQ(s.wins, 2);
    EXPECT_DOUBLE_EQ(s.rate, 0.4);
    EXPECT_DOUBLE_EQ(s.movesLeftMean, 4);
    // Only wins count: 2 and 6 moves left have mean 4, and each lies 2 away. Dividing by the
    // number of wins gives a deviation of 2; dividing by one less would give about 2.83.
    EXPECT_DOUBLE_EQ(s.movesLeftSpread, 2);
    // 401 is open in two losses (twice in one of them), 1 in two: the tie goes to the
    // lower id, and a goal open on two maps counts once for its play.
    EXPECT_EQ(s.commonUnmet, 1);
    EXPECT_EQ(s.commonUnmetCount, 2);
    // (1 + 3) / 5 = 0.8. Counting the star of the last loss would give 1.0.
    EXPECT_DOUBLE_EQ(s.starsMean, 0.8) << "a lost play earns no stars";
    EXPECT_EQ(FormatSummary(s),
              "level=7 plays=5 wins=2 win_rate=40.0% ci95=11.8-76.9% moves_left=4.0+-2.0 unmet_on_loss=1(2/3) "
              "stars=0.80");
    EXPECT_EQ(SummaryTableRow(s), "| 7 | 5 | 40.0% | 11.8-76.9% | 4.0 ± 2.0 | 1 (2 of 3) | 0.80 |");

    // Without a loss there is no open goal; -1 marks that and is printed as a dash.
    const PlaytestSummary allWon = Summarize({Play(PlayOutcome::Won, 3, 3, {})});
    EXPECT_EQ(allWon.commonUnmet, -1);
    EXPECT_NE(FormatSummary(allWon).find("unmet_on_loss=- "), std::string::npos);
}

TEST(PlaytestSummaryTest, ResultLineReadsBack) {
    PlaytestResult r = Play(PlayOutcome::Failed, 0, 2, {409, 52});
    r.seed = 12;
    r.moves = 26;
    r.score = 5230;
    r.turns = 26;
    r.gameSeconds = 41.25;
    r.longestTurn = 3.5;
    r.hash = 0x9f0c00000000abcdULL;
    // The won play covers an empty goal list, which the failed one can't.
    for (const PlaytestResult& original : {r, Play(PlayOutcome::Won, 5, 3, {})}) {
        const auto back = ParsePlaytestResult(FormatPlaytestResult(original));
        ASSERT_TRUE(back) << FormatPlaytestResult(original);
        EXPECT_EQ(FormatPlaytestResult(*back), FormatPlaytestResult(original));
        // Goals and hash are also compared directly: if the formatter dropped them, both lines
        // would still look the same.
        EXPECT_EQ(back->unmetGoals, original.unmetGoals);
        EXPECT_EQ(back->hash, original.hash);
    }
    const std::string good = FormatPlaytestResult(r);
    // In turn: an empty line, one that stops after the level, one cut before the goals, trailing
    // text after a complete line, and an unknown outcome word.
    for (const std::string& bad : {std::string(), std::string("level=1"), good.substr(0, good.find(" unmet=")),
                                   good + ",x", std::string(good).replace(good.find("failed"), 6, "lost")})
        EXPECT_FALSE(ParsePlaytestResult(bad)) << bad;
}

TEST(PlaytestSummaryTest, TableGoesBetweenTheMarkers) {
    const std::string begin = std::string(kTableBegin) + "\n", end = std::string(kTableEnd) + "\n";
    EXPECT_EQ(ReplaceTable("# Levels\n" + begin + "old\nrows\n" + end + "after\n", "| new |"),
              "# Levels\n" + begin + "| new |\n" + end + "after\n");
    // The table's own final newline is kept and not doubled, while the table above had none and
    // gained one. Adjacent markers are valid.
    EXPECT_EQ(ReplaceTable(begin + end, "| a |\n"), begin + "| a |\n" + end);
    EXPECT_FALSE(ReplaceTable("no markers\n", "| a |"));
    EXPECT_FALSE(ReplaceTable(end + begin, "| a |")) << "markers out of order";
    EXPECT_FALSE(ReplaceTable(begin + "no end\n", "| a |"));
}

}  // namespace
}  // namespace board
