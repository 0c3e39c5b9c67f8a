// Given taps on a hand-written level, the board after each rest as the level writer
// writes it: a fall, a refill and a special, each against a hand-written board.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <unistd.h>

#include "board/LevelFile.h"
#include "board/LevelFileBoard.h"
#include "board/LevelFileCommand.h"
#include "board/LevelFileSource.h"
#include "board/Playtest.h"
#include "engine/Engine.h"
#include "engine/Json.h"
#include "engine/Log.h"

namespace board {
namespace {

// The level around a pieces grid (top row first): four colours, of which only colour 0
// is ever spawned, so what the refill brings is known.
std::string Source(const std::string& pieces) {
    std::string tiles = "S S S S S S S S S\n";
    for (int i = 0; i < 7; ++i) tiles += ". . . . . . . . .\n";
    tiles += "E E E E E E E E E\n";
    return "colours 4\nmoves 20\nscores 100 200 300\nweights 100 0 0 0\n\nmap\nmission 0 60\ntiles\n" + tiles +
           "pieces\n" + pieces;
}

// Nine rows (top first) of a checkerboard of colours 2 and 3, with `at(column, row)`
// giving the token to put instead where it is not empty.
std::string Pieces(const std::function<std::string(int, int)>& at) {
    std::string s;
    for (int r = 8; r >= 0; --r)
        for (int c = 0; c < 9; ++c) {
            std::string t = at(c, r);
            if (t.empty()) t = (r + c) % 2 ? "2" : "3";
            s += t + (c < 8 ? " " : "\n");
        }
    return s;
}

std::string Checker(int c, int r) { return (r + c) % 2 ? "2" : "3"; }

class PlaytestTapsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetSink([](engine::LogLevel, std::string_view) {}); }
    void TearDown() override {
        engine::Log::SetSink({});
        std::filesystem::remove(m_file);
    }

    // Writes the level file as the level tools build it.
    std::string WriteLevelFile(const std::string& source) {
        engine::Engine e;
        auto built = BuildLevelBoard(e);
        EXPECT_TRUE(built) << built.error();
        auto text = BuildLevelText(source, "taps", LevelContextOf(*built.value(), LevelPurpose::Play));
        EXPECT_TRUE(text) << text.error();
        m_file = std::filesystem::temp_directory_path() / ("quenlit_taps_" + std::to_string(::getpid()) + ".json");
        std::ofstream(m_file) << (text ? text.value() : std::string());
        return m_file.string();
    }

    // The printed boards, by rest; and the result line.
    std::vector<engine::Json> Play(const std::string& source, const std::string& taps, std::string* resultLine) {
        PlaytestRequest request;
        request.level = WriteLevelFile(source);
        request.seed = 5;
        request.taps = ParseTapList(taps);
        EXPECT_TRUE(request.taps);
        std::ostringstream out;
        const PlaytestResult result = RunPlaytest(request, out);
        EXPECT_EQ(result.status, 0) << result.fault;
        *resultLine = FormatPlaytestResult(result);
        m_printed = out.str();
        std::vector<engine::Json> boards;
        std::istringstream lines(out.str());
        std::string line;
        while (std::getline(lines, line)) {
            if (line.rfind("rest=", 0) != 0) continue;
            EXPECT_EQ(line, "rest=" + std::to_string(boards.size()));
            std::string json;
            std::getline(lines, json);
            boards.push_back(engine::Json::parse(json, nullptr, false));
        }
        return boards;
    }

    // The cells of map 0 of a level written from a source, as the writer writes them.
    static engine::Json Cells(const std::string& source) {
        auto level = ParseLevelSource(source, "expected");
        EXPECT_TRUE(level) << level.error();
        return Rows(ToJson(level.value()));
    }
    static engine::Json Cells(const engine::Json& printed) { return Rows(printed); }
    static engine::Json Rows(const engine::Json& level) {
        const engine::Json rows = level.at("mapData").at(0).at("m_dt");
        EXPECT_TRUE(rows.is_array() && rows.size() == 9u) << rows.dump();
        return rows;
    }

    std::filesystem::path m_file;
    std::string m_printed;
};

