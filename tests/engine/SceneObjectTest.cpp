// Scene objects: hook order, active state, destroy timing, handles, templates, scenes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"

using namespace engine;

namespace {

// Where Probe writes its lines. The fixture clears it in TearDown, before its engine member is
// destroyed, so hooks that run during that destruction are not recorded.
std::vector<std::string>* g_log = nullptr;

// Records each of its hooks as "id.Hook". Giving probes different ids lets one list show the order
// of hooks across several components.
class Probe : public Component {
public:
    std::string id = "p";
    explicit Probe(std::string i = "p") : id(std::move(i)) {}

protected:
    void Awake() override { Say("Awake"); }
    void OnEnable() override { Say("OnEnable"); }
    void Start() override { Say("Start"); }
    void Update() override { Say("Update"); }
    void LateUpdate() override { Say("LateUpdate"); }
    void OnDisable() override { Say("OnDisable"); }
    void OnDestroy() override { Say("OnDestroy"); }

private:
    void Say(const std::string& hook) {
        if (g_log) g_log->push_back(id + "." + hook);
    }
};

// Gives each test its own engine and an empty log, and connects the log to the probes for the
// length of the test.
class SceneObjectTest : public ::testing::Test {
protected:
    void SetUp() override { g_log = &log; }
    void TearDown() override { g_log = nullptr; }
    // Returns the lines logged since the last call and empties the log, so each expectation covers
    // just the steps before it. Called without using the result, it discards setup noise.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
    using Lines = std::vector<std::string>;
    std::vector<std::string> log;
    Engine engine;
};

TEST_F(SceneObjectTest, HooksRunInOrderOverALifetime) {
    GameObject* go = engine.CreateObject("a");
    // On an active object Awake and OnEnable run inside AddComponent; Start waits for the next
    // frame.
    go->AddComponent<Probe>();
    EXPECT_EQ(Take(), (Lines{"p.Awake", "p.OnEnable"}));
    engine.Step();
    EXPECT_EQ(Take(), (Lines{"p.Start", "p.Update", "p.LateUpdate"}));
    engine.Step();
    EXPECT_EQ(Take(), (Lines{"p.Update", "p.LateUpdate"}));
    go->SetActive(false);
    EXPECT_EQ(Take(), (Lines{"p.OnDisable"}));
    engine.Step();
    EXPECT_TRUE(Take().empty());
    // Reactivating calls OnEnable at once but repeats neither Awake nor Start. The destroy request
    // adds no line of its own until the frame has run.
    go->SetActive(true);
    engine.Destroy(go);
    EXPECT_EQ(Take(), (Lines{"p.OnEnable"}));
    EXPECT_TRUE(go->IsAlive()) << "destroy waits for the end of the frame";
    // The object still gets its whole last frame; OnDisable and OnDestroy follow LateUpdate.
    engine.Step();
    EXPECT_EQ(Take(), (Lines{"p.Update", "p.LateUpdate", "p.OnDisable", "p.OnDestroy"}));
}

TEST_F(SceneObjectTest, ComponentOnInactiveObjectWakesWhenActivated) {
    GameObject* parent = engine.CreateObject("parent");
    parent->SetActive(false);
    GameObject* child = engine.CreateObject("child", parent);
    // The child's own flag is on, but the inactive parent holds back even Awake.
    child->AddComponent<Probe>();
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    engine.Step();
    EXPECT_TRUE(Take().empty()) << "no hook runs on an object that was never active";
    parent->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"p.Awake", "p.OnEnable"}));
    engine.Step();
    EXPECT_EQ(Take(), (Lines{"p.Start", "p.Update", "p.LateUpdate"}));
}

TEST_F(SceneObjectTest, NeverActivatedObjectGetsNoDestroyHook) {
    GameObject* go = engine.CreateObject("a");
    go->SetActive(false);
    go->AddComponent<Probe>();
    // OnDestroy is the counterpart of Awake: a component that never woke has nothing to undo.
    engine.DestroyImmediate(go);
    EXPECT_TRUE(Take().empty());
}

