/*
 * Decides when advertisements load and show, and follows each one until its caller has an answer.
 * Network reports come in through the On... handlers, which queue a step with Post or, for an
 * interstitial's close, set a flag; Update and coCheckCallback then act on them. A full-screen
 * advertisement is tracked by m_shownInterstitial or m_videoShowing, and a close, a failed display
 * or a timeout clears that state before the callback runs. The first loads wait for
 * OnSdkInitialized, and later ones follow from closes, failures and timers.
 */
#include "services/AdsManager.h"

#include <charconv>

#include "core/BgmManager.h"
#include "core/ConfigManager.h"
#include "core/Define.h"
#include "core/GameData.h"
#include "core/ObjectManager.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "services/AdsScreen.h"

namespace services {

using engine::Log;
using Channel = ServiceEvent::Channel;

namespace {

std::string Str(std::string_view v) { return std::string(v); }

const std::string& NativeUnit() { return core::Define::AdNetworkNativeKey; }
const std::string& NativeBannerUnit() { return core::Define::AdNetworkNativeBannerKey; }

// 100-nanosecond intervals in a day, and days from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kTicksPerDay = 864000000000LL;
constexpr std::chrono::sys_days kYearOne{std::chrono::year{1} / 1 / 1};

}  // namespace

// ---------------------------------------------------------------- life

void AdsManager::Awake() { SingletonAwake(); }

void AdsManager::OnEnable() { Network().SetListener(this); }

void AdsManager::OnDisable() { Network().SetListener(nullptr); }

// Destruction can come while an advertisement still covers the game, so the music paused for it is
// resumed here; without an outstanding pause ResumeMusic does nothing.
void AdsManager::OnDestroy() {
    Network().SetListener(nullptr);
    ResumeMusic();
    SingletonDestroy();
}

engine::AdNetwork& AdsManager::Network() const { return engine::AdNetworkOf(engine()); }

double AdsManager::Unscaled() const { return engine().time().unscaledTime; }

void AdsManager::Start() {
    // In the window the player sees the network's advertisements.
    if (!engine().options().headless) AdsScreen::Install(engine());
    Network().Initialize(Str(core::Define::MediationSdkKey), ConsentGiven());
    // Both times start equal, so until an interstitial has closed the time limit between breaks is
    // counted from launch. RecordRetention below reads launchTime and therefore has to come after
    // this line.
    launchTime = lastAdsTime = engine().utc().Now();
    StartCoroutine("coCheckCallback", coCheckCallback());
    Log::Info("Advertising ID : ", Network().AdvertisingId());
    RecordRetention();
}

// Counts whole UTC calendar days since the first run, not spans of 24 hours: a first run at 23:50
// and a launch at 00:10 are one day apart. Days 1, 2, 3 and 7 are each raised once; a launch on
// day 3 raises StrictRetentionDay3, while day 5 raises nothing.
void AdsManager::RecordRetention() {
    using namespace std::chrono;
    engine::KeyValueStore& store = engine().store();
    const sys_days today = floor<days>(launchTime);
    if (!store.HasKey(kFirstInstall)) {
        // The day is stored as ticks since year 1, always at midnight. For 1970-01-01 that is
        // 719162 days times kTicksPerDay, or 621355968000000000. The first run has no retention to
        // report, so it ends here.
        store.SetString(kFirstInstall, std::to_string((today - kYearOne).count() * kTicksPerDay));
        if (auto saved = store.Save(); !saved) Log::Error("FirstInstall: ", saved.error());
        return;
    }
    const std::string text = store.GetString(kFirstInstall);
    std::int64_t ticks = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ticks);
    // The whole text must be one non-negative number. Anything else is left in the store as it is,
    // and no retention is reported.
    if (ec != std::errc{} || end != text.data() + text.size() || ticks < 0) return;
    const sys_days first = kYearOne + days(ticks / kTicksPerDay);
    const auto count = (today - first).count();
    if (count != 1 && count != 2 && count != 3 && count != 7) return;
    const std::string key = kRetentionPrefix + std::to_string(count);
    // The stored key marks the day as reported, so a second launch on the same day stays silent.
    if (store.HasKey(key)) return;
    Raise(Channel::Analytics, key);
    store.SetInt(key, 1);
    if (auto saved = store.Save(); !saved) Log::Error(key, ": ", saved.error());
}

