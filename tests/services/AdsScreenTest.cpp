// What the window shows of the network and the store, driven as a player would: the
// full-screen advertisement with its countdown, the banner strip, the purchase
// confirmation and its two answers.
#include <cstdlib>

#include "engine/StoreStandIn.h"
#include "engine/render/Graphics.h"
#include "services/AdsScreen.h"
#include "services/StoreManager.h"
#include "tests/services/AdsTestKit.h"

namespace services::testing {
namespace {

// Drives the ad and store views on top of the headless engine of AdsFixture. Present has to run
// first in a test, since it launches the scripted network and then installs the screen whose
// pointer is queried afterwards. A test then calls a manager, steps frames with Run and compares
// the screen's text and state with the answers its callbacks collected.
class AdsScreenTest : public AdsFixture {
protected:
    void Present() {
        Launch();
        screen = AdsScreen::Install(*engine);
    }
    // Pictures for a person to look at, when asked for.
    void Shot(const char* name) {
        // Without the variable nothing is captured and ordinary runs write no pictures; with it, a
        // failed capture fails the test.
        if (const char* dir = std::getenv("QUENLIT_SHOT_DIR")) {
            EXPECT_TRUE(engine::Graphics::Of(*engine).CaptureFrame(std::string(dir) + "/" + name + ".png"));
        }
    }
    AdsScreen* screen = nullptr;
};

TEST_F(AdsScreenTest, AVideoClosedBeforeItsEndPaysNothingAndOneWatchedThroughPays) {
    Present();
    std::vector<bool> answers;
    ads->ShowRewardVideo([&](bool r) { answers.push_back(r); });
    Run(2);
    ASSERT_TRUE(screen->FullScreenShown());
    EXPECT_TRUE(source->isPaused());
    EXPECT_EQ(screen->CountdownText(), "Reward in 13 s");
    Shot("ad_video");
    EXPECT_TRUE(screen->CloseFullScreen());
    Run(0.5);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_TRUE(source->isPlaying());

    Run(1);  // reloaded
    ads->ShowRewardVideo([&](bool r) { answers.push_back(r); });
    // The extra second carries the run past the full length of the video, so the reward is already
    // earned when the view is closed.
    Run(engine::AdNetworkStandIn::kVideoSeconds + 1);
    EXPECT_EQ(screen->CountdownText(), "Reward earned: close to continue");
    screen->CloseFullScreen();
    Run(0.5);
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
}

TEST_F(AdsScreenTest, TheBannerStripShowsWhileWanted) {
    Present();
    ads->ShowBanner();
    EXPECT_TRUE(screen->BannerShown());
    Shot("ad_banner");
    ads->HideBanner();
    EXPECT_FALSE(screen->BannerShown());
}

TEST_F(AdsScreenTest, ThePlayerConfirmsOrCancelsAPurchase) {
    Present();
    engine::StoreScript dollars;
    dollars.currency = "USD";
    // Installed before SetupIap, so that the manager's set-up meets the dollar store on which the
    // "$9.99" below depends.
    engine::InstallStoreService(*engine, std::make_unique<engine::StoreStandIn>(*engine, dollars, std::filesystem::path{}));
    auto* store = dynamic_cast<engine::StoreStandIn*>(&engine::StoreServiceOf(*engine));
    store->SetPresenter(screen);
    StoreManager* manager = StoreManager::Instance();
    manager->SetupIap();
    Run(0.5);
    const int coins = core::Static::Instance()->s_coinCount;
    std::vector<bool> answers;
    manager->PerformIAP(ProductId("coins10"), [&](bool ok) { answers.push_back(ok); });
    ASSERT_TRUE(screen->ConfirmationShown());
    EXPECT_EQ(screen->ConfirmationText(), "Buy Sack of coins for $9.99?");
    Run(0.5);
    Shot("store_confirm");
    screen->AnswerConfirmation(false);
    // No frame is stepped between here and the check of the answers, so each answer has to arrive
    // within AnswerConfirmation itself.
    manager->PerformIAP(ProductId("coins10"), [&](bool ok) { answers.push_back(ok); });
    screen->AnswerConfirmation(true);
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    // Only the confirmed purchase pays: the count rises by 2600 once, not by 5200.
    EXPECT_EQ(core::Static::Instance()->s_coinCount, coins + 2600);
}

}  // namespace
}  // namespace services::testing
