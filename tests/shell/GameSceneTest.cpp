// The game scene's root: what it loads when made, the back key's rules and the screen
// moves behind the cover, on the scene as the program builds it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "board/PuzzleManager.h"
#include "core/BackManager.h"
#include "core/Define.h"
#include "core/HVCipher.h"
#include "core/Game.h"
#include "core/GameData.h"
#include "core/GameScene.h"
#include "core/ObjectManager.h"
#include "core/Static.h"
#include "engine/AppState.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/GameUi.h"

#include <cmath>

namespace core {
namespace {

using engine::GameObject;

// Runs the game's registered scenes in a fresh engine for each test and judges the scene root by
// what it changes: active flags, stored values, callbacks and button press counts. SetUp registers
// the game, Load brings a scene in, and the test then drives Root(), the back key or the clock.
// Back-key targets join BackManager's static list, which outlives a single test and so is emptied
// before each one. The root exists only while its scene is loaded, so Load has to come before
// Root().
class GameSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        BackManager::m_activeList.clear();
        core::RegisterGame(e);
    }
    // Two frames pass before the caller goes on. ASSERT_TRUE returns from this helper alone, so
    // after a failed load the test is marked failed but its body still runs.
    void Load(const std::string& scene = kSceneGame) {
        ASSERT_TRUE(e.LoadScene(scene));
        e.Step();
        e.Step();
    }
    // The frame after the key press lets the scene act on it, so a test can check the result
    // directly after the call.
    void Back() {
        engine::InputSystem::Of(e).PressKey(engine::Key::Escape);
        e.Step();
    }
    // Dereferences the instance without a check: use it only with the game scene loaded, since
    // Instance() is null in a scene without the root.
    ObjectManager& Root() { return *ObjectManager::Instance(); }

    // A back-key target under the popup canvas, with a button that counts presses.
    struct Target {
        GameObject* object = nullptr;
        engine::Button* button = nullptr;
        int pressed = 0;
    };
    // The button sits on a child object, so a test can disable the button, hide its object or hide
    // the whole target, each on its own. True makes a screen and false a popup, which the back key
    // treats differently.
    Target& AddTarget(bool isCanvas) {
        // Each target is held by pointer so that its address stays the same when the vector grows:
        // the click listener and the references returned to the tests both depend on it.
        auto& t = targets.emplace_back(std::make_unique<Target>());
        t->object = e.CreateObject(isCanvas ? "Screen" : "Popup");
        GameObject* buttonObject = e.CreateObject("Close", t->object);
        t->button = buttonObject->AddComponent<engine::Button>();
        Target* raw = t.get();
        t->button->onClick.AddListener([raw] { ++raw->pressed; });
        auto* back = t->object->AddComponent<BackManager>();
        // Both fields are set before the frame in which the component joins the list.
        back->m_isCanvas = isCanvas;
        back->m_button = t->button;
        e.Step();  // joins the list in its first active frame
        return *t;
    }

    engine::Engine e;
    std::vector<std::unique_ptr<Target>> targets;
};

TEST_F(GameSceneTest, CreationLoadsProgressAndSetsTheFirstStartOnce) {
    // The best level is stored encrypted, and it has to be there before Load because the progress
    // is read while the scene is made.
    e.store().SetString(Static::kBestLevel, HVCipher::EncryptXOR("1").value());
    Load();
    Static& st = *Static::Instance();
    EXPECT_EQ(st.s_currentLevel, st.s_bestLevel);
    EXPECT_EQ(st.s_mapDatas.size(), static_cast<std::size_t>(Define::ReleaseMapCount));
    EXPECT_FALSE(Root().m_moveModifiedList.empty());
    // The board's level links must carry a list equal to the root's, which shows that the two were
    // joined during the load.
    EXPECT_EQ(board::PuzzleManager::Instance()->m_levelLinks.m_moveModifiedList, Root().m_moveModifiedList);
    EXPECT_TRUE(board::PuzzleManager::Instance()->m_flow.root.life.Alive()) << "the level flow reaches the root";
    EXPECT_TRUE(static_cast<bool>(board::PuzzleManager::Instance()->m_flow.root.sendResult));
    EXPECT_FALSE(Root().m_dictSprites.empty());
    const std::string first = GameData::Instance()->FirstStartTime();
    // Any text but "0" shows that a start time was written by the first load; it is kept to
    // compare with the value after the second.
    EXPECT_NE(first, "0");
    // A second load of the scene keeps the recorded time.
    ASSERT_TRUE(e.LoadScene(kSceneGame));
    e.Step();
    EXPECT_EQ(GameData::Instance()->FirstStartTime(), first);
    EXPECT_TRUE(Static::Instance()->SceneRoot().Present());
}

