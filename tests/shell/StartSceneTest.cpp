// The start-up scene: the services in their frame order, the language rule, the start
// sound's switches, the logo then the bar, and the hand-over to the game scene.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/ConfigManager.h"
#include "core/Game.h"
#include "core/GameData.h"
#include "core/GameScene.h"
#include "core/ObjectManager.h"
#include "core/Splash.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace core {
namespace {

// Splash's rules are checked first as plain functions. The StartSceneTest fixture then runs the
// real start-up scene and reads the order of its steps from the log, where each line names the
// frame it happened in. The last tests cover loading a scene in steps, by comparing full listings
// of two engines' objects and by driving a small made-up scene by hand. A requested scene takes
// effect during a later step, so the tests step the engine after LoadScene before they look for
// its objects.
TEST(StartSceneRulesTest, LoadingCaptionRoundsHalvesToEven) {
    struct Case {
        float progress;
        const char* caption;
    };
    // The caption runs ten points ahead of the progress, so 0.9 already reads 100%. 0.025 gives
    // 12.5, a tie that goes to the even 12; rounding halves up would print 13.
    for (const Case& c : std::vector<Case>{{0.0f, "Loading 10%"},
                                           {0.9f, "Loading 100%"},
                                           {0.025f, "Loading 12%"},
                                           {0.4f, "Loading 50%"},
                                           {0.5f, "Loading 60%"}})
        EXPECT_EQ(Splash::LoadingCaption(c.progress), c.caption) << c.progress;
}

TEST(StartSceneRulesTest, KoreanOnlyOnAKoreanSystem) {
    // The second argument is the system's language. It matters only when the first is Korean: on
    // another system that becomes English, while Japanese and English stay as they are.
    EXPECT_EQ(Splash::StartLanguage("Korean", "Korean"), "Korean");
    EXPECT_EQ(Splash::StartLanguage("Korean", "English"), "English");
    EXPECT_EQ(Splash::StartLanguage("Japanese", "Korean"), "Japanese");
    EXPECT_EQ(Splash::StartLanguage("English", "German"), "English");
}

TEST(StartSceneRulesTest, ProductsAreRegisteredInTheirGroups) {
    EXPECT_EQ(Splash::ConsumableProducts().front(), "com.tolvane.iap.quenlit.coins1");
    // Pinning the seventh entry also catches a product added or removed ahead of it.
    EXPECT_EQ(Splash::ConsumableProducts()[6], "com.tolvane.iap.quenlit.bundle2.0");
    EXPECT_EQ(Splash::NonConsumableProducts().size(), 2u);
    EXPECT_EQ(Splash::SubscriptionProducts().size(), 3u);
}

class StartSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before any scene is loaded, so the first steps are not missed. Only lines with the
        // start-up prefix are kept, which lets FrameOf search them by a few words.
        engine::Log::SetSink([this](engine::LogLevel, std::string_view text) {
            if (text.starts_with("start-up: ")) lines.emplace_back(text);
        });
        RegisterGame(e);
    }
    // The sink captures the fixture, so it must be gone before the fixture is.
    void TearDown() override { engine::Log::SetSink({}); }

    // The frame a step's line names, or -1.
    long long FrameOf(std::string_view step) const {
        // The first line containing the words wins. The number starts six characters after the
        // start of "frame ", and stoll stops at the first character that is no digit, so "frame
        // 12" followed by other text gives 12.
        for (const std::string& l : lines)
            if (l.find(step) != std::string::npos) return std::stoll(l.substr(l.find("frame ") + 6));
        // Lower than any real frame, so a step that was never logged fails the comparisons on it.
        return -1;
    }
    Splash* TheSplash() { return e.FindObjectOfType<Splash>(); }

    engine::Engine e;
    std::vector<std::string> lines;
};