TEST_F(SceneObjectTest, DisabledComponentSkipsUpdateButObjectStaysActive) {
    GameObject* go = engine.CreateObject("a");
    auto* p = go->AddComponent<Probe>();
    engine.Step();
    Take();
    p->SetEnabled(false);
    EXPECT_EQ(Take(), (Lines{"p.OnDisable"}));
    engine.Step();
    EXPECT_TRUE(Take().empty());
    // OnEnable runs at once and the updates come with the next frame. Start is missing from the
    // list because it already ran in the first one.
    p->SetEnabled(true);
    engine.Step();
    EXPECT_EQ(Take(), (Lines{"p.OnEnable", "p.Update", "p.LateUpdate"}));
}

TEST_F(SceneObjectTest, DeactivatingParentReachesWholeSubtreeOnce) {
    GameObject* root = engine.CreateObject("root");
    GameObject* mid = engine.CreateObject("mid", root);
    // The middle object has no component, so the change must travel through it to reach the leaf.
    GameObject* leaf = engine.CreateObject("leaf", mid);
    root->AddComponent<Probe>("r");
    leaf->AddComponent<Probe>("l");
    Take();
    mid->SetActive(false);
    EXPECT_EQ(Take(), (Lines{"l.OnDisable"}));
    root->SetActive(false);
    EXPECT_EQ(Take(), (Lines{"r.OnDisable"})) << "an already inactive subtree hears nothing";
    // The leaf stays silent here because mid's own flag is still off; it wakes up when mid is
    // switched on again below.
    root->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"r.OnEnable"}));
    EXPECT_FALSE(leaf->activeInHierarchy());
    mid->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"l.OnEnable"}));
}

TEST_F(SceneObjectTest, WeakHandlesTestFalseAfterDestruction) {
    GameObject* go = engine.CreateObject("a");
    GameObject* child = engine.CreateObject("child", go);
    auto* p = child->AddComponent<Probe>();
    Weak<GameObject> wgo = go;
    Weak<GameObject> wchild = child;
    Weak<Probe> wp = p;
    engine.Destroy(go);
    // Handles stay true after Destroy, up to the end of the frame. The child and its component
    // then go with the parent, without a request of their own.
    EXPECT_TRUE(wgo && wchild && wp);
    engine.Step();
    EXPECT_FALSE(wgo);
    EXPECT_FALSE(wchild);
    EXPECT_FALSE(wp);
    EXPECT_EQ(wp.Get(), nullptr);
    EXPECT_EQ(engine.ObjectCount(), 0u);
}

TEST_F(SceneObjectTest, ImmediateDestroyFromOwnUpdateIsSafe) {
    struct SelfDestroyer : Component {
        int after = 0;
        void Update() override {
            // Destroys the object whose hook is running, then goes on using the component. The
            // handle and the object count are checked after the frame, when both must show it
            // gone.
            engine().DestroyImmediate(gameObject());
            // Still inside this object's own hook: its memory must remain valid.
            after = IsAlive() ? 1 : 2;
        }
    };
    GameObject* go = engine.CreateObject("a");
    auto* s = go->AddComponent<SelfDestroyer>();
    Weak<SelfDestroyer> w = s;
    engine.Step();
    EXPECT_FALSE(w);
    EXPECT_EQ(engine.ObjectCount(), 0u);
}

TEST_F(SceneObjectTest, DestroyingComponentLeavesObject) {
    GameObject* go = engine.CreateObject("a");
    auto* p = go->AddComponent<Probe>();
    Take();
    // Destroying a component is deferred like destroying an object, so a probe that has not
    // started yet still gets Start and one full frame.
    engine.Destroy(p);
    engine.Step();
    EXPECT_EQ(Take(), (Lines{"p.Start", "p.Update", "p.LateUpdate", "p.OnDisable", "p.OnDestroy"}));
    EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
    EXPECT_TRUE(go->IsAlive());
}

