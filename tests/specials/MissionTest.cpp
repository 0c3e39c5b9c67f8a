// Mission counting: what is left of a goal, the icon that flies to its slot and the
// slot counter that changes when it lands, and the icons of the goals.
#include <tuple>

#include "SpecialsFixture.h"
#include "board/BoardLooks.h"
#include "engine/render/Graphics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteTable.h"
#include "specials/MissionObject.h"

using namespace board;
using board::testing::Cell;
using specials::testing::SpecialsFixture;

namespace {

// Calls CheckMissionCount directly and follows two numbers for a goal: what is left of it in the
// rules, which drops during the call, and what the display was told, which changes at once or when
// a flying icon lands. SetUp supplies the picture and the mission board that a flight needs, and a
// test asks for a flight by naming that picture in m_missionSprites. The remaining tests cover the
// flight path, the choice of icon, the editor's rows and a bare slot.
class MissionTest : public SpecialsFixture {
public:
    void SetUp() override {
        // Comes first because the screen and board used below belong to the base fixture.
        SpecialsFixture::SetUp();
        engine::Sprite icon;
        icon.name = "mission - block_3";
        icon.width = icon.height = 40;
        // One opaque white pixel for each of the 40 by 40 positions, matching the size set above.
        icon.pixels.assign(40 * 40, {255, 255, 255, 255});
        // The name has to be in the table: FindMissionSprite gives it for goal 3, but an empty
        // name for goal 5, whose picture is not added.
        engine::Graphics::Of(engine).sprites().Add(icon);
        missionBoard = engine.CreateObject("MissionBoard", screen);
        missionBoard->transform().SetPosition({3, 6, 0});
        board->m_canvasGame.m_missionBoard = missionBoard;
    }
    // Each icon in flight is one child of the mission parent, so this drops back to 0 when they
    // are gone.
    int Icons() const { return static_cast<int>(board->m_missionParent->transform().childCount()); }
    engine::GameObject* missionBoard = nullptr;
};

TEST_F(MissionTest, AnIconFliesToItsSlotAndTheCounterChangesOnLanding) {
    SetGoals({3});
    // Row 0 is the map passed to CheckMissionCount, and the entry lines up with the single goal
    // set above.
    board::PuzzleManager::MissionRules().m_missionSprites[0] = {"mission - block_3"};
    board->CheckMissionCount(0, 3, {2, 2, 0}, 1, "");
    EXPECT_EQ(Left(3), kGoalStart - 1) << "the goal drops at once";
    // Uses count, since indexing the map would insert an entry and make the counter look as if it
    // had been shown.
    EXPECT_EQ(shown.count(3), 0u) << "its counter waits for the icon";
    EXPECT_EQ(Icons(), 1);
    EXPECT_EQ(board->m_breakMissionCount, 1);
    engine.RunSeconds(1.0f);
    EXPECT_EQ(shown[3], kGoalStart - 1);
    engine.RunSeconds(0.5f);
    EXPECT_EQ(Icons(), 0) << "the icon goes after its landing punch";
}

TEST_F(MissionTest, AGoalWithoutAnIconStillCounts) {
    SetGoals({4});
    board->CheckMissionCount(0, 4, {2, 2, 0}, 1, "");
    EXPECT_EQ(Icons(), 0);
    EXPECT_EQ(shown[4], kGoalStart - 1) << "no flight: the counter changes at once";
}

TEST_F(MissionTest, EventsThatAreNoGoalOrFindNoScreenChangeNothing) {
    SetGoals({3});
    // Goal 2 is not among the goals, so neither the display nor the icons may react.
    board->CheckMissionCount(0, 2, {2, 2, 0}, 1, "");
    EXPECT_EQ(shown.size(), 0u);
    EXPECT_EQ(Icons(), 0);
    board->m_canvasGame.isActive = [] { return false; };
    board->CheckMissionCount(0, 3, {-1, -1, 0}, 1, "");
    EXPECT_EQ(Left(3), kGoalStart) << "without a shown screen nothing is counted";
}

TEST_F(MissionTest, ACounterNeverGoesBelowZero) {
    SetGoals({52});
    board::PuzzleManager::MissionRules().m_missionQuantities[0] = {30};
    // Takes 45 from 30, which must show 0 and not -15. The second call starts from that 0 and has
    // to stay there.
    board->CheckMissionCount(0, 52, {-1, -1, 0}, 45, "");
    EXPECT_EQ(shown[52], 0);
    board->CheckMissionCount(0, 52, {-1, -1, 0}, 45, "");
    EXPECT_EQ(Left(52), 0);
}

TEST_F(MissionTest, TheFlightBowsAwayFromAStraightClimb) {
    // Start left of the target and closer than 1.5 in x: bowed 1.5 to the right.
    auto path = PuzzleManager::MoveMissionItemPath({0, 0}, {1, 5});
    ASSERT_EQ(path.size(), 20u);
    // Point 9 is about halfway. A straight flight would keep x between 0 and 1, so 1.2 proves the
    // bow, while the last point still hits the target exactly.
    EXPECT_GT(path[9].x, 1.2f);
    EXPECT_EQ(path.back().x, 1);
    EXPECT_EQ(path.back().y, 5);
    // The mirrored case, starting right of the target: the bow goes left, past the target's own x
    // of 0.
    auto left = PuzzleManager::MoveMissionItemPath({1, 0}, {0, 5});
    EXPECT_LT(left[9].x, -0.2f);
    // The curve dips below its start first.
    EXPECT_LT(path[0].y, 0);
}

TEST_F(MissionTest, TheIconOfEachKindOfGoal) {
    EXPECT_EQ(board->FindMissionSprite(3), "mission - block_3");
    EXPECT_EQ(board->FindMissionSprite(5), "") << "no such sprite in the table";
    EXPECT_EQ(board->FindMissionSprite(50), board->m_levelLinks.m_spriteObsLine);
    EXPECT_EQ(board->FindMissionSprite(51), board->m_levelLinks.m_spriteObsBomb);
    EXPECT_EQ(board->FindMissionSprite(52), board->m_levelLinks.m_spriteObsScore);
    // Piece and tile ids share one range of numbers with the colours and the special goals, so the
    // lookup has to tell them apart by id alone.
    EXPECT_EQ(board->FindMissionSprite(400), PieceEntry(400, 1)->m_missionSprite);
    EXPECT_EQ(board->FindMissionSprite(101), TileEntry(101, 1)->m_missionSprite);
    EXPECT_EQ(board->FindMissionSprite(999), "");
}

TEST_F(MissionTest, IconsOfOneTapStartAHundredthApart) {
    SetGoals({3});
    board::PuzzleManager::MissionRules().m_missionSprites[0] = {"mission - block_3"};
    // Each call raises m_breakMissionCount, and the value it finds sets that icon's wait: 0 for
    // the first, 4 hundredths for the fifth.
    for (int i = 0; i < 5; ++i) board->CheckMissionCount(0, 3, {2, 2, 0}, 1, "");
    EXPECT_EQ(board->m_breakMissionCount, 5);
    // 0.1 s scale-up, then the fifth waits 0.04 s more before it fades in.
    engine.RunSeconds(0.11f);
    // Child k is the k-th icon started, which holds only while none of them has landed and been
    // removed.
    auto alpha = [&](int k) {
        auto* go = &board->m_missionParent->transform().GetChild(k)->gameObject();
        return go->GetComponent<engine::SpriteRenderer>()->color.a;
    };
    EXPECT_GT(alpha(0), 0);
    EXPECT_EQ(alpha(4), 0);
}

TEST_F(MissionTest, TheEditorCountsOnItsOwnMapAndRows) {
    board::MissionSetting& rules = board::PuzzleManager::MissionRules();
    // Room for two maps; every list below needs one row for each. Goal 3 asks for 10 on the first
    // map and 4 on the second.
    rules = board::MissionSetting(2);
    rules.m_missionIds = {{3}, {3}};
    rules.m_missionQuantities = {{10}, {4}};
    rules.m_missionMakeCounts = {{0}, {0}};
    rules.m_missionSprites = {{""}, {""}};
    engine::GameObject* editor = engine.CreateObject("EditorCanvas");
    std::vector<std::tuple<int, int, int>> rows;
    board->m_canvasEditor.life = editor->Life();
    board->m_canvasEditor.isActive = [] { return true; };
    board->m_canvasEditor.setObstacleCount = [&](int id, int count, int map, bool) { rows.emplace_back(id, count, map); };
    // The selected map wins over the 0 passed to the call: 4 - 1 = 3 is reported for map 1, where
    // a total over both maps would be 13.
    State().s_selectedMapIndex = 1;
    board->CheckMissionCount(0, 3, {-1, -1, 0}, 1, "");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], std::make_tuple(3, 3, 1)) << "the map's own count, not the total";
    EXPECT_TRUE(shown.empty()) << "the game display is not used while the editor is shown";
}

