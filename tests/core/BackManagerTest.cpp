// The framework's lifetime pieces: the back-key list (who joins it and when, in what
// order, and when they leave) and the singleton services it sits beside.
#include <gtest/gtest.h>

#include "core/BackManager.h"
#include "core/HVSingleton.h"
#include "engine/Engine.h"
#include "engine/ui/Button.h"

using core::BackManager;
using engine::Engine;
using engine::GameObject;

namespace {

// The tests build components inside an engine, run frames with Step and compare the static list
// BackManager::m_activeList with the expected targets in order. The second half checks how an
// HVSingleton service is made on demand, taken from a template or a scene, and lost with its
// object. Targets register in their start step, so a test must run a frame before it expects one
// in the list. The list is shared by all engines in the process, so each fixture test first
// requires it to be empty.
class Target : public BackManager {};

// A target whose own start step also runs the base step, as popups do.
class StartsTwice : public BackManager {
protected:
    void Start() override {
        BackManager::Start();
        BackManager::Start();
    }
};

// Unwraps the list's handles into raw pointers, so one vector comparison checks both which targets
// are listed and their order.
std::vector<BackManager*> Listed() {
    std::vector<BackManager*> out;
    for (const auto& e : BackManager::m_activeList) out.push_back(e.Get());
    return out;
}

class BackManagerTest : public ::testing::Test {
protected:
    // Every engine of an earlier test has gone, and with it every target it held.
    void SetUp() override { ASSERT_TRUE(BackManager::m_activeList.empty()); }

    // The active flag is set before the component is added, so a target made with active false
    // does not start in the next frame. The engine owns the target, and the pointer must not be
    // used once its object is destroyed.
    Target* Make(const char* name, bool active = true) {
        GameObject* go = engine.CreateObject(name);
        go->SetActive(active);
        return go->AddComponent<Target>();
    }
    // gtest builds a new fixture for each test, so this engine and its targets are gone before the
    // next SetUp looks at the list.
    Engine engine;
};

TEST_F(BackManagerTest, TargetsJoinInTheirFirstActiveFrameInThatOrder) {
    Target* canvas = Make("canvas");
    // The flag earns no special place: the canvas is listed first because it was made and started
    // first.
    canvas->m_isCanvas = true;
    Target* hidden = Make("hidden", false);
    Target* popup = Make("popup");
    EXPECT_TRUE(Listed().empty()) << "creation alone does not register";
    engine.Step();
    EXPECT_EQ(Listed(), (std::vector<BackManager*>{canvas, popup}));

    hidden->gameObject()->SetActive(true);
    engine.Step();
    EXPECT_EQ(Listed(), (std::vector<BackManager*>{canvas, popup, hidden}))
        << "made before the popup but first shown after it: it is the more recent";
}

TEST_F(BackManagerTest, HiddenTargetStaysListedAndDestroyedOneLeaves) {
    Target* a = Make("a");
    Target* b = Make("b");
    Target* c = Make("c");
    engine.Step();
    b->gameObject()->SetActive(false);
    engine.Step();
    EXPECT_EQ(Listed(), (std::vector<BackManager*>{a, b, c})) << "whether it is shown is not the list's business";

    engine.Destroy(b->gameObject());
    EXPECT_EQ(Listed().size(), 3u) << "leaves when destroyed, at the end of the frame";
    engine.Step();
    EXPECT_EQ(Listed(), (std::vector<BackManager*>{a, c}));
    // The old pointer is dead by now, so the variable is reused. The new target joins at the end
    // and does not take the gap between a and c.
    b = Make("b again");
    engine.Step();
    EXPECT_EQ(Listed(), (std::vector<BackManager*>{a, c, b}));
}

TEST_F(BackManagerTest, DestroyingATargetThatNeverRanChangesNothing) {
    Target* listed = Make("listed");
    engine.Step();
    Target* never = Make("never", false);
    Target* fresh = Make("fresh");  // awake, not started
    // Neither target has reached its start step: one is inactive and the other is removed before a
    // frame runs. Leaving must therefore cope with a target that is not in the list.
    engine.Destroy(never->gameObject());
    engine.DestroyImmediate(fresh->gameObject());
    engine.Step();
    EXPECT_EQ(Listed(), (std::vector<BackManager*>{listed}));
}

TEST_F(BackManagerTest, DerivedStartStepRegistersOnce) {
    // Two calls of the base start step must give one entry, or the same popup would be listed
    // twice.
    engine.CreateObject("popup")->AddComponent<StartsTwice>();
    engine.Step();
    EXPECT_EQ(BackManager::m_activeList.size(), 1u);
}

TEST_F(BackManagerTest, SceneLoadAndEngineEndEmptyTheList) {
    engine.RegisterScene("next", [](Engine& e) { e.CreateObject("next root"); });
    Target* kept = Make("kept");
    Make("scene");
    // This object outlives the scene load, while the one named "scene" goes with its scene.
    engine.DontDestroyOnLoad(kept->gameObject());
    engine.Step();
    engine.LoadScene("next");
    engine.Step();
    EXPECT_EQ(Listed(), (std::vector<BackManager*>{kept}));
    {
        // A second live engine adds to the same list: kept plus the new target makes 2. When the
        // block ends, that engine takes out its own entry and leaves the other engine's alone.
        Engine other;
        other.CreateObject("other")->AddComponent<Target>();
        other.Step();
        EXPECT_EQ(BackManager::m_activeList.size(), 2u);
    }
    EXPECT_EQ(Listed(), (std::vector<BackManager*>{kept})) << "a finished engine leaves nothing behind";
}

TEST_F(BackManagerTest, ButtonIsAHandleThatReadsAbsentOnceDestroyed) {
    Target* popup = Make("popup");
    GameObject* close = engine.CreateObject("close", popup->gameObject());
    popup->m_button = close->AddComponent<engine::Button>();
    int clicks = 0;
    popup->m_button->onClick.AddListener([&] { ++clicks; });
    ASSERT_TRUE(popup->m_button);
    // Click runs the listeners at once, so the count is 1 without a frame in between.
    popup->m_button->Click();
    EXPECT_EQ(clicks, 1);
    engine.Destroy(close);
    engine.Step();
    EXPECT_FALSE(popup->m_button);
}

// ---------------------------------------------------------------- singleton services

int g_serviceSteps = 0;

// Start and Update of every copy add to one global counter, so a duplicate that ran even once
// would show in the total.
class Service : public core::HVSingleton<Service> {
public:
    int made = 0;  // which copy this is

protected:
    void Start() override { ++g_serviceSteps; }
    void Update() override { ++g_serviceSteps; }
};

TEST(SingletonTest, InstanceIsMadeOnceAndRemadeAfterItsObjectDied) {
    Engine engine;
    Service* first = Service::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->name(), "Service");
    EXPECT_EQ(Service::Instance(), first);
    EXPECT_EQ(engine.ObjectCount(), 1u);

