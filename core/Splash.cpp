/*
 * Takes the program from launch to the game scene. RegisterStartScene describes how the start
 * scene is built; once it is active, Splash runs StartStep, which brings up the services one after
 * another over several frames, settles the language and starts the logo. The logo's end leads to
 * AfterLogo, which fills the loading bar while the game scene is built in steps, and the full bar
 * starts LoadGameScene, which lets that scene wake. The coroutines share m_checkDone and m_load,
 * and the logo and bar callbacks hold Splash weakly.
 */
#include "core/Splash.h"

#include <cfenv>
#include <cmath>

#include "core/AnimatorCallback.h"
#include "core/BgmManager.h"
#include "core/ConfigManager.h"
#include "core/Define.h"
#include "core/FxManager.h"
#include "core/Game.h"
#include "core/GameData.h"
#include "core/HVNative.h"
#include "core/SoundClips.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Fades.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/AdsManager.h"
#include "services/GameCenterManager.h"
#include "services/NotificationManager.h"
#include "services/ServiceEvents.h"
#include "services/StoreManager.h"
#include "ui/Look.h"

namespace core {

namespace {

// Logs the frame number with each step, which shows the order and spread of the start-up work. It
// needs a current engine.
void Step(std::string_view what) { engine::Log::Info("start-up: frame ", engine::Engine::Current()->time().frameCount, ": ", what); }

}  // namespace

const std::array<std::string_view, 13>& Splash::ConsumableProducts() {
    // Static, so the returned reference stays valid after the call.
    static constexpr std::array<std::string_view, 13> ids = {
        "com.tolvane.iap.quenlit.coins1",     "com.tolvane.iap.quenlit.coins5",   "com.tolvane.iap.quenlit.coins10",
        "com.tolvane.iap.quenlit.coins30",    "com.tolvane.iap.quenlit.coins50",  "com.tolvane.iap.quenlit.coins100",
        "com.tolvane.iap.quenlit.bundle2.0",  "com.tolvane.iap.quenlit.bundle1",  "com.tolvane.iap.quenlit.bundle5",
        "com.tolvane.iap.quenlit.bundle10",   "com.tolvane.iap.quenlit.bundle25", "com.tolvane.iap.quenlit.bundle50",
        "com.tolvane.iap.quenlit.event12",
    };
    return ids;
}

std::array<std::string, 2> Splash::NonConsumableProducts() { return {Define::IAP_NO_ADS, Define::IAP_NO_ADS_DC}; }

std::array<std::string, 3> Splash::SubscriptionProducts() {
    return {Define::IAP_SUB_WEEK, Define::IAP_SUB_MONTH, Define::IAP_SUB_YEAR};
}

// The 0.1 matches the offset added to the bar, so text and bar agree: progress 0 reads "Loading
// 10%", 0.45 reads "Loading 55%" and 0.9 reads "Loading 100%".
std::string Splash::LoadingCaption(float progress) {
    // In single precision, as the bar's amount is, then to nearest with halves to even
    // (the current rounding mode).
    const float percent = (progress + 0.1f) * 100.0f;
    return "Loading " + std::to_string(static_cast<long long>(std::nearbyint(percent))) + "%";
}

// Korean is kept only on a Korean system. Current "Korean" with system "English" gives "English",
// while current "Japanese" is kept whatever the system is.
std::string Splash::StartLanguage(std::string_view current, std::string_view system) {
    if (current == "Korean" && system != "Korean") return "English";
    return std::string(current);
}

void Splash::Awake() { Step("target frame rate 60"); }

void Splash::Start() { StartCoroutine("StartStep", StartStep()); }

// Spreads the start-up over frames with a wait after each group of services, so that no single
// frame carries all of it. The order matters: the services below wait for the dependency check,
// and the logo comes last because its end starts the loading.
engine::Routine Splash::StartStep() {
    Step("social SDK initialised; stored player data created");
    GameData::Instance()->Touch();
    co_await engine::WaitFrame();

    Step("analytics dependency check started");
    // Runs as a coroutine of its own; the loop below looks at m_checkDone once a frame, so the
    // start-up goes no further until DependencyCheck has set it.
    StartCoroutine("DependencyCheck", DependencyCheck());
    while (!m_checkDone) co_await engine::WaitFrame();

    services::AdsManager::Instance()->Touch();
    services::GameCenterManager::Instance()->Touch();
    Step("advertising manager and games-service link created");
    co_await engine::WaitFrame();

    services::NotificationManager::Instance()->Touch();
    Step("notification manager created");
    co_await engine::WaitFrame();

    {
        // The id lists are copied into vectors because SetupIap takes pointers to vectors, not
        // arrays.
        std::vector<std::string> consumable(ConsumableProducts().begin(), ConsumableProducts().end());
        const auto nonConsumableIds = NonConsumableProducts();
        const auto subscriptionIds = SubscriptionProducts();
        std::vector<std::string> nonConsumable(nonConsumableIds.begin(), nonConsumableIds.end());
        std::vector<std::string> subscription(subscriptionIds.begin(), subscriptionIds.end());
        services::StoreManager::Instance()->SetupIap("", &consumable, &nonConsumable, &subscription, [](bool) {});
    }
    Step("store products registered (" + std::to_string(ConsumableProducts().size()) + " consumable, " +
         std::to_string(NonConsumableProducts().size()) + " non-consumable, " +
         std::to_string(SubscriptionProducts().size()) + " subscription)");

    engine::Localization& language = engine::Localization::Of(engine());
    const std::string system = HVNative::SystemLanguage();
    // On a first run no language is stored, so the system's is taken. An empty value must be
    // replaced before StartLanguage, which would hand it back unchanged.
    const std::string current = language.CurrentLanguage().empty() ? system : language.CurrentLanguage();
    const std::string chosen = StartLanguage(current, system);
    // Set only when it differs, which includes the first run, when the current language is still
    // empty.
    if (chosen != language.CurrentLanguage()) language.SetCurrentLanguage(chosen);
    Step("language " + chosen);

    services::LogServiceEvent({services::ServiceEvent::Channel::Analytics, "Scene", {{"Splash", "Splash"}}, {}});
    Step("analytics collection on; event Scene {Splash: Splash}");

    engine::KeyValueStore& store = engine().store();
    // Both switches count as on when never stored. Turning off either effects or music keeps the
    // splash silent.
    if (store.GetInt(FxManager::kSwitchKey, 1) == 1 && store.GetInt(BgmManager::kSwitchKey, 1) == 1)
        if (auto* sound = GetComponent<engine::AudioSource>()) {
            sound->SetEnabled(true);
            sound->Play();
        }

    // The logo may end after this component is gone; the weak handle then reads as empty and the
    // callback does nothing.
    engine::Weak<Splash> self(this);
    if (m_animatorCallback) {
        Step("logo");
        m_animatorCallback->Play(kLogoClip, [self] {
            if (self) self->AfterLogo();
        });
    } else {
        // Without a logo player the start-up goes straight on instead of waiting for a clip that
        // cannot end.
        AfterLogo();
    }
}

engine::Routine Splash::DependencyCheck() {
    // The analytics stand-in has every dependency it needs: the check answers
    // "available" at once, and the remote settings are made.
    co_await engine::WaitSecondsRealtime(0.001f);
    // Made before m_checkDone is set, so the settings exist by the time StartStep goes on to the
    // services.
    ConfigManager::Instance()->Touch();
    Step("remote settings created");
    co_await engine::WaitSecondsRealtime(0.001f);
    m_checkDone = true;
}

// Reached from the logo's end or directly from StartStep. The caption and the bar are both
// optional, and loading starts in either case.
void Splash::AfterLogo() {
    m_barShown = true;
    if (m_textLoading) {
        m_textLoading->gameObject()->SetActive(true);
        m_textLoading->SetText("Ready For Loading");
    }
    engine::Weak<Splash> self(this);
    // With no bar there is no fill to wait for. m_load is not set on this path, so LoadGameScene
    // takes its one-go branch.
    if (!m_progress) {
        StartCoroutine("LoadGameScene", LoadGameScene());
        return;
    }
    m_progress->gameObject()->SetActive(true);
    Step("loading bar");
    // The game scene is built a part a frame behind the bar, and wakes when the bar is full.
    if (engine().HasSceneSteps(kSceneGame)) m_load = engine().LoadSceneInSteps(kSceneGame);
    // The bar's fill is timed, not measured: it reaches 1 after kBarSeconds however far the build
    // is. LoadGameScene then sets it from the real progress.
    engine::FillTo(*m_progress, 1, kBarSeconds).SetEase(engine::tween::Ease::Linear).OnComplete([self] {
        if (self) self->StartCoroutine("LoadGameScene", self->LoadGameScene());
    });
}

// Finishes the load in one of two ways: in one go when no stepped build is under way or it was
// cancelled, otherwise by allowing the built scene to wake and following its progress.
engine::Routine Splash::LoadGameScene() {
    m_loadStarted = true;
    Step("loading SceneGame");
    if (!m_load || m_load->cancelled()) {
        // Built at the end of this frame in one go: progress 0 until it stands.
        const float progress = 0;
        if (m_progress) m_progress->SetFillAmount(progress + 0.1f);
        if (m_textLoading) m_textLoading->SetText(LoadingCaption(progress));
        // The bar and caption are set before this call so that they already show 10% while the
        // scene is built.
        engine().LoadScene(kSceneGame);
        co_await engine::WaitFrame();
        co_return;
    }
    // The scene wakes at the end of the first frame that finds it built and allowed;
    // until then the bar shows how far the build is (0.9 when built, as the wake
    // itself is the last part).
    m_load->AllowActivation();
    // A copy of the shared pointer keeps the load object alive across the waits, whatever happens
    // to m_load meanwhile.
    const std::shared_ptr<engine::Engine::SceneLoad> load = m_load;
    for (;;) {
        // A build that is half done gives 0.45, so the bar stands at 0.55 and the caption at 55%;
        // a finished build gives 0.9 and a full bar.
        const float progress = 0.9f * load->progress();
        if (m_progress) m_progress->SetFillAmount(progress + 0.1f);
        if (m_textLoading) m_textLoading->SetText(LoadingCaption(progress));
        co_await engine::WaitFrame();
        // Tested after the wait, so the bar is drawn at least once with the current progress
        // before the coroutine ends.
        if (load->done()) co_return;
    }
}

// Only stores the builder under the scene's name; the objects are made when the engine runs it.
void RegisterStartScene(engine::Engine& e) {
    e.RegisterScene(kSceneStart, [](engine::Engine& en) {
        // Has to come before the sound's clip is looked up by name further down.
        RegisterSoundClips(en.audio());
        engine::GameObject* root = en.CreateObject(kSceneStart);
        // Kept inactive while its children and components are made, so that Splash does not start
        // before its bar, caption and logo player are set.
        root->SetActive(false);

        engine::GameObject* canvasGo = en.CreateObject("Canvas", root);
        canvasGo->AddComponent<engine::Canvas>();
        engine::GameObject* back = engine::CreateUiObject(en, "Background", canvasGo);
        back->GetComponent<engine::RectTransform>()->Stretch();
        auto* backImage = back->AddComponent<engine::Image>();
        backImage->SetSprite("ui_white");
        backImage->color = {0.10f, 0.12f, 0.22f, 1};

        // Places an object by its offset from the centre of its parent: {0, -360} puts the loading
        // bar 360 units below the middle of the canvas.
        auto place = [&en](const char* name, engine::GameObject* parent, engine::Vec2 at, engine::Vec2 size) {
            engine::GameObject* go = engine::CreateUiObject(en, name, parent);
            auto* rt = go->GetComponent<engine::RectTransform>();
            rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            rt->SetSizeDelta(size);
            rt->SetAnchoredPosition(at);
            return go;
        };
        engine::GameObject* logo = place("Logo", canvasGo, {0, 140}, {620, 140});
        engine::Text* logoText = ui::look::Label(en, logo, "TOLVANE", ui::look::Type::Display, ui::look::palette::kGold);
        logoText->SetFontSize(96);
        engine::GameObject* title = place("Title", canvasGo, {0, 30}, {620, 70});
        ui::look::Label(en, title, Define::GameTitle, ui::look::Type::Title, ui::look::palette::kTextLight);

        engine::GameObject* barBack = place("LoadingBar", canvasGo, {0, -360}, {520, 36});
        ui::look::Box(barBack, ui::look::palette::kChip);
        engine::GameObject* fillGo = engine::CreateUiObject(en, "Fill", barBack);
        fillGo->GetComponent<engine::RectTransform>()->Stretch();
        auto* fill = fillGo->AddComponent<engine::Image>();
        fill->SetSprite("ui_white");
        fill->type = engine::Image::Type::Filled;
        fill->fillMethod = engine::Image::FillMethod::Horizontal;
        // Starts empty, since the tween in AfterLogo runs from the current amount to 1.
        fill->SetFillAmount(0);
        fill->color = ui::look::palette::kGold;
        // The bar's fill and the caption stay hidden during the logo; AfterLogo switches them on.
        fillGo->SetActive(false);
        engine::GameObject* caption = place("TextLoading", canvasGo, {0, -420}, {520, 50});
        engine::Text* captionText =
            ui::look::Label(en, caption, "", ui::look::Type::Body, ui::look::palette::kTextLight);
        captionText->gameObject()->SetActive(false);

        auto* animator = logo->AddComponent<engine::Animator>();
        animator->SetController(std::make_shared<engine::AnimatorController>(engine::AnimatorController::FromClips(
            "Logo", {engine::AnimationClip{Splash::kLogoClip, Splash::kLogoSeconds, false, {}}})));
        auto* logoPlayer = logo->AddComponent<AnimatorCallback>();
        // Set to transparent before the fade starts, so the mark comes in from nothing. The fade
        // takes half of kLogoSeconds, leaving the other half with the logo fully visible.
        logoText->color.a = 0;
        // The logo's clip fades the mark in; the animator only keeps its time.
        engine::FadeTo(*logoText, 1, Splash::kLogoSeconds * 0.5f);

        auto* sound = root->AddComponent<engine::AudioSource>();
        sound->clip = en.audio().Clip(std::string(clip_names::kShowStar));
        // Off until StartStep has read the sound switches and enables it.
        sound->SetEnabled(false);
        root->AddComponent<DisableSystemUi>();
        auto* splash = root->AddComponent<Splash>();
        splash->m_progress = fill;
        splash->m_textLoading = captionText;
        splash->m_animatorCallback = logoPlayer;
        // Last on purpose: by now every field Splash reads has been filled in.
        root->SetActive(true);
    });
}

}  // namespace core