// Without a GameData instance this answers false, so advertisements count as not removed.
bool AdsManager::AdsRemoved() const {
    core::GameData* data = core::GameData::Instance();
    return data && data->IsAdsFree();
}

// Without a GameData instance consent counts as not given.
bool AdsManager::ConsentGiven() const {
    core::GameData* data = core::GameData::Instance();
    return data && data->IsAcceptedStipulationEU();
}

void AdsManager::SetConsent(bool given) { Network().SetConsent(given); }

void AdsManager::Raise(Channel channel, std::string name, std::vector<std::pair<std::string, std::string>> params) {
    if (m_events) m_events(ServiceEvent{channel, std::move(name), std::move(params), {}});
}

// The flag pairs one pause with one resume. A second call while paused does nothing, and
// ResumeMusic undoes only a pause made here, so music that something else stopped is not started
// by it.
void AdsManager::PauseMusic() {
    if (m_musicPaused) return;
    m_musicPaused = true;
    if (core::BgmManager* bgm = core::BgmManager::Instance()) bgm->PauseBgm();
}

void AdsManager::ResumeMusic() {
    if (!m_musicPaused) return;
    m_musicPaused = false;
    if (core::BgmManager* bgm = core::BgmManager::Instance()) bgm->ResumeBgm();
}

// Only appends under the lock; the step itself runs in a later pass of Update. Handlers capture
// their arguments by value because the step outlives the call that queued it.
void AdsManager::Post(std::function<void()> step) {
    std::lock_guard lock(threadLock);
    m_inbox.push_back(std::move(step));
}

void AdsManager::Update() {
    std::vector<std::function<void()>> steps;
    {
        std::lock_guard lock(threadLock);
        // Swapping empties the inbox and lets the steps run without the lock. The mutex is not
        // recursive, so a step that called Post with the lock held would deadlock; a step posted
        // from here on waits for the next frame.
        steps.swap(m_inbox);
    }
    for (auto& step : steps) step();
    // Runs after the queued steps, so a video whose close arrived in time for this frame ends by
    // that report and not by the timeout.
    CheckTimeouts();
    LinkSceneRoot();
}

// Checked every frame because the scene root can be replaced: a new root has no live link yet and
// gets one, while a root already linked is left alone after the first test.
void AdsManager::LinkSceneRoot() {
    // The scene root of each game scene asks for the Light break through this link.
    core::ObjectManager* root = core::ObjectManager::Instance();
    if (!root || root->m_links.ads.Alive()) return;
    root->m_links.ads = gameObject()->Life();
    // The root may keep the function longer than this object lives, so it holds a weak reference
    // and does nothing once the manager is gone.
    engine::Weak<AdsManager> self(this);
    root->m_links.requestLightInterstitial = [self] {
        if (self) self->ShowInterstitialAds(Placement::Light);
    };
}

std::string AdsManager::UnitFor(Placement placement) {
    switch (placement) {
    case Placement::Game: return Str(core::Define::MediationIntGameKey);
    case Placement::Light: return Str(core::Define::MediationIntLightKey);
    default: return {};
    }
}

// ---------------------------------------------------------------- banner

void AdsManager::LoadBanner() {
    core::ConfigManager* config = core::ConfigManager::Instance();
    if (!Network().IsNetworkReachable()) {
        Log::Info("Network Not reachable");
        return;
    }
    if (AdsRemoved()) {
        Log::Info("Ads Free");
        return;
    }
    if (config && !config->ADS_BANNER_ENABLED) {
        Log::Info("Remote config Banner Ads Free");
        return;
    }
    Log::Info("LoadBanner");
    Network().CreateBanner(Str(core::Define::MediationBannerKey));
}

