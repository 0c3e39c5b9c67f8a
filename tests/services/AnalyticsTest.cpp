// The analytics operation and the log it writes: one JSON line per event with its
// typed parameters and time, in the data folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ObjectManager.h"
#include "engine/Analytics.h"
#include "engine/Log.h"
#include "services/AttributionManager.h"
#include "services/ServiceEvents.h"
#include "tests/services/OnlineFixture.h"

namespace online_test {
namespace {

// Checks the event log from both ends: events go in through the scene's analytics call or the
// service event function, and come out by reading the file back. Tests that load the scene count
// the lines first and judge only what was added, because loading may write lines of its own. The
// attribution test swaps the global log sink to hear the messages and has to put a silent one
// back.
class AnalyticsTest : public OnlineScene {};

TEST_F(AnalyticsTest, TriplesBecomeEventsWithOneTextParameterOrNone) {
    Load();
    const std::size_t before = engine::AnalyticsOf(e).Lines().size();
    Root().AnalyticsLogEvent("Map", "Click", "Gift", 0);
    Root().AnalyticsLogEvent("DailyBonus_Click_GetDailyBonus", "", "", 0);
    Root().AnalyticsLogEvent("Level", "40", "Start", 7);  // the value is not sent

    // The file is read while the run is still going, so equal counts show that events are written
    // at once and not held until shutdown.
    const auto lines = engine::AnalyticsLog::ReadFile(dir / engine::AnalyticsLog::kFile);
    ASSERT_EQ(lines.size(), engine::AnalyticsOf(e).Lines().size()) << "the file holds every line of the run";
    ASSERT_EQ(lines.size(), before + 3);
    const engine::Json& gift = lines[before];
    EXPECT_EQ(gift["service"], "analytics");
    EXPECT_EQ(gift["name"], "Map");
    // The three texts become a name and one pair: "Map", "Click", "Gift" gives the event Map with
    // Click set to Gift.
    ASSERT_EQ(gift["params"].size(), 1u);
    EXPECT_EQ(gift["params"][0]["name"], "Click");
    EXPECT_EQ(gift["params"][0]["type"], "text");
    EXPECT_EQ(gift["params"][0]["value"], "Gift");
    EXPECT_TRUE(gift["time"].get<std::string>().ends_with("Z"));
    EXPECT_EQ(lines[before + 1]["name"], "DailyBonus_Click_GetDailyBonus");
    // Two empty texts leave no parameter at all, rather than one with an empty name.
    EXPECT_TRUE(lines[before + 1]["params"].empty());
    EXPECT_EQ(lines[before + 2]["params"].size(), 1u);
}

TEST_F(AnalyticsTest, NumbersTravelAsNumbersAndAttributionAsAMapOfTexts) {
    // The last list names the parameters to send as numbers. "value" is in it, so the text
    // "0.0125" becomes a double, while the currency stays text.
    services::LogServiceEvent({services::ServiceEvent::Channel::Analytics,
                               "ad_impression",
                               {{"ad_format", "REWARDED"}, {"value", "0.0125"}, {"currency", "USD"}},
                               {"value"}});
    services::LogServiceEvent(
        {services::ServiceEvent::Channel::Attribution, "af_ad_view", {{"af_adrev_ad_type", "Reward"}}, {}});
    const auto lines = engine::AnalyticsLog::ReadFile(dir / engine::AnalyticsLog::kFile);
    // No scene was loaded in this test, so the file holds exactly these two lines, in the order
    // sent.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["params"][1]["type"], "double");
    EXPECT_DOUBLE_EQ(lines[0]["params"][1]["value"].get<double>(), 0.0125);
    EXPECT_EQ(lines[0]["params"][2]["type"], "text");
    EXPECT_EQ(lines[1]["service"], "attribution");
    EXPECT_EQ(lines[1]["values"]["af_adrev_ad_type"], "Reward");
}

TEST_F(AnalyticsTest, AttributionReportsOnlyReachTheLog) {
    Load();
    const std::size_t lines = engine::AnalyticsOf(e).Lines().size();
    const int coins = S().s_coinCount;
    std::vector<std::string> logged;
    engine::Log::SetSink([&](engine::LogLevel, std::string_view text) { logged.emplace_back(text); });
    services::AttributionManager& m = *services::AttributionManager::Instance();
    // The line break is part of the reported text. Logged as it stands, it would begin a second
    // line that looks like an entry of its own.
    m.didReceiveConversionData("{\"af_status\":\"Organic\"}\nforged line");
    m.didReceiveConversionDataWithError("timeout");
    m.onAppOpenAttribution("{}");
    m.onAppOpenAttributionFailure("no link");
    // The sink above refers to the local vector, so it has to be replaced before that vector goes
    // out of scope.
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    EXPECT_EQ(engine::AnalyticsOf(e).Lines().size(), lines);
    EXPECT_EQ(S().s_coinCount, coins);
    ASSERT_EQ(logged.size(), 4u);
    EXPECT_EQ(logged[0].find('\n'), std::string::npos) << "one line each";
}

}  // namespace
}  // namespace online_test
