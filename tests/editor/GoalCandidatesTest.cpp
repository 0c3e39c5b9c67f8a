/*
 * Checks the goal list the editor keeps for each board and how it is matched with the mission
 * settings that get saved. Laying the normal goals fills a board's list with colours, line, bomb
 * and score, while obstacle goals live in the same list and are read back separately. Quantities
 * are tied to the goal id, so laying the panel again keeps them. Before a save, the counts are
 * taken from the missions and goals left at zero are then dropped from the settings. Changing the
 * number of boards trims the lists and the settings together.
 */
#include "editor/GoalCandidates.h"

#include <gtest/gtest.h>

#include "board/MissionSetting.h"

namespace {

using editor::GoalCandidates;
using editor::GoalToggle;
using editor::NormalGoals;

// Keeps the order of the toggles, so comparing the ids also checks the order on the panel.
std::vector<int> Ids(const std::vector<GoalToggle>& toggles) {
    std::vector<int> ids;
    for (const GoalToggle& t : toggles) ids.push_back(t.id);
    return ids;
}

TEST(GoalLayoutTest, PanelShowsTheColoursInPlayThenLineBombAndScore) {
    struct Case {
        int colours;
        std::vector<int> panel;
    };
    const Case cases[] = {
        {4, {0, 1, 2, 3, 50, 51, 52}},
        {6, {0, 1, 2, 3, 4, 5, 50, 51, 52}},
        {9, {0, 1, 2, 3, 4, 5, 6, 7, 8, 50, 51, 52}},
    };
    for (const Case& c : cases) {
        GoalCandidates board;
        EXPECT_EQ(Ids(editor::LayNormalGoals(board, c.colours, NormalGoals{})), c.panel) << c.colours << " colours";
        // Uses the board that was just laid out: with 4 colours the second call must still give 7
        // toggles, not 14.
        EXPECT_EQ(editor::LayNormalGoals(board, c.colours, NormalGoals{}).size(), c.panel.size())
            << "laying again adds nothing";
    }
}

TEST(GoalLayoutTest, CountsFollowTheirIdWhateverTheColourCount) {
    // Typed quantities for the line goal and colour 7; then the count moves 9 -> 6 -> 9.
    GoalCandidates board;
    editor::LayNormalGoals(board, 6, NormalGoals{});
    board.Add(120, 4, "obstacle_120");
    editor::LayNormalGoals(board, 9, NormalGoals{});
    board.SetCount(50, 12);
    board.SetCount(7, 30);
    // Laying with default goals must not reset what was typed: 50 keeps 12 and 7 keeps 30, while
    // the others stay at 0.
    for (const GoalToggle& t : editor::LayNormalGoals(board, 9, NormalGoals{})) {
        const int expected = t.id == 50 ? 12 : t.id == 7 ? 30 : 0;
        EXPECT_EQ(t.count, expected) << "goal " << t.id;
    }
    // Going from 9 colours to 6 takes ids 6, 7 and 8 off the panel. The line goal and the obstacle
    // are no colours, so their counts stay.
    const auto six = editor::LayNormalGoals(board, 6, NormalGoals{});
    EXPECT_EQ(Ids(six), (std::vector<int>{0, 1, 2, 3, 4, 5, 50, 51, 52}));
    EXPECT_EQ(board.CountOf(7), 0) << "a colour out of play keeps no quantity, so the save drops its goal";
    EXPECT_EQ(board.CountOf(50), 12);
    EXPECT_EQ(board.CountOf(120), 4);
    ASSERT_EQ(editor::ObstacleGoals(board).size(), 1u);
    EXPECT_EQ(editor::ObstacleGoals(board)[0].sprite, "obstacle_120");
}

TEST(GoalSaveTest, EveryBoardKeepsTheGoalsItsMissionsHoldAndDropsTheEmptyOnes) {
    board::MissionSetting rules(4);
    rules.m_mapCount = 2;
    // Board 1 was never shown: its typed goals come from its missions only.
    rules.m_missionIds = {{0, 120, 51}, {50, 3, 130}, {}, {}};
    rules.m_missionQuantities = {{20, 5, 0}, {12, 8, 4}, {}, {}};
    rules.m_missionMakeCounts = rules.m_missionQuantities;
    rules.m_missionSprites = {{"a", "b", "c"}, {"d", "e", "f"}, {}, {}};
    std::vector<GoalCandidates> boards(4);
    for (auto& b : boards) editor::LayNormalGoals(b, 6, NormalGoals{});
    boards[0].Add(120, 0, "");
    boards[1].Add(130, 0, "");
    // Obstacle 120 was added with 0 and gets its 5 here. Without this step the drop below would
    // remove it, and the goals of board 1 as well.
    editor::TakeCountsFromMissions(boards, rules);
    boards[1].SetCount(130, 0);  // its last obstacle was erased
    EXPECT_EQ(editor::DropEmptyGoals(rules, 0, boards[0]), (std::vector<int>{51}));
    EXPECT_EQ(editor::DropEmptyGoals(rules, 1, boards[1]), (std::vector<int>{130}));
    EXPECT_EQ(rules.m_missionIds[0], (std::vector<int>{0, 120}));
    EXPECT_EQ(rules.m_missionIds[1], (std::vector<int>{50, 3}));
    // Removing goal 130 must cut position 2 from each parallel list, or later goals would be
    // paired with another goal's quantity or sprite.
    EXPECT_EQ(rules.m_missionQuantities[1], (std::vector<int>{12, 8}));
    EXPECT_EQ(rules.m_missionSprites[1], (std::vector<std::string>{"d", "e"}));
    EXPECT_TRUE(editor::DropEmptyGoals(rules, 7, boards[0]).empty()) << "no such board";
}

TEST(GoalSaveTest, ABoardCountChangeKeepsTheBoardsBelowItAndTheSettings) {
    board::MissionSetting rules(4);
    rules.m_mapCount = 3;
    rules.SetBlockRatio(2, 40);
    rules.m_scores = {500, 4000, 12000};
    rules.m_missionIds = {{0}, {1}, {2}, {}};
    rules.m_missionQuantities = {{5}, {6}, {7}, {}};
    rules.m_missionMakeCounts = rules.m_missionQuantities;
    rules.m_missionSprites = {{""}, {""}, {""}, {}};
    std::vector<GoalCandidates> boards(4);
    for (auto& b : boards) b.Add(120, 3, "");
    editor::ChangeBoardCount(rules, boards, 2);
    EXPECT_EQ(rules.m_mapCount, 2);
    // Lowering the count from 3 to 2 empties the slot of board 2 but keeps the outer list at four
    // entries, so its index stays valid.
    EXPECT_EQ(rules.m_missionIds, (std::vector<std::vector<int>>{{0}, {1}, {}, {}}));
    EXPECT_EQ(rules.m_missionQuantities[2].size(), 0u);
    EXPECT_EQ(boards[1].CountOf(120), 3);
    EXPECT_FALSE(boards[2].Has(120));
    EXPECT_EQ(rules.m_scores, (std::vector<int>{500, 4000, 12000}));
    EXPECT_EQ(rules.m_blockRatio[2], 40);
    editor::ChangeBoardCount(rules, boards, 4);
    EXPECT_EQ(rules.m_mapCount, 4);
    EXPECT_EQ(rules.m_missionIds[1], (std::vector<int>{1})) << "raising the count keeps what is there";
}

}  // namespace