TEST_F(SceneObjectTest, TemplateHooksRunOnFinishedTree) {
    struct ReadsChild : Component {
        bool sawChild = false;
        // Finds the child only if Awake is held back until the template function has returned.
        void Awake() override { sawChild = transform().Find("inner") != nullptr; }
    };
    ReadsChild* seen = nullptr;
    engine.RegisterTemplate({"Box", [&](GameObject& root) {
                                 // Added before "inner" exists. If AddComponent ran Awake at once,
                                 // as it does on an ordinary active object, sawChild would stay
                                 // false.
                                 seen = root.AddComponent<ReadsChild>();
                                 root.engine().CreateObject("inner", &root)->AddComponent<Probe>("inner");
                             }});
    GameObject* parent = engine.CreateObject("parent");
    GameObject* copy = engine.Instantiate("Box", parent);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Box");
    EXPECT_EQ(copy->transform().parent(), &parent->transform());
    EXPECT_TRUE(seen->sawChild) << "Awake sees the whole built tree";
    EXPECT_EQ(Take(), (Lines{"inner.Awake", "inner.OnEnable"}));
    EXPECT_EQ(engine.Instantiate("NoSuchTemplate"), nullptr);
}

TEST_F(SceneObjectTest, InactiveTemplateDefersAwake) {
    // The last field makes the copy start inactive, so its probe logs nothing until SetActive.
    engine.RegisterTemplate({"Popup", [](GameObject& root) { root.AddComponent<Probe>("pop"); }, false});
    GameObject* copy = engine.Instantiate("Popup");
    EXPECT_TRUE(Take().empty());
    copy->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"pop.Awake", "pop.OnEnable"}));
}

TEST_F(SceneObjectTest, SceneLoadKeepsPersistentObjects) {
    int builds = 0;
    engine.RegisterScene("SceneGame", [&](Engine& e) {
        ++builds;
        e.CreateObject("sceneRoot")->AddComponent<Probe>("scene");
    });
    GameObject* keep = engine.CreateObject("service");
    GameObject* keepChild = engine.CreateObject("serviceChild", keep);
    // Called on the child, yet the parent "service" must survive the load as well, so the request
    // reaches up the tree.
    engine.DontDestroyOnLoad(keepChild);
    Weak<GameObject> loose = engine.CreateObject("loose");
    // An unknown scene is reported right away by the return value; a known one is accepted here
    // and built at the end of the frame.
    EXPECT_FALSE(engine.LoadScene("NoScene"));
    ASSERT_TRUE(engine.LoadScene("SceneGame"));
    EXPECT_EQ(builds, 0) << "loading waits for the end of the frame";
    engine.Step();
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(engine.activeScene(), "SceneGame");
    EXPECT_FALSE(loose);
    EXPECT_TRUE(keep->IsAlive());
    EXPECT_NE(engine.Find("sceneRoot"), nullptr);
    // Loading the scene that is already active builds it anew. One probe remaining, not two, shows
    // that the first build was cleared.
    engine.LoadScene("SceneGame");
    engine.Step();
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(engine.FindObjectsOfType<Probe>().size(), 1u) << "the old scene's objects are gone";
}

TEST_F(SceneObjectTest, FindObjectOfTypeSkipsInactiveUnlessAsked) {
    GameObject* go = engine.CreateObject("a");
    auto* p = go->AddComponent<Probe>();
    go->SetActive(false);
    // The default search passes over objects that are inactive; the argument true includes them.
    EXPECT_EQ(engine.FindObjectOfType<Probe>(), nullptr);
    EXPECT_EQ(engine.FindObjectOfType<Probe>(true), p);
}

