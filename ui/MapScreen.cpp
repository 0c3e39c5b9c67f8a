/*
 * Drives the map screen from launch to the last sale offer. Start opens the title; its play button
 * leads to OnPlay, which fades the title, waits for the wheel's time answer and the deep links,
 * then enters a chain: membership offer or bonus, check-in, sales. A step passes control on
 * through its popup's close callback, or at once when that popup is not due or cannot open, so a
 * missing popup does not stop the steps behind it. Callbacks hold the map weakly and test it
 * before use. The map's buttons open some of the same popups outside the chain.
 */
#include "ui/MapScreen.h"

#include <chrono>
#include <charconv>

#include "core/BackManager.h"
#include "core/BgmManager.h"
#include "core/ConfigManager.h"
#include "core/Define.h"
#include "core/GameData.h"
#include "core/GameDataStoredValues.h"
#include "core/HVNative.h"
#include "core/Indicator.h"
#include "core/ObjectManager.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Fades.h"
#include "services/AdsStoreLink.h"
#include "services/ProcessDeepLinkManager.h"
#include "services/ServiceEvents.h"
#include "services/ShopItem.h"
#include "ui/PopupCommon.h"
#include "ui/PopupCheckInBonus.h"
#include "ui/PopupMemberShipBonus.h"
#include "ui/PopupController.h"
#include "ui/PopupGetFreeCoin.h"
#include "ui/RewardVideo.h"
#include "ui/ShopPopups.h"
#include "ui/StoreNotice.h"

namespace ui {

namespace {

using core::GameData;
using core::ObjectManager;
using core::Static;
using TimePoint = engine::UtcClock::TimePoint;
constexpr int kMapVideoCoins = 100;  // the map's free-coin video

// Game-clock seconds of a time service's answer when it answered, else of the device.
std::int64_t CurrentTime(bool success, TimePoint now) { return success ? Static::NowTime(now) : Static::NowTime(); }

void ShowBanner(bool shown) {
    if (services::AdsLink* ads = services::AdsLink::Find()) shown ? ads->ShowBanner() : ads->HideBanner();
}

// The popup registry, or null outside the game scene.
PopupController* Popups() { return PopupController::Instance(); }

// Whether a popup is up: a holder that is on (its popup joins the back-key list only in
// its first frame, so the holder is what tells at once), or anything else that takes the
// back key (an advertisement, a purchase question). The title and the daily-mission
// banner are no such popups.
bool AnyPopupShown() {
    // Outside the game scene there is no registry, and only the back-key list below decides.
    if (PopupController* c = Popups())
        for (const auto& [name, holder] : c->Holders()) {
            (void)name;
            engine::GameObject* go = holder->Get();
            // A holder counts by its own active flag, whether or not a popup came up inside it.
            // The chain's steps therefore switch a holder off when Open fails; left on, it would
            // keep the next step waiting.
            if (go && go->activeSelf() && go != c->m_popupMainImage.Get() && go != c->m_popupCompleteMission.Get() &&
                go != c->m_popupIndicator.Get())
                return true;
        }
    // A listed entry may be null or sit under an inactive object, so both are tested; entries
    // marked m_isCanvas do not count as popups.
    for (const auto& entry : core::BackManager::m_activeList)
        if (entry && !entry->m_isCanvas && entry->gameObject()->activeInHierarchy()) return true;
    return false;
}

}  // namespace

// ---- dates ----------------------------------------------------------------------------

std::optional<std::int64_t> CanvasMapUi::SaleEnd(const std::string& text) {
    // Reads a date of exactly eight digits, year, month, day, and gives the midnight UTC that
    // begins it. "20240229" becomes 2024, 2, 29 and is accepted. A sale dated that way is over
    // from the first second of 29 February, so the named day itself is not part of it. Unreadable
    // text gives nullopt, which callers treat apart from a sale that has ended.
    if (text.size() != 8) return std::nullopt;
    int y = 0, m = 0, d = 0;
    auto digits = [&](std::size_t at, std::size_t n, int& out) {
        const char* first = text.data() + at;
        const auto [end, error] = std::from_chars(first, first + n, out);
        // Parsing must use up all n characters; from_chars alone would be content with a valid
        // beginning.
        return error == std::errc() && end == first + n;
    };
    // from_chars accepts a leading minus, so "-1230101" would pass as the year -123. Testing every
    // character first keeps signs out.
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    if (!digits(0, 4, y) || !digits(4, 2, m) || !digits(6, 2, d)) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(m)},
                                           std::chrono::day{static_cast<unsigned>(d)}};
    // The digits alone do not make a date: "20230229" parses well but 2023 has no 29 February, and
    // ok() turns it down.
    if (!date.ok()) return std::nullopt;
    return Static::NowTime(std::chrono::sys_days{date});
}

