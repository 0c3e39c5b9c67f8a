// The small scene components: waiting for an animation, self-destroying effects, the
// child switch and the tutorial animation trigger.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/AnimatorCallback.h"
#include "core/AutoDestroy.h"
#include "core/AutoDestroyParticle.h"
#include "core/ChildController.h"
#include "core/EventSystemDragModifier.h"
#include "core/HVSafeAreaUI.h"
#include "core/ScreenSafeArea.h"
#include "core/TutorialAnim.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/ParticleSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

using engine::AnimationClip;
using engine::Animator;
using engine::AnimatorController;
using engine::Engine;
using engine::GameObject;

namespace {

AnimationClip Clip(const char* name, float length) {
    AnimationClip c;
    c.name = name;
    c.length = length;
    return c;
}

// An engine step is 1/60 s here, so the frame counts in these tests are seconds times 60: 0.5 s is
// 30 frames. Each test gets its own engine, so object and frame counts start from nothing.
class UtilitiesTest : public ::testing::Test {
protected:
    // An object with an animator whose controller lists these clips, one state each.
    GameObject* Animated(std::vector<AnimationClip> clips) {
        GameObject* go = engine.CreateObject("animated");
        go->AddComponent<Animator>()->SetController(
            std::make_shared<AnimatorController>(AnimatorController::FromClips("ctrl", std::move(clips))));
        return go;
    }
    // Frames stepped until the predicate holds (at most `limit`), or -1.
    template <class Pred>
    int FramesUntil(Pred pred, int limit = 600) {
        // The predicate is first checked after one step, so a condition that already holds gives
        // 1, not 0. The result counts from the call, not from the start of the engine.
        for (int i = 1; i <= limit; ++i) {
            engine.Step();
            if (pred()) return i;
        }
        return -1;
    }
    Engine engine;
};

// ---------------------------------------------------------------- AnimatorCallback

TEST_F(UtilitiesTest, CallbackComesWhenTheClipOfThatNameHasRun) {
    GameObject* go = Animated({Clip("Idle", 2.0f), Clip("Move5", 0.5f)});
    auto* cb = go->AddComponent<core::AnimatorCallback>();
    int calls = 0;
    cb->Play("Move5", [&] { ++calls; });
    EXPECT_TRUE(go->GetComponent<Animator>()->IsInState("Move5")) << "the state starts at once";
    EXPECT_EQ(FramesUntil([&] { return calls > 0; }), 30) << "0.5 s";
    engine.RunFrames(60);
    EXPECT_EQ(calls, 1);
}

TEST_F(UtilitiesTest, WaitUsesTheFirstListedClipOfThatNameOrNone) {
    // The state "Open" shows a clip named otherwise, so no clip has its name.
    auto ctrl = std::make_shared<AnimatorController>();
    // The wait takes its length from the clip list by name, not from the clip the state shows:
    // "Open" shows OpenClip of 1 s, yet the callback comes after 0.25 s, 0.25 * 60 = 15 frames.
    // The second "Open" entry would give 60.
    ctrl->clips = {Clip("Open", 0.25f), Clip("Open", 1.0f), Clip("OpenClip", 1.0f)};
    ctrl->states = {{"Open", "OpenClip"}, {"Shut", "OpenClip"}};
    GameObject* go = engine.CreateObject("animated");
    go->AddComponent<Animator>()->SetController(ctrl);
    auto* cb = go->AddComponent<core::AnimatorCallback>();
    int calls = 0;
    cb->Play("Open", [&] { ++calls; });
    EXPECT_EQ(FramesUntil([&] { return calls == 1; }), 15) << "the first clip named Open: 0.25 s";
    cb->Play("Shut", [&] { ++calls; });
    EXPECT_EQ(FramesUntil([&] { return calls == 2; }), 1) << "no clip named Shut: the next frame";
}

// The component has one callback slot but runs several waits. A is due at frame 30 and B at frame
// 3 + 15 = 18; both then call whatever is in the slot, so replacing a callback does not cancel the
// earlier wait. Call Stop first if the old wait must not fire.
TEST_F(UtilitiesTest, LaterPlayReplacesTheCallbackOfAWaitStillPending) {
    GameObject* go = Animated({Clip("A", 0.5f), Clip("B", 0.25f)});
    auto* cb = go->AddComponent<core::AnimatorCallback>();
    int first = 0, second = 0;
    cb->Play("A", [&] { ++first; });
    engine.RunFrames(3);
    cb->Play("B", [&] { ++second; });
    engine.RunSeconds(1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2) << "both waits ran and both called the newer callback";
}

TEST_F(UtilitiesTest, StopEndsEveryPendingWaitWithoutCallingBack) {
    GameObject* go = Animated({Clip("A", 0.5f)});
    auto* cb = go->AddComponent<core::AnimatorCallback>();
    int calls = 0;
    cb->Play("A", [&] { ++calls; });
    cb->Play("A", [&] { ++calls; });
    cb->Stop();
    engine.RunSeconds(1);
    EXPECT_EQ(calls, 0);
    cb->Play("A", [&] { ++calls; });
    engine.RunSeconds(1);
    EXPECT_EQ(calls, 1) << "a stopped component plays again";
}

// With no Animator on the object the callback does not come, not even on the next frame as with a
// missing clip. Work that must happen cannot rely on it there.
TEST_F(UtilitiesTest, NoAnimatorNeverCallsBack) {
    auto* cb = engine.CreateObject("plain")->AddComponent<core::AnimatorCallback>();
    int calls = 0;
    cb->Play("A", [&] { ++calls; });
    engine.RunSeconds(1);
    EXPECT_EQ(calls, 0);
}

// Play("Out") replaces the stored callback while that callback is still running, so the running
// one must be kept alive to its end: "in done" uses its captures afterwards. The second callback
// destroys the component that is calling it, so nothing of the component may be touched after the
// call.
TEST_F(UtilitiesTest, CallbackMayChainTheNextAnimationOrDestroyTheObject) {
    GameObject* go = Animated({Clip("In", 0.1f), Clip("Out", 0.1f)});
    auto* cb = go->AddComponent<core::AnimatorCallback>();
    std::vector<std::string> seen;
    cb->Play("In", [&] {
        seen.push_back("in");
        cb->Play("Out", [&] {
            seen.push_back("out");
            engine.DestroyImmediate(go);
        });
        seen.push_back("in done");  // this callback was replaced while it runs
    });
    engine.RunSeconds(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"in", "in done", "out"}));
}

