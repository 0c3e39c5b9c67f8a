// The map's membership and maker-games offers: the membership offer in the start-up
// chain and what follows it, a member's bonus before the check-in, and the maker-games
// popup's links and its reward of a rolling day.
#include <gtest/gtest.h>

#include <chrono>

#include "core/GameData.h"
#include "core/GameDataStoredValues.h"
#include "core/ObjectManager.h"
#include "core/Static.h"
#include "engine/Analytics.h"
#include "engine/Browser.h"
#include "engine/Clock.h"
#include "engine/LaunchLinks.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "services/ShopItem.h"
#include "services/StoreManager.h"
#include "tests/map/MapFixture.h"
#include "ui/MapScreen.h"
#include "ui/PopupController.h"
#include "ui/PopupMemberShipBonus.h"
#include "ui/PopupTolvane.h"
#include "ui/ShopPopups.h"

namespace map_test {
namespace {

using core::GameData;
using core::Static;
using namespace std::chrono;

// Tests of the membership and maker-games popups, run on a clock fixed at 15:00 UTC on 10 May
// 2026, which is installed before the scene loads. A typical test stores progress or membership
// data, loads the scene, lets the start-up chain open a popup and answers it by a tap or a direct
// call. Chain().lastStep() then tells where the chain went, while GameData, the coin count and the
// store show what was granted. The waits between steps leave popups, purchases and payments time
// to finish.
class Offers : public MapScene {
protected:
    Offers() {
        auto manual = std::make_unique<engine::ManualUtcClock>(sys_days{year{2026} / 5 / 10} + hours{15});
        clock = manual.get();
        e.SetUtcClock(std::move(manual));
    }
    ui::PopupController& Popups() { return *ui::PopupController::Instance(); }
    ui::CanvasMapUi& Chain() { return *Root().m_canvasMap->GetComponent<ui::CanvasMapUi>(); }
    static GameData& Data() { return *GameData::Instance(); }
    template <class T>
    T* Shown(const ui::Holder& h) {
        return ui::PopupController::Shown<T>(h);
    }
    // A plan's buy button, answered by the local store.
    void Buy(ui::PopupMemberShip* offer, const std::string& plan) {
        // An assertion here leaves only Buy, not the calling test, so callers check the resulting
        // state themselves.
        ASSERT_NE(offer, nullptr);
        // The offer has one tile per product, so the plan name is turned into a product id and
        // only the matching tile is clicked. SetupIap has to run before this.
        for (services::ShopItem* tile : offer->gameObject()->GetComponentsInChildren<services::ShopItem>())
            if (tile->m_productId == services::ProductId(plan)) tile->m_buttonBuy->Click();
        Seconds(1.5f);
    }
    // Analytics lines named `name`.
    std::vector<engine::Json> Events(const std::string& name) {
        std::vector<engine::Json> found;
        // The empty default lets a line without a name be passed over instead of failing the
        // lookup.
        for (const engine::Json& line : engine::AnalyticsOf(e).Lines())
            if (line.value("name", "") == name) found.push_back(line);
        return found;
    }
    // Not owned: the engine holds the clock, and the tests use this pointer to set the time.
    engine::ManualUtcClock* clock = nullptr;
};

TEST_F(Offers, TheOfferComesAfterLevel20AndClosingItGoesOnToTheCheckIn) {
    // A best level of 21 means level 20 is behind the player, which makes the offer due.
    StoreBest(21);
    // Load also tries to take the check-in, but that returns at once here because the offer is the
    // popup on show.
    Load();
    auto* offer = Shown<ui::PopupMemberShip>(Popups().m_popupMemberShipSimple);
    ASSERT_NE(offer, nullptr) << Chain().lastStep();
    EXPECT_EQ(Chain().lastStep(), "membership offer");
    TapOn(offer->m_button->gameObject());
    Seconds(0.5f);
    EXPECT_FALSE(Shown<ui::PopupMemberShip>(Popups().m_popupMemberShipSimple));
    // Closing the offer stores the next UTC midnight, which keeps it away for the rest of the day.
    EXPECT_EQ(GameData::ParseTime(Data().MemberShipTime()), Static::NowTime(sys_days{year{2026} / 5 / 11}));
    EXPECT_EQ(Chain().lastStep(), "check-in");
    TakeCheckIn();

    // Closed today: the next launch the same day goes straight to the check-in's step.
    Chain().OnShowFirstPopup(false, {});
    EXPECT_FALSE(Shown<ui::PopupMemberShip>(Popups().m_popupMemberShipSimple));
}

TEST_F(Offers, TheChainWaitsForAPopupThatALaunchLinkOpened) {
    // Set before the scene loads, so that the link is already there when the start-up looks for
    // it.
    engine::LaunchLinksOf(e).SetLaunchLink("quenlit://open?showPopup=shop");
    Load(false);
    engine::GameObject* title = Title();
    ASSERT_NE(title, nullptr);
    TapOn(&title->transform().Find("ButtonPlay")->gameObject());
    Seconds(1.8f);
    ASSERT_TRUE(Popups().m_popupShop->activeSelf()) << "the link's shop";
    EXPECT_FALSE(Popups().m_popupCheckInBonus->activeSelf()) << "one popup at a time: " << Chain().lastStep();
    // Two more seconds with the shop still open: the wait must not simply run out.
    Seconds(2);
    EXPECT_FALSE(Popups().m_popupCheckInBonus->activeSelf());
    // The shop is switched off without a tap on its close button, so the chain has to go on
    // because the popup is gone.
    Popups().m_popupShop->SetActive(false);
    Seconds(0.2f);
    EXPECT_TRUE(Shown<ui::PopupCheckInBonus>(Popups().m_popupCheckInBonus)) << "the day's check-in once the shop is gone";
}

TEST_F(Offers, ABoughtMembershipOpensItsFirstBonusAndThenTheCheckIn) {
    StoreBest(21);
    Load();
    // The store is set up and given half a second before a plan is bought.
    services::StoreManager::Instance()->SetupIap();
    Seconds(0.5f);
    Buy(Shown<ui::PopupMemberShip>(Popups().m_popupMemberShipSimple), "week");
    EXPECT_TRUE(Data().IsVIP());
    EXPECT_FALSE(Shown<ui::PopupMemberShip>(Popups().m_popupMemberShipSimple));
    auto* bonus = Shown<ui::PopupMemberShipBonus>(Popups().m_popupMemberShipBonus);
    ASSERT_NE(bonus, nullptr) << Chain().lastStep();
    EXPECT_EQ(Data().MemberShipBonusTime(), "-1");
    EXPECT_TRUE(bonus->m_buttonGetBonus->interactable) << "the first bonus is due at once";
    // Read after the purchase, so the difference of 300 is the bonus alone.
    const int coins = Static::Instance()->s_coinCount;
    TapOn(bonus->m_buttonGetBonus->gameObject());
    Seconds(0.5f);
    EXPECT_EQ(Static::Instance()->s_coinCount, coins + 300);
    EXPECT_EQ(Chain().lastStep(), "check-in");
}

TEST_F(Offers, AMemberSeesTheBonusWhenDueAndTheCheckInEitherWay) {
    Data().SetIsVIP(true);
    // Due an hour from now, so the member has no bonus to take at this start.
    Data().SetMemberShipBonusTime(std::to_string(Static::NowTime() + 3600));
    Load(false);
    engine::GameObject* play = &Title()->transform().Find("ButtonPlay")->gameObject();
    TapOn(play);
    Seconds(1.6f);
    EXPECT_EQ(Chain().lastStep(), "check-in") << "a bonus not yet due still lets the day's check-in come";
    EXPECT_FALSE(Shown<ui::PopupMemberShipBonus>(Popups().m_popupMemberShipBonus));
    TakeCheckIn();

    // Time 0 is long past, which makes both the member's bonus and the daily check-in due for the
    // second run of the chain.
    Data().SetMemberShipBonusTime("0");
    Data().SetDailyBonusTime("0");
    Chain().OnShowFirstPopup(false, {});
    auto* bonus = Shown<ui::PopupMemberShipBonus>(Popups().m_popupMemberShipBonus);
    ASSERT_NE(bonus, nullptr);
    Seconds(0.2f);
    bonus->OnGetBonus();
    Seconds(0.2f);
    EXPECT_EQ(Chain().lastStep(), "check-in");
}

TEST_F(Offers, AMembershipBoughtWithNobodyWaitingOpensTheBonus) {
    Load();
    services::StoreManager::Instance()->SetupIap();
    Seconds(0.5f);
    // Opened directly and not by the chain, so no step is waiting for the answer. The purchase
    // itself then has to close the offer and open the bonus.
    auto* offer = ui::PopupController::Open<ui::PopupMemberShip>(Popups().m_popupMemberShip);
    Seconds(0.5f);
    Buy(offer, "month");
    EXPECT_FALSE(Popups().m_popupMemberShip->activeSelf());
    EXPECT_TRUE(Popups().m_popupMemberShipBonus->activeSelf());
    EXPECT_EQ(GameData::ParseTime(Data().MemberShipTime()), Static::NowTime(sys_days{year{2026} / 5 / 11}));
}

TEST_F(Offers, MakerGamesOpenOnlyTheirOwnLinksAndPayOncePerRollingDay) {
    Load();
    engine::Browser& browser = engine::Browser::Of(e);
    Root().OpenTolvaneGame();
    auto* popup = Shown<ui::PopupTolvane>(Popups().m_popupTolvaneGame);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Events("Map").size(), 1u);
    // Banners and links are paired by index, so the lists must be equally long; Banner2 belongs to
    // index 1.
    ASSERT_EQ(Root().m_banners.size(), Root().m_bannerUrlAND.size());
    ASSERT_FALSE(Root().m_banners.empty());