// The result is strictly after `now`: 23:59:30 gives the midnight 30 seconds later, and exactly
// 00:00:00 gives the one 24 hours later.
std::int64_t CanvasMapUi::NextUtcMidnight(TimePoint now) {
    const auto today = std::chrono::floor<std::chrono::days>(now);
    return Static::NowTime(today + std::chrono::days{1});
}

// ---- launch ---------------------------------------------------------------------------

void CanvasMapUi::OnEnable() {
    if (ObjectManager* root = ObjectManager::Instance()) {
        root->CheckMainFreeCoin();
        // Nothing waits for the wheel's answer here, so the callback is empty. OnPlay makes the
        // same call with a callback that carries the chain on.
        root->CheckMainWheel([](bool, TimePoint) {});
        // The missions start again at midnight while the map is shown, too.
        root->CheckDailyMission();
    }
}

void CanvasMapUi::OnDisable() {
    // Counterpart of OnEnable: the checks started there do not go on while the map is off.
    if (ObjectManager* root = ObjectManager::Instance()) {
        root->StopCheckMainFreeCoin();
        root->StopCheckMainWheel();
        root->StopCheckMainMissionTime();
    }
}

// Runs `step` a frame later at the earliest, never inside this call, and then only once no popup
// is up. The step is run without a test of the map, so each caller's step has to check its own
// weak reference.
void CanvasMapUi::WhenNoPopup(std::function<void()> step) {
    // One popup at a time: a popup that something else opened (a launch link's shop, a
    // consent question, an advertisement) is answered before the chain opens its next.
    // A link answers before it opens its popup, so the look is taken a frame later.
    StartCoroutine("WaitForPopups", [](engine::Weak<CanvasMapUi> self, std::function<void()> run) -> engine::Routine {
        // The lambda is a temporary that is gone once the statement ends, so it captures nothing.
        // Its state comes in as parameters, which the coroutine keeps in its own frame across the
        // waits.
        co_await engine::WaitFrame{};
        if (AnyPopupShown()) {
            if (self) self->Step("waiting for the popup that is up");
            co_await engine::WaitWhile(AnyPopupShown);
        }
        run();
    }(engine::Weak<CanvasMapUi>(this), std::move(step)));
}

// Only records and logs how far the chain has come; no step is chosen from it here.
void CanvasMapUi::Step(const std::string& name) {
    m_lastStep = name;
    engine::Log::Info("map chain: ", name);
}