TEST_F(GameSceneTest, RootIsAbsentInOtherScenes) {
    Load();
    EXPECT_NE(ObjectManager::Instance(), nullptr);
    Load("SceneStart");
    // Leaving the game scene must clear the instance as well as the root that Static reports, in
    // the same engine that held them a moment ago.
    EXPECT_EQ(ObjectManager::Instance(), nullptr);
    EXPECT_FALSE(Static::Instance()->SceneRoot().Present());
}

TEST_F(GameSceneTest, ScreenSwitchRunsItsCoverTimings) {
    Load();
    ObjectManager& root = Root();
    // Both times start at -1, which no elapsed time can be, so a callback that never ran fails its
    // range check.
    float done1At = -1, done2At = -1;
    const float start = e.time().time;
    root.Switch([&] { done1At = e.time().time - start; }, [&] { done2At = e.time().time - start; });
    EXPECT_TRUE(root.m_canvaSwitch->activeSelf()) << "the cover is on at 0";
    EXPECT_TRUE(root.IsSwitching());
    // The run ends just after the one-second cover. The callbacks fall on frames and not on exact
    // instants, hence the 0.02 s allowed around 0.5 s and 1.0 s.
    e.RunSeconds(1.1f);
    EXPECT_NEAR(done1At, 0.5f, 0.02f);
    EXPECT_NEAR(done2At, 1.0f, 0.02f);
    EXPECT_FALSE(root.m_canvaSwitch->activeSelf());
}

TEST_F(GameSceneTest, ForwardAndBackSwapTheScreensAtTheMidpoint) {
    Load();
    ObjectManager& root = Root();
    ASSERT_TRUE(PlayCurrentLevel(root));
    // 0.45 s stops just short of the midpoint at 0.5 s, and the next 0.1 s brings the total to
    // 0.55 s, so the swap must happen between the two checks.
    e.RunSeconds(0.45f);
    EXPECT_TRUE(root.m_canvasMap->activeSelf()) << "not swapped before the midpoint";
    e.RunSeconds(0.1f);
    EXPECT_FALSE(root.m_canvasMap->activeSelf());
    EXPECT_TRUE(root.m_canvasGame->activeSelf());
    EXPECT_TRUE(root.m_backgroundGame->activeSelf());
    EXPECT_FALSE(root.m_backgroundMap->activeSelf());
    // The total is now 1.15 s, past the cover's end at 1.0 s, so the way back starts with no
    // switch running.
    e.RunSeconds(0.6f);
    EXPECT_FALSE(root.IsSwitching());

    // The count is checked with no frame run after BackToLevel, so the reset has to happen inside
    // the call and cannot wait for the midpoint.
    GameData::Instance()->adPlayCount = 3;
    root.BackToLevel();
    EXPECT_EQ(GameData::Instance()->adPlayCount, 0) << "set at the start of the move";
    e.RunSeconds(1.1f);
    EXPECT_TRUE(root.m_canvasMap->activeSelf());
    EXPECT_FALSE(root.m_canvasGame->activeSelf());
}

TEST_F(GameSceneTest, WithoutTheCoverNoMoveHappens) {
    Load();
    ObjectManager& root = Root();
    e.Destroy(root.m_canvaSwitch.Get());
    // A frame passes after Destroy so that the root is used only once the cover is gone.
    e.Step();
    bool ran = false;
    // One flag serves both callbacks because neither may run: without a cover they are dropped,
    // not called at once. The 1.5 s run is longer than a whole cover, so a late call would show as
    // well.
    root.Switch([&] { ran = true; }, [&] { ran = true; });
    root.ForwardToGame(false);
    e.RunSeconds(1.5f);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(root.m_canvasMap->activeSelf()) << "the map screen stays";
}

