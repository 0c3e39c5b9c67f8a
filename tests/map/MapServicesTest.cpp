// The map screen's services: the counters, the free booster of a tutorial level, the
// remote gift box, the free-coin button, the privacy page, the start-up chain and the
// day-1 return count.
#include <gtest/gtest.h>

#include <chrono>

#include "core/ConfigManager.h"
#include "core/GameData.h"
#include "core/HVCipher.h"
#include "core/ObjectManager.h"
#include "core/Static.h"
#include "engine/Animator.h"
#include "engine/Browser.h"
#include "engine/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/map/MapFixture.h"
#include "ui/MapScreen.h"
#include "ui/PopupController.h"
#include "ui/PopupGetFreeCoin.h"

namespace map_test {
namespace {

using core::Static;

// These tests set up stored values, configuration or a clock, run a map service and read back what
// the widgets, the browser or the store then hold. The first two need no scene; the others use the
// MapScene fixture. Values the scene must find at start, and a replaced clock, go in before Load;
// later changes show only once the matching service method runs or a countdown ticks. Root() gives
// the services and most widgets, while CanvasMapUi names the start-up step it reached last.
TEST(MapWebAddress, OnlyPlainWebAddressesOpen) {
    struct Case {
        const char* url;
        bool https, http;
    };
    // A port is accepted. An empty host, a space, a user part before the host, a host that starts
    // with a dash and an upper-case scheme are all refused.
    const Case cases[] = {
        {"https://quenlit.example/privacy", true, false},
        {"http://127.0.0.1:8787/privacy", false, true},
        {"https://", false, false},
        {"https:///path", false, false},
        {"file:///etc/passwd", false, false},
        {"javascript:alert(1)", false, false},
        {"https://a.example/x y", false, false},
        {"https://user@evil.example/", false, false},
        {"https://-flag", false, false},
        {"HTTPS://quenlit.example", false, false},
        {"", false, false},
    };
    // Each address is asked about under both schemes, so an https address must fail when http is
    // wanted, and the other way round.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(engine::Browser::IsWebAddress(c.url, "https"), c.https);
        EXPECT_EQ(engine::Browser::IsWebAddress(c.url, "http"), c.http);
    }
}

TEST(MapSaleDates, EightDigitDatesEndAtTheirMidnight) {
    // Game time counts seconds from 2015-01-01 00:00 UTC, so the midnight that begins 2 January is
    // 86400. The named day itself is no longer part of the sale.
    EXPECT_EQ(ui::CanvasMapUi::SaleEnd("20150102"), 86400);
    EXPECT_EQ(ui::CanvasMapUi::SaleEnd("20190130"), Static::NowTime(std::chrono::sys_days{
                                                         std::chrono::year{2019} / 1 / 30}));
    // 20190231 and 20191301 have the right eight digits but name no calendar day, so counting
    // digits is not enough. The others fail on length, separators or letters.
    for (const char* bad : {"", "2019013", "201901301", "2019-1-3", "20190231", "20191301", "abcdefgh"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ui::CanvasMapUi::SaleEnd(bad).has_value());
    }
    using namespace std::chrono;
    // One minute before midnight on 1 March must give 2 March 00:00, the start of the following
    // day rather than 24 hours later.
    const sys_seconds lateEvening = sys_days{year{2020} / 3 / 1} + hours{23} + minutes{59};
    EXPECT_EQ(ui::CanvasMapUi::NextUtcMidnight(lateEvening), Static::NowTime(sys_days{year{2020} / 3 / 2}));
}

TEST_F(MapScene, CountersShowTheStoredValuesAndFollowEverySave) {
    e.store().SetString(Static::kCoinCount, core::HVCipher::EncryptXOR("321").value());
    e.store().SetString(Static::ItemCountKey(5), core::HVCipher::EncryptXOR("4").value());
    Load(false);  // under the title, before any daily reward
    EXPECT_EQ(Root().m_textCoin->text(), "321");
    EXPECT_EQ(Root().m_textItem5Count->text(), "4");
    EXPECT_EQ(Root().m_textGetStarCount->text(), "0/5");
    Static& st = *Static::Instance();
    // Nothing asks the labels to refresh after these assignments, so SaveUserData itself has to
    // bring 500 and 9 to the screen. The star count has its own save and is checked separately.
    st.s_coinCount = 500;
    st.s_item5Count = 9;
    st.SaveUserData();
    EXPECT_EQ(Root().m_textCoin->text(), "500");
    EXPECT_EQ(Root().m_textItem5Count->text(), "9");
    st.s_getStarCount = 3;
    st.SaveStarCount();
    EXPECT_EQ(Root().m_textGetStarCount->text(), "3/5");
}

TEST_F(MapScene, ATutorialLevelShowsItsBoosterFreeAndTheNextLevelCountsItAgain) {
    Load();
    Static& st = *Static::Instance();
    // Indexed by slot - 1 and not in rising order: slot 4 is free on level 25, slot 5 on level 17.
    const int freeLevels[5] = {7, 14, 20, 25, 17};
    engine::Weak<engine::Text>* texts[5] = {&Root().m_textItem1Count, &Root().m_textItem2Count,
                                           &Root().m_textItem3Count, &Root().m_textItem4Count,
                                           &Root().m_textItem5Count};
    for (int slot = 1; slot <= 5; ++slot) {
        SCOPED_TRACE(slot);
        // SetTextItemCount works from s_currentLevel, so the level has to be set before each call.
        st.s_currentLevel = freeLevels[slot - 1];
        Root().SetTextItemCount();
        // A free booster shows the infinity sign in place of its count.
        EXPECT_EQ((*texts[slot - 1])->text(), "\u221E");
        EXPECT_TRUE(st.ItemFree(slot));
        // Only slot 1's background is checked: it takes the second sprite on level 7 and the first
        // one on the other four tutorial levels.
        EXPECT_EQ(Root().m_imageItem1Bg->sprite, slot == 1 ? Root().m_spriteItemBg2 : Root().m_spriteItemBg1);
        // One level further on (8, 15, 21, 26, 18) the slot has to show its real count again.
        st.s_currentLevel = freeLevels[slot - 1] + 1;
        Root().SetTextItemCount();
        EXPECT_EQ((*texts[slot - 1])->text(), std::to_string(st.ItemCount(slot)));
        EXPECT_FALSE(st.ItemFree(slot));
    }
}

TEST_F(MapScene, TheRemoteGiftIsOfferedOncePerRemoteIdAndPaidOnce) {
    Load();
    EXPECT_FALSE(Root().m_giftBox->activeSelf()) << "the built-in id is the one already taken";
    // An id other than the stored one makes the gift new, but the box appears only after
    // SetGiftButton compares them again.
    core::ConfigManager::Instance()->GIFTBOX_ID = 6000;
    Root().SetGiftButton();
    ASSERT_TRUE(Root().m_giftBox->activeSelf());
    EXPECT_EQ(Root().m_textGiftBoxCoin->text(), "+100");

    // Taken before the tap, so that a payment at any point of the claim counts towards the single
    // 100 checked below.
    const int coins = Static::Instance()->s_coinCount;
    TapOn(Root().m_giftBox.Get());
    Root().OnGetGift();  // a second tap as the popup opens pays nothing more
    EXPECT_FALSE(Root().m_giftBox->activeSelf());
    auto* popup = ui::PopupController::Shown<ui::PopupGetFreeCoin>(ui::PopupController::Instance()->m_popupGetFreeCoin);
    ASSERT_NE(popup, nullptr);
    popup->OnGetCoin();
    e.Step();
    EXPECT_EQ(Static::Instance()->s_coinCount, coins + 100);
    // The claim stored 6000, which now equals the remote id, so a fresh check keeps the box
    // hidden.
    Root().SetGiftButton();
    EXPECT_FALSE(Root().m_giftBox->activeSelf());
    EXPECT_EQ(core::HVCipher::DecryptXOR(e.store().GetString("GiftBoxId")).value(), "6000");

    // A stored id that is no scrambled text counts as another id: offered again.
    e.store().SetString("GiftBoxId", "garbage");
    Root().SetGiftButton();
    EXPECT_TRUE(Root().m_giftBox->activeSelf());
}

TEST_F(MapScene, ADueFreeCoinVideoLeavesItsButtonUsable) {
    auto clock = std::make_unique<engine::ManualUtcClock>(std::chrono::sys_days{std::chrono::year{2026} / 5 / 10});
    // The engine takes ownership of the clock; this plain pointer stays usable for moving the time
    // while the engine holds it.
    engine::ManualUtcClock* now = clock.get();
    e.SetUtcClock(std::move(clock));
    Load();
    auto* button = Root().m_buttonFreeCoin->GetComponent<engine::Button>();
    // The test adds the animator itself, so that the service has one to switch together with the
    // button.
    auto* animator = Root().m_buttonFreeCoin->AddComponent<engine::Animator>();
    button->interactable = false;  // as a countdown leaves it
    animator->SetEnabled(false);
    core::GameData::Instance()->SetVideoBonusTime("0");
    Root().CheckMainFreeCoin();
    EXPECT_TRUE(button->interactable);
    EXPECT_TRUE(animator->enabled()) << "the button's animation plays again with it";
    EXPECT_TRUE(Root().m_textCoinObject->activeSelf());
    EXPECT_FALSE(Root().m_textTimerObject->activeSelf());

    // Two seconds ahead of now: the same check has to lock the button and show the timer instead
    // of the coin.
    core::GameData::Instance()->SetVideoBonusTime(std::to_string(Static::NowTime() + 2));
    Root().CheckMainFreeCoin();
    EXPECT_FALSE(button->interactable);
    EXPECT_FALSE(animator->enabled());
    EXPECT_TRUE(Root().m_textTimerObject->activeSelf());
    // Frames run, but the test has not moved the UTC clock, so the wait is not over.
    Seconds(1.2f);
    EXPECT_FALSE(button->interactable);
    // Three seconds pass the two-second wait. CheckMainFreeCoin is not called again, so the
    // running countdown has to free the button within the next 1.2 seconds.
    now->Advance(std::chrono::seconds{3});
    Seconds(1.2f);
    EXPECT_TRUE(button->interactable) << "the countdown's end makes it usable again";
    EXPECT_TRUE(animator->enabled());
}

TEST_F(MapScene, ThePrivacyPageOpensOnlyOverHttps) {
    Load();
    engine::Browser& browser = engine::Browser::Of(e);
    core::ConfigManager::Instance()->PRIVACY_POLICY_URL = "https://quenlit.example/privacy";
    Root().OpenPrivacyPolicy();
    ASSERT_EQ(browser.opened().size(), 1u);
    EXPECT_EQ(browser.opened().back(), "https://quenlit.example/privacy");
    // Plain http is refused here too, although IsWebAddress accepts it when asked for http. The
    // count of opened pages must stay at one.
    for (const char* refused : {"http://quenlit.example/privacy", "file:///etc/hosts", "ftp://x.example", ""}) {
        core::ConfigManager::Instance()->PRIVACY_POLICY_URL = refused;
        Root().OpenPrivacyPolicy();
    }
    EXPECT_EQ(browser.opened().size(), 1u);
}

TEST_F(MapScene, TheChainRunsOnceFromTheTitleThroughTheCheckIn) {
    Load(false);
    auto* chain = Root().m_canvasMap->GetComponent<ui::CanvasMapUi>();
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->lastStep(), "title");
    ASSERT_NE(Title(), nullptr);
    // Fetched once, before the first tap, so both taps hit the same object.
    engine::GameObject* play = &Title()->transform().Find("ButtonPlay")->gameObject();
    TapOn(play);
    TapOn(play);  // a second tap during the fade runs nothing twice
    // One second falls inside the fade of a second and a half; the further 0.6 seconds below go
    // past its end.
    Seconds(1.0f);
    EXPECT_EQ(chain->lastStep(), "play");
    EXPECT_NE(Title(), nullptr) << "the title fades for a second and a half";
    Seconds(0.6f);
    EXPECT_EQ(Title(), nullptr);
    EXPECT_EQ(chain->lastStep(), "check-in") << "a new player's day is due";
    TakeCheckIn();
    EXPECT_EQ(chain->lastStep(), "end") << "closing the check-in goes on with the chain";