// ---------------------------------------------------------------- Animator stand-in

TEST_F(UtilitiesTest, AnimatorRaisesClipEventsAtTheirTimesAndLoops) {
    // The events are listed out of time order and still arrive in it. The one at time 0 is raised
    // in the first step after Play; with 0.5 s per round, "half" falls on frames 15 and 45 and
    // "start" again on 30 and 60.
    AnimationClip spin{"Spin", 0.5f, true, {{0.25f, "half"}, {0, "start"}}};
    GameObject* go = Animated({spin, {"Once", 0.2f, false, {{0.2f, "end"}, {0.5f, "never"}}}});
    auto* animator = go->GetComponent<Animator>();
    std::vector<std::string> heard;
    animator->AddEventListener([&](const engine::AnimationEvent& e) {
        heard.push_back(e.name + "@" + std::to_string(engine.time().frameCount));
    });
    ASSERT_TRUE(animator->Play("Spin"));
    engine.RunSeconds(1);  // frames 1..60; Play counted as frame 0
    EXPECT_EQ(heard, (std::vector<std::string>{"start@1", "half@15", "start@30", "half@45", "start@60"}));
    EXPECT_TRUE(animator->isPlaying()) << "a looping clip never ends";

    heard.clear();
    // Play happens at frame 60, and 0.2 s is 12 frames, hence end@72. An event exactly at the
    // clip's end is still raised, while one at 0.5 s lies beyond the 0.2 s clip.
    animator->Play("Once");
    engine.RunSeconds(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"end@72"}));
    EXPECT_FALSE(animator->isPlaying());
}

