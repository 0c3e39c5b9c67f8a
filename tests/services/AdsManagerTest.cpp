// The advertising manager against the scripted network: the interstitial gate and its
// counters, the rewarded video in every order of events, the banner, consent, the
// music, and the retention markers.
#include <algorithm>
#include <optional>

#include "core/ObjectManager.h"
#include "engine/KeyValueStore.h"
#include "engine/ui/RectTransform.h"

#include "tests/services/AdsTestKit.h"

namespace services::testing {
namespace {

using Placement = AdsManager::Placement;

// Adds one helper to the fixture. Tests that need to look at a break while it is still open call
// ShowInterstitialAds directly and step the time with Run themselves.
class AdsManagerTest : public AdsFixture {
protected:
    // One interstitial request; its answer once the break (if any) has closed.
    std::optional<bool> Request(Placement placement, double closeWithin = 2.0) {
        // Stays empty if the callback has not run within closeWithin seconds. An empty optional is
        // not equal to false, so a test that expects false also proves that the caller was
        // answered.
        std::optional<bool> answer;
        ads->ShowInterstitialAds(placement, [&answer](bool shown) { answer = shown; });
        Run(closeWithin);
        return answer;
    }
};

// A shown break sets requestCount back to 0, and the next one needs a count of 2. After the first
// break, request 2 counts 1 and is refused, request 3 counts 2 and shows, and the same pair
// repeats for 4 and 5. totalRequestCount is not reset, so it ends at 5.
TEST_F(AdsManagerTest, GameBreaksFollowTheCountersWithTheDefaults) {
    Launch();
    std::vector<bool> shown;
    // value_or(false) files a request that was never answered under "not shown".
    for (int i = 0; i < 5; ++i) shown.push_back(Request(Placement::Game).value_or(false));
    EXPECT_EQ(shown, (std::vector<bool>{true, false, true, false, true}));
    EXPECT_EQ(network->ShowRequests(GameUnit()), 3);
    EXPECT_EQ(ads->totalRequestCount, 5);
    EXPECT_EQ(ads->requestCount, 0);
}

TEST_F(AdsManagerTest, TutorialLevelsSeeNoGameBreakButLightStillShows) {
    // Set before Launch, so that the run starts with this progress.
    bestLevel = 5;
    Launch();
    EXPECT_EQ(Request(Placement::Game), false);
    EXPECT_EQ(Request(Placement::Game), false);
    EXPECT_EQ(Request(Placement::Light), true);
    // A placement without a break still answers its caller, with false.
    EXPECT_EQ(Request(Placement::None), false);
}

TEST_F(AdsManagerTest, ANotReadyGameUnitAnswersFalseAndStillCounts) {
    // Only the Game unit is scripted never to load. The request is counted although nothing can be
    // shown, and without a shown break requestCount stays at 1.
    Launch(Script(R"({"units": {")" + GameUnit() + R"(": {"load": ["none"]}}})"));
    EXPECT_EQ(Request(Placement::Game), false);
    EXPECT_EQ(ads->requestCount, 1);
    EXPECT_EQ(ads->totalRequestCount, 1);
    EXPECT_FALSE(HasEvent("ADS"));
}

TEST_F(AdsManagerTest, TheTimeGateHoldsFromLaunchAndFromTheLastBreak) {
    Launch();
    // The limit is in seconds; each 61-second step of the clock below goes just past it.
    config().ADS_TIME_LIMIT = 60;
    EXPECT_EQ(Request(Placement::Game), false);  // 1 s into the run: too early
    utc->Advance(seconds{61});
    EXPECT_EQ(Request(Placement::Game), true);  // the count condition holds again (2 >= 2)
    // The last break closed just now, so the next eligible one waits another minute.
    ads->requestCount = 5;
    // With the counter forced to 5 the count condition is met, so only the time since the last
    // break can cause this refusal.
    EXPECT_EQ(Request(Placement::Game), false);
    utc->Advance(seconds{61});
    EXPECT_EQ(Request(Placement::Game), true);
    EXPECT_EQ(Request(Placement::Light), true);  // Light ignores both limits
}

// The second request must neither replace the callback of the open break nor change the placement
// it is reported under when it closes.
TEST_F(AdsManagerTest, OverlappingRequestsEachHearTheirOwnAnswer) {
    Launch();
    std::optional<bool> first, second;
    ads->ShowInterstitialAds(Placement::Light, [&](bool s) { first = s; });
    ads->ShowInterstitialAds(Placement::Game, [&](bool s) { second = s; });
    EXPECT_FALSE(first.has_value());
    EXPECT_EQ(second, false);  // refused at once: a break is on screen
    Run(2);
    EXPECT_EQ(first, true);
    EXPECT_TRUE(HasEvent("Ads", "Close_Light"));
    // Would be present if the refused Game request had overwritten the placement of the Light
    // break.
    EXPECT_FALSE(HasEvent("Ads", "Close_Game"));
}

// The music pauses as soon as the break is requested, but the view events wait until the network
// confirms the display. A failed display therefore answers false, resumes the music and leaves no
// event behind.
TEST_F(AdsManagerTest, ShowEventsWaitForTheBreakToBeOnScreen) {
    Launch(Script(R"({"interstitial": {"show": ["fail"]}})"));
    std::optional<bool> answer;
    ads->ShowInterstitialAds(Placement::Light, [&](bool s) { answer = s; });
    EXPECT_FALSE(HasEvent("ADS"));
    EXPECT_TRUE(source->isPaused());
    Run(0.5);
    EXPECT_EQ(answer, false);
    EXPECT_FALSE(HasEvent("ADS"));
    EXPECT_FALSE(HasEvent("af_ad_view"));
    EXPECT_TRUE(source->isPlaying());
    Run(1);  // reloaded at once after the display failure
    ads->ShowInterstitialAds(Placement::Light);
    Run(0.1);
    EXPECT_FALSE(HasEvent("ADS"));  // the script keeps failing
}

TEST_F(AdsManagerTest, TheMusicPausesUnderABreakAndComesBack) {
    Launch();
    ads->ShowInterstitialAds(Placement::Light);
    // Long enough for the break to open, too short for it to close.
    Run(0.1);
    EXPECT_TRUE(source->isPaused());
    EXPECT_TRUE(HasEvent("ADS", "Show_Light"));
    EXPECT_TRUE(HasEvent("af_ad_view", "Interstitial"));
    Run(1.5);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(HasEvent("Ads", "Close_Light"));
}

// The network never reports a close here, so only the manager's own timeout can free the caller
// and the music. The checks sit one second before and one second after that limit.
TEST_F(AdsManagerTest, ABreakThatNeverClosesIsGivenUp) {
    Launch(Script(R"({"interstitial": {"show": ["none"]}})"));
    std::optional<bool> answer;
    ads->ShowInterstitialAds(Placement::Light, [&](bool s) { answer = s; });
    Run(AdsManager::kShowTimeoutSeconds - 1);
    EXPECT_FALSE(answer.has_value());
    Run(2);
    EXPECT_EQ(answer, false);
    EXPECT_TRUE(source->isPlaying());
}

// Every order of events of a rewarded video, and what the caller hears.
struct VideoCase {
    // Also used as the suffix of the generated test's name.
    const char* name;
    const char* script;
    // Seconds to run after the request before the answer is checked.
    double wait;
    // nullopt means the caller must not have heard anything yet.
    std::optional<bool> answer;
    // Whether the completion and view events are expected; they go together, and only with a
    // granted reward.
    bool completeEvents;
};

class RewardedVideoTest : public AdsManagerTest, public ::testing::WithParamInterface<VideoCase> {};

// The network reports from threads of its own, while game code must hear the answer on the main
// thread. The callback records its thread so that the hand-over can be checked.
TEST_P(RewardedVideoTest, AnswersOnceOnTheMainThread) {
    const VideoCase& c = GetParam();
    Launch(Script(c.script));
    int calls = 0;
    std::optional<bool> answer;
    std::thread::id thread;
    ads->ShowRewardVideo([&](bool rewarded) {
        ++calls;
        answer = rewarded;
        thread = std::this_thread::get_id();
    });
    Run(c.wait);
    EXPECT_EQ(answer, c.answer);
    // At most one rather than exactly one, because NotYetClosed ends with no call at all.
    EXPECT_LE(calls, 1);
    if (answer) {
        EXPECT_EQ(thread, std::this_thread::get_id());
        EXPECT_TRUE(source->isPlaying());
    }
    EXPECT_EQ(HasEvent("RVComplete"), c.completeEvents);
    EXPECT_EQ(HasEvent("af_ad_view", "Reward"), c.completeEvents);
    // Shows that the thread check above means something: no report came in on the main thread, so
    // the answer had to be carried over to it.
    EXPECT_EQ(network->ReportThreads().count(std::this_thread::get_id()), 0u);
}

// The wait decides what each case can see. NeverCloses runs one second past the timeout and gets
// false, while NotYetClosed stops at 5 of its 20 seconds and must still be unanswered. The two
// load cases need no wait, since there is no video to open.
INSTANTIATE_TEST_SUITE_P(
    Orders, RewardedVideoTest,
    ::testing::Values(
        VideoCase{"RewardThenClose", R"({"rewarded": {"show": ["complete"]}})", 3, true, true},
        VideoCase{"CloseBeforeReward", R"({"rewarded": {"show": [{"answer": "early", "close_after": 0.4}]}})", 3, false, false},
        VideoCase{"FailsToShow", R"({"rewarded": {"show": ["fail"]}})", 1, false, false},
        VideoCase{"LoadFailed", R"({"rewarded": {"load": ["fail"]}})", 0, false, false},
        VideoCase{"NeverLoads", R"({"rewarded": {"load": ["none"]}})", 0, false, false},
        VideoCase{"NeverCloses", R"({"rewarded": {"show": ["none"]}})", AdsManager::kShowTimeoutSeconds + 1, false, false},
        VideoCase{"NotYetClosed", R"({"rewarded": {"show": [{"answer": "complete", "close_after": 20}]}})", 5, std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsManagerTest, AFailedVideoLoadIsRetriedEveryThreeSeconds) {
    Launch(Script(R"({"rewarded": {"load": ["fail", "fail", "ok"]}})"));
    // Later counts are compared with this one, because loads have already been requested during
    // Launch.
    const int first = network->LoadRequests(RewardUnit());
    // Just over one retry interval, so exactly one more load fits in. The further 4 seconds cover
    // the next retry, the third load, which the script lets succeed.
    Run(3.2);
    EXPECT_EQ(network->LoadRequests(RewardUnit()), first + 1);
    Run(4);
    std::optional<bool> answer;
    ads->ShowRewardVideo([&](bool r) { answer = r; });
    Run(3);
    EXPECT_EQ(answer, true);
}

TEST_F(AdsManagerTest, ASecondVideoRequestDoesNotTakeTheFirstCallersAnswer) {
    Launch();
    std::optional<bool> first, second;
    ads->ShowRewardVideo([&](bool r) { first = r; });
    ads->ShowRewardVideo([&](bool r) { second = r; });
    // Refused at once, before any time has run; the first caller's callback stays in place until
    // its video ends.
    EXPECT_EQ(second, false);
    Run(3);
    EXPECT_EQ(first, true);
}

TEST_F(AdsManagerTest, TheBannerWaitsToBeWantedAndGoesWithAdRemoval) {
    Launch();
    EXPECT_TRUE(network->BannerExists());
    EXPECT_FALSE(network->BannerVisible());  // loaded before anybody asked for it
    ads->ShowBanner();
    EXPECT_TRUE(network->BannerVisible());
    ads->HideBanner();
    EXPECT_FALSE(network->BannerVisible());
    core::GameData::Instance()->SetIsAdsFree(true);
    ads->ShowBanner();
    EXPECT_FALSE(network->BannerVisible());
    // Light passes the count and time limits, so this refusal comes from the ad removal alone.
    EXPECT_EQ(Request(Placement::Light), false);
    std::optional<bool> video;
    ads->ShowRewardVideo([&](bool r) { video = r; });
    Run(3);
    EXPECT_EQ(video, true);  // videos stay for players who removed ads
}

TEST_F(AdsManagerTest, ConsentIsWhatThePlayerChose) {
    // A European player who has not agreed gets non-personalised ads only.
    core::GameData::Instance()->SetLocaleCountrySource([] { return std::string("DE"); });
    // The country source has to be in place before the launch, when consent is worked out and the
    // first native ad is requested.
    Launch();
    EXPECT_FALSE(network->consentGiven());
    ASSERT_FALSE(network->NativeRequestsNonPersonalised().empty());
    EXPECT_TRUE(network->NativeRequestsNonPersonalised().front());
}

TEST_F(AdsManagerTest, RevenueIsReportedWithItsSixParameters) {
    Launch();
    ads->ShowInterstitialAds(Placement::Light);
    // The break is still open at this point: revenue is reported on display, not on closing.
    Run(0.1);
    auto it = std::find_if(events.begin(), events.end(), [](const ServiceEvent& e) { return e.name == "ad_impression"; });
    ASSERT_NE(it, events.end());
    std::vector<std::string> keys;
    for (const auto& p : it->params) keys.push_back(p.first);
    // Compares the order as well as the names, which is what lets the next check find the unit
    // name at index 2.
    EXPECT_EQ(keys, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value", "currency"}));
    EXPECT_EQ(it->params[2].second, LightUnit());
}

// Retention: each run on a later day counts the days since the first start.
TEST_F(AdsManagerTest, RetentionMarkersAreSentOnceOnDays1237) {
    // Collects over all runs, each entry prefixed with its day, so a marker sent twice or on the
    // wrong day shows up in the final comparison.
    std::vector<std::string> sent;
    std::pair<std::string, std::vector<std::string>> store;  // what one run leaves for the next
    const sys_days first = kLaunchDay;
    // Day 1 comes twice to show that its marker is not repeated. Day 3 is left out, and the run on
    // day 4 must not make up for it.
    for (int day : {0, 1, 1, 2, 4, 5, 6, 7}) {
        // A fresh engine for each day stands for a restart of the game; only what is copied
        // through the store survives.
        auto run = std::make_unique<engine::Engine>(HeadlessOptions());
        if (day > 0) {
            // The store carries over from the previous run.
            run->store().SetString(AdsManager::kFirstInstall, store.first);
            for (const auto& k : store.second) run->store().SetInt(k, 1);
        }
        // Every run starts at 23:00, yet the stored first day is checked to be a midnight, so
        // whole calendar days are counted, not 24-hour spans.
        run->SetUtcClock(std::make_unique<engine::ManualUtcClock>(first + days{day} + hours{23}));
        AdsManager* manager = AdsManager::Instance();
        // Attached before the first frames run, so that events sent at start-up are caught.
        manager->SetEventSink([&](const ServiceEvent& e) { sent.push_back(std::to_string(day) + ":" + e.name); });
        run->RunFrames(2);
        store.first = run->store().GetString(AdsManager::kFirstInstall);
        // Keys carried over are added to the list again on later days; setting the same key to 1
        // twice changes nothing.
        for (int n : {1, 2, 3, 7})
            if (run->store().HasKey(AdsManager::kRetentionPrefix + std::to_string(n)))
                store.second.push_back(AdsManager::kRetentionPrefix + std::to_string(n));
        std::erase_if(sent, [](const std::string& s) { return s.find("StrictRetention") == std::string::npos; });
    }
    // Days 4, 5 and 6 have no marker of their own and send nothing.
    EXPECT_EQ(sent, (std::vector<std::string>{"1:StrictRetentionDay1", "2:StrictRetentionDay2", "7:StrictRetentionDay7"}));
    // 100-ns ticks from 0001-01-01 to the first day's midnight.
    EXPECT_EQ(store.first, std::to_string((first - sys_days{year{1} / 1 / 1}).count() * 864000000000LL));
}

}  // namespace
}  // namespace services::testing

namespace services::testing {
namespace {

// The map screen's bottom raised over the banner when the title closes, and lowered
// when ads are removed.
class BannerLayoutTest : public AdsFixture {
protected:
    // Builds a root with the given number of bottom rectangles at different heights (0, 10, ...),
    // so that a mix-up between them or a reset to zero would be noticed.
    core::ObjectManager* Root(int rectangles) {
        auto* root = engine->CreateObject("Root")->AddComponent<core::ObjectManager>();
        core::Static::Instance()->s_bestLevel = bestLevel;  // the root loaded the stored progress
        for (int i = 0; i < rectangles; ++i) {
            auto* rect = engine->CreateObject("Bottom" + std::to_string(i))->AddComponent<engine::RectTransform>();
            rect->SetOffsetMin({0, 10.0f * i});
            root->m_moveBottom.push_back(rect);
            origins.push_back(rect->offsetMin().y);
        }
        return root;
    }
    // Bottom offsets before any raise, in the same order as m_moveBottom.
    std::vector<float> origins;
};

// With two rectangles, the second goes from 10 to 120 and back to 10. m_adsPos is taken from that
// second one after it has been raised.
TEST_F(BannerLayoutTest, TheBottomRisesByTheBannerOnceAndComesBack) {
    bestLevel = 21;
    Launch();
    core::ObjectManager* root = Root(2);
    root->SetAds();
    root->SetAds();  // a second call does not raise it twice
    EXPECT_EQ(root->m_adsHeight, 110);
    EXPECT_FLOAT_EQ(root->m_moveBottom[1]->offsetMin().y, origins[1] + 110);
    EXPECT_FLOAT_EQ(root->m_adsPos.y, root->m_moveBottom[1]->anchoredPosition().y / 100 * 0.8f);
    Run(0.6);
    EXPECT_TRUE(network->BannerVisible());
    EXPECT_TRUE(network->FullScreenShowing());  // the launch break above level 20
    root->DestroyAds();
    EXPECT_FLOAT_EQ(root->m_moveBottom[1]->offsetMin().y, origins[1]);
    EXPECT_EQ(root->m_adsHeight, 0);
    // DestroyAds removes the banner itself, whereas HideBanner only hides it.
    EXPECT_FALSE(network->BannerExists());
}

// Level 20 is the last without a launch break; the test above uses 21, the first with one. With a
// single rectangle m_adsPos falls back to index 0.
TEST_F(BannerLayoutTest, OneRectangleIsEnoughAndLevel20GetsNoLaunchBreak) {
    bestLevel = 20;
    Launch();
    core::ObjectManager* root = Root(1);
    root->SetAds();
    Run(0.6);
    EXPECT_TRUE(network->BannerVisible());
    EXPECT_FALSE(network->FullScreenShowing());
    EXPECT_FLOAT_EQ(root->m_adsPos.y, root->m_moveBottom[0]->anchoredPosition().y / 100 * 0.8f);
    root->DestroyAds();
    // The second call must not lower the bottom again, below where it started.
    root->DestroyAds();
    EXPECT_FLOAT_EQ(root->m_moveBottom[0]->offsetMin().y, origins[0]);
}

// The removal is set before SetAds, which then has to leave the height at 0 and ask for no banner.
TEST_F(BannerLayoutTest, NoBannerRoomWhenAdsAreRemoved) {
    Launch();
    core::GameData::Instance()->SetIsAdsFree(true);
    core::ObjectManager* root = Root(2);
    root->SetAds();
    Run(0.6);
    EXPECT_EQ(root->m_adsHeight, 0);
    EXPECT_FALSE(network->BannerVisible());
}

}  // namespace
}  // namespace services::testing
