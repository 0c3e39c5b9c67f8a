#pragma once
// The local stand-in of the advertisement network. Loads and shows are answered by an
// AdScript on the engine's unscaled clock; every report is made on a worker thread of
// its own. The frame hook that hands due reports over waits until the worker has made
// them, so a script plays the same way every run while the listener still hears each
// report off the main thread.
//
// With a presenter (the window), a shown interstitial or video is what the player does
// with the presenter's full-screen panel; a banner that is loaded and shown is drawn by
// it. Without one (headless), the script's show answers decide.
//
// Native ads carry generated pictures, an icon, the network's logo and invented texts.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/AdNetwork.h"
#include "engine/AdScript.h"

namespace engine {

class Engine;

// What the window shows for the network. Called on the main thread.
class AdPresenter {
public:
    struct FullScreen {
        std::string unit;
        bool rewarded = false;
        float seconds = 5;  // the countdown; a video closed before it ends pays nothing
    };
    virtual ~AdPresenter() = default;
    // `closed(watchedToEnd)` once the player closes the panel (main thread).
    virtual void PresentFullScreen(const FullScreen& ad, std::function<void(bool watchedToEnd)> closed) = 0;
    virtual void SetBannerVisible(bool visible) = 0;
};

class AdNetworkStandIn final : public AdNetwork {
public:
    static constexpr const char* kNetworkName = "Local stand-in network";
    static constexpr const char* kScriptFile = "ads_script.json";  // in the data folder
    static constexpr float kInterstitialSeconds = 5;
    static constexpr float kVideoSeconds = 15;

    AdNetworkStandIn(Engine& engine, AdScript script);
    ~AdNetworkStandIn() override;

    void SetScript(AdScript script);
    void SetPresenter(AdPresenter* presenter);

    void SetListener(AdNetworkListener* listener) override;
    void Initialize(const std::string& sdkKey, bool consentGiven) override;
    void SetConsent(bool consentGiven) override;
    bool IsNetworkReachable() const override;
    std::string AdvertisingId() const override;

    void LoadInterstitial(const std::string& unit) override;
    bool IsInterstitialReady(const std::string& unit) const override;
    void ShowInterstitial(const std::string& unit) override;

    void CreateBanner(const std::string& unit) override;
    void ShowBanner(const std::string& unit) override;
    void HideBanner(const std::string& unit) override;
    void DestroyBanner(const std::string& unit) override;

    void LoadRewarded(const std::string& unit) override;
    bool IsRewardedReady(const std::string& unit) const override;
    void ShowRewarded(const std::string& unit) override;

    std::uint64_t LoadNative(const std::string& unit, bool nonPersonalised) override;

    // The player pressed the shown banner: the network reports the click.
    void ClickBanner();

    // --- what tests look at ---
    bool initialized() const { return m_initialized; }
    bool consentGiven() const { return m_consent; }
    bool BannerVisible() const;  // created, loaded and shown
    bool BannerExists() const { return m_banner.created; }
    bool FullScreenShowing() const { return m_showing; }
    int LoadRequests(const std::string& unit) const;
    int ShowRequests(const std::string& unit) const;
    // The non-personalised flag of each native request, in order.
    const std::vector<bool>& NativeRequestsNonPersonalised() const { return m_nativeNpa; }
    // Threads on which reports were made (never the main thread).
    std::set<std::thread::id> ReportThreads() const;

    // A native ad as the network would deliver it, drawn from `seed`.
    static NativeAdRef MakeNativeAd(std::uint64_t seed);

private:
    using Report = std::function<void(AdNetworkListener&)>;
    struct Pending {
        double at = 0;
        std::uint64_t order = 0;
        std::function<void()> onMain;  // state changes, on the main thread, before the report
        Report report;                 // may be empty
    };
    struct UnitState {
        int loads = 0;
        int shows = 0;
        bool loading = false;
        bool ready = false;
    };
    struct BannerState {
        std::string unit;
        bool created = false;
        bool loaded = false;
        bool shown = false;
        std::uint64_t generation = 0;
    };

    double Now() const;
    void Schedule(double after, std::function<void()> onMain, Report report = {});
    void Pump();
    void Deliver(std::vector<Report> reports);
    void WorkerLoop();

    const AdUnitScript& ScriptFor(const std::string& unit, const AdUnitScript& kind) const;
    static AdLoadAnswer LoadAnswerAt(const AdUnitScript& s, int index);
    static AdShowAnswer ShowAnswerAt(const AdUnitScript& s, int index, bool rewarded);
    void Load(const std::string& unit, bool rewarded);
    void Show(const std::string& unit, bool rewarded);
    void EndShow(const std::string& unit, bool rewarded, bool rewardGranted);
    void UpdatePresentedBanner();

    Engine& m_engine;
    std::uint64_t m_hook = 0;
    AdScript m_script;
    AdPresenter* m_presenter = nullptr;
    bool m_initialized = false;
    bool m_consent = false;
    bool m_showing = false;
    std::uint64_t m_order = 0;
    std::uint64_t m_nextNative = 1;
    std::vector<Pending> m_pending;
    std::map<std::string, UnitState> m_units;
    BannerState m_banner;
    std::vector<bool> m_nativeNpa;

    // The worker and its hand-over.
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<Report> m_queue;
    std::size_t m_inFlight = 0;
    bool m_stop = false;
    // Held while a report is made, so SetListener(null) waits for the one under way.
    mutable std::mutex m_listenerMutex;
    AdNetworkListener* m_listener = nullptr;
    std::set<std::thread::id> m_reportThreads;
    std::thread m_worker;
};

}  // namespace engine