void AdsManager::ShowBanner() {
    core::ConfigManager* config = core::ConfigManager::Instance();
    if (AdsRemoved() || (config && !config->ADS_BANNER_ENABLED)) return;
    // Records the wish even if the banner has not loaded yet. OnBannerLoaded reads it and then
    // shows or hides the banner, so load and show may come in either order.
    isBannerShow = true;
    Network().ShowBanner(Str(core::Define::MediationBannerKey));
}

void AdsManager::HideBanner() {
    isBannerShow = false;
    Network().HideBanner(Str(core::Define::MediationBannerKey));
}

void AdsManager::DestroyBanner() {
    isBannerShow = false;
    Network().DestroyBanner(Str(core::Define::MediationBannerKey));
}

// Stopping the refresh keeps the banner cycle from asking again. A native request still under way
// is not cancelled; OnNativeLoaded drops its ad when it arrives.
void AdsManager::OnAdsRemoved() {
    DestroyBanner();
    StopCoroutine("coRefreshNativeBanner");
    // Noted before the resets, so that listeners hear false only for an ad that was really held.
    // Both ads are gone before the first Invoke, and a listener that asks HasNativeAd or
    // HasNativeBanner already gets false.
    const bool hadAd = static_cast<bool>(nativeAd), hadBanner = static_cast<bool>(nativeBanner);
    nativeAd.reset();
    nativeBanner.reset();
    if (hadAd) OnNativeAdLoaded.Invoke(false);
    if (hadBanner) OnNativeBannerLoaded.Invoke(false);
}

// ---------------------------------------------------------------- interstitials

void AdsManager::LoadInterstitialLight() { Network().LoadInterstitial(UnitFor(Placement::Light)); }
void AdsManager::LoadInterstitialGame() { Network().LoadInterstitial(UnitFor(Placement::Game)); }

void AdsManager::ShowInterstitialAds(Placement requested, std::function<void(bool)> callback) {
    placement = requested;
    // Each request keeps its own callback: a second request must never answer the first.
    StartCoroutine(coShowInterstitialAds(requested, std::move(callback)));
}

engine::Routine AdsManager::coShowInterstitialAds(Placement requested, std::function<void(bool)> callback) {
    // Game requests are counted before the checks, so refused ones count too. Light requests leave
    // both counters alone.
    if (requested == Placement::Game) {
        ++requestCount;
        ++totalRequestCount;
    }
    core::ConfigManager* config = core::ConfigManager::Instance();
    // Without a config the limit is 2 and both time limits below are 0: the first Game request
    // makes the count 1 and is refused, the second makes it 2 and may show if an advertisement is
    // ready.
    const int countLimit = config ? config->ADS_PLAY_COUNT_LIMIT : 2;
    const auto now = engine().utc().Now();
    const double sinceLaunch = std::chrono::duration<double>(now - launchTime).count();
    const double sinceLast = std::chrono::duration<double>(now - lastAdsTime).count();
    core::Static* state = core::Static::Instance();
    const int bestLevel = state ? state->s_bestLevel : 1;

    bool blocked = AdsRemoved();
    if (requested == Placement::Light && config && !config->ADS_INTERSTITIAL_LIGHT_ENABLED) blocked = true;
    if (requested == Placement::Game && config &&
        (!config->ADS_INTERSTITIAL_GAME_ENABLED || bestLevel <= config->TUTORIAL_ADS_FREE_LEVEL))
        blocked = true;
    // The count goes back to 0 only when a Game break closes. A request refused for time or
    // readiness therefore keeps its count, and the next one can pass at once.
    bool countHolds = requestCount >= countLimit;
    // Lifts the count rule for the first Game request of the run. The time limits, the blocks and
    // the readiness check still apply to it.
    if (requested == Placement::Game && config && config->ADS_FORCE_FIRST_STAGE_ENABLED && totalRequestCount == 1)
        countHolds = true;
    const std::string unit = UnitFor(requested);

    bool show = false;
    if (!blocked) {
        if (IsFullScreenShowing()) {
            Log::Info("coShowInterstitialAds :: an advertisement is already on screen");
        } else if (!Network().IsInterstitialReady(unit)) {
            // Being not ready only refuses the request; loading is left to the close, failure and
            // timeout paths.
            Log::Info("coShowInterstitialAds :: IsInterstitialReady == false");
        } else if (requested == Placement::Light) {
            show = true;
        } else if (requested == Placement::Game) {
            const int timeLimit = config ? config->ADS_TIME_LIMIT : 0;
            const int launchLimit = config ? config->ADS_LAUNCH_TIME_LIMIT : 0;
            // A Game break needs all three conditions. Light skips them, yet its close also sets
            // lastAdsTime and so pushes the next Game break back.
            show = sinceLast >= timeLimit && sinceLaunch >= launchLimit && countHolds;
        }
    }
    // Either the callback moves into the shown record, to be answered when the break ends, or it
    // hears false right now. The record is set before the network is called, so that reports about
    // this unit find it.
    if (show) {
        // The "Show_" events and the music wait for the network's report that the
        // break is on screen: a break that fails to show was never seen.
        m_shownInterstitial = ShownInterstitial{requested, unit, std::move(callback), Unscaled()};
        PauseMusic();
        Network().ShowInterstitial(unit);
    } else if (callback) {
        callback(false);
    }
    // The only co_await in the body, and what makes this function a coroutine; no work follows it.
    co_await engine::WaitFrame{};
}

