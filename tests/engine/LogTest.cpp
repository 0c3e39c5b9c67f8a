/*
 * Checks which log lines reach a sink, how their text is joined, and how once-only keys behave.
 * The logger's sink, minimum level and used keys are static state shared by the whole process, so
 * the fixture sets them before each test and puts them back afterwards. Tests log through the
 * public calls and then compare the recorded level and text pairs.
 */
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

using Lines = std::vector<std::pair<LogLevel, std::string>>;

class LogTest : public ::testing::Test {
protected:
    // Debug is let through so that a test sees every line unless it raises the level itself.
    void SetUp() override {
        Log::SetSink([this](LogLevel level, std::string_view text) { lines.emplace_back(level, std::string(text)); });
        Log::SetMinimumLevel(LogLevel::Debug);
        Log::ResetOnce();
    }
    void TearDown() override {
        // The sink captures this fixture, so it must be replaced before the fixture is destroyed.
        Log::SetSink({});
        Log::SetMinimumLevel(LogLevel::Info);
        Log::ResetOnce();
    }

    Lines lines;
};

// Counts how often it is formatted, to show that dropped lines are never built.
struct Costly {
    // Points at the test's own counter, so formatting through a const reference or a copy still
    // counts there.
    int* formatted;
};
std::ostream& operator<<(std::ostream& out, const Costly& costly) {
    ++*costly.formatted;
    return out << "costly";
}

TEST_F(LogTest, MinimumLevelDropsLowerLinesWithoutBuildingThem) {
    Log::SetMinimumLevel(LogLevel::Warning);
    int formatted = 0;
    Log::Debug("d ", Costly{&formatted});
    Log::Info("i ", Costly{&formatted});
    Log::Warning("w ", Costly{&formatted});
    Log::Error("e");
    Log::Write(LogLevel::Info, "written directly");

    EXPECT_EQ(lines, (Lines{{LogLevel::Warning, "w costly"}, {LogLevel::Error, "e"}}));
    EXPECT_EQ(formatted, 1);
}

TEST_F(LogTest, PartsOfAnyStreamableTypeAreJoined) {
    // Parts are joined with no separator, hence "row-1" at the end.
    Log::Info("tile ", 3, " of ", 2.5f, ' ', std::string("left"), std::string_view(" row"), -1);
    EXPECT_EQ(lines, (Lines{{LogLevel::Info, "tile 3 of 2.5 left row-1"}}));
    EXPECT_EQ(Concat(), "");
}

TEST_F(LogTest, OnceWritesEachKeyOncePerRun) {
    LogOnce("sprite:a", LogLevel::Warning, "missing a");
    LogOnce("sprite:a", LogLevel::Warning, "missing a again");
    LogOnce("sprite:b", LogLevel::Error, "missing b");
    // The key alone decides: a new level or text does not make it write again.
    LogOnce("sprite:a", LogLevel::Error, "same key at another level");
    EXPECT_EQ(lines, (Lines{{LogLevel::Warning, "missing a"}, {LogLevel::Error, "missing b"}}));

    Log::ResetOnce();
    LogOnce("sprite:a", LogLevel::Warning, "after reset");
    EXPECT_EQ(lines.back(), std::make_pair(LogLevel::Warning, std::string("after reset")));
}

TEST_F(LogTest, OnceLineDroppedByLevelKeepsItsKey) {
    Log::SetMinimumLevel(LogLevel::Error);
    // A line below the minimum level must not use up its key.
    LogOnce("key", LogLevel::Warning, "hidden");
    Log::SetMinimumLevel(LogLevel::Debug);
    LogOnce("key", LogLevel::Warning, "shown");
    EXPECT_EQ(lines, (Lines{{LogLevel::Warning, "shown"}}));
}

TEST_F(LogTest, DefaultSinkWritesTaggedLinesToStderr) {
    Log::SetSink({});
    ::testing::internal::CaptureStderr();
    Log::Warning("low on ", 2, " moves");
    Log::Debug("details");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[warning] low on 2 moves\n[debug] details\n");
    EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace engine