TEST_F(StartSceneTest, ServicesComeInTheirFrameOrderThenTheGameScene) {
    ASSERT_TRUE(e.LoadScene(kSceneStart));
    e.Step();  // the scene is built at the end of this frame
    // The first frame in which the scene's own sequence runs.
    e.Step();
    EXPECT_TRUE(GameData::HasInstance()) << "the stored player data comes in the first run";
    EXPECT_FALSE(ConfigManager::HasInstance());
    // Room for the dependency check to finish and for the steps that wait on it.
    for (int i = 0; i < 10; ++i) e.Step();
    EXPECT_TRUE(ConfigManager::HasInstance());

    const long long first = FrameOf("stored player data created");
    const long long check = FrameOf("dependency check started");
    const long long config = FrameOf("remote settings created");
    const long long ads = FrameOf("advertising manager");
    const long long push = FrameOf("notification manager");
    const long long store = FrameOf("store products registered");
    ASSERT_GT(first, 0);
    EXPECT_EQ(check, first + 1);
    // Only an order is asked for here and on the next line, since the settings and the advertising
    // manager may come in the same frame as the step before them or later. The other steps are
    // exactly one frame apart.
    EXPECT_GE(config, check);
    EXPECT_GE(ads, config);
    EXPECT_EQ(push, ads + 1);
    EXPECT_EQ(store, push + 1);
    // With the first step in frame 2, the check is in 3, advertising in 3 at the earliest,
    // notifications in 4 and the store in 5: three frames after the first.
    EXPECT_GE(store - first, 3) << "registration in the fourth frame of the sequence at the earliest";
    EXPECT_EQ(FrameOf("logo"), store);

    Splash* splash = TheSplash();
    ASSERT_NE(splash, nullptr);
    EXPECT_FALSE(splash->m_progress->gameObject()->activeInHierarchy()) << "the bar waits for the logo";
    EXPECT_FALSE(splash->m_textLoading->gameObject()->activeInHierarchy());
    // Counts the steps until the bar's own flag goes on. The limit of 200, over three seconds at
    // 60 frames a second, keeps a bar that never comes from hanging the test.
    int frames = 0;
    while (!splash->m_progress->gameObject()->activeSelf() && frames++ < 200) e.Step();
    // The logo was already up when the counting began, so the count comes out a little short. The
    // tolerance of 0.25 s allows for 15 frames.
    EXPECT_NEAR(static_cast<float>(frames) / 60.0f, Splash::kLogoSeconds, 0.25f) << "the logo's length";
    ASSERT_TRUE(splash->m_progress->gameObject()->activeSelf());
    EXPECT_EQ(splash->m_textLoading->text(), "Ready For Loading");
    // activeInHierarchy also needs every parent to be active, which the flag the loop waited on
    // does not tell.
    EXPECT_TRUE(splash->m_textLoading->gameObject()->activeInHierarchy()) << "the caption is shown";
    EXPECT_TRUE(splash->m_progress->gameObject()->activeInHierarchy()) << "the bar is shown";
    e.RunSeconds(Splash::kBarSeconds / 2);
    EXPECT_NEAR(splash->m_progress->fillAmount(), 0.5f, 0.05f);
    // The extra tenth of a second and the step after it leave room for frame rounding and for the
    // change of scene.
    e.RunSeconds(Splash::kBarSeconds / 2 + 0.1f);
    e.Step();
    EXPECT_EQ(e.activeScene(), kSceneGame);
    EXPECT_NE(ObjectManager::Instance(), nullptr);
}

TEST_F(StartSceneTest, StartSoundNeedsBothSwitches) {
    // Stored before the scene is loaded, so the value is in place when the start-up sequence reads
    // it.
    e.store().SetInt("IsBgmOn", 0);
    ASSERT_TRUE(e.LoadScene(kSceneStart));
    for (int i = 0; i < 12; ++i) e.Step();
    auto* sound = TheSplash()->GetComponent<engine::AudioSource>();
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(sound->isPlaying()) << "music off: no start sound";

    // A fresh engine with nothing switched off in its store, so the defaults apply.
    engine::Engine second;
    RegisterGame(second);
    ASSERT_TRUE(second.LoadScene(kSceneStart));
    for (int i = 0; i < 12; ++i) second.Step();
    auto* played = second.FindObjectOfType<Splash>()->GetComponent<engine::AudioSource>();
    EXPECT_TRUE(played->isPlaying()) << "both switches on (the defaults): the start sound plays";
}

// Every object of an engine, depth first from the roots: path, active flag, local
// position and component types, one line each.
std::vector<std::string> SceneLines(engine::Engine& en) {
    std::vector<std::string> out;
    // A std::function, so that the lambda can call itself through the captured name. A parent's
    // line comes before those of its children, and siblings keep their order, so two listings
    // match only if the trees do.
    std::function<void(engine::GameObject&, const std::string&)> walk = [&](engine::GameObject& go,
                                                                           const std::string& parent) {
        const std::string path = parent + "/" + go.name();
        const engine::Vec3 p = go.transform().localPosition();
        // to_string prints six decimals, so positions that differ by less than that can read the
        // same.
        std::string line = path + (go.activeSelf() ? " on " : " off ") + std::to_string(p.x) + "," +
                           std::to_string(p.y) + "," + std::to_string(p.z);
        // The text of a type's name depends on the compiler, which does no harm here: both
        // listings come from the same program.
        for (const auto& c : go.components()) line += std::string(" ") + typeid(*c).name();
        out.push_back(line);
        for (engine::Transform* child : go.transform().children()) walk(child->gameObject(), path);
    };
    for (engine::GameObject* root : en.RootObjects()) walk(*root, "");
    return out;
}