    engine.Destroy(first->gameObject());
    engine.Step();
    // Asked before Instance(), which would make a new service and hide the loss.
    EXPECT_FALSE(Service::HasInstance());
    Service* second = Service::Instance();
    // The new pointer is not compared with the old one, since freed memory can be reused at the
    // same address. The object count of 1 shows that the old object is gone.
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(engine.ObjectCount(), 1u);
}

TEST(SingletonTest, TemplateCopyIsUsedWhenItCarriesTheService) {
    {
        Engine engine;
        engine.RegisterTemplate({"HVSingleton/Service", [](GameObject& go) { go.AddComponent<Service>()->made = 7; }});
        EXPECT_EQ(Service::Instance()->made, 7);
    }
    // The first service ended with its engine. Had it survived, made would still read 7 here.
    Engine engine;
    engine.RegisterTemplate({"HVSingleton/Service", [](GameObject& go) { go.SetName("unrelated"); }});
    EXPECT_EQ(Service::Instance()->made, 0) << "built on an empty object instead";
    EXPECT_EQ(engine.ObjectCount(), 2u) << "the template's copy stays in the scene";
}

TEST(SingletonTest, SceneCopyBecomesTheServiceAndALaterOneGoesWithoutRunning) {
    Engine engine;
    engine.RegisterScene("first", [](Engine& e) { e.CreateObject("svc")->AddComponent<Service>()->made = 1; });
    engine.RegisterScene("second", [](Engine& e) { e.CreateObject("svc")->AddComponent<Service>()->made = 2; });
    engine.LoadScene("first");
    engine.Step();
    EXPECT_EQ(Service::Instance()->made, 1);
    // The first service has started by the end of this extra frame, so the counter reset below
    // leaves just its updates to count.
    engine.Step();
    g_serviceSteps = 0;

    engine.LoadScene("second");
    // One update in each of 3 frames gives 3. A start or an update of the second copy would push
    // the total to 4 or more.
    engine.RunFrames(3);
    EXPECT_EQ(Service::Instance()->made, 1) << "survives the load";
    EXPECT_EQ(engine.FindObjectsOfType<Service>().size(), 1u);
    EXPECT_EQ(g_serviceSteps, 3) << "three updates of the first, no start or update of the second";
}

}  // namespace
