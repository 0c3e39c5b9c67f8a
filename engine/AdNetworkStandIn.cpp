/*
 * Plays an advertisement network inside the program, with answers read from a script and pictures
 * drawn from a seed. A request puts a step in m_pending through Schedule; Pump runs the due steps
 * before each update, changing state on the main thread, and Deliver then passes their reports to
 * the worker thread and waits until they are handled. Full-screen ads share the single m_showing
 * flag, and there is one banner record at a time. m_mutex guards the report queue and
 * m_listenerMutex the listener; the ad state itself is touched by main-thread steps and requests.
 */
#include "engine/AdNetworkStandIn.h"

#include <algorithm>
#include <array>

#include "engine/DataDir.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/render/PixelCanvas.h"

namespace engine {

namespace {

constexpr int kCodeNotReady = -24;     // shown before it loaded
constexpr int kCodeBusy = -23;         // another full-screen ad is on screen
constexpr int kCodeNoNetwork = -1009;  // the network cannot be reached

struct AdText {
    const char* headline;
    const char* body;
    const char* action;
};

constexpr std::array<AdText, 6> kTexts = {{
    {"Harbour Lights", "Build a lighthouse town, one lantern at a time.", "Install"},
    {"Moss & Marble", "A calm rolling-ball puzzle for quiet evenings.", "Play now"},
    {"Pocket Orchard", "Grow, pick and trade fruit with friends.", "Install"},
    {"Skyline Sketch", "Draw bridges, watch the little trains cross.", "Get"},
    {"Tidepool", "Collect shells and sea glass on a living beach.", "Install"},
    {"Word Lantern", "Light up the night with one word a day.", "Open"},
}};

Color Hue(float h, float s = 0.55f, float v = 0.9f) {
    // h in [0, 1): a small HSV to RGB, enough for generated art.
    const float i = static_cast<float>(static_cast<int>(h * 6));
    // f is how far h lies into its sixth of the colour circle. For h = 0.5 the sixth is 3 and f is
    // 0, so q equals v and case 3 gives a cyan.
    const float f = h * 6 - i;
    const float p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
    // The remainder brings h = 1 back to the first sixth.
    switch (static_cast<int>(i) % 6) {
    case 0: return {v, t, p, 1};
    case 1: return {q, v, p, 1};
    case 2: return {p, v, t, 1};
    case 3: return {p, q, v, 1};
    case 4: return {t, p, v, 1};
    default: return {v, p, q, 1};
    }
}

// The draws from random come in a fixed order, so one seed gives one picture; adding or moving a
// draw changes this picture and whatever is drawn after it from the same generator.
SpriteRef Picture(const std::string& name, int w, int h, Random& random) {
    PixelCanvas canvas(w, h);
    const float hue = random.Value();
    // The lower hue lies 0.08 further round the circle and wraps past 1: 0.95 becomes 0.95 - 0.92
    // = 0.03.
    canvas.Fill(sdf::Box(canvas.centre(), {w * 0.5f, h * 0.5f}),
                VerticalGradient(0, Hue(hue, 0.35f, 0.95f), static_cast<float>(h), Hue(hue + 0.08f > 1 ? hue - 0.92f : hue + 0.08f, 0.7f, 0.6f)));
    for (int k = 0; k < 6; ++k) {
        const Vec2 c{random.Range(0.0f, static_cast<float>(w)), random.Range(h * 0.3f, static_cast<float>(h))};
        const float r = random.Range(h * 0.08f, h * 0.25f);
        Color col = Hue(random.Value(), 0.5f, 0.95f);
        col.a = 0.8f;
        // Odd shapes are circles and even ones stars; only a star draws the extra random angle.
        canvas.Fill(k % 2 ? sdf::Circle(c, r) : sdf::Star(c, r, r * 0.5f, 5, random.Range(0.0f, 72.0f)), col);
    }
    Sprite s;
    s.name = name;
    s.width = w;
    s.height = h;
    s.pixels = canvas.TakePixels();
    return MakeSprite(std::move(s));
}

SpriteRef Icon(const std::string& name, Random& random) {
    PixelCanvas canvas(96, 96);
    canvas.Fill(sdf::Box(canvas.centre(), {46, 46}, 18), Hue(random.Value()));
    canvas.Fill(sdf::Star(canvas.centre(), 30, 14, random.Range(4, 8)), Color{1, 1, 1, 0.95f});
    Sprite s;
    s.name = name;
    s.width = 96;
    s.height = 96;
    s.pixels = canvas.TakePixels();
    return MakeSprite(std::move(s));
}

SpriteRef AdChoices() {
    // The network's small logo: a wide rounded tag with a triangle mark.
    PixelCanvas canvas(60, 30);
    canvas.Fill(sdf::Box(canvas.centre(), {29, 14}, 7), Color{0.15f, 0.6f, 0.9f, 1});
    canvas.Fill(sdf::RegularPolygon({20, 15}, 9, 3, 90), Color{1, 1, 1, 1});
    canvas.Fill(sdf::Circle({42, 15}, 6), Color{1, 1, 1, 1});
    Sprite s;
    s.name = "ad_choices";
    s.width = 60;
    s.height = 30;
    s.pixels = canvas.TakePixels();
    return MakeSprite(std::move(s));
}

}  // namespace

AdNetworkStandIn::AdNetworkStandIn(Engine& engine, AdScript script) : m_engine(engine), m_script(std::move(script)) {
    // Started in the body, when the members the loop uses have been constructed.
    m_worker = std::thread([this] { WorkerLoop(); });
    m_hook = m_engine.AddHook(Engine::Phase::BeforeUpdate, [this] { Pump(); });
}

AdNetworkStandIn::~AdNetworkStandIn() {
    // The hook goes first so that no Pump hands work to a worker that is stopping. Steps still in
    // m_pending are dropped.
    m_engine.RemoveHook(m_hook);
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex, so the worker cannot miss it between testing its condition and
        // going to sleep.
        m_stop = true;
    }
    m_wake.notify_all();
    // The worker empties its queue before it returns, and joining here keeps the members alive
    // until then.
    m_worker.join();
}

