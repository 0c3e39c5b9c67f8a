// Every player action that stores more than one value, killed at each of its commits:
// the game runs on a store file that stops writing after the N-th commit of the action
// (as a process killed there would), and a fresh read of the file must find the state
// from before the action or from after it, nothing in between. Each action is also one
// transaction, so none got slower than a single save.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "board/PuzzleManager.h"
#include "core/BackManager.h"
#include "core/Game.h"
#include "core/GameData.h"
#include "core/ObjectManager.h"
#include "core/Static.h"
#include "engine/Animator.h"
#include "engine/Clock.h"
#include "engine/DataDir.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/StoreStandIn.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "services/StoreManager.h"
#include "ui/PopupCheckInBonus.h"
#include "ui/PopupContinue.h"
#include "ui/DailyMissions.h"
#include "ui/PopupController.h"
#include "ui/PopupDailyMission.h"
#include "ui/PopupLuckyWheel.h"
#include "ui/PopupStarGiftBox.h"
#include "ui/ShopPopups.h"
#include "ui/WorldMap.h"

namespace {

namespace fs = std::filesystem;
using Entries = std::map<std::string, engine::KeyValueStore::Value, std::less<>>;
using ui::PopupController;

// The game scene on a store file, on a fixed UTC day and seed, past the title.
class World {
public:
    // The clock, the store and the game's own registration go in one after the other, so the game
    // is registered on an engine that already has its fixed day and its store file.
    explicit World(const fs::path& dir) : e(Options(dir)) {
        // The list is static and outlives a World, and one test builds many Worlds in the same
        // process. It is emptied at both ends, so entries for the objects of an earlier World
        // cannot reach the next one.
        core::BackManager::m_activeList.clear();
        auto owned = std::make_unique<engine::ManualUtcClock>(std::chrono::sys_days{std::chrono::year{2026} / 5 / 10} +
                                                              std::chrono::hours{15});
        // The raw pointer is taken before the move, because the engine owns the clock afterwards.
        // It stays usable as long as the engine lives and keeps this clock.
        clock = owned.get();
        e.SetUtcClock(std::move(owned));
        // A constructor cannot use ASSERT, so a failed open is recorded as a failure and
        // construction goes on without handing over a store.
        auto store = engine::KeyValueStore::Open(engine::StoreFilePath(dir));
        EXPECT_TRUE(store.ok()) << store.error();
        if (store) e.SetStore(std::move(store).value());
        core::RegisterGame(e);
    }
    // The body runs before the members are destroyed, so the list is empty by the time the engine
    // and its objects go.
    ~World() { core::BackManager::m_activeList.clear(); }

    // Static, because it is called while the engine member is still being constructed. The fixed
    // seed makes random choices repeat from run to run, which Check needs when it compares the
    // starting states.
    static engine::EngineOptions Options(const fs::path& dir) {
        engine::EngineOptions o;
        o.seed = 7;
        o.dataDir = dir;
        return o;
    }
    // A failed ASSERT in these helpers leaves only the helper itself and its callers carry on.
    // RunOnce therefore asks HasFatalFailure once the whole preparation is over.
    void Load() {
        ASSERT_TRUE(e.LoadScene(core::kSceneGame));
        e.Step();
        e.Step();
    }
    // Play on the title; the check-in of a new day stays open.
    void Play() {
        ASSERT_NE(Title(), nullptr);
        TapOn(&Title()->transform().Find("ButtonPlay")->gameObject());
        e.RunSeconds(1.6f);
    }
    // Does nothing when no check-in is open, so PastTitle can call it without knowing whether the
    // day is new.
    void TakeCheckIn() {
        auto* checkIn = PopupController::Shown<ui::PopupCheckInBonus>(Popups().m_popupCheckInBonus);
        if (!checkIn) return;
        checkIn->OnGetBonus();
        e.RunSeconds(1.6f);
        TapOn(checkIn->m_button->gameObject());
        e.RunSeconds(0.5f);
    }
    void PastTitle() {
        Load();
        Play();
        TakeCheckIn();
    }
    // Level 1 on the board, its goal banner up.
    void StartLevelOne() {
        PastTitle();
        ui::LevelCell* one = nullptr;
        for (ui::LevelCell* c : e.FindObjectsOfType<ui::LevelCell>())
            if (c->m_btnIndex == 1) one = c;
        ASSERT_NE(one, nullptr);
        one->OnClickLevel();
        e.RunSeconds(2.0f);
        ASSERT_TRUE(board::PuzzleManager::Instance()->m_canvasGame.Shown());
    }
    // The title is the first child of the main image popup. The result is null once that popup is
    // hidden, which is how Play notices that it was called too late.
    engine::GameObject* Title() {
        PopupController& c = Popups();
        if (!c.m_popupMainImage || !c.m_popupMainImage->activeSelf()) return nullptr;
        engine::Transform* child = c.m_popupMainImage->transform().GetChild(0);
        return child ? &child->gameObject() : nullptr;
    }
    // Taps the middle of the object's screen rectangle: with x 100 and width 40 the tap lands at x
    // 120. Layouts are brought up to date first, since a stale rectangle would send the tap
    // elsewhere, and the step afterwards gives the engine a frame to handle it.
    void TapOn(engine::GameObject* go) {
        ASSERT_NE(go, nullptr);
        engine::Canvas::UpdateAllLayouts(e);
        const engine::Rect r = go->GetComponent<engine::RectTransform>()->ScreenBounds();
        engine::InputSystem::Of(e).Tap({r.x + r.width / 2, r.y + r.height / 2});
        e.Step();
    }
    static PopupController& Popups() { return *PopupController::Instance(); }
    core::Static& S() { return *core::Static::Instance(); }
    core::GameData& Data() { return *core::GameData::Instance(); }