engine::Routine AdsManager::coCheckCallback() {
    for (;;) {
        bool closed = false;
        {
            std::lock_guard lock(threadLock);
            if (interstitialShown) {
                interstitialShown = false;
                closed = true;
            }
        }
        // Called after the lock is released, because HandleInterstitialClosed takes the same mutex
        // and would deadlock inside the block above.
        if (closed) HandleInterstitialClosed();
        co_await engine::WaitSecondsRealtime(kCheckSeconds);
    }
}

void AdsManager::HandleInterstitialClosed() {
    std::string hiddenUnit;
    {
        std::lock_guard lock(threadLock);
        hiddenUnit = std::move(m_hiddenUnit);
    }
    // A close counts only for the unit recorded as shown. After a timeout or a failed display the
    // record is empty, and a late close changes nothing.
    if (!m_shownInterstitial || m_shownInterstitial->unit != hiddenUnit) return;  // timed out already
    ShownInterstitial shown = std::move(*m_shownInterstitial);
    // Cleared before the callback runs, so IsFullScreenShowing is already false for a caller that
    // asks for another advertisement from inside it.
    m_shownInterstitial.reset();
    lastAdsTime = engine().utc().Now();
    if (shown.placement == Placement::Light) {
        LoadInterstitialLight();
    } else if (shown.placement == Placement::Game) {
        requestCount = 0;
        LoadInterstitialGame();
    }
    if (shown.callback) shown.callback(true);
    ResumeMusic();
    Raise(Channel::Analytics, "Ads",
          {{"Interstitial", shown.placement == Placement::Light ? "Close_Light" : "Close_Game"}});
}

// Uses unscaled time, so changing the game's time scale does not stretch the wait. A break shown
// at 10.0 is given up on the first frame after 100.0. Unlike a real close, a timeout leaves
// lastAdsTime and requestCount as they were.
void AdsManager::CheckTimeouts() {
    const double now = Unscaled();
    if (m_shownInterstitial && now - m_shownInterstitial->shownAt > kShowTimeoutSeconds) {
        Log::Warning("interstitial ", m_shownInterstitial->unit, " never reported its close; given up");
        ShownInterstitial shown = std::move(*m_shownInterstitial);
        m_shownInterstitial.reset();
        ResumeMusic();
        Network().LoadInterstitial(shown.unit);
        if (shown.callback) shown.callback(false);
    }
    if (m_videoShowing && now - m_videoShownAt > kShowTimeoutSeconds) {
        Log::Warning("rewarded video never reported its close; given up");
        // A reward already reported is dropped along with the video: the caller hears false.
        rewardVideoShown = false;
        EndVideo(false);
    }
}

