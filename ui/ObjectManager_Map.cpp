// The game-scene root's services behind the map screen's buttons and counters and the
// board screen's random-booster offer.
#include <charconv>
#include <filesystem>

#include "board/PuzzleManager.h"
#include "core/GameDataStoredValues.h"
#include "core/ConfigManager.h"
#include "core/Define.h"
#include "core/FxManager.h"
#include "core/GameData.h"
#include "core/HVCipher.h"
#include "core/HVNative.h"
#include "core/ObjectManager.h"
#include "core/Static.h"
#include "engine/Animator.h"
#include "engine/Browser.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/TransformTweens.h"
#include "engine/render/Graphics.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Fades.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/AdsStoreLink.h"
#include "ui/PopupCommon.h"
#include "ui/PopupController.h"
#include "ui/PopupGetFreeCoin.h"
#include "ui/RewardRules.h"
#include "ui/RewardVideo.h"
#include "ui/Terms.h"

namespace core {

namespace {

constexpr const char* kGiftBoxIdKey = "GiftBoxId";
constexpr const char* kGiftBoxIdAbsent = "5808";
constexpr std::int64_t kBeginnerWindow = 259200;  // the beginner pack's 72 hours

// The parts of one item slot, held as pointers to members, not to objects. The table can therefore
// be a compile-time constant, and SetTextItemCount applies it to its own object with this->*.
struct Slot {
    engine::Weak<engine::Text> ObjectManager::*text;
    engine::Weak<engine::Image> ObjectManager::*background;
    engine::Weak<engine::GameObject> ObjectManager::*particle;
};
// Entry 0 is slot 1. The order has to agree with kFreeLevel below and with the 1-based slot
// numbers that Static's ItemFree and ItemCount take.
constexpr Slot kSlots[5] = {
    {&ObjectManager::m_textItem1Count, &ObjectManager::m_imageItem1Bg, &ObjectManager::m_particleItem1},
    {&ObjectManager::m_textItem2Count, &ObjectManager::m_imageItem2Bg, &ObjectManager::m_particleItem2},
    {&ObjectManager::m_textItem3Count, &ObjectManager::m_imageItem3Bg, &ObjectManager::m_particleItem3},
    {&ObjectManager::m_textItem4Count, &ObjectManager::m_imageItem4Bg, &ObjectManager::m_particleItem4},
    {&ObjectManager::m_textItem5Count, &ObjectManager::m_imageItem5Bg, &ObjectManager::m_particleItem5},
};
// The level on which each slot's item is free, in slot order and not ascending: slot 2 is free on
// level 14, slot 5 on level 17.
constexpr int kFreeLevel[5] = {7, 14, 20, 25, 17};

// -1: a text that cannot be unscrambled; 0: one that unscrambles to no number.
int ReadGiftBoxId(const engine::KeyValueStore& store) {
    const std::string stored = store.GetString(kGiftBoxIdKey, kGiftBoxIdAbsent);
    std::string plain = stored;
    // The absent value is plain text and must skip the unscrambling; a value written by OnGetGift
    // is scrambled and goes through it.
    if (stored != kGiftBoxIdAbsent) {
        auto unscrambled = HVCipher::DecryptXOR(stored);
        if (!unscrambled) return -1;
        plain = std::move(unscrambled).value();
    }
    int id = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), id);
    // The whole text has to be a number. "12x" parses as 12 but stops before the end, so it gives
    // 0, as do an empty text and a number too large for int.
    return error == std::errc() && end == plain.data() + plain.size() ? id : 0;
}

// A failed save is only logged. The caller gets no result and carries on with the values it has
// set in memory.
void SaveStore(engine::KeyValueStore& store, const char* what) {
    if (auto saved = store.Save(); !saved) engine::Log::Warning(what, ": not saved: ", saved.error());
}

}  // namespace

// ---- remote gift box ------------------------------------------------------------------

