// The board display: star bar, moves, goals, booster counters, settings, camera, cover.
#include "ScreensFixture.h"

#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "ui/MissionObject.h"
#include "ui/PopupSetting.h"

using namespace screens_test;

namespace {

// These tests call the board display directly with scores, goals, levels and zooms, then read the
// widgets and flags it changed; the cover is built and driven on its own. The fixture stands in
// for the board: usingItem plays a booster in use, and requests to the board are recorded as text
// that Called looks up. Zooms and the cover run on engine time, so their tests step frames between
// the call and the checks.
TEST_F(Screens, StarBarFillsAndLightsByThresholds) {
    display->ResetStarBar();
    display->InitStarBar({300, 3000, 9000});
    // The full bar is one and a half times the last threshold, 9000 * 1.5 = 13500, which puts the
    // third star at two thirds of its length.
    EXPECT_EQ(display->m_maxScore, 13500);
    ASSERT_EQ(display->m_percentages.size(), 3u);
    EXPECT_FLOAT_EQ(display->m_percentages[0], 300.0f / 13500);
    struct Case {
        int score;
        int stars;
        float fill;
    } cases[] = {{0, 0, 0}, {299, 0, 299.0f / 13500}, {300, 1, 300.0f / 13500}, {3000, 2, 3000.0f / 13500},
                 {9000, 3, 9000.0f / 13500}, {20000, 3, 1}};
    // The scores must rise, because stars once lit stay lit. A threshold is reached at its exact
    // value (299 gives none, 300 gives one), and past 13500 the fill stops at 1 while the text
    // keeps the real score.
    for (const Case& c : cases) {
        display->SetStarBar(c.score);
        EXPECT_EQ(display->GetStarCount(), c.stars) << c.score;
        EXPECT_NEAR(display->m_starBar->fillAmount(), c.fill, 1e-5) << c.score;
        EXPECT_EQ(display->m_textScore->text(), std::to_string(c.score));
    }
    display->SetStarBar(10);
    EXPECT_EQ(display->GetStarCount(), 3) << "marks never go out during a level";
    display->ResetStarBar();
    EXPECT_EQ(display->GetStarCount(), 0);
    display->InitStarBar({1, 2});  // not three thresholds: the bar stays unset
    display->SetStarBar(5000);
    EXPECT_EQ(display->GetStarCount(), 0);
    EXPECT_EQ(display->m_starBar->fillAmount(), 0);
}

TEST_F(Screens, GoalSlotsCountDownAndCheck) {
    display->InitMissionParent();
    display->SetMission(0, "block_0", 12);
    display->SetMission(401, "blk_crate_1", 6);
    ASSERT_EQ(display->m_missionObjects.size(), 2u);
    EXPECT_EQ(display->m_textLevel->text(), "Level 12");
    display->SetMissionCount(401, 0);
    // A goal overshot below zero counts as done, just like one at zero.
    display->SetMissionCount(0, -2);
    display->SetMissionCount(77, 1);  // no such goal: nothing
    for (auto& slot : display->m_missionObjects) {
        EXPECT_TRUE(slot->m_missionChecker->activeSelf());
        EXPECT_FALSE(slot->m_textMissionCount->gameObject()->activeSelf());
    }
    // Slots keep the order in which the goals were set, so 401 is at index 1. The hidden text
    // still takes the raw count, even -2.
    EXPECT_EQ(display->m_missionObjects[1]->m_textMissionCount->text(), "0");
    EXPECT_EQ(display->m_missionObjects[0]->m_textMissionCount->text(), "-2");
    // A second call has to clear the list and the child objects alike, or the next level would
    // start with old goals.
    display->InitMissionParent();
    EXPECT_TRUE(display->m_missionObjects.empty());
    EXPECT_EQ(display->m_missionParent->transform().childCount(), 0);
}

TEST_F(Screens, MovesLeftShowLimitMinusUsed) {
    s().s_missionSetting.m_limitMoveCount = 20;
    s().s_missionSetting.m_moveCount = 7;
    display->SetMoveCount();
    EXPECT_EQ(display->m_textMoveCount->text(), "13");
}

// The free flags follow the level even without a display to show the counters.
TEST_F(Screens, BoosterCountersSetFreeFlagsWithOrWithoutDisplay) {
    s().s_currentLevel = 17;
    ui::SetTextItemCount(nullptr);
    EXPECT_TRUE(s().s_item5Free);
    EXPECT_FALSE(s().s_item1Free);
    s().s_currentLevel = 7;
    s().s_item2Count = 4;
    // The flags are worked out afresh from the level: going from 17 to 7 frees booster 1 and takes
    // the fifth's freedom away.
    ui::SetTextItemCount(display);
    EXPECT_TRUE(s().s_item1Free);
    EXPECT_FALSE(s().s_item5Free);
    // A free booster shows the sign instead of its count. Index 0 is booster 1.
    EXPECT_EQ(display->m_textItemCount[0]->text(), "∞");
    EXPECT_EQ(display->m_textItemCount[1]->text(), "4");
}

TEST_F(Screens, InGameSettingsWaitForABoosterInUseAndGiveTouchesBack) {
    usingItem = true;
    display->ShowPopupSetting();
    EXPECT_FALSE(controller->m_popupSettingInGame->activeSelf());
    usingItem = false;
    display->ShowPopupSetting();
    ASSERT_TRUE(controller->m_popupSettingInGame->activeSelf());
    EXPECT_TRUE(Called("selectItem 0")) << "an armed booster is put down";
    EXPECT_TRUE(Called("collider off"));
    Frames();
    Shown<ui::PopupSetting>(controller->m_popupSettingInGame)->OnClose();
    EXPECT_TRUE(Called("collider on"));
    EXPECT_FALSE(controller->m_popupSettingInGame->activeSelf());
}

TEST_F(Screens, ASecondMapZoomTakesOverAndEveryDoneRunsOnce) {
    auto* camera = engine.CreateObject("Cam")->AddComponent<engine::Camera>();
    display->m_mainCamera = camera;
    std::vector<int> done;
    display->MapZoom({1, 2, -10}, 4, [&] { done.push_back(1); });
    // Too short for the first zoom to finish, so the next call cuts it off.
    Seconds(0.1f);
    display->MapZoom({5, 5, -10}, 9, [&] { done.push_back(2); });
    Seconds(0.5f);
    EXPECT_EQ(done, (std::vector<int>{1, 2}));
    // The second zoom's size wins over the first one's 4.
    EXPECT_FLOAT_EQ(camera->orthographicSize, 9);
    EXPECT_FALSE(display->isZooming);

    // An immediate zoom that cuts one short hands its done step over too.
    display->MapZoom({1, 2, -10}, 4, [&] { done.push_back(3); });
    // No frame passes between the two calls, so both done steps must have run by the time this one
    // returns.
    display->MapZoomImmediate({0, 0, -10}, 6, [&] { done.push_back(4); });
    EXPECT_EQ(done, (std::vector<int>{1, 2, 3, 4}));
    // Running on proves that nothing is left of the cut zoom to call its done step again or pull
    // the size back to 4.
    Seconds(0.5f);
    EXPECT_EQ(done.size(), 4u);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 6);
}

TEST_F(Screens, CoverCallsBackAtItsMidpointAndEnd) {
    ui::CanvasSwitch* cover = ui::BuildSwitchCover(engine, popupCanvas);
    cover->gameObject()->SetActive(true);
    float mid = -1, end = -1;
    // The times are compared as read from the engine's clock, not from this call, so frames
    // stepped before it would shift both expected values.
    cover->SwitchAnimation([&] { mid = engine.time().unscaledTime; }, [&] { end = engine.time().unscaledTime; });
    Seconds(1.2f);
    EXPECT_NEAR(mid, 0.5f, 0.02f);
    EXPECT_NEAR(end, 1.0f, 0.02f);
    EXPECT_FALSE(cover->gameObject()->activeSelf());
}

}  // namespace