// The load and show counts in m_units carry on, so the new script is read from the position
// already reached. Steps already scheduled keep their old times and answers.
void AdNetworkStandIn::SetScript(AdScript script) { m_script = std::move(script); }

void AdNetworkStandIn::SetPresenter(AdPresenter* presenter) {
    m_presenter = presenter;
    // A new presenter learns the banner's present state at once, without waiting for the next
    // change.
    UpdatePresentedBanner();
}

void AdNetworkStandIn::SetListener(AdNetworkListener* listener) {
    // The worker holds this mutex while it calls the listener, so the change waits for a report in
    // progress, and the old listener gets no call after this returns.
    std::lock_guard lock(m_listenerMutex);
    m_listener = listener;
}

double AdNetworkStandIn::Now() const { return m_engine.time().unscaledTime; }

void AdNetworkStandIn::Schedule(double after, std::function<void()> onMain, Report report) {
    // The running number breaks ties: steps due at the same time run in the order they were
    // scheduled.
    m_pending.push_back({Now() + after, m_order++, std::move(onMain), std::move(report)});
}

void AdNetworkStandIn::Pump() {
    const double now = Now();
    std::vector<Report> reports;
    // Steps may schedule further steps that are due at once; they go in this frame too.
    for (;;) {
        auto due = std::min_element(m_pending.begin(), m_pending.end(), [](const Pending& a, const Pending& b) {
            return a.at != b.at ? a.at < b.at : a.order < b.order;
        });
        if (due == m_pending.end() || due->at > now) break;
        // Moved out and erased before it runs, because onMain may schedule a step, and growing
        // m_pending would make the iterator invalid.
        Pending p = std::move(*due);
        m_pending.erase(due);
        // The state changes before the report goes out, so a listener told that an ad has loaded
        // finds the unit ready.
        if (p.onMain) p.onMain();
        if (p.report) reports.push_back(std::move(p.report));
    }
    // Reports are gathered over the whole loop and handed over together, in the order their steps
    // ran.
    if (!reports.empty()) Deliver(std::move(reports));
}

// Blocks the main thread until the worker has dealt with the whole batch. A listener must
// therefore not wait for the main thread inside a report, or neither would go on.
void AdNetworkStandIn::Deliver(std::vector<Report> reports) {
    std::unique_lock lock(m_mutex);
    for (Report& r : reports) m_queue.push_back(std::move(r));
    // Raised under the same lock that fills the queue, so the worker cannot count down a report
    // before it has been counted in.
    m_inFlight += reports.size();
    m_wake.notify_all();
    m_done.wait(lock, [this] { return m_inFlight == 0; });
}