// ---------------------------------------------------------------- rewarded video

void AdsManager::LoadRewardVideo() {
    Log::Info("LoadRewardedAd");
    if (!Network().IsNetworkReachable()) {
        Log::Info("Network Not reachable");
        return;
    }
    Network().LoadRewarded(Str(core::Define::MediationRewardKey));
}

void AdsManager::ShowRewardVideo(std::function<void(bool)> callback) {
    if (IsFullScreenShowing()) {
        // One video at a time: the caller of the one on screen keeps its answer.
        Log::Info("Reward Video is already on screen.");
        if (callback) callback(false);
        return;
    }
    const std::string unit = Str(core::Define::MediationRewardKey);
    if (!Network().IsRewardedReady(unit)) {
        Log::Info("Reward Video is not loaded.");
        // Starts a load for a later attempt; the present caller is answered false without waiting
        // for it.
        LoadRewardVideo();
        if (callback) callback(false);
        return;
    }
    onVideoRewarded = std::move(callback);
    // Cleared for each video, so that a reward belongs only to the showing it was reported for.
    rewardVideoShown = false;
    m_videoShowing = true;
    m_videoShownAt = Unscaled();
    PauseMusic();
    Network().ShowRewarded(unit);
}

void AdsManager::EndVideo(bool rewarded) {
    // Close, failed display and timeout all end here. The first one clears m_videoShowing and
    // later ones return, so the callback is answered once per showing.
    if (!m_videoShowing) return;
    m_videoShowing = false;
    ResumeMusic();
    // Taken before the call: the caller may ask for the next video from inside it.
    auto callback = std::move(onVideoRewarded);
    // A moved-from std::function is valid but its content is unspecified, so it is emptied
    // explicitly.
    onVideoRewarded = nullptr;
    if (rewarded) {
        Raise(Channel::Attribution, "af_ad_view", {{"af_adrev_ad_type", "Reward"}});
        Raise(Channel::Analytics, "RVComplete");
    }
    if (callback) callback(rewarded);
    LoadRewardVideo();
}

// ---------------------------------------------------------------- native ads

void AdsManager::InitNative() {
    if (AdsRemoved() || isNativeInRequest) return;
    isNativeInRequest = true;
    // The returned number ties a later report to this request. Reports are examined only in
    // Update, on the main thread, so the number is stored by then even if the network answers at
    // once. Consent is read anew for each request and passed negated.
    m_nativeRequest = Network().LoadNative(NativeUnit(), !ConsentGiven());
}

void AdsManager::InitNativeBanner() {
    if (AdsRemoved() || isNativeBannerInRequest) return;
    isNativeBannerInRequest = true;
    m_nativeBannerRequest = Network().LoadNative(NativeBannerUnit(), !ConsentGiven());
}

// Each banner result, loaded or failed, starts this wait again, giving a new request 60 seconds
// after the last answer. Once ads are removed InitNativeBanner returns early and the cycle ends.
engine::Routine AdsManager::coRefreshNativeBanner() {
    co_await engine::WaitSecondsRealtime(kNativeBannerRefreshSeconds);
    InitNativeBanner();
}

// Waits 3 seconds before asking again. Another failure report starts another wait, so attempts go
// on until a load succeeds. A unit that is neither Game nor Light loads nothing.
engine::Routine AdsManager::coRetry(std::string unit, bool rewarded) {
    co_await engine::WaitSecondsRealtime(kRetryLoadSeconds);
    if (rewarded) {
        LoadRewardVideo();
    } else if (unit == UnitFor(Placement::Game)) {
        LoadInterstitialGame();
    } else if (unit == UnitFor(Placement::Light)) {
        LoadInterstitialLight();
    }
}

// ---------------------------------------------------------------- reports