void ObjectManager::SetGiftButton() {
    // The stored id is that of the last gift taken, so the box shows while the configured id
    // differs from it. With nothing stored the id reads as 5808, so a configured 5808 hides the
    // box for a new player too. A new id with no coins to give leaves the box as it stands.
    const ConfigManager& config = *ConfigManager::Instance();
    const int id = ReadGiftBoxId(engine().store());
    if (id != config.GIFTBOX_ID) {
        if (config.GIFTBOX_COIN > 0) {
            if (m_giftBox) m_giftBox->SetActive(true);
            if (m_textGiftBoxCoin) m_textGiftBoxCoin->SetText("+" + std::to_string(config.GIFTBOX_COIN));
        }
    } else if (m_giftBox) {
        m_giftBox->SetActive(false);
    }
}

void ObjectManager::OnGetGift() {
    ui::LogEvent("Map", "Click", "Gift");
    ui::PopupController* popups = ui::PopupController::Instance();
    if (!popups || !popups->m_popupGetFreeCoin) return;
    // A tap while the coin popup is already open would pay the gift twice.
    if (popups->m_popupGetFreeCoin->activeSelf()) return;
    const ConfigManager& config = *ConfigManager::Instance();
    // The coins and the gift's taken mark are one save.
    const auto action = PlayerAction();
    if (auto* coin = ui::PopupController::Open<ui::PopupGetFreeCoin>(popups->m_popupGetFreeCoin))
        coin->Give(config.GIFTBOX_COIN);
    if (m_giftBox) m_giftBox->SetActive(false);
    engine::KeyValueStore& store = engine().store();
    // The configured id is stored, not a plain yes or no, so a later gift with another id makes
    // SetGiftButton show the box again.
    if (auto scrambled = HVCipher::EncryptXOR(std::to_string(config.GIFTBOX_ID)))
        store.SetString(kGiftBoxIdKey, scrambled.value());
    SaveStore(store, "GiftBoxId");
}

// ---- package offer --------------------------------------------------------------------

void ObjectManager::SetPackageName() {
    if (!m_textPackageName || !m_textPackagePrice) return;
    GameData& data = *GameData::Instance();
    const std::int64_t now = Static::NowTime();
    const std::int64_t begin = GameData::ParseTime(data.BeginnerTime());
    // The window is open from begin up to, but not including, begin + 259200. With begin at 1000,
    // a time of 260199 still has 1 second left and 260200 has none. A time before begin is outside
    // too.
    const bool inWindow = now >= begin && begin + kBeginnerWindow - now > 0;
    std::string product = "com.tolvane.iap.quenlit.bundle5";
    std::string term = "Ui_Pack6";
    // The order of the tests sets the priority: the start package is offered until it is taken,
    // even while the beginner window is open. The beginner package comes next, and bundle5 remains
    // when neither applies.
    if (!data.IsGetStartPackage()) {
        product = "com.tolvane.iap.quenlit.bundle2.0";
        term = "Ui_Pack1";
    } else if (!data.IsGetBeginnerPackage() && inWindow) {
        product = "com.tolvane.iap.quenlit.bundle1";
        term = "Ui_Pack5";
    }
    m_textPackageName->SetText(ui::Term(term));
    const services::StoreLink* store = services::StoreLink::Find();
    // Without a store link the price placeholder is filled with an empty text, and the package
    // name is still shown.
    ui::SetTermText(m_textPackagePrice.Get(), "{0}", {store ? store->GetLocalizedPrice(product) : ""}, "FONT");
}

// ---- counters -------------------------------------------------------------------------

void ObjectManager::SetTextCoin() {
    if (m_textCoin) m_textCoin->SetText(std::to_string(Static::Instance()->s_coinCount));
}

void ObjectManager::SetTextStarCount() {
    const Static& st = *Static::Instance();
    if (m_textGetStarCount)
        m_textGetStarCount->SetText(std::to_string(st.s_getStarCount) + "/" + std::to_string(st.s_rewardStarCount));
}

