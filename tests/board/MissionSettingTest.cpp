// Mission settings: the weighted colour draw and the per-map mission counts.
#include <gtest/gtest.h>

#include <map>

#include "board/MissionSetting.h"
#include "engine/Random.h"

using namespace board;

namespace {

// Ids come out as 0 to n-1, because each weight's index is passed as the id. They must go in
// ascending order: SetBlockRatio appends an id that is past the end of the list, and a default
// MissionSetting starts with none.
MissionSetting WithWeights(std::vector<int> weights) {
    MissionSetting m;
    for (std::size_t i = 0; i < weights.size(); ++i) m.SetBlockRatio(static_cast<int>(i), weights[i]);
    return m;
}

TEST(MissionSettingTest, DrawFollowsTheWeights) {
    engine::Random random(7);
    struct Case {
        std::vector<int> weights;
        std::vector<int> allowed;
    };
    const Case cases[] = {
        {{0, 0, 1}, {2}},
        {{100, 0, 100}, {0, 2}},
        {{0, 0, 0}, {0}},  // no weight at all: the first id
    };
    for (const Case& c : cases) {
        MissionSetting m = WithWeights(c.weights);
        std::map<int, int> seen;
        for (int i = 0; i < 600; ++i) ++seen[m.GetRandomBlockNum(random)];
        for (auto [id, n] : seen)
            EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), id), c.allowed.end()) << "drew " << id;
        // With one allowed id it must come up more than 200 times in 600 draws; with two, more
        // than 100 each where about 300 are expected. An id never drawn is inserted by seen[id] as
        // 0 and fails the check.
        for (int id : c.allowed) EXPECT_GT(seen[id], 200 / static_cast<int>(c.allowed.size())) << id;
    }
    EXPECT_EQ(MissionSetting().GetRandomBlockNum(random), -1) << "no ids";
}

TEST(MissionSettingTest, DrawUsesOneNumberOfTheSharedStream) {
    // The draw order is behaviour: one Range(0, total) per draw, nothing else.
    MissionSetting m = WithWeights({100, 100, 100});
    // Equal seeds give equal streams, so b predicts what m draws from a. With three weights of
    // 100, a roll of 0-99 gives id 0, 100-199 id 1 and 200-299 id 2. An extra draw inside m would
    // shift a against b and break the later rounds.
    engine::Random a(3), b(3);
    for (int i = 0; i < 20; ++i) {
        const int r = b.Range(0, 300);
        EXPECT_EQ(m.GetRandomBlockNum(a), r / 100);
    }
}

TEST(MissionSettingTest, DrawWithAnExceptionNeverGivesItAndKeepsALoneColour) {
    engine::Random random(11);
    MissionSetting m = WithWeights({100, 100, 100});
    for (int i = 0; i < 300; ++i) EXPECT_NE(m.GetRandomBlockNum(1, random), 1);

    // A level of one colour: a colour-changing piece keeps its colour instead of
    // becoming colourless (-1 would show no sprite and match nothing).
    MissionSetting lone = WithWeights({100});
    EXPECT_EQ(lone.GetRandomBlockNum(0, random), 0);
    EXPECT_EQ(MissionSetting().GetRandomBlockNum(0, random), -1) << "no ids at all";
}

TEST(MissionSettingTest, ColourCountAndRatios) {
    // The argument is the number of maps, not of colours: it sizes m_missionIds to 2, while the
    // colours start as six ids.
    MissionSetting m(2);
    EXPECT_EQ(m.m_blockId, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    m.SetBlockTypeCount(3);
    EXPECT_EQ(m.m_blockId, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(m.m_blockRatio, (std::vector<int>{100, 100, 100}));
    // A ratio list longer than the colour count appends new ids.
    for (int i = 0; i < 4; ++i) m.SetBlockRatio(i, 10 * (i + 1));
    // Indices 0 to 2 only overwrote the ratio of 100; index 3 was past the end and added id 3 with
    // ratio 40.
    EXPECT_EQ(m.m_blockId, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(m.m_blockRatio, (std::vector<int>{10, 20, 30, 40}));
    EXPECT_EQ(m.m_missionIds.size(), 2u);
}

TEST(MissionSettingTest, MissionCounts) {
    MissionSetting m(2);
    m.m_mapCount = 2;
    // The three tables are parallel, indexed by map and then by slot. On map 0, mission 400 sits
    // in slot 1, so its quantity is 2 and its make count -1.
    m.m_missionIds = {{3, 400}, {400}};
    m.m_missionQuantities = {{5, 2}, {4}};
    m.m_missionMakeCounts = {{0, -1}, {1}};

    EXPECT_TRUE(m.IsMissionItem(400, 1));
    EXPECT_FALSE(m.IsMissionItem(3, 1));
    EXPECT_TRUE(m.IsOutOfMissionBlock(3, 0)) << "make count 0";
    EXPECT_FALSE(m.IsOutOfMissionBlock(400, 0)) << "a negative make count never runs out";
    EXPECT_TRUE(m.MakeAllMissionBlock(400, 0));
    EXPECT_EQ(m.m_missionMakeCounts[0][1], -2);
    EXPECT_TRUE(m.MakeAllMissionBlock(400, 1));
    EXPECT_FALSE(m.MakeAllMissionBlock(400, 1));
    EXPECT_TRUE(m.IsOutOfMissionBlock(7, 0)) << "not a mission";

    EXPECT_EQ(m.GetMissionAllCount(400), 6);
    EXPECT_EQ(m.CheckMission(3, 0, 9), 0) << "never below 0";
    EXPECT_EQ(m.m_missionQuantities[0][0], 0);
    EXPECT_EQ(m.CheckMission(3, 1, 1), 0) << "not a mission of map 1: no change";
    EXPECT_EQ(m.CheckMissionAllCount(3, 1, 1), 0);
    // The quantity on map 1 drops from 4 to 3, and the result is the total over both maps, 2 + 3.
    EXPECT_EQ(m.CheckMissionAllCount(400, 1, 1), 5);
    EXPECT_EQ(m.IncreaseMissionCount(400, 1), 4);
    EXPECT_EQ(m.IncreaseMissionCount(9, 1), 0);

    EXPECT_FALSE(m.IsGameComplete());
    // The checks build on each other: by now map 0 holds {0, 2} and map 1 holds {4}, so these two
    // calls clear exactly what is left.
    m.CheckMission(400, 0, 2);
    EXPECT_TRUE(m.IsGameCompleteMap(0));
    m.CheckMission(400, 1, 4);
    EXPECT_TRUE(m.IsGameComplete());

    m.m_limitMoveCount = 2;
    m.IncreaseMoveCount();
    EXPECT_FALSE(m.IsGameOver());
    EXPECT_EQ(m.IncreaseMoveCount(), 2);
    EXPECT_TRUE(m.IsGameOver()) << "the move that uses the last allowed move";
}

}  // namespace