void AdsManager::OnSdkInitialized() {
    Post([this] {
        Log::Info("AdsManager :: SDK initialised");
        if (!AdsRemoved()) {
            LoadInterstitialLight();
            LoadInterstitialGame();
            LoadBanner();
            InitNative();
            InitNativeBanner();
        }
        // Outside the check because rewarded videos remain available after ads are removed.
        LoadRewardVideo();
    });
}

void AdsManager::OnInterstitialLoaded(const std::string& unit) {
    Post([unit] { Log::Debug("interstitial loaded: ", unit); });
}

void AdsManager::OnInterstitialLoadFailed(const std::string& unit, int code) {
    Post([this, unit, code] {
        Log::Info("OnInterstitialLoadFailedEvent ", code);
        StartCoroutine(coRetry(unit, false));
    });
}

void AdsManager::OnInterstitialDisplayed(const std::string& unit) {
    Post([this, unit] {
        Log::Debug("interstitial displayed: ", unit);
        if (!m_shownInterstitial || m_shownInterstitial->unit != unit) return;
        const bool light = m_shownInterstitial->placement == Placement::Light;
        Raise(Channel::Analytics, "ADS", {{"Interstitial", light ? "Show_Light" : "Show_Game"}});
        Raise(Channel::Attribution, "af_ad_view", {{"af_adrev_ad_type", "Interstitial"}});
    });
}

void AdsManager::OnInterstitialFailedToDisplay(const std::string& unit, int code) {
    Post([this, unit, code] {
        Log::Info("OnInterstitialAdFailedToDisplayEvent ", unit, " ", code);
        // Loads a replacement even when the record no longer matches. The rest answers the caller
        // and applies only to the break still recorded as shown.
        Network().LoadInterstitial(unit);
        if (!m_shownInterstitial || m_shownInterstitial->unit != unit) return;
        ShownInterstitial shown = std::move(*m_shownInterstitial);
        m_shownInterstitial.reset();
        ResumeMusic();
        if (shown.callback) shown.callback(false);
    });
}

// Leaves a flag and the unit instead of a queued step; both are set under one lock, so
// coCheckCallback cannot see the flag without its unit.
void AdsManager::OnInterstitialHidden(const std::string& unit) {
    Log::Debug("OnInterstitialHiddenEvent");
    std::lock_guard lock(threadLock);
    interstitialShown = true;
    m_hiddenUnit = unit;
}

void AdsManager::OnInterstitialClicked(const std::string& unit) {
    Post([this, unit] {
        // If the break is already off the record when the click is handled, the placement of the
        // latest request stands in for it.
        const Placement shownPlacement = m_shownInterstitial ? m_shownInterstitial->placement : placement;
        if (shownPlacement == Placement::Game) {
            Raise(Channel::Attribution, "af_ad_click(interstitial)", {{"interstitial", "clicked"}});
        } else if (shownPlacement == Placement::Light) {
            Raise(Channel::Attribution, "af_ad_click(interstitial lite)", {{"interstitial lite", "clicked"}});
        }
        Raise(Channel::Attribution, "af_ad_click", {{"ads", "clicked"}});
    });
}

void AdsManager::OnBannerLoaded(const std::string& unit) {
    Post([this, unit] {
        if (isBannerShow) {
            Network().ShowBanner(unit);
        } else {
            Log::Info("Banner Loaded => Hide");
            Network().HideBanner(unit);
        }
    });
}

void AdsManager::OnBannerLoadFailed(const std::string& unit, int code) {
    (void)unit;
    Post([code] { Log::Info("OnBannerAdLoadFailedEvent :: ", code); });
}

void AdsManager::OnBannerClicked(const std::string& unit) {
    (void)unit;
    Post([this] {
        Raise(Channel::Attribution, "af_ad_click(banner)", {{"banner", "clicked"}});
        Raise(Channel::Attribution, "af_ad_click", {{"ads", "clicked"}});
    });
}