void AdNetworkStandIn::WorkerLoop() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        // A stop takes effect only once the queue is empty, so reports already handed over still
        // go out.
        if (m_queue.empty() && m_stop) return;
        Report r = std::move(m_queue.front());
        m_queue.pop_front();
        m_reportThreads.insert(std::this_thread::get_id());
        // Released during the call, so a listener can use ReportThreads, which takes this mutex,
        // without blocking itself.
        lock.unlock();
        {
            std::lock_guard listenerLock(m_listenerMutex);
            // With no listener the report is dropped but still counted down below; otherwise
            // Deliver would wait for ever.
            if (m_listener) r(*m_listener);
        }
        lock.lock();
        if (--m_inFlight == 0) m_done.notify_all();
    }
}

std::set<std::thread::id> AdNetworkStandIn::ReportThreads() const {
    std::lock_guard lock(m_mutex);
    return m_reportThreads;
}

// ---------------------------------------------------------------- set-up

void AdNetworkStandIn::Initialize(const std::string& sdkKey, bool consentGiven) {
    m_consent = consentGiven;
    if (sdkKey.empty()) Log::Warning("advertisement network: initialised without an SDK key");
    // A silent script sends no report, and m_initialized is left as it was.
    if (m_script.initSilent) return;
    Schedule(m_script.initAfter, [this] { m_initialized = true; }, [](AdNetworkListener& l) { l.OnSdkInitialized(); });
}

void AdNetworkStandIn::SetConsent(bool consentGiven) { m_consent = consentGiven; }

bool AdNetworkStandIn::IsNetworkReachable() const { return m_script.reachable; }

std::string AdNetworkStandIn::AdvertisingId() const { return "00000000-0000-4000-8000-00000000ad00"; }

const AdUnitScript& AdNetworkStandIn::ScriptFor(const std::string& unit, const AdUnitScript& kind) const {
    auto it = m_script.units.find(unit);
    // An entry for the unit itself replaces the answers for its kind as a whole; the two are not
    // merged.
    return it != m_script.units.end() ? it->second : kind;
}

AdLoadAnswer AdNetworkStandIn::LoadAnswerAt(const AdUnitScript& s, int index) {
    if (s.loads.empty()) return {};
    // The last answer repeats: with three in the script, requests 0, 1 and 2 take their own and
    // request 5 takes the third again. An empty list gives the default answer.
    return s.loads[std::min(static_cast<std::size_t>(index), s.loads.size() - 1)];
}

AdShowAnswer AdNetworkStandIn::ShowAnswerAt(const AdUnitScript& s, int index, bool rewarded) {
    if (s.shows.empty()) {
        AdShowAnswer a;
        // An unscripted interstitial closes after one second; an unscripted rewarded ad keeps the
        // default time.
        if (!rewarded) a.closeAfter = 1.0;
        return a;
    }
    return s.shows[std::min(static_cast<std::size_t>(index), s.shows.size() - 1)];
}

int AdNetworkStandIn::LoadRequests(const std::string& unit) const {
    auto it = m_units.find(unit);
    return it == m_units.end() ? 0 : it->second.loads;
}

int AdNetworkStandIn::ShowRequests(const std::string& unit) const {
    auto it = m_units.find(unit);
    return it == m_units.end() ? 0 : it->second.shows;
}

// ---------------------------------------------------------------- full-screen units

