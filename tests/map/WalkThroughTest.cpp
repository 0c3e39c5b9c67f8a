// A new player's whole session through taps and the back key only: the start-up scene,
// the title (whose back key asks about leaving), the map with the banner below it,
// level 1 won (the bonus-time notice, the random-special offer) and left by the back
// key, level 2 lost (the five-moves notice, the continue offer) and continued, the back
// key to the map and from the map to the exit popup. Pictures of each screen are
// written to the test's working folder (walk_*.png).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "board/Block.h"
#include "board/MissionSetting.h"
#include "board/PuzzleManager.h"
#include "core/BackManager.h"
#include "core/Define.h"
#include "core/Game.h"
#include "core/ObjectManager.h"
#include "core/Splash.h"
#include "core/Static.h"
#include "engine/AdNetworkStandIn.h"
#include "engine/DataDir.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "services/AdsScreen.h"
#include "tests/support/Drive.h"
#include "ui/GameUi.h"
#include "ui/PopupController.h"
#include "ui/WorldMap.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;

constexpr float kScreenHeight = 1280;

class WalkThrough : public ::testing::Test {
protected:
    static engine::EngineOptions Options(const fs::path& dir) {
        engine::EngineOptions o;
        o.headless = true;
        o.seed = 3;
        o.dataDir = dir;
        return o;
    }
    WalkThrough() : dir(Fresh()), e(Options(dir)) {
        core::BackManager::m_activeList.clear();
        auto store = engine::KeyValueStore::Open(engine::StoreFilePath(dir));
        EXPECT_TRUE(store.ok());
        if (store) e.SetStore(std::move(store).value());
        core::RegisterGame(e);
    }
    ~WalkThrough() override { fs::remove_all(dir); }
    static fs::path Fresh() {
        const fs::path d = fs::temp_directory_path() / "quenlit-map-walk-through";
        fs::remove_all(d);
        fs::create_directories(d);
        return d;
    }

    bool WaitFor(const std::function<bool()>& done, float limit) { return drive::WaitFor(e, done, limit); }
    void Tap(engine::Vec2 p) { drive::Tap(e, p); }
    void Back() {
        engine::InputSystem::Of(e).PressKey(engine::Key::Escape);
        e.Step();
    }
    bool TapOn(GameObject* go) { return drive::TapOn(e, go); }
    engine::Rect Bounds(GameObject* go) { return drive::Bounds(e, go); }
    static GameObject* Find(GameObject* root, const std::string& name) { return drive::Find(root, name); }
    static GameObject* PopupOf(const ui::Holder& h) { return drive::PopupOf(h); }
    static bool AnyPopup() {
        for (const auto& entry : core::BackManager::m_activeList)
            if (entry && !entry->m_isCanvas && entry->gameObject()->activeInHierarchy()) return true;
        return false;
    }
    void Picture(const std::string& name) {
        engine::Canvas::UpdateAllLayouts(e);
        EXPECT_TRUE(engine::Graphics::Of(e).CaptureFrame(fs::current_path() / name).ok()) << name;
    }
    engine::AdNetworkStandIn& Ads() { return *dynamic_cast<engine::AdNetworkStandIn*>(&engine::AdNetworkOf(e)); }
    int LightShows() { return Ads().ShowRequests(std::string(core::Define::MediationIntLightKey)); }
    ui::PopupController& Popups() { return *ui::PopupController::Instance(); }
    core::ObjectManager& Root() { return *core::ObjectManager::Instance(); }
    board::PuzzleManager& Board() { return *board::PuzzleManager::Instance(); }
    ui::LevelCell* Cell(int level) {
        for (ui::LevelCell* c : e.FindObjectsOfType<ui::LevelCell>())
            if (c->m_btnIndex == level) return c;
        return nullptr;
    }
    bool InputOpen() { return drive::InputOpen(); }
    bool TapAMove() { return drive::TapAMove(e); }

    // While the banner shows, nothing the player can press lies in the strip it covers.
    void ExpectNothingPressableUnderTheBanner(GameObject* screen, const std::string& where) {
        ASSERT_TRUE(Ads().BannerVisible()) << where;
        EXPECT_GE(Root().m_adsHeight, services::AdsScreen::kBannerHeight) << where;
        const float bannerTop = kScreenHeight - services::AdsScreen::kBannerHeight;
        int checked = 0;
        for (engine::Button* b : e.FindObjectsOfType<engine::Button>()) {
            GameObject* go = b->gameObject();
            if (!go->activeInHierarchy() || !go->transform().IsChildOf(screen->transform())) continue;
            // The level buttons scroll inside the world map, which is clipped to its own box.
            if (go->GetComponentInParent<ui::LevelCell>() || go->GetComponentInParent<ui::LevelTop>()) continue;
            const engine::Rect r = Bounds(go);
            EXPECT_LE(r.y + r.height, bannerTop + 0.5f) << where << ": " << go->name() << " lies under the banner";
            ++checked;
        }
        EXPECT_GT(checked, 3) << where;
    }