TEST_F(PlaytestTapsTest, AFallDropsTheColumnAndTheRefillTopsItUp) {
    // A vertical pair of colour 1 at (4, 3) and (4, 4).
    const std::string before = Source(Pieces([](int c, int r) { return c == 4 && (r == 3 || r == 4) ? "1" : ""; }));
    std::string result;
    const auto boards = Play(before, "4,3", &result);
    ASSERT_EQ(boards.size(), 2u);
    EXPECT_EQ(Cells(boards[0]), Cells(before));
    // Column 4 above the pair falls two cells; the two cells at its top are refilled.
    const std::string after = Source(Pieces([](int c, int r) -> std::string {
        if (c != 4 || r < 3) return "";
        if (r >= 7) return "0";
        return Checker(c, r + 2);
    }));
    EXPECT_EQ(Cells(boards[1]), Cells(after));
    EXPECT_NE(Cells(before), Cells(after));
    EXPECT_NE(result.find("result=playing moves=1 "), std::string::npos) << result;
}

TEST_F(PlaytestTapsTest, ATopRowPairIsRefilledInPlace) {
    const std::string before = Source(Pieces([](int c, int r) { return r == 8 && (c == 3 || c == 4) ? "1" : ""; }));
    std::string result;
    const auto boards = Play(before, "3,8", &result);
    ASSERT_EQ(boards.size(), 2u);
    const std::string after = Source(Pieces([](int c, int r) { return r == 8 && (c == 3 || c == 4) ? "0" : ""; }));
    EXPECT_EQ(Cells(boards[1]), Cells(after));
}

TEST_F(PlaytestTapsTest, SevenInARowLeaveABombWhereTheTapWasAndARefusedTapIsSaid) {
    const std::string before = Source(Pieces([](int c, int r) { return r == 0 && c <= 6 ? "1" : ""; }));
    std::string result;
    // (8, 8) stands alone: it only wobbles, and the play goes on.
    const auto boards = Play(before, "8,8;0,0", &result);
    ASSERT_EQ(boards.size(), 2u);
    const std::string after = Source(Pieces([](int c, int r) -> std::string {
        if (c == 0 && r == 0) return "B";
        if (c < 1 || c > 6) return "";
        return r == 8 ? "0" : Checker(c, r + 1);
    }));
    EXPECT_EQ(Cells(boards[1]), Cells(after));
    EXPECT_NE(result.find("moves=1 "), std::string::npos) << result;
    EXPECT_NE(m_printed.find("rest=0\n"), std::string::npos);
    EXPECT_LT(m_printed.find("refused=8,8\n"), m_printed.find("rest=1\n"));
}

// What the writer prints of a played board reads back to the same text: a crate worn
// by a hit is written with the hit points it has left, and an ice piece whose colour
// the level left to chance is written as chance, not as the colour drawn.
TEST_F(PlaytestTapsTest, APlayedBoardIsWrittenAsItIsAndReadsBackToTheSameText) {
    std::string source = Source(Pieces([](int c, int r) -> std::string {
        if (c == 4 && (r == 3 || r == 4)) return "1";
        if (c == 5 && r == 3) return "c";
        if (c == 0 && r == 0) return "i";
        return "";
    }));
    source = "symbol c piece 401 2\nsymbol i piece 400 1\n" + source;
    std::string result;
    const auto boards = Play(source, "4,3", &result);
    ASSERT_EQ(boards.size(), 2u);
    const engine::Json rows = Cells(boards[1]);
    const engine::Json& crate = rows[3][5];
    EXPECT_EQ(crate[1], 401);
    EXPECT_EQ(crate[2], 1) << "one of its two hit points is gone";
    const engine::Json& ice = rows[0][0];
    EXPECT_EQ(ice[0], -1);
    EXPECT_EQ(ice[1], 400);

    const std::size_t at = m_printed.find("rest=1\n");
    ASSERT_NE(at, std::string::npos);
    const std::size_t from = at + 7;
    const std::string printed = m_printed.substr(from, m_printed.find('\n', from) - from);
    engine::Engine e;
    auto built = BuildLevelBoard(e);
    ASSERT_TRUE(built) << built.error();
    auto again = RoundTrip(*built.value(), printed);
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ(again.value(), printed);
}

TEST(PlaytestTapListTest, ReadsCellsAndRefusesAnythingElse) {
    const auto cells = ParseTapList("3,4;0,0");
    ASSERT_TRUE(cells);
    ASSERT_EQ(cells->size(), 2u);
    EXPECT_EQ((*cells)[0].x, 3);
    EXPECT_EQ((*cells)[0].y, 4);
    for (const char* bad : {"", "3", "3,4;x", "3,4,5", "-1,2", "1.5,2"}) EXPECT_FALSE(ParseTapList(bad)) << bad;
}

}  // namespace
}  // namespace board