void ObjectManager::SetTextItemCount() {
    Static& st = *Static::Instance();
    for (int slot = 1; slot <= 5; ++slot) {
        const Slot& s = kSlots[slot - 1];
        engine::Text* text = (this->*s.text).Get();
        // A slot without a text on this object is passed over completely, its free flag included.
        if (!text) continue;
        const bool free = st.s_currentLevel == kFreeLevel[slot - 1];
        // The flag is recalculated at each call together with the text, so leaving a free level
        // turns it off again. On level 14 slot 2 is set free and the other four are cleared.
        st.ItemFree(slot) = free;
        engine::Image* background = (this->*s.background).Get();
        if (free) {
            // The infinity sign stands in for the number and is drawn at one and a half times the
            // size. The other branch has to set the scale back to 1, because the same text object
            // is reused from level to level.
            text->SetText("\u221E");
            text->transform().SetLocalScale({1.5f, 1.5f, 1});
            if (background && m_spriteItemBg2) background->SetSprite(m_spriteItemBg2);
        } else {
            text->SetText(std::to_string(st.ItemCount(slot)));
            text->transform().SetLocalScale({1, 1, 1});
            if (background && m_spriteItemBg1) background->SetSprite(m_spriteItemBg1);
            if (engine::GameObject* particle = (this->*s.particle).Get()) particle->SetActive(false);
        }
    }
}

// ---- free-coin button -----------------------------------------------------------------

namespace {

// The map's free-coin button and its animator, both usable or both not.
void SetFreeCoinButton(ObjectManager& root, bool usable) {
    // The animator follows the button so that a button which cannot be tapped does not move as if
    // it could.
    engine::GameObject* go = root.m_buttonFreeCoin.Get();
    if (!go) return;
    if (auto* button = go->GetComponent<engine::Button>()) button->interactable = usable;
    if (auto* animator = go->GetComponent<engine::Animator>()) animator->SetEnabled(usable);
}

}  // namespace

void ObjectManager::CheckMainFreeCoin() {
    m_videoBonusTime = GameData::ParseTime(GameData::Instance()->VideoBonusTime());
    // Captures nothing and takes the object as a parameter, so it can be used at once below and
    // also be copied into the timer coroutine, which runs long after this function has returned.
    auto ready = [](ObjectManager& root) {
        if (root.m_textCoinObject) root.m_textCoinObject->SetActive(true);
        if (root.m_textTimerObject) root.m_textTimerObject->SetActive(false);
        // A due reward must also be tappable, whatever state the button was left in.
        SetFreeCoinButton(root, true);
    };
    // Stopping first means that a repeated call replaces the running countdown, and that no old
    // one is left when the reward is already due.
    StopCheckMainFreeCoin();
    if (m_videoBonusTime - Static::NowTime() <= 0) {
        ready(*this);
        return;
    }
    if (m_textCoinObject) m_textCoinObject->SetActive(false);
    if (m_textTimerObject) m_textTimerObject->SetActive(true);
    SetFreeCoinButton(*this, false);
    // The weak pointer and the callback are passed as arguments, not captured. A coroutine copies
    // its parameters into its own frame, while captures live in the lambda object, which is gone
    // after this statement. The weak pointer is tested again after each wait, since the object may
    // be destroyed in between.
    StartCoroutine("coRemainTimer", [](engine::Weak<ObjectManager> self, auto ready) -> engine::Routine {
        while (self) {
            // The time left comes from the due time and the clock at each tick, so a late tick
            // does not make the countdown drift.
            const std::int64_t left = self->m_videoBonusTime - Static::NowTime();
            if (left <= 0) {
                ready(*self);
                co_return;
            }
            if (self->m_textTimer) {
                char text[32];
                // 3725 seconds give 1:02:05. Hours are not wrapped at a day, so 100000 seconds
                // give 27:46:40. Even the largest 64-bit value needs only 23 of the 32 characters.
                std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(left / 3600),
                              static_cast<long long>(left / 60 % 60), static_cast<long long>(left % 60));
                self->m_textTimer->SetText(text);
            }
            co_await engine::WaitSecondsRealtime{1};
        }
    }(engine::Weak<ObjectManager>(this), ready));
}

void ObjectManager::StopCheckMainFreeCoin() { StopCoroutine("coRemainTimer"); }