TEST_F(UtilitiesTest, AnimatorKeepsItsStateForAnUnknownNameAndEntersItsDefaultWhenShown) {
    auto ctrl = std::make_shared<AnimatorController>(
        AnimatorController::FromClips("ctrl", {Clip("Idle", 1.0f), Clip("Pop", 0.3f)}, "Idle"));
    GameObject* go = engine.CreateObject("animated");
    go->SetActive(false);
    auto* animator = go->AddComponent<Animator>();
    animator->SetController(ctrl);
    EXPECT_EQ(animator->currentState(), "");
    go->SetActive(true);
    EXPECT_EQ(animator->currentState(), "Idle");
    ASSERT_TRUE(animator->Play("Pop"));
    engine.RunFrames(6);
    EXPECT_FALSE(animator->Play("Missing"));
    EXPECT_EQ(animator->currentState(), "Pop");
    EXPECT_NEAR(animator->stateTime(), 0.1f, 1e-4);
    animator->Play("Pop");
    EXPECT_EQ(animator->stateTime(), 0) << "Play restarts the state playing";
}

// ---------------------------------------------------------------- TutorialAnim

TEST_F(UtilitiesTest, TutorialAnimPlaysItsStateWhenItsObjectStarts) {
    struct Case {
        const char* name;
        const char* state;
        bool withAnimator;
        const char* expected;
    };
    for (const Case& c : {Case{"plays", "Tap", true, "Tap"}, Case{"empty name", "", true, ""},
                          Case{"no animator", "Tap", false, ""}}) {
        SCOPED_TRACE(c.name);
        GameObject* go = Animated({Clip("Tap", 1.0f)});
        auto* anim = go->AddComponent<core::TutorialAnim>();
        // Both fields are set before the first step because the component reads them when it
        // starts. If m_animator is left unset, the component does not look for the animator on its
        // own object, so the state remains "".
        anim->m_animationName = c.state;
        if (c.withAnimator) anim->m_animator = go->GetComponent<Animator>();
        EXPECT_EQ(go->GetComponent<Animator>()->currentState(), "") << "not before its start";
        engine.Step();
        EXPECT_EQ(go->GetComponent<Animator>()->currentState(), c.expected);
    }
}

// ---------------------------------------------------------------- AutoDestroy

TEST_F(UtilitiesTest, AutoDestroyGoesTheDrawnTimeAfterItStarts) {
    GameObject* go = engine.CreateObject("effect");
    auto* ad = go->AddComponent<core::AutoDestroy>();
    // Equal bounds leave a single possible draw, so the time of destruction can be checked
    // exactly: 2 s after the start is 120 frames. The start itself takes the first step, which is
    // not counted in the 120.
    ad->minTime = ad->maxTime = 2;
    engine::Weak<GameObject> handle = go;
    engine.Step();  // starts at frame 1
    EXPECT_EQ(ad->destroyTime, 2);
    EXPECT_EQ(FramesUntil([&] { return !handle; }), 120);
}

TEST_F(UtilitiesTest, AutoDestroyDrawsWithinItsBounds) {
    std::vector<float> drawn;
    for (int i = 0; i < 20; ++i) {
        GameObject* go = engine.CreateObject("effect");
        auto* ad = go->AddComponent<core::AutoDestroy>();
        ad->minTime = 0.2f;
        ad->maxTime = 0.6f;
        engine.Step();
        drawn.push_back(ad->destroyTime);
    }
    for (float d : drawn) {
        EXPECT_GE(d, 0.2f);
        EXPECT_LE(d, 0.6f);
    }
    EXPECT_NE(drawn.front(), drawn.back());
    engine.RunSeconds(0.7f);
    EXPECT_EQ(engine.ObjectCount(), 0u);
}

// Hidden after it starts, the effect still goes at its time, not when shown again.
TEST_F(UtilitiesTest, HiddenAutoDestroyGoesOnTime) {
    GameObject* go = engine.CreateObject("effect");
    go->AddComponent<core::AutoDestroy>()->minTime = 0.5f;
    go->GetComponent<core::AutoDestroy>()->maxTime = 0.5f;
    engine::Weak<GameObject> handle = go;
    engine.Step();
    go->SetActive(false);
    EXPECT_EQ(FramesUntil([&] { return !handle; }), 30);
}