// The stored count is the state: -1 no key yet, 0 a new player in this call, 1 first day recorded,
// 2 return reported. A new player's first launch stores 1 and sets the mark to the next UTC
// midnight. Another launch before that midnight changes nothing; one within the 24 hours after it
// sends the event and stores 2, after which the method returns at once.
void CanvasMapUi::RecordDayOneReturn() {
    engine::KeyValueStore& store = engine().store();
    GameData& data = *GameData::Instance();
    int count = store.HasKey(kAppOpenCountKey) ? store.GetInt(kAppOpenCountKey, -1) : -1;
    if (count > 1) return;
    const std::int64_t now = Static::NowTime();
    // Only a player still at best level 1 without a key counts as new. Setting the mark to `now`
    // lets the window test below pass in the same call, so the 0 is never stored and goes straight
    // on to 1.
    if (count == -1 && Static::Instance()->s_bestLevel == 1) {
        data.SetDayCheckerTime(std::to_string(now));
        count = 0;
    }
    const std::int64_t mark = GameData::ParseTime(data.DayCheckerTime());
    // The window is one day of 86400 seconds from the mark, both ends included. With a mark of
    // 1000000 it runs to 1086400. A launch past it leaves count and mark as they are, so a player
    // who skips the day is not reported later.
    if (now < mark || now > mark + 86400) return;
    if (count == 1) {
        services::LogServiceEvent({services::ServiceEvent::Channel::Attribution, "af_day1", {{"user", "day1"}}, {}});
        store.SetInt(kAppOpenCountKey, 2);
        if (auto saved = store.Save(); !saved) engine::Log::Warning("AppOpenCount: ", saved.error());
    } else if (count == 0) {
        store.SetInt(kAppOpenCountKey, 1);
        if (auto saved = store.Save(); !saved) engine::Log::Warning("AppOpenCount: ", saved.error());
    }
    // For a count of 1 this mark is the start of the day on which a return is reported.
    data.SetDayCheckerTime(std::to_string(NextUtcMidnight(engine().utc().Now())));
}

void CanvasMapUi::Start() {
    GameData& data = *GameData::Instance();
    {
        // The map's start-up marks: the day-one return and its day are counted together.
        const auto action = core::PlayerAction();
        // The inner block ends the action's lifetime before any popup is opened.
        data.SetVideoBonusTime("0");
        RecordDayOneReturn();
    }
    PopupController* popups = Popups();
    if (!popups) return;

    const bool korean = core::HVNative::SystemLanguage() == "Korean";
    // At most one terms popup is opened. A Korean device that already has the key set falls
    // through to the EU test. The title opens regardless; the chain's first step waits for the
    // terms popup through WhenNoPopup.
    if (korean && engine().store().GetInt("StipulationAllowed", 0) == 0) {
        if (popups->m_popupStipulation) popups->m_popupStipulation->SetActive(true);
    } else if (!data.IsAcceptedStipulationEU() && data.IsLocaleEU() && popups->m_popupStipulationEU) {
        popups->m_popupStipulationEU->SetActive(true);
    }
    ObjectManager* root = ObjectManager::Instance();
    if (root && root->m_buttonAdsFree && data.IsAdsFree()) root->m_buttonAdsFree->SetActive(false);

    Step("title");
    auto* title = PopupController::Open<PopupMain>(popups->m_popupMainImage);
    if (!title) {
        // Without a title there is nothing to wait for: the chain goes on as after Play.
        OnPlay();
        return;
    }
    const engine::Weak<CanvasMapUi> self(this);
    // The button may outlive the map, hence the weak reference.
    title->SetPlayButton([self] {
        if (self) self->OnPlay();
    });
    ShowStoreNotice(title->gameObject(), engine().store().TakeNotice());
}

