// The shop tile's beginner countdown: its text, and the offer's three-day window.
#include <gtest/gtest.h>

#include "core/GameData.h"
#include "core/HVCipher.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ui/Text.h"
#include "services/ShopItem.h"

namespace services {
namespace {

// Checks a shop tile in two ways. The text function is called directly with second counts, while
// the tile itself is run in an engine whose UTC clock the test moves by hand. The first call to
// BeginnerTime fixes the start of the offer, the clock then jumps by the tested offset, and only
// after that is the tile built and switched on.
TEST(ShopItemTimer, DaysTurnToDayUnderFortyEightHours) {
    EXPECT_EQ(ShopItem::BeginnerTimerText(2 * 86400 + 3 * 3600 + 4 * 60 + 5), "2 days 03:04:05");
    EXPECT_EQ(ShopItem::BeginnerTimerText(47 * 3600), "1 day 23:00:00");
    EXPECT_EQ(ShopItem::BeginnerTimerText(59), "0 day 00:00:59");
}

class BeginnerTileTest : public ::testing::TestWithParam<std::pair<std::int64_t, bool>> {};

// Shown `offset` seconds after the offer began: counts down while the window runs.
TEST_P(BeginnerTileTest, ShowsOnlyInsideTheOfferWindow) {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    engine::EngineOptions options;
    options.assetsDir = QUENLIT_ASSETS_DIR;
    engine::Engine e(options);
    ASSERT_TRUE(core::HVCipher::RequireKey());
    auto clock = std::make_unique<engine::ManualUtcClock>(core::Static::kEpoch + std::chrono::hours(24 * 4000));
    engine::ManualUtcClock* utc = clock.get();
    e.SetUtcClock(std::move(clock));
    core::GameData::Instance()->BeginnerTime();  // the window starts now
    utc->Advance(std::chrono::seconds(GetParam().first));

    engine::GameObject* go = e.CreateObject("Tile");
    // Off while its fields are set, so the tile first becomes active with its flag and timer label
    // in place.
    go->SetActive(false);
    auto* tile = go->AddComponent<ShopItem>();
    tile->m_isBeginnerPack = true;
    tile->m_textBeginnerTimer = e.CreateObject("Timer")->AddComponent<engine::Text>();
    go->SetActive(true);
    EXPECT_EQ(go->activeSelf(), GetParam().second);
    if (GetParam().second) {
        e.RunSeconds(61);
        EXPECT_FALSE(go->activeSelf());  // 60 s were left
    }
    engine::Log::SetSink({});
}

// The window is 3 * 86400 = 259200 seconds. One case starts a minute before its end, the other a
// second after it.
INSTANTIATE_TEST_SUITE_P(Window, BeginnerTileTest,
                         ::testing::Values(std::make_pair(std::int64_t{259200 - 60}, true),
                                           std::make_pair(std::int64_t{259200 + 1}, false)));

}  // namespace
}  // namespace services