// The game scene built a part a frame behind the loading bar is the scene built in
// one go at the bar's end: it stands in the same frame, with the same objects, and
// the two go on alike.
TEST(StartSceneLoadTest, GameSceneBuiltBehindTheBarIsTheSceneBuiltAtOnce) {
    struct Outcome {
        long long frame = -1;
        std::size_t objects = 0;
        std::vector<std::string> atStart, later;
    };
    const auto play = [](bool inSteps) {
        engine::Engine en;
        RegisterGame(en);
        EXPECT_EQ(en.HasSceneSteps(kSceneGame), true);
        // RegisterGame sets the game scene up to be built in steps. Registering the plain builder
        // under the same name replaces that, which gives the run that builds everything at once.
        if (!inSteps) en.RegisterScene(kSceneGame, BuildGameScene);
        Outcome o;
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(en.LoadScene(kSceneStart));
        // Stops at the first frame in which the game scene is active, or after 600 frames if it
        // never is.
        for (int i = 0; i < 600 && en.activeScene() != kSceneGame; ++i) en.Step();
        o.frame = en.time().frameCount;
        o.objects = en.ObjectCount();
        o.atStart = SceneLines(en);
        // Four seconds at 60 frames a second, enough for a difference in waking order or timing to
        // show in the second listing.
        en.RunFrames(240);
        o.later = SceneLines(en);
        return o;
    };
    const Outcome once = play(false);
    const Outcome steps = play(true);
    ASSERT_GT(once.frame, 1);
    EXPECT_EQ(steps.frame, once.frame);
    EXPECT_EQ(steps.objects, once.objects);
    // Guards against two scenes that match only because both are nearly empty.
    EXPECT_GT(once.objects, 100u);
    EXPECT_EQ(steps.atStart, once.atStart);
    EXPECT_EQ(steps.later, once.later);
}

// A load in steps: progress goes up a step a frame, nothing wakes before it is
// allowed, the old scene's objects go, and a plain load asked for meanwhile wins.
TEST(StartSceneLoadTest, LoadInStepsWaitsForLeaveAndYieldsToAPlainLoad) {
    engine::Engine en;
    int built = 0;
    en.RegisterScene("Old", [](engine::Engine& x) { x.CreateObject("OldRoot"); });
    en.RegisterSceneInSteps("New", [&built](engine::Engine& x) {
        // Shared by the steps, which run frames after this function has returned. The first step
        // fills in the pointer and the last one uses it to wake the root.
        auto root = std::make_shared<engine::GameObject*>();
        // The first two functions build, one a frame. The third wakes the scene and is held back
        // until activation is allowed. The root is put to sleep in the same step that creates it,
        // so no frame sees it awake too early.
        return engine::Engine::SceneSteps{[&x, &built, root] {
                                              *root = x.CreateObject("NewRoot");
                                              (*root)->SetActive(false);
                                              ++built;
                                          },
                                          [&built] { ++built; }, [root] { (*root)->SetActive(true); }};
    });
    ASSERT_TRUE(en.LoadScene("Old"));
    en.Step();
    auto load = en.LoadSceneInSteps("New");
    ASSERT_TRUE(load);
    EXPECT_EQ(load->progress(), 0);
    en.Step();
    // One of the two building steps is done.
    EXPECT_EQ(load->progress(), 0.5f);
    // More frames than there are steps left, to show that a finished load waits without repeating
    // a step.
    en.RunFrames(3);
    EXPECT_TRUE(load->built());
    EXPECT_EQ(built, 2) << "each step once";
    EXPECT_FALSE(load->done());
    EXPECT_EQ(en.activeScene(), "Old");
    ASSERT_NE(en.Find("OldRoot"), nullptr);
    // The root does exist by now, but Find passes over inactive objects.
    EXPECT_EQ(en.Find("NewRoot"), nullptr) << "built asleep";
    load->AllowActivation();
    en.Step();
    EXPECT_TRUE(load->done());
    EXPECT_EQ(en.activeScene(), "New");
    EXPECT_EQ(en.Find("OldRoot"), nullptr);
    EXPECT_NE(en.Find("NewRoot"), nullptr);
    EXPECT_EQ(en.RootObjects().size(), 1u);

    auto second = en.LoadSceneInSteps("New");
    // Runs only the first step, so a sleeping NewRoot exists when the plain load is asked for.
    en.Step();
    ASSERT_TRUE(en.LoadScene("Old"));
    en.Step();
    EXPECT_TRUE(second->cancelled());
    EXPECT_EQ(en.activeScene(), "Old");
    // Find would not show a root left asleep, so the count of roots is what proves it is gone.
    EXPECT_EQ(en.RootObjects().size(), 1u) << "the half-built scene went with the rest";
    EXPECT_EQ(en.Find("NewRoot"), nullptr);
}

}  // namespace
}  // namespace core