void AdsManager::OnRewardedLoaded(const std::string& unit) {
    Post([unit] { Log::Debug("rewarded loaded: ", unit); });
}

void AdsManager::OnRewardedLoadFailed(const std::string& unit, int code) {
    Post([this, unit, code] {
        Log::Info("OnRewardedAdLoadFailedEvent :: ", code);
        StartCoroutine(coRetry(unit, true));
    });
}

void AdsManager::OnRewardedReceivedReward(const std::string& unit) {
    (void)unit;
    // Only marks the reward; the caller hears of it when OnRewardedHidden ends the video. A reward
    // handled while no video is showing is ignored.
    Post([this] {
        if (m_videoShowing) rewardVideoShown = true;
    });
}

void AdsManager::OnRewardedHidden(const std::string& unit) {
    (void)unit;
    Post([this] {
        // Read and cleared before EndVideo, whose callback may start the next video and needs the
        // flag fresh.
        const bool rewarded = rewardVideoShown;
        rewardVideoShown = false;
        EndVideo(rewarded);
    });
}

void AdsManager::OnRewardedClicked(const std::string& unit) {
    (void)unit;
    Post([this] {
        Raise(Channel::Attribution, "af_ad_click(reward)", {{"reward", "clicked"}});
        Raise(Channel::Attribution, "af_ad_click", {{"ads", "clicked"}});
    });
}

void AdsManager::OnRewardedFailedToDisplay(const std::string& unit, int code) {
    (void)unit;
    Post([this, code] {
        Log::Info("OnRewardedAdFailedToDisplayEvent ", code);
        rewardVideoShown = false;
        EndVideo(false);
    });
}

void AdsManager::OnAdRevenuePaid(const std::string& unit, const engine::AdImpression& impression) {
    Post([this, unit, impression] {
        // Built by hand because Raise leaves the fourth field empty, and this event names its
        // "value" parameter there.
        ServiceEvent event{Channel::Analytics,
                           "ad_impression",
                           {{"ad_platform", kPlatformName},
                            {"ad_source", impression.networkName},
                            {"ad_unit_name", unit},
                            {"ad_format", impression.format},
                            {"value", std::to_string(impression.revenue)},
                            {"currency", "USD"}},
                           {"value"}};
        if (m_events) m_events(event);
    });
}

void AdsManager::OnNativeLoaded(std::uint64_t request, engine::NativeAdRef ad) {
    Post([this, request, ad = std::move(ad)] {
        // The number and the pending flag must both match, so an answer to an older request, or a
        // second answer to the same one, is ignored.
        if (request == m_nativeRequest && isNativeInRequest) {
            isNativeInRequest = false;
            nativeAd.reset();
            // Ads may have been removed while the request was under way; the new ad is then not
            // kept and listeners are not called.
            if (AdsRemoved()) return;
            nativeAd = ad;
            OnNativeAdLoaded.Invoke(true);
        } else if (request == m_nativeBannerRequest && isNativeBannerInRequest) {
            isNativeBannerInRequest = false;
            nativeBanner.reset();
            if (AdsRemoved()) return;
            nativeBanner = ad;
            OnNativeBannerLoaded.Invoke(true);
            StartCoroutine("coRefreshNativeBanner", coRefreshNativeBanner());
        }
    });
}

// Clears the pending flag so that a new request can be made. An ad already held stays in place,
// although listeners hear false; only the banner schedules another try.
void AdsManager::OnNativeFailed(std::uint64_t request, int code) {
    Post([this, request, code] {
        if (request == m_nativeRequest && isNativeInRequest) {
            isNativeInRequest = false;
            OnNativeAdLoaded.Invoke(false);
            Log::Info("native ad failed: ", code);
        } else if (request == m_nativeBannerRequest && isNativeBannerInRequest) {
            isNativeBannerInRequest = false;
            OnNativeBannerLoaded.Invoke(false);
            Log::Info("native banner failed: ", code);
            StartCoroutine("coRefreshNativeBanner", coRefreshNativeBanner());
        }
    });
}

}  // namespace services
