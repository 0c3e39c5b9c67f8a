#pragma once
// The game's one link to the advertisement network: the bottom banner, interstitial
// breaks for two placements behind the interstitial gate, one rewarded video, and the
// two native ads the native views draw. It pauses the music while an advertisement
// covers the game, answers every request through its own callback, raises the
// advertising events, and records the first-install and retention markers at start.
//
// The network reports on its worker thread. Its handlers only hand the report over,
// under `threadLock`; the main thread takes it from there (the interstitial close in
// `coCheckCallback`, every 0.1 s; the other reports each frame). No game state is
// touched off the main thread.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <mutex>
#include <string>
#include <vector>

#include "core/HVSingleton.h"
#include "engine/AdNetwork.h"
#include "engine/Coroutine.h"
#include "engine/ui/UiEvent.h"
#include "services/AdsStoreLink.h"
#include "services/ServiceEvents.h"

namespace services {

class AdsManager : public core::HVSingleton<AdsManager>, public AdsLink, private engine::AdNetworkListener {
public:
    using Placement = AdPlacement;
    using BoolEventHandler = std::function<void(bool)>;

    static constexpr const char* kFirstInstall = "FirstInstall";
    static constexpr const char* kRetentionPrefix = "StrictRetentionDay";
    static constexpr float kRetryLoadSeconds = 3;
    static constexpr float kNativeBannerRefreshSeconds = 60;
    static constexpr float kCheckSeconds = 0.1f;
    // A shown advertisement that never reports its close is given up after this long
    // (unscaled seconds): the caller hears false and the music comes back.
    static constexpr double kShowTimeoutSeconds = 90;
    static constexpr const char* kPlatformName = "Local stand-in mediation";

    // Raised on the main thread when a native banner / native ad finished loading
    // (true) or failed (false).
    engine::UiEvent<bool> OnNativeBannerLoaded;
    engine::UiEvent<bool> OnNativeAdLoaded;

    engine::NativeAdRef nativeAd;
    bool isNativeInRequest = false;
    engine::NativeAdRef nativeBanner;
    bool isNativeBannerInRequest = false;

    std::chrono::system_clock::time_point launchTime;
    std::chrono::system_clock::time_point lastAdsTime;  // when the last interstitial closed
    Placement placement = Placement::None;               // of the last interstitial request
    int requestCount = 0;       // Game requests since the last Game interstitial closed
    int totalRequestCount = 0;  // Game requests in this run

    std::mutex threadLock;
    bool interstitialShown = false;  // guarded by threadLock
    bool rewardVideoShown = false;
    bool isBannerShow = false;

    // --- requests (AdsLink) ---
    void ShowInterstitialAds(Placement placement, std::function<void(bool)> callback = {}) override;
    void ShowRewardVideo(std::function<void(bool)> callback) override;
    void ShowBanner() override;
    void HideBanner() override;
    void DestroyBanner();
    void LoadBanner();
    void LoadInterstitialLight();
    void LoadInterstitialGame();
    void LoadRewardVideo();
    void InitNative();
    void InitNativeBanner();
    // Ad removal was bought: the banner goes and the held native ads are dropped (the
    // views let go of their pictures); rewarded videos stay.
    void OnAdsRemoved();
    bool HasNativeAd() const { return static_cast<bool>(nativeAd); }
    bool HasNativeBanner() const { return static_cast<bool>(nativeBanner); }

    // The player's advertising consent changed (the consent popups): later requests
    // follow it.
    void SetConsent(bool given);
    bool ConsentGiven() const;

    void SetEventSink(ServiceEventSink sink) { m_events = std::move(sink); }

    // Whether a full-screen advertisement (interstitial or video) is on screen now.
    bool IsFullScreenShowing() const { return m_shownInterstitial.has_value() || m_videoShowing; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct ShownInterstitial {
        Placement placement = Placement::None;
        std::string unit;
        std::function<void(bool)> callback;
        double shownAt = 0;
    };

    engine::AdNetwork& Network() const;
    static std::string UnitFor(Placement placement);
    bool AdsRemoved() const;
    void Post(std::function<void()> step);  // from the worker: run on the main thread
    void Raise(ServiceEvent::Channel channel, std::string name, std::vector<std::pair<std::string, std::string>> params = {});
    void PauseMusic();
    void ResumeMusic();
    double Unscaled() const;

    engine::Routine coShowInterstitialAds(Placement placement, std::function<void(bool)> callback);
    engine::Routine coCheckCallback();
    engine::Routine coRetry(std::string unit, bool rewarded);
    engine::Routine coRefreshNativeBanner();
    void HandleInterstitialClosed();
    void EndVideo(bool rewarded);
    void CheckTimeouts();
    void RecordRetention();
    void LinkSceneRoot();

    // --- network reports (worker thread) ---
    void OnSdkInitialized() override;
    void OnInterstitialLoaded(const std::string& unit) override;
    void OnInterstitialLoadFailed(const std::string& unit, int code) override;
    void OnInterstitialDisplayed(const std::string& unit) override;
    void OnInterstitialFailedToDisplay(const std::string& unit, int code) override;
    void OnInterstitialHidden(const std::string& unit) override;
    void OnInterstitialClicked(const std::string& unit) override;
    void OnBannerLoaded(const std::string& unit) override;
    void OnBannerLoadFailed(const std::string& unit, int code) override;
    void OnBannerClicked(const std::string& unit) override;
    void OnRewardedLoaded(const std::string& unit) override;
    void OnRewardedLoadFailed(const std::string& unit, int code) override;
    void OnRewardedReceivedReward(const std::string& unit) override;
    void OnRewardedHidden(const std::string& unit) override;
    void OnRewardedClicked(const std::string& unit) override;
    void OnRewardedFailedToDisplay(const std::string& unit, int code) override;
    void OnAdRevenuePaid(const std::string& unit, const engine::AdImpression& impression) override;
    void OnNativeLoaded(std::uint64_t request, engine::NativeAdRef ad) override;
    void OnNativeFailed(std::uint64_t request, int code) override;

    ServiceEventSink m_events = LogServiceEvent;
    std::optional<ShownInterstitial> m_shownInterstitial;
    std::string m_hiddenUnit;  // guarded by threadLock: the unit interstitialShown is about
    std::function<void(bool)> onVideoRewarded;
    bool m_videoShowing = false;
    double m_videoShownAt = 0;
    bool m_musicPaused = false;
    std::uint64_t m_nativeRequest = 0;
    std::uint64_t m_nativeBannerRequest = 0;
    std::vector<std::function<void()>> m_inbox;  // guarded by threadLock
};

}  // namespace services
