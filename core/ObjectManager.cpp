/*
 * Runs the game scene's root object. Awake publishes the root to Static, loads progress as one
 * save and registers for pauses; Start builds the lookup tables and hands the board its callbacks
 * and move adjustments. The screen moves go through Switch, which runs the actual swap at full
 * cover. State is shared through the Static and GameData services, and links to other subsystems
 * are tested before use, since each may be absent. Callbacks that outlast a call hold the root
 * weakly, because the scene can end before they run.
 */
#include "core/ObjectManager.h"

#include "board/PuzzleManager.h"
#include "board/StageRecords.h"
#include "core/BackManager.h"
#include "core/BgmManager.h"
#include "core/FxManager.h"
#include "core/GameData.h"
#include "core/GameDataStoredValues.h"
#include "core/HVCipher.h"
#include "core/HVNative.h"
#include "core/Static.h"
#include "engine/AppState.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/render/Graphics.h"
#include "engine/tween/Tween.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/ServiceEvents.h"
#include "ui/CanvasSwitch.h"

namespace core {

// ---------------------------------------------------------------- creation

void ObjectManager::Awake() {
    // A second root made while the first lives does not replace it, and still loads.
    if (!_instance) _instance = this;

    // The loads below share this one state object, and their order matters: each step may use what
    // an earlier one put there.
    Static& st = *Static::Instance();
    // The link first: the per-level results are read for the released-level count it
    // carries, and without it none would be read (and none stored after a level).
    if (_instance.Is(this)) {
        // The link is taken, changed and set back whole, so entries not named here keep their
        // values. It carries the root's life token, and the coin callback tests its weak
        // reference, because Static may still hold both after this scene is gone.
        SceneRootLink link = st.SceneRoot();
        link.root = Life();
        link.m_releaseMapCount = m_releaseMapCount;
        engine::Weak<ObjectManager> self(this);
        link.setTextCoin = [self] {
            if (self && self->m_textCoin) self->m_textCoin->SetText(std::to_string(Static::Instance()->s_coinCount));
        };
        st.SetSceneRoot(std::move(link));
    }
    // What start-up stores (the current level, a first start, copies of unreadable
    // values) is one save.
    auto startUp = PlayerAction();
    st.LoadGiftBoxOpenCount();
    GetStageInfo();
    st.LoadUserData();
    // Play resumes at the best level, so this has to follow the load of the user data and precede
    // the save.
    st.s_currentLevel = st.s_bestLevel;
    st.SaveUserData();
    st.LoadUserMapData();
    // One finger only: the gesture layer follows the mouse's single pointer already.

    GameData& data = *GameData::Instance();
    // A start time of "0" means none has been stored. Only a player still at level 1 is stamped;
    // one further on without a time is left as is.
    if (st.s_bestLevel == 1 && data.FirstStartTime() == "0") data.SetFirstStartTime(std::to_string(Static::NowTime()));
    // Ending the action yields the result of the save. A failure is only logged, and the scene
    // goes on with the values in memory.
    if (engine::Status saved = startUp.End(); !saved) engine::Log::Error("start-up: ", saved.error());

    engine::Weak<ObjectManager> me(this);
    m_pauseListener = engine::AppState::Of(engine()).AddPauseListener([me](bool paused) {
        if (me) me->OnApplicationPause(paused);
    });
    engine::Log::Info("game scene: progress loaded (best level ", st.s_bestLevel, ", coins ", st.s_coinCount,
                      ", ", st.s_mapDatas.size(), " stage records)");
}

// The listener goes for every root, but only the registered one clears the instance, so destroying
// a second root leaves the first reachable.
void ObjectManager::OnDestroy() {
    engine::AppState::Of(engine()).RemovePauseListener(m_pauseListener);
    if (_instance.Is(this)) _instance.Reset();
}

// Acts on the way into a pause and not on resuming. The life token is tested before the function,
// since a filled function may belong to a subsystem that has ended.
void ObjectManager::OnApplicationPause(bool paused) {
    if (paused && m_links.notifications.Alive() && m_links.setNotifications) m_links.setNotifications();
}

// Replaces the whole record list. Notes from the reader are logged as warnings and do not stop the
// load.
void ObjectManager::GetStageInfo() {
    Static& st = *Static::Instance();
    board::StageInfo info = board::LoadStageInfo(engine().resources(), m_releaseMapCount);
    for (const std::string& note : info.notes) engine::Log::Warning("StageInfo: ", note);
    st.s_mapDatas = std::move(info.records);
}

// ---------------------------------------------------------------- start

void ObjectManager::Start() {
    for (const std::string& name : particlePrefabs) {
        const engine::Template* t = engine().FindTemplate(name);
        if (!t) {
            engine::Log::Warning("ObjectManager: no effect template \"", name, "\"");
            continue;
        }
        // The first of a duplicated name stays, as a lookup by name finds it.
        prefabsDic.emplace(name, t);
    }
    // Where a name is already in the table, emplace keeps the existing sprite.
    engine::SpriteTable& sprites = engine::Graphics::Of(engine()).sprites();
    for (const std::string& name : sprites.Names())
        if (name.starts_with(m_loadAtlasName))
            if (engine::SpriteRef s = sprites.Find(name)) m_dictSprites.emplace(name, std::move(s));

    SetUpRewardButtons();
    services::LogServiceEvent({services::ServiceEvent::Channel::Analytics, "Scene", {{"Game", "Game"}}, {}});

    // Has to come before the board's links are filled, as the list read here is handed over there.
    LoadMoveAdjustments();
    // Without a board the links are skipped and the rest of the start still runs.
    if (board::PuzzleManager* board = board::PuzzleManager::Instance()) {
        // What the level flow asks of the root; the other entries come with their
        // subsystems (analytics, attribution, achievements, the random booster).
        engine::Weak<ObjectManager> self(this);
        board->m_flow.root.life = Life();
        board->m_flow.root.sendResult = [self](int level, int score, int moves, int remain, const std::string& result) {
            if (self) self->SendResult(level, score, moves, remain, result);
        };
        board->m_flow.root.playGameMusic = [] {
            if (auto* bgm = BgmManager::Instance()) bgm->PlayBgm(bgm->m_bgm2);
        };
        board->m_levelLinks.m_moveModifiedList = m_moveModifiedList;
        board->m_levelLinks.m_obsLineId = m_obsLineId;
        board->m_levelLinks.m_obsBombId = m_obsBombId;
        board->m_levelLinks.m_obsScoreId = m_obsScoreId;
    }
    SetTextCoin();
    SetTextItemCount();
    SetTextStarCount();
    SetGiftButton();
    SetPackageName();
    engine::Log::Info("game scene: started (", m_dictSprites.size(), " sprites, ", prefabsDic.size(),
                      " effect templates, ", m_moveModifiedList.size(), " move adjustments)");
}

void ObjectManager::SetUpRewardButtons() {
    if (m_textFacebookCoin) m_textFacebookCoin->SetText(std::to_string(m_facebookCoinCount));
    if (m_textTolvaneCoin) m_textTolvaneCoin->SetText(std::to_string(m_tolvaneCoinCount));

    engine::KeyValueStore& store = engine().store();
    const std::string taken = store.GetString(kFacebookCoinKey, kFacebookCoinAbsent);
    // An absent key leaves the button as the scene set it. A stored value that cannot be
    // unscrambled counts as taken, so a damaged mark hides the reward rather than offering it
    // again.
    if (taken != kFacebookCoinAbsent) {
        auto plain = HVCipher::DecryptXOR(taken);
        if ((!plain || plain.value() == kFacebookCoinTaken) && m_facebookCoin) m_facebookCoin->SetActive(false);
    }
    const std::int64_t rewardTime = ReadPlainDecimal(store, kTolvaneRewardTimeKey);
    // Shown once the due time is reached: with a due time of 1000 it is hidden at 990 (10 left)
    // and shown at 1000 (0 left).
    if (m_tolvaneCoin) m_tolvaneCoin->SetActive(rewardTime - Static::NowTime() <= 0);

    if (m_buttonNoAds) {
        if (HVNative::IsChineseLanguage(HVNative::SystemLanguage()) && m_spriteNoAds_ch)
            if (auto* image = m_buttonNoAds->GetComponent<engine::Image>()) image->SetSprite(m_spriteNoAds_ch);
        if (GameData::Instance()->IsAdsFree()) m_buttonNoAds->SetActive(false);
    }
}

// On failure the list stays as it was and the game carries on without stopping the start.
void ObjectManager::LoadMoveAdjustments() {
    auto list = board::LoadMoveAdjustments(engine().resources());
    if (!list) {
        engine::Log::Warning("moveedit: ", list.error(), "; no level gets an adjustment");
        return;
    }
    m_moveModifiedList = std::move(list).value();
}

// ---------------------------------------------------------------- back key

void ObjectManager::Update() {
    if (!engine::InputSystem::Of(engine()).backKeyReleased()) return;
    OnBackKey();
}

// Offers the key to the popup first, then to the visible screen, and last to the exit popup; the
// first that exists takes it. The key is ignored while the cover is up or the board reports its
// last pang.
void ObjectManager::OnBackKey() {
    ObjectManager* root = Instance();
    if (root && root->IsSwitching()) return;
    if (board::PuzzleManager* board = board::PuzzleManager::Instance(); board && board->m_isLastPang) return;

    BackManager* popup = nullptr;
    BackManager* canvas = nullptr;
    // Each match overwrites the one before, so the last entry wins. With screen A, popup P1 and
    // popup P2 in that order, P2 is chosen. A hidden popup is still chosen, while a hidden screen
    // is passed over.
    for (const auto& entry : BackManager::m_activeList) {
        if (!entry) continue;
        if (!entry->m_isCanvas) popup = entry.Get();
        // A screen's display sits under the canvas that the screen moves switch, so a
        // hidden screen is one whose canvas is off, whatever the display's own flag.
        else if (entry->gameObject()->activeInHierarchy()) canvas = entry.Get();
    }
    // Pressing runs the click handlers whether or not the button is interactable.
    if (popup) {
        // Only the most recent popup counts; a hidden one, or one whose button is off,
        // takes the key and does nothing.
        engine::Button* button = popup->m_button.Get();
        if (button && button->enabled() && button->gameObject()->activeSelf() && popup->gameObject()->activeInHierarchy())
            button->onClick.Invoke();
        // Returns even when nothing was pressed, so the key never falls through to the screen
        // behind the popup.
        return;
    }
    if (canvas) {
        if (engine::Button* button = canvas->m_button.Get()) button->onClick.Invoke();
        return;
    }
    if (m_links.PopupsPresent() && m_links.openExitPopup) m_links.openExitPopup();
}

// ---------------------------------------------------------------- screen moves

bool ObjectManager::IsSwitching() const { return m_canvaSwitch && m_canvaSwitch->activeSelf(); }

// Uses the cover of the registered root, whichever root it is called on. If there is no root,
// cover or animation, neither callback runs, so callers must not rely on them for work that has to
// happen.
void ObjectManager::Switch(std::function<void()> done1, std::function<void()> done2) {
    ObjectManager* root = Instance();
    if (!root || !root->m_canvaSwitch) return;
    engine::GameObject* cover = root->m_canvaSwitch.Get();
    auto* animation = cover->GetComponent<ui::CanvasSwitch>();
    if (!animation) {
        engine::Log::Error("ObjectManager: the screen cover has no switch animation; no screen change");
        return;
    }
    // From here IsSwitching() is true on the registered root, which keeps the back key from acting
    // during the move.
    cover->SetActive(true);
    engine::Weak<ObjectManager> self(this);
    // The mission-complete holder is hidden before the caller's step, so it is gone by the time
    // the new screen appears.
    animation->SwitchAnimation(
        [self, done1 = std::move(done1)] {
            if (self && self->m_links.PopupsPresent() && self->m_links.hideMissionComplete)
                self->m_links.hideMissionComplete();
            if (done1) done1();
        },
        [done2 = std::move(done2)] {
            if (done2) done2();
        });
}

// Music, tweens and queued clips are stopped at once, while the swap waits for full cover. The
// tweens are killed before Switch, so nothing the cover starts is caught by it.
void ObjectManager::BackToLevel() {
    if (auto* bgm = BgmManager::Instance()) bgm->StopBgm();
    engine().tweens().KillAll(false);
    if (auto* fx = FxManager::Instance()) fx->ClearSameTimeClips();
    engine::Weak<ObjectManager> self(this);
    Switch(
        [self] {
            // The root may have been destroyed while the cover was fading in, and then the swap is
            // dropped.
            if (!self) return;
            if (auto* bgm = BgmManager::Instance()) bgm->PlayBgm(bgm->m_bgm1);
            if (self->m_canvasMap) self->m_canvasMap->SetActive(true);
            if (self->m_canvasGame) self->m_canvasGame->SetActive(false);
            if (self->m_backgroundMap) self->m_backgroundMap->SetActive(true);
            if (self->m_backgroundGame) self->m_backgroundGame->SetActive(false);
            // The board is reset under the cover, after its screen has been switched off.
            if (board::PuzzleManager* board = board::PuzzleManager::Instance()) {
                board->Reset();
                board->ActiveMapObjects(false);
            }
        },
        {});
    // These steps run as soon as the move has begun, not when it ends, and also when Switch found
    // no cover.
    GameData::Instance()->adPlayCount = 0;
    if (m_links.ads.Alive() && m_links.requestLightInterstitial) m_links.requestLightInterstitial();
}

// Mirrors BackToLevel, but starts no music itself: the level flow has the playGameMusic callback
// set in Start for that.
void ObjectManager::ForwardToGame(bool useBooster) {
    if (auto* bgm = BgmManager::Instance()) bgm->StopBgm();
    if (auto* fx = FxManager::Instance()) fx->ClearSameTimeClips();
    engine::Weak<ObjectManager> self(this);
    Switch(
        [self, useBooster] {
            if (!self) return;
            if (self->m_canvasMap) self->m_canvasMap->SetActive(false);
            if (self->m_canvasGame) self->m_canvasGame->SetActive(true);
            if (self->m_backgroundMap) self->m_backgroundMap->SetActive(false);
            if (self->m_backgroundGame) self->m_backgroundGame->SetActive(true);
            // Comes last, so the game screen is already active when the level starts.
            self->StartLevel(useBooster);
        },
        {});
}

// A level that cannot start is only logged. The screens have been swapped by then, so the player
// stays on the game screen.
void ObjectManager::StartLevel(bool useBooster) {
    board::PuzzleManager* board = board::PuzzleManager::Instance();
    if (!board) return;
    // The level flow's level start: goals, goal popup, tutorial, then play.
    if (auto started = board->StartGame(useBooster); !started)
        engine::Log::Error("level ", Static::Instance()->s_currentLevel, " cannot start: ", started.error());
}

}  // namespace core