void AdNetworkStandIn::Load(const std::string& unit, bool rewarded) {
    UnitState& u = m_units[unit];
    const AdLoadAnswer a = LoadAnswerAt(ScriptFor(unit, rewarded ? m_script.rewarded : m_script.interstitial), u.loads);
    // Counted before the check below, so a request that is ignored still uses up one scripted
    // answer.
    ++u.loads;
    // Ignored without a report: the caller hears only about the load already made or under way.
    if (u.ready || u.loading) return;  // the network keeps one ad per unit
    u.loading = true;
    if (!m_script.reachable) {
        // Even an immediate failure goes through Schedule, so the report comes from Pump and not
        // from within the caller's request.
        Schedule(0, [this, unit] { m_units[unit].loading = false; }, [unit, rewarded](AdNetworkListener& l) {
            rewarded ? l.OnRewardedLoadFailed(unit, kCodeNoNetwork) : l.OnInterstitialLoadFailed(unit, kCodeNoNetwork);
        });
        return;
    }
    switch (a.kind) {
    case AdLoadAnswer::Kind::Silent: return;  // stays loading: no answer ever comes
    case AdLoadAnswer::Kind::Loaded:
        Schedule(
            a.after,
            [this, unit] {
                // Loading ends as ready is set, and ready then blocks further loads until Show
                // uses the ad up.
                m_units[unit].loading = false;
                m_units[unit].ready = true;
            },
            [unit, rewarded](AdNetworkListener& l) {
                rewarded ? l.OnRewardedLoaded(unit) : l.OnInterstitialLoaded(unit);
            });
        return;
    case AdLoadAnswer::Kind::Failed:
        // Clearing the flag lets the unit be requested again after the failure.
        Schedule(a.after, [this, unit] { m_units[unit].loading = false; }, [unit, rewarded, code = a.code](AdNetworkListener& l) {
            rewarded ? l.OnRewardedLoadFailed(unit, code) : l.OnInterstitialLoadFailed(unit, code);
        });
        return;
    }
}

void AdNetworkStandIn::LoadInterstitial(const std::string& unit) { Load(unit, false); }
void AdNetworkStandIn::LoadRewarded(const std::string& unit) { Load(unit, true); }

bool AdNetworkStandIn::IsInterstitialReady(const std::string& unit) const {
    auto it = m_units.find(unit);
    return !unit.empty() && it != m_units.end() && it->second.ready;
}
// Both formats keep their state in m_units under the unit's name, so one test serves for both.
bool AdNetworkStandIn::IsRewardedReady(const std::string& unit) const { return IsInterstitialReady(unit); }

void AdNetworkStandIn::ShowInterstitial(const std::string& unit) { Show(unit, false); }
void AdNetworkStandIn::ShowRewarded(const std::string& unit) { Show(unit, true); }

void AdNetworkStandIn::Show(const std::string& unit, bool rewarded) {
    UnitState& u = m_units[unit];
    const AdShowAnswer a = ShowAnswerAt(ScriptFor(unit, rewarded ? m_script.rewarded : m_script.interstitial), u.shows, rewarded);
    // Counted even when the show is refused below, so a refused show uses up a scripted answer.
    ++u.shows;
    auto failed = [unit, rewarded](int code) {
        return [unit, rewarded, code](AdNetworkListener& l) {
            rewarded ? l.OnRewardedFailedToDisplay(unit, code) : l.OnInterstitialFailedToDisplay(unit, code);
        };
    };
    // One flag covers both formats, so an interstitial cannot open over a rewarded ad. When both
    // reasons hold, busy is the one reported, and an ad that was ready stays ready.
    if (!u.ready || m_showing) {
        Schedule(0, {}, failed(m_showing ? kCodeBusy : kCodeNotReady));
        return;
    }
    u.ready = false;  // a shown ad is used up
    // Scripted failures count only without a presenter. The ad has been used up by then, so it
    // must be loaded again.
    if (!m_presenter && a.kind == AdShowAnswer::Kind::Failed) {
        Schedule(0, {}, failed(a.code));
        return;
    }
    m_showing = true;
    const AdImpression impression{kNetworkName, rewarded ? "REWARDED" : "INTER", rewarded ? 0.012 : 0.006};
    // One report makes both calls, so the revenue follows the display with nothing between them.
    Schedule(0, {}, [unit, rewarded, impression](AdNetworkListener& l) {
        rewarded ? l.OnRewardedDisplayed(unit) : l.OnInterstitialDisplayed(unit);
        l.OnAdRevenuePaid(unit, impression);
    });
    if (m_presenter) {
        AdPresenter::FullScreen panel{unit, rewarded, rewarded ? kVideoSeconds : kInterstitialSeconds};
        // With a presenter the show ends when it calls back, not by the script's times. An
        // interstitial earns no reward even if watched to the end.
        m_presenter->PresentFullScreen(panel, [this, unit, rewarded](bool watchedToEnd) {
            EndShow(unit, rewarded, rewarded && watchedToEnd);
        });
        return;
    }
    if (a.click) {
        // The click falls halfway to whichever comes first: a reward after 4 seconds and a close
        // after 6 put it at 2.
        Schedule(std::min(a.rewardAfter, a.closeAfter) * 0.5, {}, [unit, rewarded](AdNetworkListener& l) {
            rewarded ? l.OnRewardedClicked(unit) : l.OnInterstitialClicked(unit);
        });
    }
    switch (a.kind) {
    // m_showing stays set, so later shows are answered with kCodeBusy.
    case AdShowAnswer::Kind::Silent: return;  // never closes
    case AdShowAnswer::Kind::Complete:
        // Scheduled ahead of the close, so with equal times the reward is still reported first.
        if (rewarded) Schedule(a.rewardAfter, {}, [unit](AdNetworkListener& l) { l.OnRewardedReceivedReward(unit); });
        Schedule(a.closeAfter, [this] { m_showing = false; }, [unit, rewarded](AdNetworkListener& l) {
            rewarded ? l.OnRewardedHidden(unit) : l.OnInterstitialHidden(unit);
        });
        return;
    case AdShowAnswer::Kind::Early:
    case AdShowAnswer::Kind::Failed:
        // Closes without a reward report.
        Schedule(a.closeAfter, [this] { m_showing = false; }, [unit, rewarded](AdNetworkListener& l) {
            rewarded ? l.OnRewardedHidden(unit) : l.OnInterstitialHidden(unit);
        });
        return;
    }
}