void CanvasMapUi::OnPlay() {
    // The title fades for 1.5 s after the first tap; further taps change nothing.
    if (m_played) return;
    // No method here clears the flag, so the chain starts once per map object, also when it began
    // without a title.
    m_played = true;
    Step("play");
    ObjectManager* root = ObjectManager::Instance();
    if (root) root->SetAds();
    // The indicator stays up through the fade and the wait for the wheel's time. It is hidden when
    // that answer comes, or at once when there is no ObjectManager to ask.
    if (core::Indicator* busy = core::Indicator::Instance()) busy->Show();

    const engine::Weak<CanvasMapUi> self(this);
    auto afterFade = [self] {
        if (!self) return;
        if (core::BgmManager* bgm = core::BgmManager::Instance()) bgm->PlayBgm(bgm->m_bgm1);
        if (PopupController* popups = Popups(); popups && popups->m_popupMainImage)
            popups->m_popupMainImage->SetActive(false);
        ObjectManager* r = ObjectManager::Instance();
        if (!r) {
            if (core::Indicator* busy = core::Indicator::Instance()) busy->Hide();
            return;
        }
        r->CheckMainFreeCoin();
        self->Step("countdowns");
        r->CheckMainWheel([self](bool success, TimePoint now) {
            // Hidden before the map is tested, so the indicator goes away even if the map was
            // destroyed during the wait.
            if (core::Indicator* busy = core::Indicator::Instance()) busy->Hide();
            if (!self) return;
            self->Step("deep links");
            // `success` and `now` travel along in the captures, so the first step needs no second
            // time request. `now` is the moment of the wheel's answer and is older by however long
            // the popups before the step stayed up.
            services::ProcessDeepLinkManager::Instance()->Init([self, success, now](bool goOn) {
                if (!self) return;
                if (goOn)
                    self->WhenNoPopup([self, success, now] {
                        if (self) self->OnShowFirstPopup(success, now);
                    });
                else
                    self->Step("end: a link started a level");
            });
        });
    };
    PopupController* popups = Popups();
    engine::GameObject* holder = popups ? popups->m_popupMainImage.Get() : nullptr;
    // The fade needs a CanvasGroup on the holder's first child; with any other layout the timer
    // below takes over.
    engine::Transform* child = holder ? holder->transform().GetChild(0) : nullptr;
    engine::CanvasGroup* group = child ? child->gameObject().GetComponent<engine::CanvasGroup>() : nullptr;
    if (!group) {
        // 1.5 s equals the 1.0 s delay plus the 0.5 s fade below, so the chain goes on at the same
        // moment with or without a CanvasGroup.
        engine().tweens().DelayedCall(1.5f, afterFade, true);
        return;
    }
    engine::FadeTo(*group, 0, 0.5f).SetDelay(1.0f).SetUpdate(true).OnComplete(afterFade);
}

// ---- the daily offers -----------------------------------------------------------------

void CanvasMapUi::OnShowFirstPopup(bool success, TimePoint now) {
    Step("first step");
    GameData& data = *GameData::Instance();
    // Seconds of membership left; zero or less means it has run out.
    const std::int64_t left = GameData::ParseTime(data.MemberShipTime()) - CurrentTime(success, now);
    if (data.IsVIP()) {
        ShowMemberShipBonus(success, now);
        return;
    }
    const core::ConfigManager& config = *core::ConfigManager::Instance();
    PopupController* popups = Popups();
    // The offer is only for players past the configured level. With a setting of 20, best level 20
    // still goes straight to the check-in and 21 sees the offer, unless membership time is left.
    if (config.SHOW_LAUNCH_AD_LEVEL_ANDROID >= Static::Instance()->s_bestLevel || left > 0) {
        ShowDailyBonus();
        return;
    }
    auto* offer = popups ? PopupController::Open<PopupMemberShip>(popups->m_popupMemberShipSimple) : nullptr;
    // The holder must be off before going on, since ShowDailyBonus asks AnyPopupShown and would
    // wait for it.
    if (!offer) {
        // Without the offer the day's other steps still come.
        if (popups && popups->m_popupMemberShipSimple) popups->m_popupMemberShipSimple->SetActive(false);
        ShowDailyBonus();
        return;
    }
    Step("membership offer");
    ShowBanner(false);
    const engine::Weak<CanvasMapUi> self(this);
    offer->SetCloseCallback([self](bool isBought) {
        if (!self) return;
        // The banner hidden for the offer returns only when nothing was bought. After a purchase
        // the first bonus comes before the check-in.
        if (!isBought) {
            ShowBanner(true);
            self->ShowDailyBonus();
            return;
        }
        self->OpenFirstMemberBonus([self] {
            if (self) self->ShowDailyBonus();
        });
    });
}

// `then` is what follows the bonus, and may be empty when opened from the map's button. It runs at
// once if the bonus popup cannot open.
void CanvasMapUi::OpenFirstMemberBonus(std::function<void()> then) {
    PopupController* popups = Popups();
    // A membership just bought: its first bonus is due at once.
    if (popups && popups->m_popupMemberShipBonus) GameData::Instance()->SetMemberShipBonusTime("-1");
    auto* bonus = popups ? PopupController::Open<PopupMemberShipBonus>(popups->m_popupMemberShipBonus) : nullptr;
    if (!bonus) {
        if (popups && popups->m_popupMemberShipBonus) popups->m_popupMemberShipBonus->SetActive(false);
        if (then) then();
        return;
    }
    Step("membership bonus");
    bonus->SetCloseCallback(std::move(then));
}