TEST_F(SceneObjectTest, LookupsByTypeFollowAttachesAndDestroysAfterTheFirst) {
    // The first lookup of a type makes its list; later changes must show in it.
    GameObject* a = engine.CreateObject("a");
    auto* first = a->AddComponent<Probe>("1");
    EXPECT_EQ(engine.FindObjectsOfType<Probe>(), std::vector<Probe*>{first});
    GameObject* b = engine.CreateObject("b");
    auto* second = b->AddComponent<Probe>("2");
    // Attached to the older object but after second, so attach order and object order give
    // different results here.
    auto* third = a->AddComponent<Probe>("3");
    EXPECT_EQ(engine.FindObjectsOfType<Probe>(), (std::vector<Probe*>{first, second, third})) << "attach order";
    // This is the first lookup by Component, made after all three attaches, so its list must pick
    // up components that already exist.
    EXPECT_EQ(engine.FindObjectsOfType<Component>().size(), 3u) << "a base type finds what derives from it";
    // Destroyed through the base type, which must still remove it from the list of Probe; second
    // goes together with its object b.
    engine.Destroy(static_cast<Component*>(first));
    engine.Destroy(b);
    engine.Step();
    EXPECT_EQ(engine.FindObjectsOfType<Probe>(), std::vector<Probe*>{third});
    EXPECT_EQ(engine.FindObjectOfType<Probe>(), third);
    engine.DestroyImmediate(a);
    EXPECT_EQ(engine.FindObjectOfType<Probe>(true), nullptr) << "gone before the frame's end";
}

TEST_F(SceneObjectTest, TransformsComposeThroughParents) {
    GameObject* parent = engine.CreateObject("parent");
    parent->transform().SetLocalPosition({10, 0});
    parent->transform().SetLocalScale({2, 2, 1});
    parent->transform().SetLocalEulerAngles({0, 0, 90});
    GameObject* child = engine.CreateObject("child", parent);
    child->transform().SetLocalPosition({1, 0});
    // The parent scales first, then rotates, then moves: (1, 0) becomes (2, 0), turned by 90
    // degrees (0, 2), and moved by (10, 0) it ends at (10, 2).
    const Vec3 w = child->transform().position();
    EXPECT_NEAR(w.x, 10, 1e-5);
    EXPECT_NEAR(w.y, 2, 1e-5);
    // Setting a world position runs the parent's transform backwards: (0, 0) less (10, 0) is (-10,
    // 0), turned back (0, 10), and halved (0, 5) as the local position.
    child->transform().SetPosition({0, 0});
    EXPECT_NEAR(child->transform().position().x, 0, 1e-5);
    EXPECT_NEAR(child->transform().position().y, 0, 1e-5);
    // Reparenting keeps the world position by default.
    GameObject* other = engine.CreateObject("other");
    other->transform().SetLocalPosition({5, 5});
    child->transform().SetPosition({3, 4});
    child->transform().SetParent(&other->transform());
    EXPECT_NEAR(child->transform().position().x, 3, 1e-5);
    // The world position stays 3 and the new parent sits at 5, so the local value becomes 3 - 5 =
    // -2.
    EXPECT_NEAR(child->transform().localPosition().x, -2, 1e-5);
    // A parent can't become its own descendant.
    other->transform().SetParent(&child->transform());
    // The request is ignored and other stays a root; accepting it would close a loop of parents.
    EXPECT_EQ(other->transform().parent(), nullptr);
}

TEST_F(SceneObjectTest, SiblingOrderAndPathLookup) {
    GameObject* root = engine.CreateObject("root");
    GameObject* a = engine.CreateObject("a", root);
    GameObject* b = engine.CreateObject("b", root);
    engine.CreateObject("deep", b);
    EXPECT_EQ(root->transform().GetChild(0), &a->transform());
    // Moves b ahead of a, which shifts a from index 0 to 1.
    b->transform().SetAsFirstSibling();
    EXPECT_EQ(root->transform().GetChild(0), &b->transform());
    EXPECT_EQ(a->transform().GetSiblingIndex(), 1);
    // A path is followed one child name at a time from the transform it is called on, so "deep" is
    // found under b and not under a.
    EXPECT_NE(root->transform().Find("b/deep"), nullptr);
    EXPECT_EQ(root->transform().Find("a/deep"), nullptr);
}