namespace {

void AnimateWheelButton(ObjectManager& root, bool on) {
    // The earlier tweens are killed first in both cases. Without this each call with on set would
    // add another pair of looping tweens to the same two transforms.
    for (engine::GameObject* go : {root.m_wheelImage.Get(), root.m_wheelInImage.Get()})
        if (go) root.engine().tweens().Kill(&go->transform(), true);
    if (!on) return;
    if (engine::GameObject* go = root.m_wheelImage.Get())
        engine::DOScale(go->transform(), 1.05f, 0.5f).SetLoops(-1, engine::tween::LoopType::Yoyo);
    if (engine::GameObject* go = root.m_wheelInImage.Get())
        engine::DOLocalRotate(go->transform(), {0, 0, -360}, 1)
            .SetLoops(-1, engine::tween::LoopType::Restart)
            .SetEase(engine::tween::Ease::Linear);
}

}  // namespace

// Fetches the UTC time and updates the free spins, the wheel button and the daily missions from
// it. If the time cannot be had, all of them stay as they were. The callback may be empty;
// otherwise it is called with the outcome in either case, even if this object is gone by then, so
// it must not rely on the object.
void ObjectManager::CheckMainWheel(std::function<void(bool success, engine::UtcClock::TimePoint now)> done) {
    const engine::Weak<ObjectManager> self(this);
    Static::NowUtcTime([self, done](bool success, engine::UtcClock::TimePoint utc) {
        if (self && success) {
            ObjectManager& r = *self;
            GameData& data = *GameData::Instance();
            const std::int64_t now = Static::NowTime(utc);
            r.m_dailySpinTime = GameData::ParseTime(data.DailySpinTime());
            const ui::rewards::SpinDay spin = ui::rewards::DailySpin(data.FreeSpinCount(), r.m_dailySpinTime, now);
            r.m_remainTime = ui::rewards::SecondsLeft(spin.day.nextDue, now);
            if (spin.day.due) {
                // The spin count and the next due time belong together: with only the first
                // stored, the same day would count as due again and grant its spins twice.
                const auto action = PlayerAction();
                data.SetFreeSpinCount(spin.freeSpins);
                data.SetDailySpinTime(std::to_string(spin.day.nextDue));
                r.m_dailySpinTime = spin.day.nextDue;
                r.StopCheckMainWheel();
                AnimateWheelButton(r, true);
            } else {
                // Before the next due time the button moves only while a free spin is left over.
                AnimateWheelButton(r, data.FreeSpinCount() >= 1);
                r.StopCheckMainWheel();
                r.StartCoroutine("coRemainWheelTimer", [](engine::Weak<ObjectManager> me) -> engine::Routine {
                    // From the clock at each tick, so a clock that jumps ahead loses no spin.
                    while (me) {
                        me->m_remainTime = ui::rewards::SecondsLeft(me->m_dailySpinTime, Static::NowTime());
                        if (me->m_remainTime <= 0) {
                            // The end of the countdown only sets the button moving. The new spins
                            // and the next due time are stored by the due branch above, when this
                            // check runs again.
                            AnimateWheelButton(*me, true);
                            co_return;
                        }
                        co_await engine::WaitSecondsRealtime{1};
                    }
                }(self));
            }
            // The daily missions start again on the same day boundary.
            if (r.DailyMissionDayStep(now) && r.m_dailyMissionAnimator) r.m_dailyMissionAnimator->SetEnabled(true);
            r.CheckDailyMissionReward();
        }
        if (done) done(success, utc);
    });
}

void ObjectManager::StopCheckMainWheel() { StopCoroutine("coRemainWheelTimer"); }

// ---- share, pages ---------------------------------------------------------------------