    // A return from a level refreshes the countdowns but runs no chain.
    Root().m_canvasMap->SetActive(false);
    e.Step();
    Root().m_canvasMap->SetActive(true);
    e.Step();
    EXPECT_EQ(chain->lastStep(), "end");
    EXPECT_EQ(Title(), nullptr);
}

TEST_F(MapScene, TheDayOneReturnIsCountedOnceOnTheNextUtcDay) {
    using namespace std::chrono;
    auto clock = std::make_unique<engine::ManualUtcClock>(sys_days{year{2026} / 5 / 10} + hours{15});
    engine::ManualUtcClock* now = clock.get();
    e.SetUtcClock(std::move(clock));
    Load(false);
    // The fallback of -1 tells a missing key from a stored count.
    EXPECT_EQ(e.store().GetInt(ui::CanvasMapUi::kAppOpenCountKey, -1), 1);
    // The first launch, at 15:00 on 10 May, stores the coming UTC midnight as the moment from
    // which a return counts.
    const std::int64_t midnight = Static::NowTime(sys_days{year{2026} / 5 / 11});
    EXPECT_EQ(core::GameData::ParseTime(core::GameData::Instance()->DayCheckerTime()), midnight);

    // Loads the scene again in the same engine, so the store and the clock carry over as they
    // would between launches.
    auto relaunch = [&] {
        ASSERT_TRUE(e.LoadScene(core::kSceneGame));
        e.Step();
        e.Step();
    };
    now->Advance(hours{2});  // the same UTC day: before the window opens
    relaunch();
    EXPECT_EQ(e.store().GetInt(ui::CanvasMapUi::kAppOpenCountKey, -1), 1);
    // 15:00 plus 2 and 10 hours is 03:00 on 11 May, past the stored midnight, so the count goes to
    // 2. An hour later it must stay there.
    now->Advance(hours{10});  // the next UTC day
    relaunch();
    EXPECT_EQ(e.store().GetInt(ui::CanvasMapUi::kAppOpenCountKey, -1), 2);
    now->Advance(hours{1});
    relaunch();
    EXPECT_EQ(e.store().GetInt(ui::CanvasMapUi::kAppOpenCountKey, -1), 2);
}

}  // namespace
}  // namespace map_test

