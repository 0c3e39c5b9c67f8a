// The whole loop as a new player plays it, through taps only: a fresh data folder, the
// start-up scene, the title, the world map, level 1 played to a win, the complete
// popup, back to the map; level 1 then shows its stars and level 2 is open, on screen
// and in the player's store. Pictures of the map before and after are written to the
// test's working folder (map_before.png, map_after.png).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "board/Block.h"
#include "board/PuzzleManager.h"
#include "core/Game.h"
#include "core/HVCipher.h"
#include "core/GameData.h"
#include "core/ObjectManager.h"
#include "core/Splash.h"
#include "core/Static.h"
#include "engine/DataDir.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/Drive.h"
#include "ui/GameUi.h"
#include "ui/PopupController.h"
#include "ui/WorldMap.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;

class PlayLoop : public ::testing::Test {
protected:
    static engine::EngineOptions Options(const fs::path& dir) {
        engine::EngineOptions o;
        o.headless = true;
        o.seed = 1;
        o.dataDir = dir;
        return o;
    }
    PlayLoop() : dir(Fresh()), e(Options(dir)) {
        auto store = engine::KeyValueStore::Open(engine::StoreFilePath(dir));
        EXPECT_TRUE(store.ok());
        if (store) e.SetStore(std::move(store).value());
        core::RegisterGame(e);
    }
    ~PlayLoop() override { fs::remove_all(dir); }
    static fs::path Fresh() {
        const fs::path d = fs::temp_directory_path() / "quenlit-map-play-loop";
        fs::remove_all(d);
        fs::create_directories(d);
        return d;
    }

    bool WaitFor(const std::function<bool()>& done, float limit = 60) { return drive::WaitFor(e, done, limit); }
    void Tap(engine::Vec2 p) { drive::Tap(e, p); }
    // A click in the middle of a shown widget.
    bool TapOn(GameObject* go) { return drive::TapOn(e, go); }
    static GameObject* Find(GameObject* root, const std::string& name) { return drive::Find(root, name); }
    static GameObject* PopupOf(const ui::Holder& h) { return drive::PopupOf(h); }
    ui::LevelCell* Cell(int level) {
        for (ui::LevelCell* c : e.FindObjectsOfType<ui::LevelCell>())
            if (c->m_btnIndex == level) return c;
        return nullptr;
    }
    void Picture(const std::string& name) {
        engine::Canvas::UpdateAllLayouts(e);
        EXPECT_TRUE(engine::Graphics::Of(e).CaptureFrame(fs::current_path() / name).ok()) << name;
    }
    board::PuzzleManager& Board() { return *board::PuzzleManager::Instance(); }
    bool InputOpen() { return drive::InputOpen(); }
    bool TapAMove() { return drive::TapAMove(e); }

    fs::path dir;
    engine::Engine e;
};