    engine::Engine e;
    engine::ManualUtcClock* clock = nullptr;
};

// One table row. Both functions get the same World, but every run builds a new one, so they look
// up their popups again instead of keeping pointers from an earlier run.
struct Action {
    const char* name;
    std::function<void(World&)> prepare;  // brings the game to just before the action
    std::function<void(World&)> act;
    // Bookkeeping keys that a second file's protocol removes in a later step (the
    // purchase marks, healed at the next start): not part of the compared state.
    const char* ignorePrefix = nullptr;
    // How many commits the uncut action must make. The cuts that are tried follow from the
    // measured count: one commit gives only the cut at 0, two give the cuts at 0 and 1.
    int commits = 1;
};

// The keys whose entries differ, for a failure's message.
std::string Differences(const Entries& a, const Entries& b) {
    // Keys that are missing from b or differ there are listed plainly, keys found only in b with a
    // plus. For a = {x:1, y:2} and b = {x:1, y:3, z:4} the text is " y +z".
    std::string out;
    for (const auto& [key, value] : a)
        if (auto it = b.find(key); it == b.end() || it->second != value) out += " " + key;
    for (const auto& [key, value] : b)
        if (!a.count(key)) out += " +" + key;
    return out;
}

class ActionSaves : public ::testing::Test {
protected:
    // The process id keeps test processes that run at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("quenlit-action-saves-" + std::to_string(getpid()));
    ~ActionSaves() override { fs::remove_all(dir); }

    // Opens the file a second time while the World still holds its own store, so it sees what
    // reached the file and not values that exist only in the game's memory. If the open fails, the
    // failure is recorded and the entries are empty.
    Entries FreshRead(const Action& action) const {
        auto store = engine::KeyValueStore::Open(engine::StoreFilePath(dir));
        EXPECT_TRUE(store.ok()) << store.error();
        Entries entries = store ? store.value()->Entries() : Entries{};
        // A random identifier made once per install, whenever first asked for.
        entries.erase(core::GameData::kDeviceId);
        if (action.ignorePrefix)
            std::erase_if(entries, [&](const auto& e) { return e.first.starts_with(action.ignorePrefix); });
        return entries;
    }

    // Both states are read back from the file. The count covers the action alone, not its
    // preparation.
    struct Run {
        Entries before, after;
        int commits = 0;
    };
    // One run from an empty data folder; `stopAfter` commits of the action reach the
    // file (negative: all).
    Run RunOnce(const Action& action, int stopAfter) {
        // The folder must be emptied and made again before the World is built, because the World's
        // constructor opens the store file in it.
        fs::remove_all(dir);
        fs::create_directories(dir);
        Run run;
        World w(dir);
        action.prepare(w);
        if (HasFatalFailure()) return run;
        engine::KeyValueStore& store = w.e.store();
        // Whatever the preparation left unsaved goes to the file now. Otherwise it would be
        // missing from the state before and would be written, and counted, together with the
        // action.
        EXPECT_TRUE(store.Save().ok());
        run.before = FreshRead(action);
        const int start = store.CommitCount();
        // The limit is set only after the preparation and its save, whose commits would otherwise
        // use it up. With 0, nothing of the action reaches the file.
        store.StopWritingAfter(stopAfter);
        action.act(w);
        run.commits = store.CommitCount() - start;
        // Read while the World is still alive, so nothing written during its destruction can slip
        // into the result.
        run.after = FreshRead(action);
        return run;
    }