TEST_F(MissionTest, AnIconThatLandsLateDoesNotPutTheCounterBackUp) {
    SetGoals({3});
    board::PuzzleManager::MissionRules().m_missionSprites[0] = {"mission - block_3"};
    board->m_breakMissionCount = 40;  // late in a long chain: this icon waits 0.4 s
    board->CheckMissionCount(0, 3, {2, 2, 0}, 1, "");
    board->m_breakMissionCount = 0;  // the next tap
    // Starts without a wait and so overtakes the first icon. It carries the lower count; the first
    // lands later with a count one higher, which must be ignored.
    board->CheckMissionCount(0, 3, {2, 2, 0}, 1, "");
    engine.RunSeconds(1.0f);
    EXPECT_EQ(shown[3], kGoalStart - 2);
    engine.RunSeconds(0.5f);
    EXPECT_EQ(shown[3], kGoalStart - 2) << "the older count came in last and was not shown";
}

TEST_F(MissionTest, AMissionSlotShowsItsGoal) {
    auto* go = engine.CreateObject("Slot", missionBoard);
    auto* slot = go->AddComponent<specials::MissionObject>();
    // The slot is a bare object with no child parts and is given a null argument, so SetMission
    // has to store the id without relying on either.
    slot->SetMission(7, nullptr, 12);
    EXPECT_EQ(slot->m_missionId, 7);
    slot->ShowChecker();  // no parts: nothing to show, nothing breaks
}

}  // namespace