// ---------------------------------------------------------------- AutoDestroyParticle

class ParticleCase : public UtilitiesTest {
protected:
    // Playing from the activation of its object.
    static engine::ParticleSystem* System(GameObject* on, float duration, float lifetime) {
        auto* ps = on->AddComponent<engine::ParticleSystem>();
        ps->duration = duration;
        ps->startLifetime = lifetime;
        return ps;
    }
    // One that never plays, so it adds nothing alive.
    static void Dormant(GameObject* on) {
        // Hiding comes before adding the system so that it cannot begin playing before playOnAwake
        // is turned off. The object stays hidden afterwards, and callers activate it once the rest
        // is set up.
        on->SetActive(false);
        System(on, 5, 5)->playOnAwake = false;
    }
};

// The poll comes at steps of 0.5 s, 30 frames, and a system is alive for duration plus
// startLifetime. 0.6 + 0.3 = 0.9 s is 54 frames, past the poll at 30, so the effect goes at 60;
// 0.7 + 0.5 = 1.2 s is 72 frames, so it goes at 90.
TEST_F(ParticleCase, EffectGoesAtTheFirstHalfSecondPollWithNothingAlive) {
    struct Case {
        const char* name;
        float duration, lifetime;
        bool onChild;
        int frames;  // from activation to destruction
    };
    for (const Case& c : {Case{"already stopped", 0, 0, false, 30}, Case{"alive 0.9 s", 0.6f, 0.3f, false, 60},
                          Case{"a child alive 1.2 s", 0.7f, 0.5f, true, 90}}) {
        SCOPED_TRACE(c.name);
        GameObject* go = engine.CreateObject("effect");
        go->SetActive(false);
        // In the child case the effect's own object holds just the dormant system, so the
        // particles alive are found by looking at the children too.
        GameObject* holder = c.onChild ? engine.CreateObject("sparks", go) : go;
        Dormant(go);
        System(holder, c.duration, c.lifetime);
        go->AddComponent<core::AutoDestroyParticle>();
        engine::Weak<GameObject> handle = go;
        go->SetActive(true);
        EXPECT_EQ(FramesUntil([&] { return !handle; }), c.frames);
    }
}

// After 20 frames the poll had 10 left. Hiding ends it, and showing the effect again begins a full
// 30 frames, where a paused poll would go after 10.
TEST_F(ParticleCase, EachActivationStartsAFreshPoll) {
    GameObject* go = engine.CreateObject("effect");
    Dormant(go);
    go->AddComponent<core::AutoDestroyParticle>();
    go->SetActive(true);
    engine::Weak<GameObject> handle = go;
    engine.RunFrames(20);
    go->SetActive(false);
    engine.RunSeconds(2);
    EXPECT_TRUE(handle) << "a hidden effect's poll stopped with it";
    go->SetActive(true);
    EXPECT_EQ(FramesUntil([&] { return !handle; }), 30);
}

TEST_F(ParticleCase, ParticlesOutliveTheirEmissionByTheirLifetime) {
    GameObject* go = engine.CreateObject("fx");
    auto* ps = System(go, 0.5f, 0.25f);
    ps->loop = true;
    ps->Play();
    engine.RunSeconds(2);
    EXPECT_TRUE(ps->ParticlesAlive(false)) << "looping emits until stopped";
    ps->Stop();
    // Particles emitted last before Stop live 0.25 s, 15 frames. The checks are at 14 and 16,
    // leaving the exact boundary frame open.
    engine.RunFrames(14);
    EXPECT_TRUE(ps->ParticlesAlive(false));
    engine.RunFrames(2);
    EXPECT_FALSE(ps->ParticlesAlive(false));
    ps->Play();
    ps->Clear();
    EXPECT_TRUE(ps->ParticlesAlive(false)) << "clearing does not stop the emission";
    go->SetActive(false);
    EXPECT_FALSE(ps->ParticlesAlive(false)) << "a hidden effect shows nothing";
}