void CanvasMapUi::ShowMemberShipBonus(bool success, TimePoint now) {
    GameData& data = *GameData::Instance();
    // A stored time of 5000 at clock 4000 leaves 1000 seconds, so the bonus is skipped; at 5000 or
    // later it is due.
    const std::int64_t left = GameData::ParseTime(data.MemberShipBonusTime()) - CurrentTime(success, now);
    PopupController* popups = Popups();
    if (left > 0) {
        // A member whose bonus is not due yet still gets the day's check-in.
        ShowDailyBonus();
        return;
    }
    if (!popups || !popups->m_popupMemberShipBonus) {
        ShowDailyBonus();
        return;
    }
    auto* bonus = PopupController::Open<PopupMemberShipBonus>(popups->m_popupMemberShipBonus);
    if (!bonus) {
        popups->m_popupMemberShipBonus->SetActive(false);
        ShowDailyBonus();
        return;
    }
    Step("membership bonus");
    const engine::Weak<CanvasMapUi> self(this);
    bonus->SetCloseCallback([self] {
        if (self) self->ShowDailyBonus();
    });
}

void CanvasMapUi::ShowDailyBonus() {
    GameData& data = *GameData::Instance();
    // Measured on the device clock, as no service answer is handed to this step.
    const std::int64_t left = GameData::ParseTime(data.DailyBonusTime()) - Static::NowTime();
    PopupController* popups = Popups();
    if (left > 0 || !popups || !popups->m_popupCheckInBonus) {
        ShowEvents();
        return;
    }
    // After the wait the whole method runs again, so due time and registry are read afresh. A
    // check-in that is not due has already moved on above without waiting.
    if (AnyPopupShown()) {
        const engine::Weak<CanvasMapUi> self(this);
        WhenNoPopup([self] {
            if (self) self->ShowDailyBonus();
        });
        return;
    }
    Step("check-in");
    PopupCheckInBonus* popup = PopupController::Open<PopupCheckInBonus>(popups->m_popupCheckInBonus);
    if (!popup) {
        popups->m_popupCheckInBonus->SetActive(false);
        ShowEvents();
        return;
    }
    const engine::Weak<CanvasMapUi> self(this);
    // The check-in passes control to the sales; without this callback the chain would stop here.
    popup->m_callback = [self] {
        if (self) self->ShowEvents();
    };
}

void CanvasMapUi::ShowEvents() {
    GameData& data = *GameData::Instance();
    const core::ConfigManager& config = *core::ConfigManager::Instance();
    // A sale is open while the player's stored id is below the configured one. Stored 3 against 4
    // shows it; once it has ended the stored id becomes 4 and the test fails until the
    // configuration names 5.
    const bool package = config.SHOW_PACKAGE_EVENT && data.PackageEventId() < config.PACKAGE_EVENT_ID;
    const bool noAds = !data.IsAdsFree() && config.SHOW_NOADS_EVENT && data.NoAdsEventId() < config.NOADS_EVENT_ID;
    if (!package && !noAds) {
        Step("end");
        return;
    }
    if (AnyPopupShown()) {
        const engine::Weak<CanvasMapUi> self(this);
        WhenNoPopup([self] {
            if (self) self->ShowEvents();
        });
        return;
    }
    Step("sales");
    if (core::Indicator* busy = core::Indicator::Instance()) busy->Show();
    const engine::Weak<CanvasMapUi> self(this);
    Static::NowUtcTime([self, package, noAds](bool success, TimePoint now) {
        if (core::Indicator* busy = core::Indicator::Instance()) busy->Hide();
        // Sales are judged by the service's time only. Without an answer the chain ends here,
        // unlike the earlier steps, which fall back to the device clock through CurrentTime.
        if (!self || !success) return;
        auto hideWhenBought = [self](bool isBought) {
            if (self && isBought && self->m_buttonEvent) self->m_buttonEvent->SetActive(false);
        };
        // With both sales open the no-ads sale goes first and carries the package sale as its
        // callback, so they never open together. Alone, it gets an empty callback and the chain
        // ends with it.
        if (noAds && package)
            self->ShowPopupNoAdsEvent(now, [self, now, hideWhenBought] {
                if (self) self->ShowPopupPackageEvent(now, false, hideWhenBought);
            });
        else if (package)
            self->ShowPopupPackageEvent(now, false, hideWhenBought);
        else
            self->ShowPopupNoAdsEvent(now, {});
    });
}

