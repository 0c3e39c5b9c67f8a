#pragma once
// What many plays of one level come to, for level designers tuning difficulty: the win
// rate with its 95% interval, the moves left on a win, the goal a lost play most often
// left open and the mean stars; as one line or as a row of the levels' table.
#include <optional>
#include <string>
#include <vector>

#include "board/Playtest.h"

namespace board {

struct PlaytestSummary {
    int level = 0;
    int plays = 0;
    int wins = 0;
    // Wilson score interval at 95%: unlike the plain normal one it stays inside 0..1
    // and means something at 0 or all wins, where tuned levels often sit.
    double rate = 0, low = 0, high = 0;
    double movesLeftMean = 0, movesLeftSpread = 0;  // over the wins; spread: standard deviation
    int commonUnmet = -1;                           // -1: no loss left a goal open
    int commonUnmetCount = 0;                       // the losses that left it open
    double starsMean = 0;                           // a lost play earns none
};

struct WilsonInterval {
    double low = 0, high = 0;
};
WilsonInterval Wilson95(int successes, int trials);

// The plays of one level (each result's level is taken from the first).
PlaytestSummary Summarize(const std::vector<PlaytestResult>& plays);

// "level=12 plays=200 wins=123 win_rate=61.5% ci95=54.6-68.0% moves_left=4.2+-2.9
// unmet_on_loss=409(31/77) stars=1.42"
std::string FormatSummary(const PlaytestSummary& s);

// "| 12 | 200 | 61.5% | 54.6-68.0% | 4.2 ± 2.9 | 409 (31 of 77) | 1.42 |", and its heading.
std::string SummaryTableRow(const PlaytestSummary& s);
std::string SummaryTableHeading();

// The text with what lies between the begin and end marker lines replaced by `table`;
// nothing when the markers are missing or out of order.
inline constexpr const char* kTableBegin = "<!-- playtest table begin -->";
inline constexpr const char* kTableEnd = "<!-- playtest table end -->";
std::optional<std::string> ReplaceTable(const std::string& text, const std::string& table);

}  // namespace board