TEST_F(GameSceneTest, BackKeyPressesTheLastPopupOnlyAndOnlyWhenItCounts) {
    Load();
    // The order of joining decides which target is last, so the screen goes in first and the two
    // popups after it.
    Target& screen = AddTarget(true);
    Target& first = AddTarget(false);
    Target& last = AddTarget(false);
    Back();
    EXPECT_EQ(last.pressed, 1);
    EXPECT_EQ(first.pressed, 0);
    EXPECT_EQ(screen.pressed, 0);

    // Three presses follow, each with the last popup unable to react in another way: its button
    // disabled, the button's object inactive, the popup itself hidden. The key is used up each
    // time, so the counts stay at 1, 0 and 0 and neither the first popup nor the screen gets the
    // press.
    last.button->SetEnabled(false);
    Back();
    last.button->SetEnabled(true);
    last.button->gameObject()->SetActive(false);
    Back();
    last.button->gameObject()->SetActive(true);
    last.object->SetActive(false);  // a hidden popup takes the key and does nothing
    Back();
    EXPECT_EQ(last.pressed, 1);
    EXPECT_EQ(first.pressed, 0);
    EXPECT_EQ(screen.pressed, 0);

    last.object->SetActive(true);
    last.button->interactable = false;  // pressing ignores interactability
    Back();
    EXPECT_EQ(last.pressed, 2);
}

TEST_F(GameSceneTest, BackKeyFallsToTheLastActiveScreenThenTheExitPopup) {
    Load();
    ObjectManager& root = Root();
    int exitOpened = 0;
    GameObject* popups = e.CreateObject("PopupController");
    // The root holds a life handle of the registry object beside the callback. When the object is
    // destroyed further down, the callback is still set but no longer runs.
    root.m_links.popups = popups->Life();
    root.m_links.openExitPopup = [&] { ++exitOpened; };

    Back();
    EXPECT_EQ(exitOpened, 1) << "no popup, no active screen";

    Target& older = AddTarget(true);
    Target& newer = AddTarget(true);
    Back();
    EXPECT_EQ(newer.pressed, 1);
    EXPECT_EQ(older.pressed, 0);
    // A hidden screen is passed over, unlike a hidden popup: the key moves on to the older screen,
    // which is still active, and the exit count stays at 1.
    newer.object->SetActive(false);
    Back();
    EXPECT_EQ(older.pressed, 1);
    EXPECT_EQ(exitOpened, 1);

    e.Destroy(popups);
    // The newer screen was hidden above, so with this one hidden too the exit popup is the only
    // way left for the key.
    older.object->SetActive(false);
    e.Step();
    Back();
    EXPECT_EQ(exitOpened, 1) << "without the popup registry nothing happens";
}

TEST_F(GameSceneTest, BackKeyWaitsDuringTheCoverAndTheEndBonus) {
    Load();
    Target& popup = AddTarget(false);
    // Empty callbacks are allowed; only the time under the cover matters here.
    Root().Switch({}, {});
    Back();
    EXPECT_EQ(popup.pressed, 0);
    e.RunSeconds(1.1f);
    board::PuzzleManager::Instance()->m_isLastPang = true;
    Back();
    EXPECT_EQ(popup.pressed, 0);
    board::PuzzleManager::Instance()->m_isLastPang = false;
    // Three presses give a count of one: those made under the cover or while m_isLastPang is set
    // are dropped, not kept for later.
    Back();
    EXPECT_EQ(popup.pressed, 1);
}

TEST_F(GameSceneTest, TheGameScreensBackButtonGoesToTheMap) {
    Load();
    ASSERT_TRUE(PlayCurrentLevel(Root()));
    e.RunSeconds(1.2f);
    ASSERT_TRUE(Root().m_canvasGame->activeSelf());
    // The level opens with its goal banner and, on a tutorial level, the tutorial: the
    // key presses their buttons first, and the screen's own only once they are gone.
    const auto anyPopup = [] {
        // An entry can be empty, so it is tested before use. Hidden popups count as well, since
        // they would also take the key.
        for (const auto& entry : BackManager::m_activeList)
            if (entry && !entry->m_isCanvas) return true;
        return false;
    };
    // Closing one popup may let another appear, so they are pressed away one at a time with a
    // second's run after each. The limit of 12 keeps a popup that never closes from looping
    // forever, and the assertion after the loop reports it.
    for (int i = 0; i < 12 && anyPopup(); ++i) {
        Back();
        e.RunSeconds(1.0f);
    }
    ASSERT_FALSE(anyPopup());
    // The screen's own button starts a covered move, so 1.2 s are run to get beyond both the swap
    // and the cover's end.
    Back();
    e.RunSeconds(1.2f);
    EXPECT_TRUE(Root().m_canvasMap->activeSelf());
}