// ---------------------------------------------------------------- ChildController

TEST_F(UtilitiesTest, ChildControllerShowsAndHidesTheDirectChildrenWithItsObject) {
    GameObject* parent = engine.CreateObject("banner");
    parent->SetActive(false);
    parent->AddComponent<core::ChildController>();
    GameObject* a = engine.CreateObject("a", parent);
    GameObject* b = engine.CreateObject("b", parent);
    GameObject* grandchild = engine.CreateObject("g", b);
    a->SetActive(false);
    b->SetActive(false);
    grandchild->SetActive(false);

    parent->SetActive(true);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_TRUE(b->activeInHierarchy());
    EXPECT_FALSE(grandchild->activeSelf()) << "direct children only";

    parent->SetActive(false);
    // activeSelf is checked, not activeInHierarchy, since a hidden parent alone already makes
    // activeInHierarchy false; the children's own flag must have been turned off.
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
}

// ---------------------------------------------------------------- safe area

TEST_F(UtilitiesTest, FullScreenSafeAreaLeavesBarsAsTheTemplateSetThem) {
    EXPECT_EQ(core::ScreenSafeArea::GetSafeArea(), (engine::Rect{0, 0, 720, 1280}));
    GameObject* bar = engine.CreateObject("top bar");
    bar->SetActive(false);
    auto* rect = bar->AddComponent<engine::RectTransform>();
    rect->SetAnchors({0, 0.9f}, {1, 1});
    bar->AddComponent<core::HVSafeAreaUI>()->top = true;
    bar->SetActive(true);
    EXPECT_EQ(rect->anchorMin(), engine::Vec2(0, 0.9f));
    EXPECT_EQ(rect->anchorMax(), engine::Vec2(1, 1));
}

TEST_F(UtilitiesTest, SafeAreaAboveTheBottomMovesTheAskedCorners) {
    auto* rect = engine.CreateObject("bar")->AddComponent<engine::RectTransform>();
    rect->SetAnchors({0, 0}, {1, 1});
    // The area runs from y 64 to 64 + 1152 = 1216. As shares of 1280 that is 0.05 and 0.95. The
    // first flag moves the upper anchor and the second the lower one; a side not asked for keeps
    // its value, so the second Fit leaves 0.95 in place.
    const engine::Rect notched{0, 64, 720, 1152};
    core::HVSafeAreaUI::Fit(*rect, notched, {720, 1280}, true, false);
    EXPECT_EQ(rect->anchorMin(), engine::Vec2(0, 0));
    EXPECT_FLOAT_EQ(rect->anchorMax().y, 0.95f);
    core::HVSafeAreaUI::Fit(*rect, notched, {720, 1280}, false, true);
    EXPECT_FLOAT_EQ(rect->anchorMin().y, 0.05f);
    EXPECT_FLOAT_EQ(rect->anchorMax().y, 0.95f);
}

// ---------------------------------------------------------------- drag threshold

TEST_F(UtilitiesTest, DragThresholdIsAPhysicalLengthInWholePixels) {
    using core::EventSystemDragModifier;
    // The length in centimetres times dots per inch over 2.54, cut to whole pixels: 0.5 * 320 /
    // 2.54 = 62.99 gives 62.
    EXPECT_EQ(EventSystemDragModifier::DragThresholdPixels(0.5f, 320), 62);
    EXPECT_EQ(EventSystemDragModifier::DragThresholdPixels(0.5f, 96), 18) << "18.9, cut toward zero";
    EXPECT_EQ(EventSystemDragModifier::DragThresholdPixels(0, 320), 0);

    GameObject* go = engine.CreateObject("EventSystem");
    go->SetActive(false);
    go->AddComponent<EventSystemDragModifier>()->dragThresholdCM = 1;
    go->SetActive(true);
    // 125 is 1 cm at 320 dots per inch: 320 / 2.54 = 125.98, cut. The component writes it to the
    // engine's event system when its object is activated, so dragThresholdCM must be set before.
    EXPECT_EQ(engine::UiEventSystem::Of(engine).dragThreshold, 125);
}

}  // namespace