    // The uncut run supplies the two states that are allowed and the number of commits. The action
    // is then repeated from an empty folder once for each place where it can be cut.
    void Check(const Action& action) {
        SCOPED_TRACE(action.name);
        const Run full = RunOnce(action, -1);
        if (HasFatalFailure()) return;
        // With equal states the comparisons below would pass for an action that saves nothing at
        // all.
        EXPECT_NE(full.before, full.after) << "the action stores nothing";
        EXPECT_EQ(full.commits, action.commits) << "one transaction per action";
        // Stops short of full.commits, since a run with that many commits is the uncut one again.
        for (int n = 0; n < full.commits; ++n) {
            const Run killed = RunOnce(action, n);
            // The states after the action can be compared only if the game came to the same point
            // both times. The fixed seed, the fixed day and the empty folder provide for that.
            ASSERT_EQ(killed.before, full.before) << "the runs must start alike";
            EXPECT_TRUE(killed.after == full.before || killed.after == full.after)
                << "killed after commit " << n << " of " << full.commits << ": a torn state; from before:"
                << Differences(full.before, killed.after) << "; from after:" << Differences(full.after, killed.after);
        }
    }
};

TEST_F(ActionSaves, EveryActionIsKeptWholeOrNotAtAll) {
    const Action actions[] = {
        {"daily check-in",
         [](World& w) {
             // Load and Play are called separately here, because PastTitle would already take the
             // bonus whose saving is measured.
             w.Load();
             w.Play();
             ASSERT_NE(PopupController::Shown<ui::PopupCheckInBonus>(World::Popups().m_popupCheckInBonus), nullptr);
         },
         [](World&) { PopupController::Shown<ui::PopupCheckInBonus>(World::Popups().m_popupCheckInBonus)->OnGetBonus(); }},
        {"level won",
         [](World& w) {
             w.StartLevelOne();
             board::PuzzleManager::Instance()->m_getScore = 20000;
         },
         [](World&) { board::PuzzleManager::Instance()->ShowPopupComplete(); }},
        {"star gift box",
         [](World& w) {
             w.PastTitle();
             // The stars are saved during the preparation, so they belong to the state before and
             // only the claim itself counts as the action.
             w.S().s_getStarCount = 40;
             w.S().SaveStarCount();
             ASSERT_NE(PopupController::Open<ui::PopupStarGiftBox>(World::Popups().m_popupStarGiftBox), nullptr);
             w.e.RunFrames(2);
         },
         [](World&) { PopupController::Shown<ui::PopupStarGiftBox>(World::Popups().m_popupStarGiftBox)->ClaimGift(); }},
        {"three-star bonus",
         [](World& w) {
             w.PastTitle();
             ui::LevelTop* top = nullptr;
             for (ui::LevelTop* t : w.e.FindObjectsOfType<ui::LevelTop>())
                 if (t->m_index == 0) top = t;
             ASSERT_NE(top, nullptr);
             top->ShowGiftPopup();
             w.e.RunFrames(2);
         },
         [](World&) { PopupController::Shown<ui::PopupBonusFor3Star>(World::Popups().m_popupBonusFor3Star)->OnGetBonus(); }},
        {"daily free spin",
         [](World& w) {
             w.PastTitle();
             w.Data().SetFreeSpinCount(0);
             w.Data().SetDailySpinTime("0");
         },
         [](World&) { core::ObjectManager::Instance()->CheckMainWheel({}); }},
        {"wheel spin for coins",
         [](World& w) {
             w.PastTitle();
             // Without free spins the wheel has to take coins, so the price and the spin's result
             // must be stored together.
             w.Data().SetFreeSpinCount(0);
             ASSERT_NE(PopupController::Open<ui::PopupLuckyWheel>(World::Popups().m_popupLuckyWheel), nullptr);
             w.e.RunFrames(2);
         },
         [](World&) { PopupController::Shown<ui::PopupLuckyWheel>(World::Popups().m_popupLuckyWheel)->OnClickSpin(); }},
        {"booster bought for coins",
         [](World& w) {
             w.PastTitle();
             auto* shop = PopupController::Open<ui::PopupItemShop>(World::Popups().m_popupShopHammer);
             ASSERT_NE(shop, nullptr);
             shop->m_itemIndex = 0;
             shop->m_needCoin = 100;
             w.e.RunFrames(2);
         },
         [](World&) { PopupController::Shown<ui::PopupItemShop>(World::Popups().m_popupShopHammer)->BuyItem(); }},
        {"five more moves for coins",
         [](World& w) {
             w.StartLevelOne();
             ASSERT_NE(PopupController::Open<ui::PopupContinue>(World::Popups().m_popupContinue), nullptr);
             w.e.RunFrames(2);
         },
         [](World&) { PopupController::Shown<ui::PopupContinue>(World::Popups().m_popupContinue)->Continue(); }},
        {"daily mission reward claimed",
         [](World& w) {
             w.PastTitle();
             w.Data().SetDailyMission(0, 3);
             w.TapOn(&core::ObjectManager::Instance()->m_dailyMissionAnimator->transform().parent()->gameObject());
             w.e.RunSeconds(0.5f);
             auto* list = PopupController::Shown<ui::PopupDailyMission>(World::Popups().m_popupDailyMission);
             ASSERT_NE(list, nullptr);
             // Offering the reward belongs to the preparation. The measured part is the popup's
             // OnGetBonus, which has to store the payment and the taken mark in one commit.
             list->rows().at(0)->GetReward(ui::ShippedDailyMissions()[0]);
             w.e.RunSeconds(0.5f);
             ASSERT_NE(PopupController::Shown<ui::PopupSpinReward>(World::Popups().m_popupBonus), nullptr);
         },
         [](World&) { PopupController::Shown<ui::PopupSpinReward>(World::Popups().m_popupBonus)->OnGetBonus(); }},
        {"daily missions' new day",
         [](World& w) {
             w.PastTitle();
             // Leaves a finished mission, a taken mark and a half-done mission for the new day to
             // clear, so a reset cut half-way would show in several keys.
             w.Data().SetDailyMission(0, 3);
             w.Data().SetDailyMissionReward(0, 1);
             w.Data().SetDailyMission(3, 2);
             w.clock->Advance(std::chrono::hours{24});
         },
         [](World&) { core::ObjectManager::Instance()->DailyMissionDayStep(core::Static::NowTime()); }},
        {"shuffle booster used",
         [](World& w) {
             w.StartLevelOne();
             // Past the goal banner and level 1's tutorial.
             engine::InputSystem::Of(w.e).Tap({360, 590});
             w.e.RunSeconds(1.0f);
             engine::GameObject* tutorial = World::Popups().m_popupTutorial.Get();
             ASSERT_TRUE(tutorial && tutorial->activeSelf());
             engine::Button* ok = nullptr;
             for (engine::Button* b : tutorial->GetComponentsInChildren<engine::Button>())
                 if (b->gameObject()->name() == "ButtonOk") ok = b;
             ASSERT_NE(ok, nullptr);
             ok->Click();
             board::PuzzleManager& board = *board::PuzzleManager::Instance();
             // Waits up to 600 steps for the board to come to rest, so that the booster is used on
             // a still board; the loop ends as soon as it does.
             for (int i = 0; i < 600 && (board.m_isDraging || !board.IsResting()); ++i) w.e.Step();
             ASSERT_FALSE(board.m_isDraging);
         },
         [](World&) { board::PuzzleManager::Instance()->SelectItem(board::ItemType::Shuffle); }},
        {"map gift's coins",
         [](World& w) { w.PastTitle(); },
         [](World& w) {
             core::ObjectManager::Instance()->OnGetGift();
             // Running on inside the action means that a further commit made while the coins fly
             // would be counted and would break the expected one.
             w.e.RunSeconds(3);  // the coins fly in; they were paid with the mark
         }},
        {"coin pack bought",
         [](World& w) {
             w.PastTitle();
             services::StoreManager& store = *services::StoreManager::Instance();
             if (!store.isInit) store.SetupIap();
             w.e.RunSeconds(0.5f);
             ASSERT_TRUE(store.isInit);
         },
         [](World& w) {
             bool answered = false;
             services::StoreManager::Instance()->PerformIAP("com.tolvane.iap.quenlit.coins10",
                                                            [&answered](bool) { answered = true; });
             // The answer may come some frames after the request, so the action keeps stepping for
             // up to 120 of them. Returning at once could miss the second commit. A cut after the
             // first leaves the mark in the file, and the ignored prefix takes it out of the
             // comparison.
             for (int i = 0; i < 120 && !answered; ++i) w.e.Step();
             ASSERT_TRUE(answered);
         },
         // The grant with its mark, then, once the store has confirmed the sale, the
         // mark's removal.
         services::StoreManager::kGrantedPrefix, 2},
    };
    // The actions share one folder, which RunOnce empties each time, so their order does not
    // matter.
    for (const Action& action : actions) Check(action);
}

}  // namespace
