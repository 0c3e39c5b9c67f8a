#pragma once
// An advertisement network as a program sees one: ad units named by identifier that
// load, show and report back. Banner, interstitial, rewarded and native units.
//
// Every report reaches the listener on the network's own worker thread, never on the
// caller's, as a real network's do: a listener hands what it hears over to its main
// thread itself. Requests are made from the main thread.
//
// The engine installs the local stand-in (engine/AdNetworkStandIn.h) on first use;
// InstallAdNetwork puts another in its place.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"

namespace engine {

class Engine;

// A native ad: the parts the program draws with its own views.
struct NativeAdContent {
    std::vector<SpriteRef> images;  // main pictures, may be empty
    SpriteRef icon;                 // may be null
    SpriteRef adChoices;            // the network's logo, may be null
    std::string headline;
    std::string body;
    std::string callToAction;
};
using NativeAdRef = std::shared_ptr<const NativeAdContent>;

// What an impression earned.
struct AdImpression {
    std::string networkName;
    std::string format;  // "BANNER", "INTER", "REWARDED"
    double revenue = 0;  // US dollars
};

class AdNetworkListener {
public:
    virtual ~AdNetworkListener() = default;
    virtual void OnSdkInitialized() {}

    virtual void OnInterstitialLoaded(const std::string& unit) { (void)unit; }
    virtual void OnInterstitialLoadFailed(const std::string& unit, int code) { (void)unit, (void)code; }
    virtual void OnInterstitialDisplayed(const std::string& unit) { (void)unit; }
    virtual void OnInterstitialFailedToDisplay(const std::string& unit, int code) { (void)unit, (void)code; }
    virtual void OnInterstitialHidden(const std::string& unit) { (void)unit; }
    virtual void OnInterstitialClicked(const std::string& unit) { (void)unit; }

    virtual void OnBannerLoaded(const std::string& unit) { (void)unit; }
    virtual void OnBannerLoadFailed(const std::string& unit, int code) { (void)unit, (void)code; }
    virtual void OnBannerClicked(const std::string& unit) { (void)unit; }

    virtual void OnRewardedLoaded(const std::string& unit) { (void)unit; }
    virtual void OnRewardedLoadFailed(const std::string& unit, int code) { (void)unit, (void)code; }
    virtual void OnRewardedDisplayed(const std::string& unit) { (void)unit; }
    virtual void OnRewardedReceivedReward(const std::string& unit) { (void)unit; }
    virtual void OnRewardedHidden(const std::string& unit) { (void)unit; }
    virtual void OnRewardedClicked(const std::string& unit) { (void)unit; }
    virtual void OnRewardedFailedToDisplay(const std::string& unit, int code) { (void)unit, (void)code; }

    virtual void OnAdRevenuePaid(const std::string& unit, const AdImpression& impression) {
        (void)unit, (void)impression;
    }

    // A native request, by the id LoadNative returned (two requests may name one unit).
    virtual void OnNativeLoaded(std::uint64_t request, NativeAdRef ad) { (void)request, (void)ad; }
    virtual void OnNativeFailed(std::uint64_t request, int code) { (void)request, (void)code; }
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    // Null removes it. Reports already under way may still arrive until this returns.
    virtual void SetListener(AdNetworkListener* listener) = 0;

    // `consentGiven`: the player agreed to personalised advertising; without it the
    // network serves only non-personalised ads.
    virtual void Initialize(const std::string& sdkKey, bool consentGiven) = 0;
    virtual void SetConsent(bool consentGiven) = 0;
    virtual bool IsNetworkReachable() const = 0;
    virtual std::string AdvertisingId() const = 0;

    virtual void LoadInterstitial(const std::string& unit) = 0;
    virtual bool IsInterstitialReady(const std::string& unit) const = 0;
    virtual void ShowInterstitial(const std::string& unit) = 0;

    // At the bottom centre of the screen; hidden until ShowBanner.
    virtual void CreateBanner(const std::string& unit) = 0;
    virtual void ShowBanner(const std::string& unit) = 0;
    virtual void HideBanner(const std::string& unit) = 0;
    virtual void DestroyBanner(const std::string& unit) = 0;

    virtual void LoadRewarded(const std::string& unit) = 0;
    virtual bool IsRewardedReady(const std::string& unit) const = 0;
    virtual void ShowRewarded(const std::string& unit) = 0;

    // `nonPersonalised`: the request's "npa" extra. Returns the request's id.
    virtual std::uint64_t LoadNative(const std::string& unit, bool nonPersonalised) = 0;
};

// The engine's network: the stand-in until one is installed.
AdNetwork& AdNetworkOf(Engine& engine);
void InstallAdNetwork(Engine& engine, std::unique_ptr<AdNetwork> network);

}  // namespace engine