void AdNetworkStandIn::EndShow(const std::string& unit, bool rewarded, bool rewardGranted) {
    // Cleared at once, while the reports wait for a Pump, so another ad can be shown before the
    // listener hears that this one is hidden.
    m_showing = false;
    Schedule(0, {}, [unit, rewarded, rewardGranted](AdNetworkListener& l) {
        if (rewardGranted) l.OnRewardedReceivedReward(unit);
        rewarded ? l.OnRewardedHidden(unit) : l.OnInterstitialHidden(unit);
    });
}

// ---------------------------------------------------------------- banner

void AdNetworkStandIn::CreateBanner(const std::string& unit) {
    UnitState& u = m_units[unit];
    const AdLoadAnswer a = LoadAnswerAt(ScriptFor(unit, m_script.banner), u.loads);
    ++u.loads;
    // Replaces whatever banner was there. The shown flag is carried over, so a banner created anew
    // appears by itself once loaded if the last one was on show.
    m_banner = {unit, true, false, m_banner.shown, m_banner.generation + 1};
    const std::uint64_t generation = m_banner.generation;
    if (!m_script.reachable || a.kind == AdLoadAnswer::Kind::Failed) {
        // An unreachable network outweighs the scripted code, though the scripted delay still
        // applies.
        const int code = m_script.reachable ? a.code : kCodeNoNetwork;
        Schedule(a.after, {}, [unit, code](AdNetworkListener& l) { l.OnBannerLoadFailed(unit, code); });
        return;
    }
    // The banner counts as created but does not load, so ShowBanner cannot make it visible.
    if (a.kind == AdLoadAnswer::Kind::Silent) return;
    Schedule(
        a.after,
        [this, generation] {
            // Drops a load meant for an earlier banner: if it was created as generation 1 and
            // destroyed before the load was due, the record is at 2 and stays unloaded.
            if (m_banner.generation != generation || !m_banner.created) return;
            m_banner.loaded = true;
            UpdatePresentedBanner();
        },
        [unit](AdNetworkListener& l) { l.OnBannerLoaded(unit); });
}

void AdNetworkStandIn::ShowBanner(const std::string& unit) {
    // Only the unit created last is obeyed; a call for another name changes nothing.
    if (m_banner.unit != unit) return;
    // May come before the load is done: the wish is kept, and the load step then makes the banner
    // visible.
    m_banner.shown = true;
    UpdatePresentedBanner();
}

void AdNetworkStandIn::HideBanner(const std::string& unit) {
    if (m_banner.unit != unit) return;
    m_banner.shown = false;
    UpdatePresentedBanner();
}

void AdNetworkStandIn::DestroyBanner(const std::string& unit) {
    if (m_banner.unit != unit) return;
    // The generation rises here too, so a load still pending cannot bring the banner back. Unlike
    // a new creation, this also forgets that it was shown.
    m_banner = {unit, false, false, false, m_banner.generation + 1};
    UpdatePresentedBanner();
}

