// The turn fixtures of tests/fixtures/turn: each level is played tap by tap through
// the input path, and the board at each rest must be the one the file draws.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TurnFixture.h"

using board::testing::TurnFixture;

namespace {

// Reads each .lvl file into a level source and a list of taps, starts the level through
// TurnFixture and compares the board's picture after each tap. ReadScript splits the file at the
// word play: above it stand the board size, the seed and the source, below it the taps, each
// followed by the rows expected at rest. The taps of one file share one board, so each picture
// depends on the taps before it.
struct Step {
    int x = 0, y = 0;
    std::string expected;
};

struct Script {
    std::string source;
    int columns = 9, rows = 9;
    std::uint64_t seed = 1;
    std::vector<Step> steps;
};

Script ReadScript(const std::filesystem::path& file) {
    std::ifstream in(file);
    Script s;
    bool playing = false;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (!playing) {
            if (first == "board") {
                words >> s.columns >> s.rows;
            } else if (first == "seed") {
                words >> s.seed;
            } else if (first == "play") {
                playing = true;
            } else {
                // Blank and comment lines go into the source as well; only the lines after play
                // are filtered here.
                s.source += line + "\n";
            }
            continue;
        }
        if (first.empty() || first[0] == '#') continue;
        if (first == "tap") {
            Step step;
            words >> step.x >> step.y;
            s.steps.push_back(step);
        } else if (!s.steps.empty()) {
            std::string row;
            // Words are joined by single spaces, so the file may align its columns freely.
            // Clearing w ends the loop, because a read at the end of the line leaves w unchanged.
            for (std::string w = first; !w.empty(); w.clear(), words >> w) row += (row.empty() ? "" : " ") + w;
            s.steps.back().expected += row + "\n";
        }
    }
    return s;
}

}  // namespace

class FixtureLevelsTest : public TurnFixture {};

TEST_F(FixtureLevelsTest, EveryFixturePlaysAsDrawn) {
    const std::filesystem::path dir = std::filesystem::path(QUENLIT_FIXTURES_DIR) / "turn";
    int played = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".lvl") continue;
        SCOPED_TRACE(entry.path().filename().string());
        const Script script = ReadScript(entry.path());
        StartSource(script.source, script.columns, script.rows, script.seed);
        // A file without taps would otherwise pass with nothing compared.
        ASSERT_FALSE(script.steps.empty());
        for (std::size_t k = 0; k < script.steps.size(); ++k) {
            const Step& step = script.steps[k];
            Tap(step.x, step.y);
            ASSERT_TRUE(RunUntilRest()) << "tap " << k + 1;
            EXPECT_EQ(Picture(), step.expected) << "after tap " << k + 1 << " at " << step.x << "," << step.y;
        }
        ++played;
    }
    // Without this, an empty directory would pass.
    EXPECT_GE(played, 4);
}