TEST_F(PlayLoop, TitleMapLevelOneWinAndBackToTheMap) {
    ASSERT_TRUE(e.LoadScene(core::kSceneStart));
    ASSERT_TRUE(WaitFor([] { return ui::PopupController::Instance() && ui::PopupController::Instance()->m_popupMainImage &&
                                    ui::PopupController::Instance()->m_popupMainImage->activeSelf(); },
                        30));
    const double titleShown = e.time().unscaledTime;
    ui::PopupController& popups = *ui::PopupController::Instance();
    core::Static& st = *core::Static::Instance();
    EXPECT_EQ(st.s_bestLevel, 1);
    const int coinsAtStart = st.s_coinCount;

    e.RunSeconds(0.5f);
    ASSERT_TRUE(TapOn(Find(PopupOf(popups.m_popupMainImage), "ButtonPlay")));
    ASSERT_TRUE(WaitFor([&] { return !popups.m_popupMainImage->activeSelf(); }, 5));
    // A new player's first day: the check-in comes after Play; taken, then closed.
    ASSERT_TRUE(WaitFor([&] { return popups.m_popupCheckInBonus->activeSelf(); }, 3));
    ASSERT_TRUE(TapOn(Find(PopupOf(popups.m_popupCheckInBonus), "ButtonGet")));
    e.RunSeconds(1.6f);
    ASSERT_TRUE(TapOn(Find(PopupOf(popups.m_popupCheckInBonus), "ButtonClose")));
    ASSERT_TRUE(WaitFor([&] { return !popups.m_popupCheckInBonus->activeSelf(); }, 2));
    EXPECT_EQ(st.s_coinCount, coinsAtStart + 100) << "day 1 paid";
    ASSERT_TRUE(WaitFor([&] { return Cell(1) != nullptr; }, 2)) << "the current group opens by itself";
    e.RunSeconds(0.5f);
    Picture("map_before.png");
    ui::LevelCell* one = Cell(1);
    EXPECT_EQ(one->m_btnLevel->GetComponent<engine::Image>()->sprite, core::ObjectManager::Instance()->m_levelNormal);
    EXPECT_FALSE(Cell(2)->m_btnLevel->enabled());

    ASSERT_TRUE(TapOn(one->m_btnLevel->gameObject()));
    ASSERT_TRUE(WaitFor([&] { return PopupOf(popups.m_popupMissionGoal) != nullptr; }, 10));
    const double levelReached = e.time().unscaledTime;
    std::printf("from the title to level 1's goal banner: %.1f s of play time\n", levelReached - titleShown);
    e.RunSeconds(1.0f);
    Tap({360, 590});  // the goal banner
    ASSERT_TRUE(WaitFor([&] { return PopupOf(popups.m_popupTutorial) != nullptr; }, 5));
    e.RunSeconds(0.5f);
    ASSERT_TRUE(TapOn(Find(PopupOf(popups.m_popupTutorial), "ButtonOk")));

    // Level 1's limit is tuned for a careful player; this loop taps the first listed
    // move, so it gets the moves the level had before its tuning.
    board::PuzzleManager::MissionRules().m_limitMoveCount = 20;
    for (int i = 0; i < 200 && !Board().m_isLevelWon && Board().m_failedShownCount == 0; ++i) {
        ASSERT_TRUE(WaitFor([&] { return InputOpen() || Board().m_isLevelWon || Board().m_failedShownCount > 0; }));
        if (Board().m_isLevelWon || Board().m_failedShownCount > 0) break;
        ASSERT_TRUE(TapAMove());
    }
    ASSERT_TRUE(Board().m_isLevelWon);
    ui::CanvasGame& display = *ui::CanvasGame::Find();
    ASSERT_TRUE(WaitFor([&] { return PopupOf(display.m_popupComplete) != nullptr; }, 60));
    e.RunSeconds(2.0f);
    const int stars = display.GetStarCount();
    EXPECT_GE(stars, 1);
    EXPECT_EQ(core::GameData::Instance()->GetDailyMission(0), 1) << "a new level won counts";
    EXPECT_EQ(core::GameData::Instance()->GetDailyMission(1), stars) << "and so do its new stars";
    GameObject* complete = PopupOf(display.m_popupComplete);
    GameObject* home = Find(complete, "ButtonMap");
    ASSERT_NE(home, nullptr) << "the complete popup has a way back to the map";
    ASSERT_TRUE(TapOn(home));
    ASSERT_TRUE(WaitFor([&] { return core::ObjectManager::Instance()->m_canvasMap->activeSelf(); }, 5));
    ASSERT_TRUE(WaitFor([&] { return Cell(2) != nullptr; }, 3));
    e.RunSeconds(1.5f);
    Picture("map_after.png");

    // On screen: level 1 completed with its stars, level 2 the open, current level.
    ui::LevelCell* first = Cell(1);
    ui::LevelCell* second = Cell(2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    core::ObjectManager& root = *core::ObjectManager::Instance();
    EXPECT_EQ(first->m_btnLevel->GetComponent<engine::Image>()->sprite, root.m_levelComplete);
    EXPECT_TRUE(first->m_imageStars->gameObject()->activeSelf());
    EXPECT_EQ(first->m_imageStars->sprite, root.m_spriteStars[static_cast<std::size_t>(std::min(stars, 3))]);
    EXPECT_TRUE(second->m_btnLevel->enabled());
    EXPECT_EQ(second->m_btnLevel->GetComponent<engine::Image>()->sprite, root.m_levelNormal);
    EXPECT_EQ(root.m_textCoin->text(), std::to_string(st.s_coinCount));

    // In the store, read back as the next launch would.
    auto reopened = engine::KeyValueStore::Open(engine::StoreFilePath(dir));
    ASSERT_TRUE(reopened.ok());
    engine::KeyValueStore& saved = *reopened.value();
    EXPECT_EQ(saved.GetInt(core::Static::StarsKey(1), 0), stars);
    EXPECT_EQ(core::HVCipher::DecryptXOR(saved.GetString(core::Static::kBestLevel)).value(), "2");
}

}  // namespace