void ObjectManager::OnShare() {
    // One share at a time. The flag is cleared at the end of the coroutine, which is reached after
    // a success as well as after both failures; the only earlier exit is taken when the object no
    // longer exists.
    if (m_isProcessing) return;
    m_isProcessing = true;
    StartCoroutine("OnShare", [](engine::Weak<ObjectManager> self) -> engine::Routine {
        // The capture waits for the end of the frame so that the picture is taken from a finished
        // frame.
        co_await engine::WaitEndOfFrame{};
        if (!self) co_return;
        engine::Engine& e = self->engine();
        const std::filesystem::path dir = e.options().dataDir;
        if (dir.empty()) {
            ui::ShowToast("No data folder: the picture cannot be written.");
        } else {
            const std::filesystem::path file = dir / "share.png";
            if (const engine::Status shot = engine::Graphics::Of(e).CaptureFrame(file); !shot) {
                engine::Log::Error("share picture not written: ", shot.error());
                ui::ShowToast("The picture cannot be written.");
            } else {
                auto shared = HVNative::Instance()->ShareImageNative("Down Link : " + Define::DownLink, file);
                // The toast is read after the share call and shown whether or not it succeeded;
                // the error itself goes only to the log.
                ui::ShowToast(HVNative::Instance()->LastShareMessage());
                if (!shared) engine::Log::Warning("share: ", shared.error());
            }
        }
        self->m_isProcessing = false;
    }(engine::Weak<ObjectManager>(this)));
}

void ObjectManager::OpenTolvaneGame() {
    ui::LogEvent("Map", "Click", "TolvaneGame");
    ui::PopupController* popups = ui::PopupController::Instance();
    if (popups && popups->m_popupTolvaneGame) popups->m_popupTolvaneGame->SetActive(true);
}

void ObjectManager::OpenFacebookPage() {
    ui::LogEvent("Map", "Click", "Facebook");
    engine::KeyValueStore& store = engine().store();
    ui::PopupController* popups = ui::PopupController::Instance();
    // Only the absent value is compared and nothing is unscrambled, so any other stored text
    // counts as already taken.
    if (store.GetString(kFacebookCoinKey, kFacebookCoinAbsent) == kFacebookCoinAbsent && popups &&
        popups->m_popupGetFreeCoin) {
        // The reward is marked taken before the popup opens, so leaving the game in the
        // second before it opens loses it rather than paying it on every launch.
        const engine::Weak<ui::PopupController> c(popups);
        // Clamped once and kept in a local, so that the amount added to the balance and the amount
        // shown a second later are the same.
        const int coins = ui::rewards::ClampRewardCoins(m_facebookCoinCount);
        // Paid now, with the mark in one save; the popup a second later only shows them.
        const auto action = PlayerAction();
        Static& st = *Static::Instance();
        st.s_coinCount += coins;
        st.SaveUserData();
        engine().tweens().DelayedCall(
            1.0f,
            [c, coins] {
                // The popup controller may be gone when the second is over. The coins are already
                // paid by then, so only the display is dropped.
                if (!c) return;
                if (auto* coin = ui::PopupController::Open<ui::PopupGetFreeCoin>(c->m_popupGetFreeCoin))
                    coin->ShowPaid(coins);
            },
            true);
        if (auto marker = HVCipher::EncryptXOR(kFacebookCoinTaken)) store.SetString(kFacebookCoinKey, marker.value());
        SaveStore(store, kFacebookCoinKey);
        if (m_facebookCoin) m_facebookCoin->SetActive(false);
    }
    // The page opens on each tap, with or without a reward.
    OpenUrl(Define::SocialPageUrl);
}

void ObjectManager::OpenPrivacyPolicy() {
    const std::string& url = ConfigManager::Instance()->PRIVACY_POLICY_URL;
    // The page is the maker's legal text: only a secure address is trusted to show it.
    if (!engine::Browser::IsWebAddress(url, "https")) {
        // The logged address is cut to 80 characters so that a long configured value cannot flood
        // the log.
        engine::Log::Warning("privacy page: \"", url.substr(0, 80), "\" is not an https address; not opened");
        return;
    }
    OpenUrl(url);
}

void ObjectManager::OpenUrl(const std::string& url) {
    if (auto opened = engine::Browser::Of(engine()).Open(url); !opened)
        engine::Log::Warning("browser: ", opened.error());
}

// ---- random-booster offer -------------------------------------------------------------

