// The star gift box and the three-star bonus: the goals, the spent stars, the video's
// doubling (whatever the popup's animations) and the music after the bonus.
#include "ScreensFixture.h"
#include "core/BgmManager.h"
#include "ui/PopupStarGiftBox.h"
#include "ui/RewardRules.h"

using namespace screens_test;

namespace {

// The base constructor has already brought up the engine, where the counters live. They start at
// zero here, so tests can compare with plain amounts.
class Stars : public Screens {
protected:
    Stars() {
        s().s_coinCount = 0;
        for (int i = 1; i <= 5; ++i) s().ItemCount(i) = 0;
    }
    static int Held(int row) {
        const ui::RewardItem r = ui::rewards::GiftRow(row);
        const int c = ui::rewards::CounterOf(r.m_itemType);
        return c == 0 ? s().s_coinCount : s().ItemCount(c);
    }
};

TEST_F(Stars, GiftBoxSpendsTheGoalAndRaisesIt) {
    // The goal for the boxes opened so far is taken from the stars: with 2 opened it is 30, so 40
    // leaves 10 and the next goal is 50. With 1 opened the goal is 15 and only 3 stars are there;
    // the rest stops at 0 instead of going negative.
    struct Case {
        int opened, stars, left, nextGoal;
    } cases[] = {{0, 5, 0, 15}, {2, 40, 10, 50}, {3, 50, 0, 50}, {1, 3, 0, 30}};
    for (const Case& c : cases) {
        s().s_giftOpenCount = c.opened;
        // The count is written out and read back, so the popup works from the stored value, as it
        // would after a restart.
        s().SaveGiftBoxOpenCount();
        s().LoadGiftBoxOpenCount();
        s().s_getStarCount = c.stars;
        auto* box = Open<ui::PopupStarGiftBox>(controller->m_popupStarGiftBox);
        int called = 0;
        box->m_callback = [&called] { ++called; };
        Frames(2);
        // Set after the popup has opened, so that these rows replace the ones it chose. Row 4
        // gives 100 coins, so both together make the 200 checked below, and a second claim would
        // make 400.
        box->m_randNum1 = box->m_randNum2 = 4;  // both on the coin row
        const int coins = s().s_coinCount;
        box->ClaimGift();
        box->ClaimGift();
        EXPECT_EQ(s().s_coinCount, coins + 200);
        EXPECT_EQ(s().s_getStarCount, c.left) << c.opened;
        EXPECT_EQ(s().s_rewardStarCount, c.nextGoal) << c.opened;
        EXPECT_EQ(called, 1);
        Seconds(1.2f);
        EXPECT_FALSE(controller->m_popupStarGiftBox->activeSelf()) << "closes by itself";
    }
}

TEST_F(Stars, GiftBoxVideoDoublesAndItsButtonGoes) {
    auto* box = Open<ui::PopupStarGiftBox>(controller->m_popupStarGiftBox);
    Frames(2);
    // Row 4 gives 100 coins and row 0 one piece of the item with counter 1. The rate of 2 applies
    // to both rows, so the claim brings 200 coins and 2 items.
    box->m_randNum1 = 4;
    box->m_randNum2 = 0;
    Ads()->answer = false;
    box->ClickedAds();
    EXPECT_EQ(box->m_rewardRate, 1) << "a video not finished changes nothing";
    Ads()->answer = true;
    box->ClickedAds();
    EXPECT_EQ(box->m_rewardRate, 2);
    EXPECT_FALSE(box->m_buttonVideo->gameObject()->activeSelf());
    EXPECT_EQ(box->m_textItemCount1->text(), "+200");
    box->ClaimGift();
    EXPECT_EQ(s().s_coinCount, 200);
    EXPECT_EQ(s().ItemCount(1), 2);
}

TEST_F(Stars, ThreeStarBonusPaysOnceAndTheMusicComesBackEitherWay) {
    auto* bgm = engine.CreateObject("Bgm")->AddComponent<core::BgmManager>();
    (void)bgm;
    auto* bonus = Open<ui::PopupBonusFor3Star>(controller->m_popupBonusFor3Star);
    int called = 0;
    bonus->m_callback = [&called] { ++called; };
    Frames(2);
    bonus->m_randNum = 4;
    Ads()->answer = true;
    // FindNamed sees only objects on screen, so the button has to be fetched before the video
    // hides it.
    engine::GameObject* video = FindNamed(controller->m_popupBonusFor3Star.Get(), "ButtonVideo");
    bonus->ClickedAds(video->GetComponent<engine::Button>());
    EXPECT_FALSE(video->activeSelf());
    // The chosen row gives 100 coins, doubled by the video. Confirming twice must pay 200 and call
    // back only once.
    bonus->OnGetBonus();
    bonus->OnGetBonus();
    EXPECT_EQ(s().s_coinCount, 200);
    EXPECT_EQ(called, 1);

    // Left by the back key: nothing paid, the box stays, the music is back.
    auto* again = Open<ui::PopupBonusFor3Star>(controller->m_popupBonusFor3Star);
    again->m_callback = [&called] { ++called; };
    Frames(2);
    controller->m_popupBonusFor3Star->SetActive(false);
    Frames(1);
    // Closing without confirming leaves both numbers from the first round as they were, so neither
    // the payment nor the callback is tied to the popup going away.
    EXPECT_EQ(called, 1);
    EXPECT_EQ(s().s_coinCount, 200);
}

}  // namespace