TEST_F(SceneObjectTest, ObjectsCreatedDuringUpdateStartNextFrame) {
    struct Spawner : Component {
        bool done = false;
        void Update() override {
            // Spawns once, so the second frame shows the hooks of a single probe.
            if (done) return;
            done = true;
            engine().CreateObject("spawned")->AddComponent<Probe>("s");
        }
    };
    engine.CreateObject("spawner")->AddComponent<Spawner>();
    engine.Step();
    // Awake and OnEnable run during the creating Update, but even that frame's LateUpdate passes
    // the new object by.
    EXPECT_EQ(Take(), (Lines{"s.Awake", "s.OnEnable"}));
    engine.Step();
    EXPECT_EQ(Take(), (Lines{"s.Start", "s.Update", "s.LateUpdate"}));
}

// Components wait for their first frame in a list of their own; whatever switches
// them on, they start and update in the order they were attached.
TEST_F(SceneObjectTest, StartsWaitForEnableAndKeepAttachOrder) {
    GameObject* first = engine.CreateObject("first");
    first->SetActive(false);
    first->AddComponent<Probe>("a");
    GameObject* second = engine.CreateObject("second");
    auto* b = second->AddComponent<Probe>("b");
    b->SetEnabled(false);
    // Sits between b and c in attach order, to show that a component without hooks doesn't disturb
    // the others.
    second->AddComponent<Component>();  // no hooks of its own
    auto* c = second->AddComponent<Probe>("c");
    Take();
    engine.Step();
    EXPECT_EQ(Take(), (Lines{"c.Start", "c.Update", "c.LateUpdate"}));
    // Switching b on twice before its first frame must still give it a single Start.
    b->SetEnabled(true);
    b->SetEnabled(false);
    b->SetEnabled(true);
    // Attached first but activated last; a must nevertheless start ahead of b.
    first->SetActive(true);
    Take();
    engine.Step();
    // All Starts come before the first Update, and all Updates before the first LateUpdate. c has
    // started already, so it has no Start here.
    EXPECT_EQ(Take(), (Lines{"a.Start", "b.Start", "a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate",
                             "c.LateUpdate"}));
    const Weak<Component> gone(c);
    // Takes both b and c with it at once; the next frame must run a alone and not touch their old
    // entries.
    engine.DestroyImmediate(second);
    Take();
    engine.Step();
    EXPECT_EQ(Take(), (Lines{"a.Update", "a.LateUpdate"}));
    EXPECT_FALSE(gone);
}

TEST_F(SceneObjectTest, ClockAdvancesScaledAndUnscaled) {
    engine.SetTimeScale(0.5f);
    // 60 frames add up to one unscaled second, so a frame is 1/60 s. At half speed the scaled
    // clock reaches 0.5 s, and deltaTime is 1/120 s.
    engine.RunFrames(60);
    EXPECT_EQ(engine.time().frameCount, 60);
    EXPECT_NEAR(engine.time().unscaledTime, 1.0, 1e-4);
    EXPECT_NEAR(engine.time().time, 0.5, 1e-4);
    EXPECT_NEAR(engine.time().deltaTime, 1.0f / 120, 1e-6);
    engine.SetTimeScale(0);
    engine.RunSeconds(1);
    EXPECT_NEAR(engine.time().time, 0.5, 1e-4) << "a paused clock stands still";
}

TEST(UtcClockTest, ManualClockIsInjectable) {
    Engine engine;
    auto clock = std::make_unique<ManualUtcClock>(std::chrono::system_clock::time_point{} + std::chrono::hours(24));
    // The engine takes over ownership below, so this plain pointer is the test's way to move the
    // clock on. It is valid as long as the engine keeps that clock.
    ManualUtcClock* raw = clock.get();
    engine.SetUtcClock(std::move(clock));
    EXPECT_EQ(engine.utc().Now().time_since_epoch(), std::chrono::hours(24));
    raw->Advance(std::chrono::seconds(5));
    EXPECT_EQ(engine.utc().Now().time_since_epoch(), std::chrono::hours(24) + std::chrono::seconds(5));
}

}  // namespace