TEST_F(GameSceneTest, BackKeyAfterALevelReachesTheExitPopupNotTheHiddenBoardScreen) {
    Load();
    int exitOpened = 0;
    // Only the callback is replaced. The popup registry stays as the scene set it, and the press
    // reaches the callback only while that registry lives.
    Root().m_links.openExitPopup = [&] { ++exitOpened; };
    ASSERT_TRUE(PlayCurrentLevel(Root()));
    e.RunSeconds(1.2f);
    Root().BackToLevel();
    e.RunSeconds(1.2f);
    ASSERT_TRUE(Root().m_canvasMap->activeSelf());
    for (const auto& entry : BackManager::m_activeList)
        if (entry && !entry->m_isCanvas) e.Destroy(entry->gameObject());  // what the level left open
    e.Step();
    Back();
    // Without this run the map check could pass too early: a wrongly pressed board screen would
    // swap the screens only at the cover's midpoint.
    e.RunSeconds(1.2f);
    EXPECT_TRUE(Root().m_canvasMap->activeSelf()) << "the board screen's way back is not pressed again";
    EXPECT_EQ(exitOpened, 1);
}

TEST_F(GameSceneTest, AManyMapLevelShowsItsMapsOneAfterAnotherUnderItsCaption) {
    // The stored best level becomes the current one on load, which is how PlayCurrentLevel comes
    // to start level 38.
    e.store().SetString(Static::kBestLevel, HVCipher::EncryptXOR("38").value());
    Load();
    ASSERT_TRUE(PlayCurrentLevel(Root()));
    e.RunSeconds(0.6f);  // the cover's midpoint starts the level
    board::PuzzleManager& board = *board::PuzzleManager::Instance();
    // The ids are copied, so the visits are compared with the set the level began with. The test
    // depends on this level having four maps.
    const std::vector<int> ids = Static::Instance()->s_selectedMapIds;
    ASSERT_EQ(ids.size(), 4u);
    engine::GameObject* camera = e.FindWithTag("MainCamera");
    ASSERT_NE(camera, nullptr);
    // Being at a map means matching its place in x and y within 0.01; z plays no part.
    const auto cameraAt = [&](int map) {
        const engine::Vec3 want = board.m_mapPos[static_cast<std::size_t>(map)];
        const engine::Vec3 got = camera->transform().position();
        return std::abs(got.x - want.x) < 0.01f && std::abs(got.y - want.y) < 0.01f;
    };
    EXPECT_TRUE(cameraAt(ids.back())) << "the camera starts on the last map";
    auto* caption = e.FindObjectOfType<ui::CanvasGame>()->m_textLevel.Get();
    ASSERT_NE(caption, nullptr);
    EXPECT_NE(caption->text().find("38"), std::string::npos) << "the caption shows from the start";
    // The camera visits the maps from the last back to the first, then stays.
    std::vector<int> visited;
    // The camera is sampled on each of 480 frames, and a map is noted only when it differs from
    // the last one noted. Resting on a map therefore adds one entry, while going back to an
    // earlier map would add another and fail the comparison.
    for (int frame = 0; frame < 8 * 60; ++frame) {
        for (int map : ids)
            if (cameraAt(map) && (visited.empty() || visited.back() != map)) visited.push_back(map);
        e.Step();
    }
    EXPECT_EQ(visited, (std::vector<int>{ids[3], ids[2], ids[1], ids[0]}));
    EXPECT_TRUE(cameraAt(ids[0]));
}

}  // namespace
}  // namespace core

namespace core {
namespace {

TEST_F(GameSceneTest, PausingHandsTheRemindersOverAndResumingDoesNothing) {
    Load();
    int handed = 0;
    GameObject* notifications = e.CreateObject("NotificationManager");
    Root().m_links.notifications = notifications->Life();
    Root().m_links.setNotifications = [&] { ++handed; };
    // No frame runs between these calls and the check, so the hand-over must happen inside
    // SetPaused. The count is read after both calls: the pause gives 1 and the resume must leave
    // it there.
    engine::AppState::Of(e).SetPaused(true);
    engine::AppState::Of(e).SetPaused(false);
    EXPECT_EQ(handed, 1);
}

}  // namespace
}  // namespace core