namespace map_test {
namespace {

using core::Static;

TEST_F(MapScene, DayCheckGrantsOneSpinPerUtcDayAndResetsMissions) {
    using namespace std::chrono;
    auto clock = std::make_unique<engine::ManualUtcClock>(sys_days{year{2026} / 5 / 10} + hours{15});
    engine::ManualUtcClock* now = clock.get();
    e.SetUtcClock(std::move(clock));
    Load(false);
    core::GameData& data = *core::GameData::Instance();
    // The callback is left empty because the test reads the outcome from the stored data.
    auto check = [this] { Root().CheckMainWheel([](bool, engine::UtcClock::TimePoint) {}); };
    check();
    EXPECT_EQ(data.FreeSpinCount(), 1) << "the first check ever";
    EXPECT_EQ(core::GameData::ParseTime(data.DailySpinTime()), Static::NowTime(sys_days{year{2026} / 5 / 11}));
    // A mark to watch: mission 3 must keep its 2 until a new day really starts.
    data.SetDailyMission(3, 2);
    check();
    EXPECT_EQ(data.FreeSpinCount(), 1) << "same day";
    // 3 May lies before the stored midnight of 11 May, so turning the clock back neither grants a
    // spin nor clears the missions.
    now->Set(sys_days{year{2026} / 5 / 3});  // set back a week
    check();
    EXPECT_EQ(data.FreeSpinCount(), 1);
    EXPECT_EQ(data.GetDailyMission(3), 2);
    // 01:00 on 14 May is several midnights later, yet only one spin is added: 1 held + 1 = 2. The
    // next limit is 15 May, counted from the present day and not from the old limit.
    now->Set(sys_days{year{2026} / 5 / 14} + hours{1});  // days missed
    check();
    EXPECT_EQ(data.FreeSpinCount(), 2) << "the held spin is kept, one more for the day";
    EXPECT_EQ(data.GetDailyMission(3), 0) << "missions start again";
    EXPECT_EQ(core::GameData::ParseTime(data.DailyMissionTime()), Static::NowTime(sys_days{year{2026} / 5 / 15}));
}

}  // namespace
}  // namespace map_test