    engine::GameObject* banner = nullptr;
    for (auto* image : popup->gameObject()->GetComponentsInChildren<engine::Image>())
        if (image->gameObject()->name() == "Banner2") banner = image->gameObject();
    ASSERT_NE(banner, nullptr);
    TapOn(banner);
    const std::string link = Root().m_bannerUrlAND[1];
    ASSERT_EQ(browser.opened().size(), 1u);
    EXPECT_EQ(browser.opened().back(), link);
    // The event name contains the link itself, so finding exactly one line proves both the count
    // and the right address.
    const auto clicks = Events("TolvaneGame_Click_" + link);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_TRUE(clicks[0]["params"].empty()) << clicks[0].dump();

    // A picture that is none of the banners (or none at all) opens nothing.
    engine::GameObject* other = e.CreateObject("Other");
    auto* stranger = other->AddComponent<engine::Image>();
    stranger->SetSprite("ui_coin");
    popup->OpenUrl(stranger);
    popup->OpenUrl(nullptr);
    EXPECT_EQ(browser.opened().size(), 1u);

    const int coins = Static::Instance()->s_coinCount;
    // Game time at the claim; the next reward is due exactly 86400 seconds later.
    const std::int64_t now = Static::NowTime();
    popup->OnClose();
    Seconds(3);
    EXPECT_EQ(Static::Instance()->s_coinCount, coins + 100);
    EXPECT_EQ(e.store().GetString(core::ObjectManager::kTolvaneRewardTimeKey), std::to_string(now + 86400));
    EXPECT_FALSE(Root().m_tolvaneCoin->activeSelf());

    struct Case {
        seconds at;  // from the claim
        int paid;
    };
    // Offsets count from the first claim. One second short of a day and an hour back pay nothing;
    // exactly 86400 pays and starts a new day, so 86401 is only one second into it and pays
    // nothing.
    const Case cases[] = {{seconds{86399}, 0}, {seconds{-3600}, 0}, {seconds{86400}, 100}, {seconds{86401}, 0}};
    int expected = coins + 100;
    for (const Case& c : cases) {
        // Adding 2015-01-01 turns game time back into a UTC time. Set is absolute, so the offsets
        // of earlier cases do not add up.
        clock->Set(sys_days{year{2015} / 1 / 1} + seconds{now} + c.at);
        Root().OpenTolvaneGame();
        Seconds(0.5f);
        Shown<ui::PopupTolvane>(Popups().m_popupTolvaneGame)->OnClose();
        Seconds(3);
        // The total runs on through the cases and ends at coins + 200: the first claim plus the
        // one at 86400.
        expected += c.paid;
        EXPECT_EQ(Static::Instance()->s_coinCount, expected) << c.at.count();
    }
}

}  // namespace
}  // namespace map_test
