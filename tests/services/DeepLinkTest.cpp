// Links that open the game: what each query does, that every call of the start-up
// step answers once, that a link acts only on the map and only once, and that the
// free spin of a link is given once.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "engine/LaunchLinks.h"
#include "engine/Resources.h"
#include "engine/ui/Button.h"
#include "core/GameData.h"
#include "services/ProcessDeepLinkManager.h"
#include "ui/PopupLuckyWheel.h"
#include "ui/RewardRules.h"
#include "tests/services/OnlineFixture.h"

namespace online_test {
namespace {

// The coins the wheel's spin under way pays as its prize, paid with the spin (0 for a
// booster prize).
int PrizeCoins(const ui::PopupLuckyWheel& w) {
    // With no spin under way there is no prize to add, and the index read below would not exist.
    if (!w.spinning()) return 0;
    // The index of the prize is known from the moment the spin starts, which lets a test work out
    // the coins while the wheel is still turning.
    const ui::WheelItem& item = w.m_wheelItems[static_cast<std::size_t>(*w.spinning())];
    // Counter 0 is the one for coins. For another counter the item's count is a number of boosters
    // and must not be added to the coins.
    return ui::rewards::CounterOf(item.m_itemType) == 0 ? item.m_itemCount : 0;
}

using services::ProcessDeepLinkManager;

// Scene for the link tests. Launch sets the start-up link and loads the scene, Init plays the
// start-up step, and later links go straight to the engine's link service through Deliver. What a
// link did is then read from the three popup holders, the stored map data and the scene switch.
class DeepLinkTest : public OnlineScene {
protected:
    // Holders the table names that this build may not fill: plain inactive stand-ins.
    void Holders() {
        // The holders are taken by address so that the assignment fills the popup manager's own
        // fields. Those the scene has already filled are left alone.
        for (ui::Holder* h : {&Popups().m_popupShop, &Popups().m_popupLuckyWheel, &Popups().m_popupEventShop}) {
            if (*h) continue;
            engine::GameObject* go = e.CreateObject("Holder", Popups().gameObject());
            e.CreateObject("Popup", go);
            go->SetActive(false);
            *h = go;
        }
    }
    void Launch(const std::string& url) {
        // The link is in place before the scene loads, as it would be when the link itself started
        // the game.
        engine::LaunchLinksOf(e).SetLaunchLink(url);
        Load();
        Holders();
    }
    // One call of the start-up step: every answer it gave.
    std::vector<bool> Init() {
        // The callback fills a local list, so this helper suits only answers given within the call
        // to Init. An empty list means no answer, and two entries mean a double one.
        std::vector<bool> answers;
        ProcessDeepLinkManager::Instance()->Init([&answers](bool goOn) { answers.push_back(goOn); });
        return answers;
    }
    bool AnyShown() {
        return Shown(Popups().m_popupShop) || Shown(Popups().m_popupLuckyWheel) || Shown(Popups().m_popupEventShop);
    }
};

TEST(DeepLinkQuery, OnlyTheFirstPairBetweenQuestionMarksIsRead) {
    struct Case {
        const char* url;
        std::optional<std::pair<std::string, std::string>> pair;
    };
    const Case cases[] = {
        {"quenlit://open?showPopup=shop", std::pair{"showPopup", "shop"}},
        {"x?doEvent=playLevel?showPopup=shop", std::pair{"doEvent", "playLevel"}},
        {"x?showPopup=shop=more", std::pair{"showPopup", "shop"}},
        {"quenlit://open", std::nullopt},
        {"x?showPopup", std::nullopt},
        {"x?showPopup=", std::nullopt},
        {"x?=shop", std::nullopt},
        {"x??showPopup=shop", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto q = ProcessDeepLinkManager::ParseQuery(c.url);
        // Stops the test on a mismatch, so the comparison below can read the expected pair
        // whenever a query was found.
        ASSERT_EQ(q.has_value(), c.pair.has_value()) << c.url;
        if (q) {
            EXPECT_EQ(std::pair(q->key, q->value), *c.pair) << c.url;
        }
    }
}

TEST_F(DeepLinkTest, ALaunchLinkToTheShopOpensItAndTheChainGoesOn) {
    Launch("quenlit://open?showPopup=shop");
    // True lets the remaining start-up steps follow: an opened popup does not take their place.
    EXPECT_EQ(Init(), std::vector<bool>{true});
    EXPECT_TRUE(Shown(Popups().m_popupShop));
}

TEST_F(DeepLinkTest, ALaunchLinkToPlayStartsTheCurrentLevelAndEndsTheChain) {
    Launch("quenlit://open?doEvent=playLevel");
    // Set after the load and before Init, because the link is acted on inside Init. Level 12
    // selects Maps/0012, the number padded to four digits.
    S().s_currentLevel = 12;
    // False ends the chain, as the level's map data is already stored and the switch away from the
    // map has begun.
    EXPECT_EQ(Init(), std::vector<bool>{false});
    EXPECT_EQ(S().s_saveMapData, e.resources().LoadText("Maps/0012").value());
    EXPECT_TRUE(Root().IsSwitching());
}

TEST_F(DeepLinkTest, LinksOutsideTheTableDoNothingButLetTheChainGoOn) {
    Launch("quenlit://open?grantCoins=999");
    // Read before Init, so that the final check covers the launch link as well as the delivered
    // ones.
    const int coins = S().s_coinCount;
    EXPECT_EQ(Init(), std::vector<bool>{true});
    // Near misses: unknown values, an unknown event, an unknown key and a key without a value. The
    // last one ends in a pair that would start a level, but 3000 characters stand before it and
    // the link has to be ignored.
    const std::vector<std::string> urls = {"quenlit://open",   "x?showPopup=store", "x?showPopup=luckyWheel2",
                                           "x?doEvent=win",    "x?grantCoins=999",  "x?showPopup",
                                           "x" + std::string(3000, 'a') + "?doEvent=playLevel"};
    for (const std::string& url : urls) {
        engine::LaunchLinksOf(e).Deliver(url);
        EXPECT_FALSE(AnyShown()) << url;
        EXPECT_FALSE(Root().IsSwitching()) << url;
    }
    EXPECT_EQ(S().s_coinCount, coins);
}

TEST_F(DeepLinkTest, ARepeatedInitAnswersOnceAndTheLaunchLinkActsOnlyOnce) {
    Launch("quenlit://open?showPopup=shop");
    EXPECT_EQ(Init(), std::vector<bool>{true});
    // Hidden again, since otherwise the shop opened by the first Init would hide whether the
    // second one acts on the link.
    Popups().m_popupShop->SetActive(false);
    EXPECT_EQ(Init(), std::vector<bool>{true}) << "the game scene loaded again";
    EXPECT_FALSE(Shown(Popups().m_popupShop)) << "the launch link does not act a second time";

    // Later links are heard by one handler, however often Init ran.
    int offers = 0;
    std::function<void()> spend;
    // Takes the place of the real offer to the wheel: it counts the offers and keeps the callback,
    // so the test decides when the spin is spent.
    ProcessDeepLinkManager::Instance()->m_offerFreeSpin = [&offers, &spend](engine::GameObject*,
                                                                            std::function<void()> spent) {
        ++offers;
        spend = std::move(spent);
        return true;
    };
    EXPECT_TRUE(engine::LaunchLinksOf(e).Deliver("quenlit://open?showPopup=luckyWheelFree"));
    EXPECT_TRUE(Shown(Popups().m_popupLuckyWheel));
    // Init has run twice by now; a handler added by each run would have made this 2.
    EXPECT_EQ(offers, 1);
    EXPECT_EQ(e.store().GetInt(ProcessDeepLinkManager::kFreeSpinTakenKey, 0), 0) << "offered, not yet spun";
    ASSERT_TRUE(spend);
    // The mark is written by this callback and not by the offer, so a player who closes the wheel
    // without spinning does not lose the free spin.
    spend();
    EXPECT_EQ(e.store().GetInt(ProcessDeepLinkManager::kFreeSpinTakenKey, 0), 1);
    // The same link again (or any other) opens the wheel but gives no second free spin.
    Popups().m_popupLuckyWheel->SetActive(false);
    engine::LaunchLinksOf(e).Deliver("quenlit://open?showPopup=luckyWheelFree");
    EXPECT_TRUE(Shown(Popups().m_popupLuckyWheel));
    // The stored mark stops the offer before the replaced function is reached, so the count stays
    // at 1 although the wheel opens.
    EXPECT_EQ(offers, 1);
}

TEST_F(DeepLinkTest, WheelLinksOpenTheWheelAndTheFreeOneGivesOneSpinOnce) {
    Launch("");
    EXPECT_EQ(Init(), std::vector<bool>{true});
    // Looked up on each call and not kept, because the wheel is closed and opened again several
    // times in this test.
    auto wheel = [this] { return ui::PopupController::Shown<ui::PopupLuckyWheel>(Popups().m_popupLuckyWheel); };
    auto closeWheel = [this] {
        Popups().m_popupLuckyWheel->SetActive(false);
        // The reward popup goes too, where there is one, so that what one spin left open does not
        // stand over the next.
        if (Popups().m_popupBonus) Popups().m_popupBonus->SetActive(false);
        Seconds(0.1f);
    };

    engine::LaunchLinksOf(e).Deliver("x?showPopup=luckyWheel");
    ASSERT_NE(wheel(), nullptr) << "the plain link opens the wheel";
    Seconds(0.1f);
    EXPECT_FALSE(wheel()->m_isFreeSpin);
    closeWheel();

    core::GameData& data = *core::GameData::Instance();
    // With held spins and coins both at hand, a charge for the link's spin would show in one of
    // the checks below.
    data.SetFreeSpinCount(2);
    S().s_coinCount = 1000;
    // Delivered twice before the spin: still one free spin.
    engine::LaunchLinksOf(e).Deliver("x?showPopup=luckyWheelFree");
    engine::LaunchLinksOf(e).Deliver("x?showPopup=luckyWheelFree");
    ASSERT_NE(wheel(), nullptr);
    Seconds(0.1f);  // the wheel's own start keeps the offer
    ASSERT_TRUE(wheel()->m_isFreeSpin);
    EXPECT_EQ(e.store().GetInt(ProcessDeepLinkManager::kFreeSpinTakenKey, 0), 0);
    const int heldBefore = data.FreeSpinCount();
    wheel()->OnClickSpin();
    EXPECT_FALSE(wheel()->m_isFreeSpin);
    EXPECT_EQ(data.FreeSpinCount(), heldBefore) << "the link's spin uses no held spin";
    ASSERT_TRUE(wheel()->m_buttonSpin);
    EXPECT_FALSE(wheel()->m_buttonSpin->interactable) << "no spin while the wheel turns";
    // Only the prize may be added to the 1000. Had the spin been charged in coins, the sum would
    // fall short by its price.
    EXPECT_EQ(S().s_coinCount, 1000 + PrizeCoins(*wheel())) << "nor coins";
    EXPECT_EQ(e.store().GetInt(ProcessDeepLinkManager::kFreeSpinTakenKey, 0), 1);
    // Eleven seconds outlast the turn of the wheel, after which the reward popup has to be open.
    Seconds(11);
    EXPECT_TRUE(Shown(Popups().m_popupBonus)) << "the spin pays through the reward popup as any spin";
    closeWheel();

    // Every later delivery opens the wheel without a free spin.
    engine::LaunchLinksOf(e).Deliver("x?showPopup=luckyWheelFree");
    ASSERT_NE(wheel(), nullptr);
    Seconds(0.1f);
    EXPECT_FALSE(wheel()->m_isFreeSpin);
    // The link's spin is gone, so this click takes one from the held spins.
    wheel()->OnClickSpin();
    EXPECT_EQ(data.FreeSpinCount(), heldBefore - 1) << "the next spin is paid as usual";
}

TEST_F(DeepLinkTest, AFreeSpinLinkWhileTheWheelTurnsWaitsForTheTurn) {
    Launch("");
    EXPECT_EQ(Init(), std::vector<bool>{true});
    core::GameData::Instance()->SetFreeSpinCount(0);
    // With no held spin the click has to be paid in coins. The count afterwards equals the prize
    // alone, so the spin has cost all 500.
    S().s_coinCount = 500;
    engine::LaunchLinksOf(e).Deliver("x?showPopup=luckyWheel");
    Seconds(0.1f);
    auto* wheel = ui::PopupController::Shown<ui::PopupLuckyWheel>(Popups().m_popupLuckyWheel);
    ASSERT_NE(wheel, nullptr);
    wheel->OnClickSpin();
    ASSERT_TRUE(wheel->spinning());
    EXPECT_EQ(S().s_coinCount, PrizeCoins(*wheel)) << "a paid spin";
    engine::LaunchLinksOf(e).Deliver("x?showPopup=luckyWheelFree");
    // The offer is taken at once even though the wheel is turning; only its use has to wait, which
    // is why the button stays disabled.
    EXPECT_TRUE(wheel->m_isFreeSpin);
    EXPECT_FALSE(wheel->m_buttonSpin->interactable) << "no second spin while the wheel turns";
    Seconds(11);
    Popups().m_popupBonus->SetActive(false);
    Seconds(0.1f);
    EXPECT_TRUE(wheel->m_buttonSpin->interactable);
    ASSERT_TRUE(wheel->m_textSpin && wheel->m_textCoin);
    EXPECT_TRUE(wheel->m_textSpin->activeSelf() && !wheel->m_textCoin->activeSelf()) << "the free caption, not the price";
    // Read again because the first spin's prize, if it was coins, is already in the count. The
    // free spin may then add only its own prize.
    const int coins = S().s_coinCount;
    wheel->OnClickSpin();
    EXPECT_TRUE(wheel->spinning()) << "the free spin, with no coins needed";
    EXPECT_EQ(S().s_coinCount, coins + PrizeCoins(*wheel));
    EXPECT_EQ(e.store().GetInt(ProcessDeepLinkManager::kFreeSpinTakenKey, 0), 1);
}

TEST_F(DeepLinkTest, AFreeSpinLinkDuringALevelDoesNothing) {
    Launch("");
    EXPECT_EQ(Init(), std::vector<bool>{true});
    Root().m_canvasMap->SetActive(false);
    engine::LaunchLinksOf(e).Deliver("x?showPopup=luckyWheelFree");
    engine::LaunchLinksOf(e).Deliver("x?showPopup=luckyWheel");
    EXPECT_FALSE(Shown(Popups().m_popupLuckyWheel));
    // A link ignored during a level must not use up the one free spin, so the mark is still 0.
    EXPECT_EQ(e.store().GetInt(ProcessDeepLinkManager::kFreeSpinTakenKey, 0), 0);
    // Back on the map the offer still stands.
    Root().m_canvasMap->SetActive(true);
    engine::LaunchLinksOf(e).Deliver("x?showPopup=luckyWheelFree");
    auto* wheel = ui::PopupController::Shown<ui::PopupLuckyWheel>(Popups().m_popupLuckyWheel);
    ASSERT_NE(wheel, nullptr);
    EXPECT_TRUE(wheel->m_isFreeSpin);
}

TEST_F(DeepLinkTest, ALinkActsOnlyOnTheMapScreen) {
    Launch("");
    EXPECT_EQ(Init(), std::vector<bool>{true});
    S().s_currentLevel = 3;
    // Kept to show that the ignored play link did not put the data of level 3 in its place.
    const std::string before = S().s_saveMapData;
    // A level is being played: the map is hidden.
    Root().m_canvasMap->SetActive(false);
    engine::LaunchLinksOf(e).Deliver("x?doEvent=playLevel");
    engine::LaunchLinksOf(e).Deliver("x?showPopup=shop");
    EXPECT_FALSE(Root().IsSwitching());
    EXPECT_EQ(S().s_saveMapData, before);
    EXPECT_FALSE(Shown(Popups().m_popupShop));
    // Back on the map the same link works.
    Root().m_canvasMap->SetActive(true);
    engine::LaunchLinksOf(e).Deliver("x?showPopup=shop");
    EXPECT_TRUE(Shown(Popups().m_popupShop));
    // A shop already open stays as it is.
    engine::GameObject* popup = PopupOf(Popups().m_popupShop);
    engine::LaunchLinksOf(e).Deliver("x?showPopup=shop");
    // The same object has to be there still. A check that the shop is shown could not tell it from
    // one closed and built anew.
    EXPECT_EQ(PopupOf(Popups().m_popupShop), popup);
}

}  // namespace
}  // namespace online_test