// `skip` holds `callback` by reference, so it may only be used during this call, and the move into
// the popup has to stay after the last possible skip.
void CanvasMapUi::ShowPopupNoAdsEvent(TimePoint now, std::function<void()> callback) {
    const core::ConfigManager& config = *core::ConfigManager::Instance();
    GameData& data = *GameData::Instance();
    // Whatever keeps the no-ads popup from showing, the step behind it (the package
    // sale) still gets its turn: the two sales are separate offers.
    auto skip = [this, &callback](const char* why) {
        Step(why);
        if (callback) callback();
    };
    const std::optional<std::int64_t> end = SaleEnd(config.NOADS_EVENT_DATE);
    if (!end) {
        skip("no-ads sale date unreadable");
        return;
    }
    if (*end - Static::NowTime(now) <= 0) {
        // Storing the id closes this sale for the player, so ShowEvents stops asking for it.
        data.SetNoAdsEventId(config.NOADS_EVENT_ID);
        skip("no-ads sale over");
        return;
    }
    // Set for every running sale, ahead of the tests that may keep the popup away, so the flag
    // does not depend on the popup being seen.
    Static::Instance()->s_isAdsFreeDC = true;
    if (ObjectManager* root = ObjectManager::Instance(); root && root->m_buttonNoAds)
        if (auto* tile = root->m_buttonNoAds->GetComponent<services::ShopItem>()) tile->SetPrice();
    PopupController* popups = Popups();
    // The pause between showings runs on the device clock, while the sale's end is measured
    // against the service's time.
    if (data.NoAdsEventTime() - Static::NowTime() > 0 || !popups || !popups->m_popupNoAds) {
        skip("no-ads sale not shown");
        return;
    }
    auto* sale = PopupController::Open<PopupNoAds>(popups->m_popupNoAds);
    if (!sale) {
        popups->m_popupNoAds->SetActive(false);
        skip("no-ads sale not shown");
        return;
    }
    Step("no-ads sale");
    // Seconds to the end: at 22:00 UTC on the day before the sale's date this is 7200.
    sale->SetRemainTime(*end - Static::NowTime(now));
    sale->SetCloseCallback(std::move(callback));
}

// `ignoreTime` is true from the map's button, so a player who asks sees the sale even during its
// pause. `callback` goes to the popup alone; the early exits do not run it, because no step
// follows this one.
void CanvasMapUi::ShowPopupPackageEvent(TimePoint now, bool ignoreTime, std::function<void(bool isBought)> callback) {
    const core::ConfigManager& config = *core::ConfigManager::Instance();
    GameData& data = *GameData::Instance();
    const std::optional<std::int64_t> end = SaleEnd(config.PACKAGE_EVENT_DATE);
    if (!end) {
        Step("end: package sale date unreadable");
        return;
    }
    if (*end - Static::NowTime(now) <= 0) {
        data.SetPackageEventId(config.PACKAGE_EVENT_ID);
        Step("end: package sale over");
        return;
    }
    // The map's button appears as soon as the sale is known to run, before the pause is tested, so
    // the sale can still be opened from the map when the popup is not shown.
    if (m_buttonEvent) m_buttonEvent->SetActive(true);
    PopupController* popups = Popups();
    if ((data.PackageEventTime() - Static::NowTime() > 0 && !ignoreTime) || !popups || !popups->m_popupEventPackage) {
        Step("end: package sale not shown");
        return;
    }
    Step("package sale");
    if (auto* sale = PopupController::Open<PopupEventPackage>(popups->m_popupEventPackage)) {
        sale->SetRemainTime(*end - Static::NowTime(now));
        sale->SetCloseCallback(std::move(callback));
    }
}

