// A whole session as a player has it, from the start scene: the map's title, a level
// won, a level lost (the continue offer declined), a coin purchase and a free-coin
// video. The analytics log in the data folder then holds the events of that session,
// each with the parameters the event table gives it, in the order they happened.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "board/Block.h"
#include "board/PuzzleManager.h"
#include "core/GameScene.h"
#include "core/Splash.h"
#include "engine/Analytics.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "services/ShopItem.h"
#include "tests/services/OnlineFixture.h"
#include "tests/support/Drive.h"
#include "ui/PopupCheckInBonus.h"
#include "ui/GameUi.h"
#include "ui/MapScreen.h"

namespace online_test {
namespace {

class SessionTest : public OnlineScene {
protected:
    board::PuzzleManager& Board() { return *board::PuzzleManager::Instance(); }
    bool WaitFor(const std::function<bool()>& done, float limit = 60) { return drive::WaitFor(e, done, limit); }
    bool Click(engine::GameObject* root, const std::string& name) {
        engine::GameObject* go = Find(root, name);
        engine::Button* b = go ? go->GetComponent<engine::Button>() : nullptr;
        if (!b) return false;
        b->Click();
        e.Step();
        return true;
    }
    bool InputOpen() { return drive::InputOpen(); }
    bool Ended() { return drive::LevelEnded(); }
    bool TapAMove() { return drive::TapAMove(e); }
    bool PlayOut() {
        for (int i = 0; i < 200 && !Ended(); ++i) {
            if (!WaitFor([this] { return InputOpen() || Ended(); })) return false;
            if (Ended()) break;
            if (!TapAMove()) return false;
        }
        return Ended();
    }
    // Past the level's goal banner and tutorial, to open input.
    void ThroughTheLevelStart() {
        ASSERT_TRUE(WaitFor([this] { return PopupOf(Popups().m_popupTutorial) != nullptr; }, 15));
        Seconds(0.5f);
        ASSERT_TRUE(Click(PopupOf(Popups().m_popupTutorial), "ButtonOk"));
        ASSERT_TRUE(WaitFor([this] { return InputOpen(); }, 20));
    }
    // "name" or "name key=value" of each analytics line of the file, in order.
    std::vector<std::string> Events() {
        std::vector<std::string> out;
        for (const engine::Json& line : engine::AnalyticsLog::ReadFile(dir / engine::AnalyticsLog::kFile)) {
            std::string text = line["name"].get<std::string>();
            if (line["service"] == "analytics")
                for (const auto& p : line["params"]) {
                    text += " " + p["name"].get<std::string>() + "=";
                    text += p["type"] == "text" ? p["value"].get<std::string>() : p["value"].dump();
                }
            else
                for (const auto& [k, v] : line["values"].items()) text += " " + k + "=" + v.get<std::string>();
            out.push_back(line["service"].get<std::string>() + ": " + text);
        }
        return out;
    }
};

TEST_F(SessionTest, APlaySessionWritesTheTableEventsInOrder) {
    core::RegisterGame(e);
    ASSERT_TRUE(e.LoadScene(core::kSceneStart));
    ASSERT_TRUE(WaitFor([] { return core::ObjectManager::Instance() != nullptr; }, 30)) << "the game scene loads";
    e.Step();
    e.Step();
    auto* title = ui::PopupController::Shown<ui::PopupMain>(Popups().m_popupMainImage);
    ASSERT_NE(title, nullptr);
    title->m_playButton->Click();
    Seconds(3);
    // A new player's first day opens the check-in: closed before the level.
    if (auto* checkIn = ui::PopupController::Shown<ui::PopupCheckInBonus>(Popups().m_popupCheckInBonus)) {
        checkIn->OnClose();
        Seconds(1);
    }

    S().s_currentLevel = 1;
    ASSERT_TRUE(core::PlayCurrentLevel(Root()));
    ThroughTheLevelStart();
    // Level 1's limit is tuned for a careful player; this session taps the first
    // listed move, so it gets the moves the level had before its tuning.
    S().s_missionSetting.m_limitMoveCount = 20;
    ASSERT_TRUE(PlayOut());
    ASSERT_TRUE(Board().m_isLevelWon);
    ui::CanvasGame& display = *ui::CanvasGame::Find();
    ASSERT_TRUE(WaitFor([&] { return PopupOf(display.m_popupComplete) != nullptr; }, 60));
    Seconds(2);
    ASSERT_TRUE(Click(PopupOf(display.m_popupComplete), "ButtonNext"));

    ThroughTheLevelStart();
    board::MissionSetting& rules = S().s_missionSetting;
    rules.m_limitMoveCount = rules.m_moveCount + 1;
    ASSERT_TRUE(PlayOut());
    ASSERT_TRUE(WaitFor([this] { return PopupOf(Popups().m_popupContinue) != nullptr; }, 20));
    Seconds(1);
    engine::GameObject* offer = PopupOf(Popups().m_popupContinue);
    ASSERT_TRUE(Click(Find(offer, "Continue"), "ButtonClose"));
    Seconds(1);
    Root().BackToLevel();
    Seconds(2);

    engine::GameObject* tile = e.CreateObject("Tile");
    tile->AddComponent<services::ShopItem>()->m_productId = "com.tolvane.iap.quenlit.coins1";
    bool bought = false;
    Root().BuyItem(tile, nullptr, nullptr, {}, [&](bool ok, bool) { bought = ok; });
    ASSERT_TRUE(WaitFor([&] { return bought; }, 10));

    auto* map = Root().m_canvasMap->GetComponent<ui::CanvasMapUi>();
    map->GetFreeCoin();
    const auto done = [this] {
        for (const std::string& line : Events())
            if (line.find("Done100") != std::string::npos) return true;
        return false;
    };
    ASSERT_TRUE(WaitFor(done, 60));

    const std::vector<std::string> expected = {
        "analytics: Scene Splash=Splash",
        "analytics: Scene Game=Game",
        "analytics: Level 1=Start",
        "analytics: Level 1=Clear",
        "analytics: Level 2=Start",
        "analytics: Level 2=Fail",
        "analytics: ADS Interstitial=Show_Light",
        "attribution: af_ad_view af_adrev_ad_type=Interstitial",
        "analytics: Ads Interstitial=Close_Light",
        "attribution: af_purchase af_content_id=com.tolvane.iap.quenlit.coins1 af_currency=USD af_quantity=1 "
        "af_revenue=0.99",
        "analytics: Purchase FirstBuy=0002",
        "analytics: ShowVideoAdsReward Map=Click100",
        "attribution: af_ad_view af_adrev_ad_type=Reward",
        "analytics: RVComplete",
        "analytics: ShowVideoAdsReward Map=Done100",
    };
    const std::vector<std::string> events = Events();
    std::string all;
    for (const std::string& line : events) all += line + "\n";
    std::size_t at = 0;
    for (const std::string& want : expected) {
        while (at < events.size() && events[at] != want) ++at;
        ASSERT_LT(at, events.size()) << "missing or out of order: " << want << "\n" << all;
    }
    ::testing::Test::RecordProperty("events", all);
    std::cout << all;
}

}  // namespace
}  // namespace online_test
