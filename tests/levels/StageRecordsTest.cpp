// "moveedit" and "StageInfo": how their text is read, and lookups by level number that
// answer "none" past the end of the lists instead of reading out of range.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "board/StageRecords.h"

using namespace board;

namespace {

TEST(MoveAdjustmentsTest, OneEntryPerLine) {
    struct Case {
        const char* text;
        std::vector<int> list;
    };
    const Case cases[] = {
        {"1\n2\n3", {1, 2, 3}},
        // The piece after a final line feed is empty and gives 0.
        {"1\n2\n", {1, 2, 0}},
        {"4\r\n-2\r\n", {4, -2, 0}},
        {"  7  \n+3\nx\n\n5", {7, 3, 0, 0, 5}},
        {"99999999999\n--1", {0, 0}},
        {"", {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseMoveAdjustments(c.text), c.list);
    }
}

TEST(MoveAdjustmentsTest, LookupStaysInRange) {
    const std::vector<int> list{0, 2, -1};
    EXPECT_EQ(MoveAdjustmentFor(list, 1), 0);
    EXPECT_EQ(MoveAdjustmentFor(list, 2), 2);
    EXPECT_EQ(MoveAdjustmentFor(list, 3), -1);
    for (int level : {0, -1, 4, 1600}) EXPECT_EQ(MoveAdjustmentFor(list, level), std::nullopt) << level;
}

TEST(StageInfoTest, RecordsTakeTheGoalOfTheLevelTheyName) {
    const StageInfo info = ReadStageInfo(R"({"map_list":[
        {"map_name":"0001","obs_id":"401"},
        {"map_name":"3","obs_id":"52"},
        {"map_name":"0002"},
        {"map_name":"0000","obs_id":"7"},
        {"map_name":"","obs_id":"7"},
        {"map_name":"two","obs_id":"7"},
        {"map_name":"0009","obs_id":"7"}]})",
                                         4);
    ASSERT_EQ(info.records.size(), 4u);
    EXPECT_EQ(info.records[0].m_obsId, "401");
    EXPECT_EQ(info.records[1].m_obsId, "");  // an entry without "obs_id" leaves the record empty
    EXPECT_EQ(info.records[2].m_obsId, "52");
    EXPECT_EQ(info.records[3].m_obsId, "");
    // "0000" names no level and is passed over with a note; the entries after the
    // first four (one per released level) are not read at all.
    EXPECT_EQ(info.notes, (std::vector<std::string>{"entry 3 names no released level (\"map_name\" \"0000\")"}));
    const StageInfo more = ReadStageInfo(R"({"map_list":[{"map_name":""},{"map_name":"two"},{}]})", 3);
    EXPECT_EQ(more.notes.size(), 3u);
}

TEST(StageInfoTest, NumbersBeyondTheReleasedLevelsAreNoteNotIndex) {
    const StageInfo info = ReadStageInfo(R"({"map_list":[{"map_name":"0005","obs_id":"1"},{"map_name":"0001","obs_id":"2"}]})", 2);
    EXPECT_EQ(info.records[0].m_obsId, "2");
    EXPECT_EQ(info.records[1].m_obsId, "");
    ASSERT_EQ(info.notes.size(), 1u);
    EXPECT_NE(info.notes[0].find("entry 0"), std::string::npos);
}

TEST(StageInfoTest, UnreadableTextKeepsTheDefaults) {
    for (const char* text : {"", "{", R"({"maps":[]})", R"({"map_list":5})"}) {
        SCOPED_TRACE(text);
        const StageInfo info = ReadStageInfo(text, 3);
        EXPECT_EQ(info.records.size(), 3u);
        for (const auto& r : info.records) EXPECT_EQ(r.m_obsId, "");
        EXPECT_EQ(info.notes.size(), 1u);
    }
    const StageInfo shorter = ReadStageInfo(R"({"map_list":[{"map_name":"0001","obs_id":"3"}]})", 3);
    EXPECT_EQ(shorter.records[0].m_obsId, "3");
    EXPECT_EQ(shorter.notes, (std::vector<std::string>{"the stage list has 1 entries for 3 released levels"}));
}

TEST(StageInfoTest, LookupStaysInRange) {
    const StageInfo info = ReadStageInfo(R"({"map_list":[{"map_name":"0001","obs_id":"3"}]})", 1);
    ASSERT_NE(StageRecordFor(info.records, 1), nullptr);
    EXPECT_EQ(StageRecordFor(info.records, 1)->m_obsId, "3");
    for (int level : {0, 2, -5}) EXPECT_EQ(StageRecordFor(info.records, level), nullptr) << level;
}

}  // namespace