// ---- map buttons ----------------------------------------------------------------------

void CanvasMapUi::OnShowMemberShip() {
    PopupController* popups = Popups();
    if (!popups) return;
    PlayClick();
    // A member gets the bonus popup instead of an offer. It is switched on without a close
    // callback, so closing it does not start the daily chain.
    if (GameData::Instance()->IsVIP()) {
        if (popups->m_popupMemberShipBonus) popups->m_popupMemberShipBonus->SetActive(true);
        return;
    }
    auto* offer = PopupController::Open<PopupMemberShip>(popups->m_popupMemberShip);
    if (!offer) return;
    ShowBanner(false);
    const engine::Weak<CanvasMapUi> self(this);
    offer->SetCloseCallback([self](bool isBought) {
        // The banner does not need the map, so it is brought back before, and without, a test of
        // `self`.
        if (!isBought) {
            ShowBanner(true);
            return;
        }
        if (self) self->OpenFirstMemberBonus({});
    });
}

void CanvasMapUi::OnShowPackageEvent() {
    const core::ConfigManager& config = *core::ConfigManager::Instance();
    // The same test as in ShowEvents. A button left over from a sale that has since closed removes
    // itself on the tap.
    if (!(config.SHOW_PACKAGE_EVENT && GameData::Instance()->PackageEventId() < config.PACKAGE_EVENT_ID)) {
        if (m_buttonEvent) m_buttonEvent->SetActive(false);
        return;
    }
    if (core::Indicator* busy = core::Indicator::Instance()) busy->Show();
    const engine::Weak<CanvasMapUi> self(this);
    Static::NowUtcTime([self](bool success, TimePoint now) {
        if (core::Indicator* busy = core::Indicator::Instance()) busy->Hide();
        if (!self || !success) return;
        self->ShowPopupPackageEvent(now, true, [self](bool isBought) {
            if (self && isBought && self->m_buttonEvent) self->m_buttonEvent->SetActive(false);
        });
    });
}

void CanvasMapUi::GetFreeCoin() {
    LogEvent("ShowVideoAdsReward", "Map", "Click100");
    ShowRewardVideo([](bool isDone) {
        // A video broken off early counts for nothing.
        if (!isDone) return;
        // The video counted for its mission and its coins are one save.
        const auto action = core::PlayerAction();
        CountRewardedVideo();
        LogEvent("ShowVideoAdsReward", "Map", "Done100");
        PopupController* popups = Popups();
        if (auto* coin = popups ? PopupController::Open<PopupGetFreeCoin>(popups->m_popupGetFreeCoin) : nullptr)
            coin->Give(kMapVideoCoins);
    });
}

// ---- title, terms note, addresses -----------------------------------------------------

void PopupMain::SetPlayButton(std::function<void()> play) {
    engine::Button* button = m_playButton.Get();
    if (!button) return;
    // Clearing first makes a second call replace the earlier action, so one tap never starts two.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([play = std::move(play)] {
        PlayClick();
        if (play) play();
    });
}

void ByProceeding::Awake() {
    // Any language other than exactly "English" switches the note off before it is used.
    if (core::HVNative::SystemLanguage() != "English") gameObject()->SetActive(false);
}

void ByProceeding::OnClickTermsOfService() {
    // Addresses are opened through the ObjectManager; without one the tap does nothing.
    if (ObjectManager* root = ObjectManager::Instance()) root->OpenUrl(TermsOfService);
}

void ByProceeding::OnClickPrivacyPolicy() {
    if (ObjectManager* root = ObjectManager::Instance()) root->OpenUrl(PrivacyPolicy);
}

void CanvasLevel::OpenUrl(const std::string& url) {
    if (ObjectManager* root = ObjectManager::Instance()) root->OpenUrl(url);
}

void CanvasLevel::OpenFacebookPage() {
    if (ObjectManager* root = ObjectManager::Instance()) root->OpenUrl(core::Define::SocialPageUrl);
}

}  // namespace ui