namespace core {
namespace {

TEST_F(GameSceneTest, RewardAndNoAdsButtonsFollowTheStoredMarks) {
    struct Case {
        const char* what;
        // No value leaves the key unset, which is a different case from a stored text that cannot
        // be read.
        std::optional<std::string> facebookMark;  // stored text of "IsGetFacebookCoin"
        // A due time at or before now shows the button (0 and -5), and a later one hides it (100).
        std::int64_t tolvaneDue;                  // "TolvaneRewardTime" minus now
        bool adsFree;
        bool facebookShown, tolvaneShown, noAdsShown;
    };
    // The social button stays when there is no mark or when the mark decrypts to some other text.
    // It goes for the taken mark and for text that does not decrypt. The no-ads button is the
    // plain opposite of adsFree in each row.
    const std::vector<Case> cases = {
        {"nothing stored", std::nullopt, 0, false, true, true, true},
        {"social reward taken", HVCipher::EncryptXOR(ObjectManager::kFacebookCoinTaken).value(), 100, false, false,
         false, true},
        {"unreadable mark counts as taken", std::string("garbled"), -5, false, false, true, true},
        {"another mark leaves the button", HVCipher::EncryptXOR("Other").value(), 0, true, true, true, false},
    };
    for (const Case& c : cases) {
        // Emptying the store keeps one row's marks from reaching the next; the scene is then
        // loaded anew for each row.
        e.store().DeleteAll();
        if (c.facebookMark) e.store().SetString(ObjectManager::kFacebookCoinKey, *c.facebookMark);
        e.store().SetString(ObjectManager::kTolvaneRewardTimeKey, std::to_string(Static::NowTime() + c.tolvaneDue));
        ASSERT_TRUE(e.LoadScene(kSceneGame));
        e.Step();
        GameData::Instance()->SetIsAdsFree(c.adsFree);
        ObjectManager& root = Root();
        GameObject* facebook = e.CreateObject("FacebookCoin");
        GameObject* tolvane = e.CreateObject("TolvaneCoin");
        GameObject* noAds = e.CreateObject("NoAds");
        // The root is pointed at objects made for this row, so the flags read below come from
        // SetUpRewardButtons working on known objects.
        root.m_facebookCoin = facebook;
        root.m_tolvaneCoin = tolvane;
        root.m_buttonNoAds = noAds;
        root.SetUpRewardButtons();
        EXPECT_EQ(facebook->activeSelf(), c.facebookShown) << c.what;
        EXPECT_EQ(tolvane->activeSelf(), c.tolvaneShown) << c.what;
        EXPECT_EQ(noAds->activeSelf(), c.noAdsShown) << c.what;
    }
}

}  // namespace
}  // namespace core

namespace core {
namespace {

TEST_F(GameSceneTest, TheCoverEndsUnderAStoppedGameClock) {
    Load();
    e.SetTimeScale(0);
    bool done = false;
    Root().Switch({}, [&] { done = true; });
    // Game time stands still at scale 0, so the run is counted in frames. The cover can end only
    // if it measures time that the scale does not touch.
    e.RunFrames(70);
    EXPECT_TRUE(done);
    EXPECT_FALSE(Root().IsSwitching());
}

}  // namespace
}  // namespace core

namespace core {
namespace {

TEST_F(GameSceneTest, KillingEveryTweenMidwayStillEndsTheCover) {
    Load();
    bool first = false, second = false;
    Root().Switch([&] { first = true; }, [&] { second = true; });
    e.RunSeconds(0.3f);
    // The tweens are killed once in each half: at 0.3 s, before the midpoint at 0.5 s, and at 0.6
    // s, before the end at 1.0 s. Both callbacks must still come, so the cover's timing cannot
    // rest on a tween that KillAll reaches.
    e.tweens().KillAll(false);
    e.RunSeconds(0.3f);
    EXPECT_TRUE(first);
    e.tweens().KillAll(false);
    e.RunSeconds(0.5f);
    EXPECT_TRUE(second);
    EXPECT_FALSE(Root().IsSwitching());
}

}  // namespace
}  // namespace core