void ObjectManager::ShowButtonRandomItem(bool isEnable) {
    GameData& data = *GameData::Instance();
    board::PuzzleManager* board = board::PuzzleManager::Instance();
    // A booster chosen beforehand is put on the board first, on a call to hide as well as to show,
    // and before the test for a free block, so that the test sees the board with it in place.
    if (board && data.useBooster && data.randomBoosterType != BlockType::None && !data.randomBoosterName.empty()) {
        board->SetRandomItemBlock(data.randomBoosterType, data.randomBoosterName);
        // Placed once: a later offer of the same level must not place it again.
        data.randomBoosterType = BlockType::None;
        data.randomBoosterName.clear();
    }
    if (!board || !board->HasNoneTypeBlock()) return;
    // Each call that gets this far clears the previous offer, a call to hide included. Code that
    // still needs the offered kind has to read it before calling.
    m_randomBlockType = BlockType::None;
    m_randIndex = 0;
    m_hasNoneTypeBlock = true;
    engine::RectTransform* rect = m_buttonRandomItem.Get();
    if (!rect) return;
    engine::Button* button = rect->GetComponent<engine::Button>();
    if (isEnable) {
        rect->SetAnchoredPosition({-250, 62});
        const int r = engine().random().Range(0, 3);
        // A first draw of 1 gives index 2, Bomb, and 2 gives index 3, Star. Otherwise a second
        // draw chooses between LineH and LineV, so the two line kinds share one outcome of the
        // first draw.
        m_randIndex = r == 1 ? 2 : r == 2 ? 3 : engine().random().Range(0, 2);
        static constexpr BlockType kKinds[4] = {BlockType::LineH, BlockType::LineV, BlockType::Bomb, BlockType::Star};
        m_randomBlockType = kKinds[m_randIndex];
        if (m_imageRandomItem) {
            // The same index picks the name here and the kind in kKinds, so m_itemName has to keep
            // the order of that table.
            auto found = m_dictSprites.find(m_itemName[static_cast<std::size_t>(m_randIndex)]);
            if (found != m_dictSprites.end()) m_imageRandomItem->SetSprite(found->second);
        }
        rect->gameObject()->SetActive(true);
        if (button) button->interactable = true;
        engine::AnchorPosXTo(*rect, 90, 0.5f).SetEase(engine::tween::Ease::OutBack);
    } else if (rect->gameObject()->activeSelf()) {
        // Switched off before the slide starts, so a tap during the half second of movement cannot
        // ask for another video. The object itself is hidden only when the slide is complete.
        if (button) button->interactable = false;
        const engine::Weak<engine::GameObject> go(rect->gameObject());
        engine::AnchorPosXTo(*rect, -250, 0.5f).SetEase(engine::tween::Ease::InBack).OnComplete([go] {
            if (go) go->SetActive(false);
        });
    }
}

void ObjectManager::OnGetRandomItem() {
    ui::LogEvent("ShowVideoAdsReward", "InGame", "Click_RandomItem");
    const engine::Weak<ObjectManager> self(this);
    ui::ShowRewardVideo([self](bool rewarded) {
        if (!rewarded || !self) return;
        ui::LogEvent("ShowVideoAdsReward", "InGame", "Done_RandomItem");
        ui::CountRewardedVideo();
        // The board is looked up after the video and not before it, since it may have changed or
        // gone in the meantime.
        if (board::PuzzleManager* board = board::PuzzleManager::Instance())
            board->SetRandomItemBlock(self->m_randomBlockType,
                                      self->m_itemName[static_cast<std::size_t>(self->m_randIndex)]);
        // Has to come after the block is placed: this call resets the offered kind and index, and
        // the board would otherwise get BlockType::None.
        self->ShowButtonRandomItem(false);
    });
}

void ObjectManager::OnShowShopForPackage() {
    ui::PopupController* popups = ui::PopupController::Instance();
    if (!popups || !popups->m_popupShop) return;
    ui::PlayClick();
    popups->m_popupShop->SetActive(true);
    // The shop's tabs come with the shop popup.
}

}  // namespace core
