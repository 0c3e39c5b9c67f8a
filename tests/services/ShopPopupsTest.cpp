// The shop popups: a booster shop takes coins only for what it shows and only when it
// is a real sale, and opens the coin shop when coins are short; the coin shop sells
// through the store; a sale that has run out sells nothing; the sale countdown text.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/ConfigManager.h"
#include "core/GameData.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "services/ShopItem.h"
#include "services/StoreManager.h"
#include "tests/services/OnlineFixture.h"
#include "ui/PopupCheckInBonus.h"
#include "ui/MapScreen.h"
#include "ui/ShopPopups.h"

namespace online_test {
namespace {

// Drives the shop popups inside the loaded game scene: a test sets the coin and item counts in the
// shared state, opens a popup through PopupController, calls its buy or close method and reads the
// same counts back. Coin and sale purchases go on to the StoreManager and are answered in later
// frames, so those tests run the scene for two seconds before they look. The second fixture starts
// from the title instead and follows the chain in which closing one popup brings up the next, with
// the sale dates written to the config before the scene loads.
class ShopTest : public OnlineScene {
protected:
    void SetUp() override {
        Load();
        services::StoreManager::Instance()->SetupIap();  // as the start scene does
        Popups().m_popupMainImage->SetActive(false);     // the title, which the map's Play takes away
        Seconds(0.5f);
    }
    // Leaves a PNG in the working directory. Layouts are brought up to date first so the frame
    // shows the popup where it now belongs. The half second also passes for the test that calls
    // this, so a running countdown moves on by that much.
    void Capture(const std::string& name) {
        Seconds(0.5f);  // the popup has grown in
        engine::Canvas::UpdateAllLayouts(e);
        EXPECT_TRUE(engine::Graphics::Of(e).CaptureFrame(fs::current_path() / ("shop_" + name + ".png")).ok());
    }
};

TEST(SaleTimer, DaysHoursMinutesSeconds) {
    // 25 hours and 61 seconds are one day, one hour, one minute and one second. Hours carry no
    // leading zero here, and zero days take the singular "Day".
    EXPECT_EQ(ui::SaleTimerText(25 * 3600 + 61), "1 Day 1:01:01");
    EXPECT_EQ(ui::SaleTimerText(48 * 3600), "2 Days 0:00:00");
    EXPECT_EQ(ui::SaleTimerText(59), "0 Day 0:00:59");
}

TEST_F(ShopTest, ABoosterShopSellsThreeForItsPriceAndOpensTheCoinShopWhenShort) {
    S().s_coinCount = 500;
    S().s_item1Count = 0;
    // Read before the purchase because the counter need not be zero: the check below is on the 500
    // it grows by, the coins spent.
    const int spent = core::GameData::Instance()->GetDailyMission(4);
    auto* shop = ui::PopupController::Open<ui::PopupItemShop>(Popups().m_popupShopHammer);
    ASSERT_NE(shop, nullptr);
    e.Step();
    Capture("booster");
    ASSERT_EQ(shop->m_needCoin, 500);
    shop->BuyItem();
    EXPECT_EQ(S().s_item1Count, 3);
    EXPECT_EQ(S().s_coinCount, 0);
    EXPECT_EQ(core::GameData::Instance()->GetDailyMission(4), spent + 500);
    EXPECT_FALSE(Shown(Popups().m_popupShopHammer));

    // One coin less than the price: nothing is taken or given, the booster shop stays open and the
    // coin shop opens as well.
    S().s_coinCount = 499;
    shop = ui::PopupController::Open<ui::PopupItemShop>(Popups().m_popupShopHammer);
    e.Step();
    shop->BuyItem();
    EXPECT_EQ(S().s_item1Count, 3);
    EXPECT_EQ(S().s_coinCount, 499);
    EXPECT_TRUE(Shown(Popups().m_popupShopHammer));
    EXPECT_TRUE(Shown(Popups().m_popupShop));
}

TEST_F(ShopTest, ABoosterShopWithoutAValidItemOrPriceTakesNothing) {
    struct Case {
        int index, price;
    };
    // The first two cases have an item index outside the five items, the last two a price that is
    // not positive. If a price of -100 were simply subtracted, 1000 coins would become 1100.
    for (const Case c : {Case{5, 500}, Case{-1, 500}, Case{0, 0}, Case{2, -100}}) {
        S().s_coinCount = 1000;
        auto* shop = ui::PopupController::Open<ui::PopupItemShop>(Popups().m_popupShopLine);
        ASSERT_NE(shop, nullptr);
        e.Step();
        // Taken afresh for each case and after the popup is open, so only what BuyItem does can
        // make a difference. All five counts are compared, since a bad index could touch a
        // neighbour's.
        const int counts[] = {S().s_item1Count, S().s_item2Count, S().s_item3Count, S().s_item4Count, S().s_item5Count};
        shop->m_itemIndex = c.index;
        shop->m_needCoin = c.price;
        shop->BuyItem();
        EXPECT_EQ(S().s_coinCount, 1000) << c.index << " at " << c.price;
        const int after[] = {S().s_item1Count, S().s_item2Count, S().s_item3Count, S().s_item4Count, S().s_item5Count};
        for (int i = 0; i < 5; ++i) EXPECT_EQ(after[i], counts[i]) << c.index << " at " << c.price;
        Popups().m_popupShopLine->SetActive(false);
        e.Step();
    }
}

TEST_F(ShopTest, TheCoinShopSellsThroughTheStoreAndRefreshesItsBalance) {
    S().s_coinCount = 10;
    auto* shop = ui::PopupController::Open<ui::PopupShop>(Popups().m_popupShop);
    ASSERT_NE(shop, nullptr);
    Seconds(0.5f);
    Capture("coins");
    engine::GameObject* tile = Find(shop->gameObject(), "Tile_coins1");
    ASSERT_NE(tile, nullptr);
    // The tile's own button is clicked, so the whole path from tile to store and back is run. The
    // pack adds 200 to the 10 coins, and the open popup has to show the new 210 by itself.
    tile->GetComponent<services::ShopItem>()->m_buttonBuy->Click();
    Seconds(2);
    EXPECT_EQ(S().s_coinCount, 210);
    EXPECT_EQ(shop->m_textCoin->text(), "210");
}

TEST_F(ShopTest, ASaleThatHasRunOutSellsNothingAndClosingSetsTheNextMidnight) {
    S().s_coinCount = 0;
    auto* sale = ui::PopupController::Open<ui::PopupEventPackage>(Popups().m_popupEventPackage);
    ASSERT_NE(sale, nullptr);
    sale->SetRemainTime(2);
    e.Step();
    EXPECT_EQ(sale->m_textTimer->text(), "0 Day 0:00:02");
    Capture("package");
    // With the half second spent in Capture, about 2.5 seconds have now passed on a countdown of
    // 2, so the sale is over.
    Seconds(2.0f);
    EXPECT_FALSE(sale->OnSale());
    EXPECT_FALSE(sale->m_buttonBuy->interactable);
    EXPECT_EQ(sale->m_textTimer->text(), "0 Day 0:00:01") << "the last text stays";
    // Called directly, past the disabled button, to show that BuyItem itself refuses once the time
    // is up.
    sale->BuyItem(sale->m_shopItem->gameObject());
    Seconds(2);
    EXPECT_EQ(S().s_coinCount, 0) << "nothing sold after the end";
    // Starts as true, so the false expected below proves that the callback ran and was handed
    // false.
    bool closed = true;
    sale->SetCloseCallback([&](bool bought) { closed = bought; });
    sale->OnClose(false);
    EXPECT_FALSE(closed);
    EXPECT_EQ(core::GameData::Instance()->PackageEventTime(), ui::NextMidnight());
    EXPECT_FALSE(Shown(Popups().m_popupEventPackage));

    auto* noAds = ui::PopupController::Open<ui::PopupNoAds>(Popups().m_popupNoAds);
    ASSERT_NE(noAds, nullptr);
    noAds->SetRemainTime(3 * 86400);
    e.Step();
    Capture("noads");
    // Less than a second has passed since the time was set, so the label still shows the full
    // three days.
    EXPECT_EQ(noAds->m_textTimer->text(), "3 Days 0:00:00");
}

class ShopChainTest : public OnlineScene {
protected:
    // The tests below write these four fields on the shared config instance. They are set back
    // here because TearDown also runs when an ASSERT has ended a test early, and a sale left
    // switched on would put its popup in the way of later tests.
    void TearDown() override {
        core::ConfigManager& config = *core::ConfigManager::Instance();
        config.SHOW_PACKAGE_EVENT = false;
        config.PACKAGE_EVENT_DATE = "20190310";
        config.SHOW_NOADS_EVENT = false;
        config.NOADS_EVENT_DATE = "20190130";
    }
    void PastTitleAndCheckIn() {
        auto* title = ui::PopupController::Shown<ui::PopupMain>(Popups().m_popupMainImage);
        ASSERT_NE(title, nullptr);
        title->m_playButton->Click();
        Seconds(3);
        // Shown gives null when the check-in is not up, and then there is nothing to close before
        // the sales.
        if (auto* checkIn = ui::PopupController::Shown<ui::PopupCheckInBonus>(Popups().m_popupCheckInBonus)) {
            checkIn->OnClose();
            Seconds(1);
        }
    }
};

TEST_F(ShopChainTest, TheMapOpensThePackageSaleWithItsCountdown) {
    core::ConfigManager& config = *core::ConfigManager::Instance();
    // Set before Load, so the scene starts with the sale already on. The far date keeps the sale
    // running whenever the test is run.
    config.SHOW_PACKAGE_EVENT = true;
    config.PACKAGE_EVENT_DATE = "20991231";
    Load();
    auto* title = ui::PopupController::Shown<ui::PopupMain>(Popups().m_popupMainImage);
    ASSERT_NE(title, nullptr);
    title->m_playButton->Click();
    Seconds(3);
    // A new player's first day: the check-in comes first; closing it goes on to the sale.
    if (auto* checkIn = ui::PopupController::Shown<ui::PopupCheckInBonus>(Popups().m_popupCheckInBonus)) {
        checkIn->OnClose();
        Seconds(1);
    }
    auto* sale = ui::PopupController::Shown<ui::PopupEventPackage>(Popups().m_popupEventPackage);
    ASSERT_NE(sale, nullptr);
    EXPECT_GT(sale->m_remainTime, 0);
    // No frame runs between reading the label and the remaining time, so the two must match
    // exactly. The plural "Days" means at least two days are left.
    EXPECT_EQ(sale->m_textTimer->text(), ui::SaleTimerText(sale->m_remainTime));
    EXPECT_NE(sale->m_textTimer->text().find("Days"), std::string::npos);
    sale->OnClose(false);
    EXPECT_FALSE(Shown(Popups().m_popupEventPackage));
    EXPECT_EQ(core::GameData::Instance()->PackageEventTime(), ui::NextMidnight());
}

// The two sales are separate offers: whatever keeps the no-ads sale from showing (closed
// earlier today, over, a date that does not read), the package sale still comes.
TEST_F(ShopChainTest, ThePackageSaleFollowsTheNoAdsSaleWhetherOrNotThatShows) {
    core::ConfigManager& config = *core::ConfigManager::Instance();
    config.SHOW_PACKAGE_EVENT = true;
    config.PACKAGE_EVENT_DATE = "20991231";
    config.SHOW_NOADS_EVENT = true;
    config.NOADS_EVENT_DATE = "20991231";
    Load();
    PastTitleAndCheckIn();
    auto* noAds = ui::PopupController::Shown<ui::PopupNoAds>(Popups().m_popupNoAds);
    ASSERT_NE(noAds, nullptr) << "both live: the no-ads sale first";
    EXPECT_FALSE(Shown(Popups().m_popupEventPackage));
    // No frame is stepped before the next check: closing the no-ads sale has to open the package
    // sale within the same call.
    noAds->OnClose();
    auto* package = ui::PopupController::Shown<ui::PopupEventPackage>(Popups().m_popupEventPackage);
    ASSERT_NE(package, nullptr) << "then the package sale";
    package->OnClose(false);
    Seconds(0.5f);

    core::GameData& data = *core::GameData::Instance();
    auto* map = Root().m_canvasMap->GetComponent<ui::CanvasMapUi>();
    struct Case {
        const char* noAdsDate;
        const char* why;
    };
    // The order matters. The first case relies on the no-ads sale having been closed just above,
    // and the date that is over comes last because the check after the loop reads the mark it
    // leaves.
    for (const Case c : {Case{"20991231", "closed earlier today"}, Case{"2099", "a date that does not read"},
                         Case{"20200101", "over"}}) {
        config.NOADS_EVENT_DATE = c.noAdsDate;
        // Each close of the package sale stores the next midnight as its time. Setting it to 0
        // undoes that, so that only the no-ads sale is held back in the next round.
        data.SetPackageEventTime(0);
        map->ShowEvents();
        EXPECT_FALSE(Shown(Popups().m_popupNoAds)) << c.why;
        package = ui::PopupController::Shown<ui::PopupEventPackage>(Popups().m_popupEventPackage);
        ASSERT_NE(package, nullptr) << "no-ads sale " << c.why;
        package->OnClose(false);
        Seconds(0.5f);
    }
    EXPECT_EQ(data.NoAdsEventId(), config.NOADS_EVENT_ID) << "the sale that is over is marked so";
}

}  // namespace
}  // namespace online_test