void AdNetworkStandIn::ClickBanner() {
    // A click counts only while the banner is created, loaded and shown.
    if (!BannerVisible()) return;
    Schedule(0, {}, [unit = m_banner.unit](AdNetworkListener& l) { l.OnBannerClicked(unit); });
}

bool AdNetworkStandIn::BannerVisible() const { return m_banner.created && m_banner.loaded && m_banner.shown; }

void AdNetworkStandIn::UpdatePresentedBanner() {
    if (m_presenter) m_presenter->SetBannerVisible(BannerVisible());
}

// ---------------------------------------------------------------- native

std::uint64_t AdNetworkStandIn::LoadNative(const std::string& unit, bool nonPersonalised) {
    // Each request gets its own number, so two for the same unit can be told apart in the reports.
    // A silent answer returns the number too, but no report follows.
    const std::uint64_t request = m_nextNative++;
    m_nativeNpa.push_back(nonPersonalised);
    UnitState& u = m_units[unit];
    const AdLoadAnswer a = LoadAnswerAt(ScriptFor(unit, m_script.native), u.loads);
    ++u.loads;
    if (!m_script.reachable || a.kind == AdLoadAnswer::Kind::Failed) {
        const int code = m_script.reachable ? a.code : kCodeNoNetwork;
        Schedule(a.after, {}, [request, code](AdNetworkListener& l) { l.OnNativeFailed(request, code); });
    } else if (a.kind == AdLoadAnswer::Kind::Loaded) {
        // Drawn on the main thread when due; the report only carries it.
        auto ad = std::make_shared<NativeAdRef>();
        // The engine's seed and the request number fix the ad: seed 2 and request 5 give 2000011.
        // A run with the same seed and order of requests draws the same ads.
        const std::uint64_t seed = m_engine.options().seed * 1000003u + request;
        // The report is built before the ad exists, so both share a holder: the step fills it in
        // Pump, and the worker reads it only after Deliver has handed the report over.
        Schedule(
            a.after, [ad, seed] { *ad = MakeNativeAd(seed); },
            [request, ad](AdNetworkListener& l) { l.OnNativeLoaded(request, *ad); });
    }
    return request;
}

NativeAdRef AdNetworkStandIn::MakeNativeAd(std::uint64_t seed) {
    Random random(seed);
    auto ad = std::make_shared<NativeAdContent>();
    // The text is the first draw, ahead of the picture and the icon, so changing the number of
    // texts does not shift the draws after it.
    const AdText& text = kTexts[static_cast<std::size_t>(random.Range(0, static_cast<int>(kTexts.size())))];
    ad->images.push_back(Picture("native_image", 600, 314, random));
    ad->icon = Icon("native_icon", random);
    ad->adChoices = AdChoices();
    ad->headline = text.headline;
    ad->body = text.body;
    ad->callToAction = text.action;
    return ad;
}

// ---------------------------------------------------------------- the engine's network

namespace {

struct AdNetworkSlot {
    explicit AdNetworkSlot(Engine& engine) {
        AdScript script;
        if (!engine.options().dataDir.empty()) {
            const auto path = engine.options().dataDir / AdNetworkStandIn::kScriptFile;
            // The error code overload keeps a failed lookup from throwing; it then counts as no
            // script, and the default answers are used without a message.
            std::error_code ec;
            if (std::filesystem::exists(path, ec)) {
                // A script that exists but cannot be loaded is logged, and the network still
                // starts with the default answers.
                auto loaded = AdScript::Load(path);
                if (loaded) script = std::move(loaded).value();
                else Log::Error(loaded.error(), " (the default answers are used)");
            }
        }
        network = std::make_unique<AdNetworkStandIn>(engine, std::move(script));
    }
    std::unique_ptr<AdNetwork> network;
};

}  // namespace

// The slot belongs to the engine, so repeated calls give the same network until InstallAdNetwork
// replaces it.
AdNetwork& AdNetworkOf(Engine& engine) { return *engine.Service<AdNetworkSlot>().network; }

void InstallAdNetwork(Engine& engine, std::unique_ptr<AdNetwork> network) {
    // Null is ignored, so the slot keeps a network for AdNetworkOf to refer to. The one replaced
    // is destroyed here, so references taken from AdNetworkOf earlier must not be used afterwards.
    if (network) engine.Service<AdNetworkSlot>().network = std::move(network);
}

}  // namespace engine
