// How popups open, close and take the back key, and how a level's start chooses its
// tutorial and free-booster notices.
#include "ScreensFixture.h"

#include "core/GameData.h"
#include "ui/BackKey.h"
#include "ui/PopupFreeItem.h"
#include "ui/PopupSetting.h"
#include "ui/PopupTutorial.h"

using namespace screens_test;

namespace {

// The picture shown by the open tutorial popup, by its template's name.
std::string PictureOf(ui::PopupTutorial* popup) {
    // An empty string covers a missing popup, a missing holder and a holder with no picture, so a
    // caller's name search fails instead of crashing. Only the first child is looked at.
    if (!popup || !popup->m_popup || popup->m_popup->transform().childCount() == 0) return "";
    return popup->m_popup->transform().GetChild(0)->gameObject().name();
}

// Runs ShowTutorial for levels with and without a tutorial and follows each until play starts,
// which the recorded setGravityArrow call marks. The expected indices are not in level order: 3001
// sits at 30 and 1001 at 34.
TEST_F(Screens, TutorialTableOpensThePictureAtTheLevelsIndex) {
    struct Case {
        int level;
        bool tutorial;
        int index;
    } cases[] = {{1, true, 0}, {31, true, 10}, {3001, true, 30}, {1001, true, 34}, {7, false, -1}, {1002, false, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        s().s_currentLevel = c.level;
        s().SetItemFreeForLevel(0);  // no booster free here
        // Forgets the calls of the previous level, so Called speaks for this case alone.
        calls.clear();
        EXPECT_EQ(controller->ShowTutorial(), c.tutorial);
        auto* popup = Shown<ui::PopupTutorial>(controller->m_popupTutorial);
        if (!c.tutorial) {
            EXPECT_EQ(popup, nullptr);
            EXPECT_TRUE(Called("setGravityArrow")) << "no tutorial, no free booster: play starts at once";
            EXPECT_TRUE(Called("showButtonRandomItem"));
            continue;
        }
        ASSERT_NE(popup, nullptr);
        // The picture's name must contain the stage number found at the expected index. Cases with
        // index -1 have left the loop body by now, so the table is not read out of range.
        EXPECT_TRUE(PictureOf(popup).find(std::to_string(ui::PopupController::kTutorialStage[c.index])) != std::string::npos)
            << PictureOf(popup);
        EXPECT_FALSE(Called("setGravityArrow")) << "play waits for the tutorial";
        popup->OnClose();
        // Checked before another frame runs: closing the tutorial starts play within the same
        // call.
        EXPECT_TRUE(Called("setGravityArrow"));
        // Lets the closed popup settle before the next level opens it again.
        Frames();
    }
}

TEST_F(Screens, TutorialFirstThenFreeBoosterThenPlay) {
    s().s_currentLevel = 1;
    s().s_item5Free = true;  // a tutorial level whose booster is also free
    s().s_item1Free = true;
    // Returns true because a tutorial was shown; the free booster waits until that tutorial is
    // closed.
    ASSERT_TRUE(controller->ShowTutorial());
    Frames();
    EXPECT_FALSE(controller->m_popupFreeItem->activeSelf());
    Shown<ui::PopupTutorial>(controller->m_popupTutorial)->OnClose();
    Frames();
    auto* free = Shown<ui::PopupFreeItem>(controller->m_popupFreeItem);
    ASSERT_NE(free, nullptr) << "the free booster follows the tutorial";
    EXPECT_FALSE(controller->m_popupTutorial->activeSelf());
    // The popup fills in its picture in a later frame, not at the moment it is opened.
    Frames();
    // Both booster 1 and booster 5 are free, and the lower number is the one shown.
    EXPECT_EQ(free->m_imageItem->sprite ? free->m_imageItem->sprite->name : "", "Item_1") << "hammer before bomb";
    EXPECT_FALSE(Called("setGravityArrow"));
    free->OnClose();
    free->OnClose();  // a second tap changes nothing
    // The popup is still finishing after OnClose; play starts and the particle shows once this
    // time has passed.
    Seconds(1.2f);
    // Counted and not merely looked for, because the second OnClose could have started play twice.
    EXPECT_EQ(Count("setGravityArrow"), 1);
    EXPECT_FALSE(controller->m_popupFreeItem->activeSelf());
    EXPECT_TRUE(display->ItemParticle(1)->activeSelf()) << "the booster lands on its button";
}

TEST_F(Screens, MissingTutorialOrFreeBoosterHolderNeverHoldsTheLevel) {
    s().s_currentLevel = 2;
    controller->m_popupTutorial = nullptr;
    controller->m_popupFreeItem = nullptr;
    s().s_item2Free = true;
    // Still true for a tutorial level although there is no popup to show. Play has to start at
    // once, since no popup is left whose closing would start it.
    EXPECT_TRUE(controller->ShowTutorial());
    EXPECT_TRUE(Called("setGravityArrow"));

    calls.clear();
    controller->m_tutorials.clear();  // a tutorial holder but no pictures
    controller->m_popupTutorial = nullptr;
    EXPECT_TRUE(controller->ShowTutorial());
    EXPECT_TRUE(Called("setGravityArrow"));
}

TEST_F(Screens, FreeBoosterPopupWithNothingFreeClosesWithoutItsCallback) {
    bool called = false;
    auto* free = Open<ui::PopupFreeItem>(controller->m_popupFreeItem);
    // Set before the first frame, so the popup has its callback at hand when it finds nothing to
    // give, and still must not run it.
    free->m_callback = [&] { called = true; };
    Frames(2);
    EXPECT_FALSE(controller->m_popupFreeItem->activeSelf());
    EXPECT_FALSE(called);
}

TEST_F(Screens, BackKeyPressesTheLatestPopupsBackButtonOnly) {
    auto* exit = Open<ui::PopupExit>(controller->m_popupExit);
    // A frame between the two openings lets the first popup register before the second, and that
    // order decides which one gets the back key.
    Frames();
    auto* settings = Open<ui::PopupSetting>(controller->m_popupSetting);
    Frames();
    ASSERT_TRUE(exit && settings);
    // A hidden back button on the later popup swallows the key.
    settings->m_button->gameObject()->SetActive(false);
    // True means the key was used up, even though nothing closed. Passing it on would close the
    // exit popup underneath the settings.
    EXPECT_TRUE(ui::PressBackOnPopups());
    Frames();
    EXPECT_TRUE(controller->m_popupSetting->activeSelf());
    EXPECT_TRUE(controller->m_popupExit->activeSelf());
    settings->m_button->gameObject()->SetActive(true);
    EXPECT_TRUE(ui::PressBackOnPopups());
    Frames();
    EXPECT_FALSE(controller->m_popupSetting->activeSelf()) << "the later popup closes first";
    EXPECT_TRUE(controller->m_popupExit->activeSelf());
    EXPECT_TRUE(ui::PressBackOnPopups());
    Frames();
    EXPECT_FALSE(controller->m_popupExit->activeSelf());
    // With both popups closed, false tells the caller to handle the key itself.
    EXPECT_FALSE(ui::PressBackOnPopups()) << "no popup: the key goes on to the screens";
}

TEST_F(Screens, PopupStartHidesTheNoAdsButtonOnceAdRemovalIsOwned) {
    core::GameData::Instance()->SetIsAdsFree(true);
    auto* exit = Open<ui::PopupExit>(controller->m_popupExit);
    engine::GameObject* noAds = engine::CreateUiObject(engine, "NoAds", exit->gameObject());
    // Put in place after opening but before any frame, so it is there when the popup's start step
    // looks for the button to hide.
    exit->m_buttonNoAds = noAds;
    EXPECT_TRUE(noAds->activeSelf()) << "callbacks and fields set now are seen by the start step";
    Frames();
    EXPECT_FALSE(noAds->activeSelf());
    EXPECT_TRUE(exit->IsRegistered());
}

}  // namespace
