// A level walked through the game scene as a player does, by taps on the screen: the
// goal banner, the tutorial, play to a win, the complete popup with its stars and
// coins, the next level; then a loss: the continue offer bought with coins (taken
// once, five moves added), declined on the next loss, the failure view with the goals
// left, and a replay. Each popup is captured (walk_*.png in the working folder) and
// checked for its key text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "board/Block.h"
#include "board/PuzzleManager.h"
#include "core/BackManager.h"
#include "core/Game.h"
#include "core/ObjectManager.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/Drive.h"
#include "ui/GameUi.h"
#include "ui/PopupCheckInBonus.h"
#include "ui/PopupController.h"
#include "ui/WorldMap.h"

namespace {

using engine::GameObject;

class LevelWalk : public ::testing::Test {
protected:
    void SetUp() override {
        core::BackManager::m_activeList.clear();
        core::RegisterGame(e);
        ASSERT_TRUE(e.LoadScene(core::kSceneGame));
        e.Step();
        e.Step();
    }
    void TearDown() override { core::BackManager::m_activeList.clear(); }

    board::PuzzleManager& Board() { return *board::PuzzleManager::Instance(); }
    ui::PopupController& Popups() { return *ui::PopupController::Instance(); }
    ui::CanvasGame& Display() { return *ui::CanvasGame::Find(); }
    core::Static& S() { return *core::Static::Instance(); }

    void Seconds(float s) { e.RunSeconds(s); }
    bool WaitFor(const std::function<bool()>& done, float limit = 60) { return drive::WaitFor(e, done, limit); }
    void TapScreen(engine::Vec2 p) { drive::Tap(e, p); }
    // Taps the middle of the active widget named `name` under `root`.
    bool TapButton(GameObject* root, const std::string& name) { return drive::TapOn(e, Find(root, name)); }
    static GameObject* Find(GameObject* root, const std::string& name) { return drive::Find(root, name); }
    static std::string Texts(GameObject* go) {
        std::string out;
        if (!go || !go->activeInHierarchy()) return out;
        if (auto* t = go->GetComponent<engine::Text>()) out += t->text() + "|";
        for (int i = 0; i < go->transform().childCount(); ++i) out += Texts(&go->transform().GetChild(i)->gameObject());
        return out;
    }
    void Capture(const std::string& name, GameObject* popup, const std::vector<std::string>& keys) {
        engine::Canvas::UpdateAllLayouts(e);
        const std::string texts = Texts(popup);
        for (const std::string& k : keys) EXPECT_NE(texts.find(k), std::string::npos) << name << ": no \"" << k << "\" in " << texts;
        EXPECT_TRUE(engine::Graphics::Of(e).CaptureFrame(std::filesystem::current_path() / ("walk_" + name + ".png")).ok());
    }
    static GameObject* PopupOf(const ui::Holder& h) { return drive::PopupOf(h); }
    bool InputOpen() { return drive::InputOpen(); }
    // One move of the board's list, tapped on its piece; false when none could be made.
    bool TapAMove() { return drive::TapAMove(e); }
    bool Ended() { return drive::LevelEnded(); }
    // Plays moves until the level ends.
    bool PlayOut(int maxMoves = 200) {
        for (int i = 0; i < maxMoves && !Ended(); ++i) {
            if (!WaitFor([this] { return InputOpen() || Ended(); })) {
                ADD_FAILURE() << "input never opened: draging " << Board().m_isDraging << " item "
                              << Board().m_isUsingItem << " resting " << Board().IsResting();
                return false;
            }
            if (Ended()) break;
            if (!TapAMove()) {
                ADD_FAILURE() << "no move to tap: " << Board().m_matchedBlocks.size();
                return false;
            }
        }
        return Ended();
    }
    // The title's Play, then the current level's button on the world map.
    void StartLevelFromMap() {
        if (GameObject* title = PopupOf(Popups().m_popupMainImage)) {
            ASSERT_TRUE(TapButton(title, "ButtonPlay"));
            Seconds(1.6f);
        }
        // A new player's day opens the check-in: taken and closed as a player would.
        if (auto* checkIn = ui::PopupController::Shown<ui::PopupCheckInBonus>(Popups().m_popupCheckInBonus)) {
            ASSERT_TRUE(TapButton(checkIn->gameObject(), "ButtonGet"));
            Seconds(1.6f);
            ASSERT_TRUE(TapButton(checkIn->gameObject(), "ButtonClose"));
            Seconds(0.5f);
        }
        ui::ScrollViewAdapterLevelTop* map = ui::ScrollViewAdapterLevelTop::Instance();
        ASSERT_NE(map, nullptr);
        map->UpdateItems();
        Seconds(0.8f);  // the current level's group opens
        ui::LevelCell* cell = nullptr;
        for (ui::LevelCell* c : e.FindObjectsOfType<ui::LevelCell>())
            if (c->m_btnIndex == S().s_currentLevel) cell = c;
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(TapButton(cell->gameObject(), "ButtonLevel"));
        ASSERT_TRUE(WaitFor([this] { return PopupOf(Popups().m_popupMissionGoal) != nullptr; }, 10));
    }