    // Plays the goal banner and the level's tutorial away, as a player taps them.
    void PastLevelStart() {
        ASSERT_TRUE(WaitFor([&] { return PopupOf(Popups().m_popupMissionGoal) != nullptr; }, 12));
        e.RunSeconds(1.0f);
        Tap({360, 590});
        ASSERT_TRUE(WaitFor([&] { return PopupOf(Popups().m_popupTutorial) != nullptr; }, 6));
        e.RunSeconds(0.5f);
        ASSERT_TRUE(TapOn(Find(PopupOf(Popups().m_popupTutorial), "ButtonOk")));
        ASSERT_TRUE(WaitFor([&] { return InputOpen(); }, 5));
    }

    fs::path dir;
    engine::Engine e;
};

TEST_F(WalkThrough, StartUpMapWinLoseContinueAndExitByTapsAndTheBackKey) {
    // ---- start-up and the title: the back key asks about leaving, over the title.
    ASSERT_TRUE(e.LoadScene(core::kSceneStart));
    ASSERT_TRUE(WaitFor([] { return ui::PopupController::Instance() && PopupOf(ui::PopupController::Instance()->m_popupMainImage); },
                        30));
    ui::PopupController& popups = Popups();
    e.RunSeconds(0.5f);
    Back();
    e.RunSeconds(0.5f);
    GameObject* exit = PopupOf(popups.m_popupExit);
    ASSERT_NE(exit, nullptr) << "the back key on the title opens the exit popup";
    EXPECT_GT(popups.m_popupExit->transform().GetSiblingIndex(), popups.m_popupMainImage->transform().GetSiblingIndex())
        << "and it is drawn over the title";
    Picture("walk_title_exit.png");
    Back();
    ASSERT_TRUE(WaitFor([&] { return PopupOf(popups.m_popupExit) == nullptr; }, 2)) << "the back key closes it again";
    EXPECT_FALSE(e.quitRequested());

    // ---- Play, the day's check-in, and the map with the banner below it.
    ASSERT_TRUE(TapOn(Find(PopupOf(popups.m_popupMainImage), "ButtonPlay")));
    ASSERT_TRUE(WaitFor([&] { return PopupOf(popups.m_popupCheckInBonus) != nullptr; }, 5));
    ASSERT_TRUE(TapOn(Find(PopupOf(popups.m_popupCheckInBonus), "ButtonGet")));
    e.RunSeconds(1.6f);
    ASSERT_TRUE(TapOn(Find(PopupOf(popups.m_popupCheckInBonus), "ButtonClose")));
    ASSERT_TRUE(WaitFor([&] { return Cell(1) != nullptr && !AnyPopup(); }, 3));
    e.RunSeconds(1.0f);
    GameObject* map = Root().m_canvasMap.Get();
    ExpectNothingPressableUnderTheBanner(map, "map");
    GameObject* worldMap = Find(map, "WorldMap");
    ASSERT_NE(worldMap, nullptr);
    EXPECT_LE(Bounds(worldMap).y + Bounds(worldMap).height, kScreenHeight - services::AdsScreen::kBannerHeight + 0.5f);
    Picture("walk_map.png");

    // ---- level 1, won: the random-special offer slides in, the bonus-time notice
    // comes once every goal is done, and the back key leaves the complete popup.
    ASSERT_TRUE(TapOn(Cell(1)->m_btnLevel->gameObject()));
    PastLevelStart();
    board::PuzzleManager::MissionRules().m_limitMoveCount = 20;  // level 1's old limit: a bot's first moves win it
    Board().SetMoveCount();
    e.RunSeconds(0.7f);
    engine::RectTransform* offer = Root().m_buttonRandomItem.Get();
    ASSERT_NE(offer, nullptr) << "the board display has the random-special offer";
    EXPECT_TRUE(offer->gameObject()->activeInHierarchy());
    EXPECT_NEAR(offer->anchoredPosition().x, 90, 0.5f);
    // Clear of the boosters' bar below it (the board display's own layout check).
    GameObject* bar = Find(Root().m_canvasGame.Get(), "Bottom");
    ASSERT_NE(bar, nullptr);
    EXPECT_LE(Bounds(offer->gameObject()).y + Bounds(offer->gameObject()).height, Bounds(bar).y + 0.5f);
    ExpectNothingPressableUnderTheBanner(Root().m_canvasGame.Get(), "level 1");
    Picture("walk_level_offer.png");

    bool bonusTimeSeen = false;
    const auto watchBonusTime = [&] { bonusTimeSeen = bonusTimeSeen || PopupOf(popups.m_popupBonusTime) != nullptr; };
    for (int i = 0; i < 200 && !Board().m_isLevelWon; ++i) {
        ASSERT_TRUE(WaitFor([&] {
            watchBonusTime();
            return InputOpen() || Board().m_isLevelWon || Board().m_failedShownCount > 0;
        }, 60));
        ASSERT_EQ(Board().m_failedShownCount, 0);
        if (Board().m_isLevelWon || bonusTimeSeen) break;
        ASSERT_TRUE(TapAMove());
    }
    ui::CanvasGame& display = *ui::CanvasGame::Find();
    ASSERT_TRUE(WaitFor([&] {
        watchBonusTime();
        return PopupOf(display.m_popupComplete) != nullptr;
    }, 60));
    EXPECT_TRUE(bonusTimeSeen) << "every goal done shows the bonus-time notice before the bonus";
    e.RunSeconds(2.5f);
    Picture("walk_level_won.png");
    Back();
    ASSERT_TRUE(WaitFor([&] { return map->activeSelf() && !Root().IsSwitching(); }, 5));
    e.RunSeconds(1.0f);
    ASSERT_TRUE(WaitFor([&] { return Cell(2) != nullptr; }, 3));

    // ---- level 2, lost with five moves to go, then continued for coins.
    ASSERT_TRUE(TapOn(Cell(2)->m_btnLevel->gameObject()));
    PastLevelStart();
    board::MissionSetting& rules = core::Static::Instance()->s_missionSetting;
    rules.m_limitMoveCount = rules.m_moveCount + 6;  // a level that runs short of moves
    for (auto& quantities : rules.m_missionQuantities)
        for (int& q : quantities) q = 999;
    Board().SetMoveCount();
    bool fiveMovesSeen = false;
    for (int i = 0; i < 40 && !PopupOf(popups.m_popupContinue); ++i) {
        ASSERT_TRUE(WaitFor([&] {
            fiveMovesSeen = fiveMovesSeen || PopupOf(popups.m_popup5Move) != nullptr;
            return InputOpen() || PopupOf(popups.m_popupContinue) != nullptr;
        }, 60));
        if (PopupOf(popups.m_popupContinue)) break;
        ASSERT_TRUE(TapAMove());
    }
    EXPECT_TRUE(fiveMovesSeen) << "a rest with exactly five moves left shows the notice";
    ASSERT_TRUE(WaitFor([&] { return PopupOf(popups.m_popupContinue) != nullptr; }, 30));
    e.RunSeconds(1.0f);
    Picture("walk_level_lost.png");
    const int limit = rules.m_limitMoveCount;
    ASSERT_TRUE(TapOn(Find(PopupOf(popups.m_popupContinue), "ButtonContinue")));
    ASSERT_TRUE(WaitFor([&] { return PopupOf(popups.m_popupContinue) == nullptr && InputOpen(); }, 5));
    EXPECT_EQ(rules.m_limitMoveCount, limit + 5);
    ASSERT_TRUE(WaitFor([] { return !AnyPopup(); }, 5));
    Picture("walk_level_continued.png");

    // ---- the back key: level to map, then the map's exit popup, with no advertisement.
    const int lightShows = LightShows();
    Back();
    ASSERT_TRUE(WaitFor([&] { return map->activeSelf() && !Root().IsSwitching(); }, 5));
    e.RunSeconds(6.0f);  // any break between the screens has run by now
    const int afterLevel = LightShows();
    EXPECT_LE(afterLevel - lightShows, 1) << "leaving a level asks for one break at most";
    ASSERT_TRUE(WaitFor([] { return !AnyPopup(); }, 10));
    Back();
    e.RunSeconds(0.5f);
    exit = PopupOf(popups.m_popupExit);
    ASSERT_NE(exit, nullptr) << "the back key on the map opens the exit popup";
    EXPECT_EQ(LightShows(), afterLevel) << "the map's back key shows no advertisement";
    Picture("walk_map_exit.png");
    ASSERT_TRUE(TapOn(Find(exit, "ButtonExit")));
    EXPECT_TRUE(e.quitRequested());
}

}  // namespace
