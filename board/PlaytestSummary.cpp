/*
 * Boils the results of many plays of one level down to a summary, prints it as a log line or a
 * table row, and splices a finished table into a text. Summarize does the counting and takes its
 * interval from Wilson95; the two formatters only read the summary and share Unmet for the goal
 * column. Nothing is kept between calls.
 */
#include "board/PlaytestSummary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace board {

WilsonInterval Wilson95(int successes, int trials) {
    // With no trials nothing is known about the rate, so the interval is the whole range; this
    // also keeps the divisions by n below defined.
    if (trials <= 0) return {0, 1};
    const double z = 1.959963984540054;
    const double n = trials;
    const double p = static_cast<double>(successes) / n;
    const double denominator = 1 + z * z / n;
    // The centre is pulled from p towards one half, more strongly the fewer the trials. For 0 wins
    // in 10, centre and half are both about 0.139, so the interval is 0 to about 0.278.
    const double centre = (p + z * z / (2 * n)) / denominator;
    const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / denominator;
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

PlaytestSummary Summarize(const std::vector<PlaytestResult>& plays) {
    PlaytestSummary s;
    // An empty list keeps the defaults, and past this point the divisions by s.plays are sound.
    if (plays.empty()) return s;
    s.level = plays.front().level;
    s.plays = static_cast<int>(plays.size());
    double movesSum = 0, movesSquares = 0, stars = 0;
    std::map<int, int> unmet;
    for (const PlaytestResult& r : plays) {
        if (r.outcome == PlayOutcome::Won) {
            ++s.wins;
            movesSum += r.movesLeft;
            movesSquares += static_cast<double>(r.movesLeft) * r.movesLeft;
            stars += r.stars;
        } else {
            // A goal open on two maps counts once for the play.
            for (int id : std::set<int>(r.unmetGoals.begin(), r.unmetGoals.end())) ++unmet[id];
        }
    }
    s.rate = static_cast<double>(s.wins) / s.plays;
    const WilsonInterval ci = Wilson95(s.wins, s.plays);
    s.low = ci.low;
    s.high = ci.high;
    if (s.wins > 0) {
        s.movesLeftMean = movesSum / s.wins;
        // Mean of the squares minus the square of the mean: wins with 2 and 6 moves left give 40 /
        // 2 - 16 = 4, a spread of 2. Rounding can push the difference just below zero, where sqrt
        // would give NaN, hence the max.
        s.movesLeftSpread = std::sqrt(std::max(0.0, movesSquares / s.wins - s.movesLeftMean * s.movesLeftMean));
    }
    // The map runs in ascending id and the comparison is strict, so on a tie the lowest goal id
    // wins.
    for (const auto& [id, count] : unmet)
        if (count > s.commonUnmetCount) {
            s.commonUnmet = id;
            s.commonUnmetCount = count;
        }
    s.starsMean = stars / s.plays;
    return s;
}

namespace {

// The format must take exactly three ints, in this order: goal id, losses that left it open, all
// losses.
std::string Unmet(const PlaytestSummary& s, const char* format) {
    if (s.commonUnmet < 0) return "-";
    char text[64];
    std::snprintf(text, sizeof text, format, s.commonUnmet, s.commonUnmetCount, s.plays - s.wins);
    return text;
}

}  // namespace

std::string FormatSummary(const PlaytestSummary& s) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "level=%d plays=%d wins=%d win_rate=%.1f%% ci95=%.1f-%.1f%% moves_left=%.1f+-%.1f unmet_on_loss=%s "
                  "stars=%.2f",
                  s.level, s.plays, s.wins, 100 * s.rate, 100 * s.low, 100 * s.high, s.movesLeftMean,
                  s.movesLeftSpread, Unmet(s, "%d(%d/%d)").c_str(), s.starsMean);
    return line;
}

std::string SummaryTableHeading() {
    return "| level | plays | won | 95% interval | moves left on a win | goal open on a loss | stars |\n"
           "|---:|---:|---:|---|---|---|---:|";
}

std::string SummaryTableRow(const PlaytestSummary& s) {
    char line[256];
    std::snprintf(line, sizeof line, "| %d | %d | %.1f%% | %.1f-%.1f%% | %.1f ± %.1f | %s | %.2f |", s.level, s.plays,
                  100 * s.rate, 100 * s.low, 100 * s.high, s.movesLeftMean, s.movesLeftSpread,
                  Unmet(s, "%d (%d of %d)").c_str(), s.starsMean);
    return line;
}

std::optional<std::string> ReplaceTable(const std::string& text, const std::string& table) {
    const std::size_t begin = text.find(kTableBegin);
    if (begin == std::string::npos) return std::nullopt;
    const std::size_t afterBegin = text.find('\n', begin);
    const std::size_t end = text.find(kTableEnd, begin);
    // The last test refuses an end marker on the begin marker's own line, where no table line
    // could lie between them.
    if (afterBegin == std::string::npos || end == std::string::npos || end < afterBegin) return std::nullopt;
    std::string body = table;
    // The end marker must stay at the start of its own line, so a table without a final newline
    // gets one.
    if (!body.empty() && body.back() != '\n') body += '\n';
    // Both markers survive, so the result can be passed in again with a newer table.
    return text.substr(0, afterBegin + 1) + body + text.substr(end);
}

}  // namespace board