    engine::Engine e;
};

TEST_F(LevelWalk, WinThenLoseThroughTheScreens) {
    S().s_currentLevel = 1;
    StartLevelFromMap();
    Seconds(1.0f);  // the banner settles
    Capture("goal", PopupOf(Popups().m_popupMissionGoal), {"Level goals", "Level 1", "12"});
    TapScreen({360, 590});  // the banner itself
    ASSERT_TRUE(WaitFor([this] { return PopupOf(Popups().m_popupTutorial) != nullptr; }, 5));
    Seconds(0.5f);
    Capture("tutorial", PopupOf(Popups().m_popupTutorial), {"How to play", "Tap two or more"});
    ASSERT_TRUE(TapButton(PopupOf(Popups().m_popupTutorial), "ButtonOk"));
    EXPECT_EQ(PopupOf(Popups().m_popupTutorial), nullptr);

    const int coinsBefore = S().s_coinCount;
    // Level 1's limit is tuned for a careful player; the walk taps the first listed
    // move, so it gets the moves the level had before its tuning.
    ASSERT_TRUE(WaitFor([this] { return InputOpen(); }, 20));
    S().s_missionSetting.m_limitMoveCount = 20;
    ASSERT_TRUE(PlayOut());
    ASSERT_TRUE(Board().m_isLevelWon) << "level 1 is won by tapping its moves";
    ASSERT_TRUE(WaitFor([this] { return PopupOf(Display().m_popupComplete) != nullptr; }, 60));
    Seconds(2.0f);
    GameObject* complete = PopupOf(Display().m_popupComplete);
    const int stars = Display().GetStarCount();
    const int coins = (stars >= 1 ? 2 : 0) + (stars >= 2 ? 3 : 0) + (stars >= 3 ? 5 : 0);
    Capture("complete", complete, {"Level clear!", "Level 1", "+" + std::to_string(coins)});
    EXPECT_GE(stars, 1);
    EXPECT_EQ(S().s_coinCount, coinsBefore + coins);
    if (!S().s_levelStars.empty()) {
        EXPECT_EQ(S().s_levelStars[0], stars);
    }
    ASSERT_TRUE(TapButton(complete, "ButtonNext"));
    EXPECT_EQ(S().s_currentLevel, 2);
    ASSERT_TRUE(WaitFor([this] { return PopupOf(Popups().m_popupMissionGoal) != nullptr; }, 10));
    EXPECT_NE(Texts(PopupOf(Popups().m_popupMissionGoal)).find("Level 2"), std::string::npos);

    // The loss: level 2 with a single move left.
    ASSERT_TRUE(WaitFor([this] { return PopupOf(Popups().m_popupMissionGoal) == nullptr; }, 10)) << "it leaves by itself";
    ASSERT_TRUE(WaitFor([this] { return PopupOf(Popups().m_popupTutorial) != nullptr; }, 5)) << "level 2 teaches lines";
    Seconds(0.5f);
    ASSERT_TRUE(TapButton(PopupOf(Popups().m_popupTutorial), "ButtonOk"));
    ASSERT_TRUE(WaitFor([this] { return InputOpen(); }, 20));
    board::MissionSetting& rules = S().s_missionSetting;
    rules.m_limitMoveCount = rules.m_moveCount + 1;
    ASSERT_TRUE(PlayOut());
    ASSERT_FALSE(Board().m_isLevelWon);
    ASSERT_TRUE(WaitFor([this] { return PopupOf(Popups().m_popupContinue) != nullptr; }, 20));
    Seconds(1.0f);
    GameObject* offer = PopupOf(Popups().m_popupContinue);
    Capture("continue", offer, {"Out of moves!", "+5 moves", "200"});
    const int coins2 = S().s_coinCount;
    const int limit = rules.m_limitMoveCount;
    const engine::Weak<engine::Button> buy(Find(offer, "ButtonContinue")->GetComponent<engine::Button>());
    ASSERT_TRUE(TapButton(offer, "ButtonContinue"));
    if (buy) buy->Click();  // a second press, if the button is still there, buys nothing
    EXPECT_EQ(S().s_coinCount, coins2 - 200) << "coins taken once";
    EXPECT_EQ(rules.m_limitMoveCount, limit + 5);
    EXPECT_EQ(PopupOf(Popups().m_popupContinue), nullptr);
    const int failedBefore = Board().m_failedShownCount;
    // Only one of the five is played, so the goals stay unfinished whatever the draws.
    rules.m_limitMoveCount = rules.m_moveCount + 1;

    // Out of moves again: this time the offer is declined.
    ASSERT_TRUE(WaitFor([this, failedBefore] { return InputOpen() || Board().m_failedShownCount > failedBefore; }, 20));
    for (int i = 0; i < 10 && Board().m_failedShownCount == failedBefore && !Board().m_isLevelWon; ++i) {
        ASSERT_TRUE(WaitFor([this, failedBefore] {
            return InputOpen() || Board().m_failedShownCount > failedBefore || Board().m_isLevelWon;
        }));
        if (Board().m_failedShownCount > failedBefore || Board().m_isLevelWon) break;
        ASSERT_TRUE(TapAMove());
    }
    ASSERT_FALSE(Board().m_isLevelWon) << "one move does not finish level 2's goals";
    ASSERT_TRUE(WaitFor([this] { return PopupOf(Popups().m_popupContinue) != nullptr; }, 20));
    Seconds(1.0f);
    offer = PopupOf(Popups().m_popupContinue);
    ASSERT_TRUE(TapButton(Find(offer, "Continue"), "ButtonClose"));
    Seconds(1.0f);
    Capture("failed", offer, {"Level failed", "Goals left", "Replay"});
    EXPECT_EQ(S().s_coinCount, coins2 - 200) << "declining takes nothing";
    ASSERT_TRUE(TapButton(Find(offer, "Failed"), "ButtonReplay"));
    EXPECT_EQ(PopupOf(Popups().m_popupContinue), nullptr);
    ASSERT_TRUE(WaitFor([this] { return PopupOf(Popups().m_popupMissionGoal) != nullptr; }, 10)) << "the level starts again";
    EXPECT_EQ(S().s_currentLevel, 2);
}

}  // namespace
