// Popup holders and the busy overlay: a popup exists exactly while its holder is
// active, is child 0 of the holder, starts fresh each time and takes part in the
// back-key list for as long as it exists.
#include <gtest/gtest.h>

#include "core/BackManager.h"
#include "core/HVAutoLoader.h"
#include "core/Indicator.h"
#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

using core::BackManager;
using core::HVAutoLoader;
using core::Indicator;
using engine::Engine;
using engine::GameObject;
using engine::Vec3;

namespace {

class Popup : public BackManager {
public:
    int opened = 0;  // what the template sets; a reused copy would show the change
    // Set by a holder's template after AddComponent has returned. That works because Awake runs
    // once the template has finished building the root, not during AddComponent.
    std::function<void()> onAwake;

protected:
    void Awake() override {
        // Most popups here leave the hook unset, and calling an empty std::function throws.
        if (onAwake) onAwake();
    }
};

class PopupTest : public ::testing::Test {
protected:
    // The list is static and outlives each test's engine, so an entry left by an earlier test
    // would upset the sizes checked below. A fatal failure here skips the test body.
    void SetUp() override { ASSERT_TRUE(BackManager::m_activeList.empty()); }

    // A holder placed inactive in the scene, as every popup's holder is.
    HVAutoLoader* MakeHolder(std::function<void(Popup&)> setUp = {}) {
        GameObject* go = engine.CreateObject("holder", canvas);
        // Activation is what opens a holder, so it is switched off before the loader is added and
        // stays off until the template is in place.
        go->SetActive(false);
        auto* holder = go->AddComponent<HVAutoLoader>();
        // The root gets an odd position, scale and rotation on purpose, so a test can see the
        // holder reset them. The callback is captured by value because the template runs at each
        // opening, long after MakeHolder has returned.
        holder->prefabForLoad = engine::Template{"PopupShop", [setUp](GameObject& root) {
                                                     root.transform().SetLocalPosition({5, 6, 0});
                                                     root.transform().SetLocalScale({2, 2, 2});
                                                     root.transform().SetLocalEulerAngles({0, 0, 30});
                                                     auto* popup = root.AddComponent<Popup>();
                                                     if (setUp) setUp(*popup);
                                                 }};
        return holder;
    }
    static Popup* PopupOf(HVAutoLoader* holder) {
        // Child 0 is the popup by convention; with no child the result is null, so a test can also
        // ask whether a popup exists.
        engine::Transform* first = holder->transform().GetChild(0);
        return first ? first->gameObject().GetComponent<Popup>() : nullptr;
    }
    // Opening and closing are nothing but the holder's active flag; the loader reacts to the
    // change within the call.
    static void Open(HVAutoLoader* h) { h->gameObject()->SetActive(true); }
    static void Close(HVAutoLoader* h) { h->gameObject()->SetActive(false); }

    // Must stay above canvas, whose initializer uses it: members are initialized in the order they
    // are declared.
    Engine engine;
    GameObject* canvas = engine.CreateObject("canvas");
};

TEST_F(PopupTest, OpeningMakesThePopupAsChildZeroAtTheHoldersOrigin) {
    HVAutoLoader* holder = MakeHolder();
    EXPECT_EQ(holder->transform().childCount(), 0) << "nothing exists before the first opening";
    Open(holder);
    // No frame has run since Open, so the popup has to be made inside the SetActive call itself.
    ASSERT_EQ(holder->transform().childCount(), 1);
    GameObject* popup = holder->child.Get();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(&popup->transform(), holder->transform().GetChild(0));
    // The template set (5, 6, 0), a scale of 2 and a turn of 30 degrees; the holder replaces all
    // three.
    EXPECT_EQ(popup->transform().localPosition(), Vec3::Zero());
    EXPECT_EQ(popup->transform().localScale(), Vec3::One());
    EXPECT_EQ(popup->transform().localEulerAngles(), Vec3::Zero());
    EXPECT_TRUE(popup->activeInHierarchy());
}

TEST_F(PopupTest, PopupWidgetTakesTheHoldersHeight) {
    GameObject* go = engine.CreateObject("holder", canvas);
    go->SetActive(false);
    // Gives the holder a size of its own, so that the popup has a known height to take over.
    go->AddComponent<engine::RectTransform>()->SetSize({720, 1280});
    auto* holder = go->AddComponent<HVAutoLoader>();
    holder->prefabForLoad = engine::Template{"PopupWidget", [](GameObject& root) {
                                                 auto* rect = root.AddComponent<engine::RectTransform>();
                                                 rect->Stretch();
                                                 // Left alone, this stretched widget would be 100
                                                 // shorter than its parent, 1280 - 100 = 1180, and
                                                 // shifted by 30. The checks below expect the holder
                                                 // to clear both.
                                                 rect->SetSizeDelta({-40, -100});
                                                 rect->SetAnchoredPosition({10, 30});
                                             }};
    Open(holder);
    auto* rect = holder->child->GetComponent<engine::RectTransform>();
    EXPECT_EQ(rect->sizeDelta(), engine::Vec2(0, 0));
    EXPECT_EQ(rect->offsetMin().y, 0);
    EXPECT_EQ(rect->offsetMax().y, 0);
    EXPECT_EQ(rect->size().y, 1280);
}

TEST_F(PopupTest, ClosingDestroysThePopupAtOnce) {
    HVAutoLoader* holder = MakeHolder();
    Open(holder);
    engine.Step();
    // A weak handle, because a plain pointer would dangle after Close and could not be tested.
    engine::Weak<GameObject> popup = holder->child;
    Close(holder);
    // Checked with no frame in between: the popup goes during Close, not at the end of the frame.
    EXPECT_FALSE(popup);
    EXPECT_FALSE(holder->child) << "the held copy reads as absent";
    EXPECT_EQ(holder->transform().childCount(), 0);
}

TEST_F(PopupTest, EachOpeningIsAFreshCopyEvenWithinOneFrame) {
    HVAutoLoader* holder = MakeHolder();
    Open(holder);
    engine.Step();
    Popup* first = PopupOf(holder);
    first->opened = 7;
    // Comparing raw addresses would prove nothing, since the second popup may be given the memory
    // of the first. The weak handle tells whether the first object itself is gone.
    engine::Weak<Popup> firstHandle = first;

    Close(holder);
    Open(holder);  // no frame in between: the old copy must not linger as child 0
    ASSERT_EQ(holder->transform().childCount(), 1);
    Popup* second = PopupOf(holder);
    EXPECT_FALSE(firstHandle);
    // The 7 written to the first popup must not show up here, which it would if the holder merely
    // hid and showed one object.
    EXPECT_EQ(second->opened, 0) << "the template's initial state";
    EXPECT_EQ(holder->child.Get(), second->gameObject());
}

TEST_F(PopupTest, PopupIsInTheBackListFromItsFirstFrameUntilItsHolderCloses) {
    HVAutoLoader* holder = MakeHolder();
    Open(holder);
    // Opening alone does not enter the popup in the list; its first frame does.
    EXPECT_TRUE(BackManager::m_activeList.empty());
    engine.Step();
    ASSERT_EQ(BackManager::m_activeList.size(), 1u);
    EXPECT_EQ(BackManager::m_activeList[0].Get(), PopupOf(holder));
    Close(holder);
    EXPECT_TRUE(BackManager::m_activeList.empty()) << "left at once, so a back key this frame cannot reach it";

    // A popup placed in the scene without a holder only hides, and stays listed.
    GameObject* loose = engine.CreateObject("loose popup", canvas);
    loose->AddComponent<Popup>();
    engine.Step();
    // Hiding does not take an entry off the list, so the holder's popup above left because it was
    // destroyed.
    loose->SetActive(false);
    engine.Step();
    EXPECT_EQ(BackManager::m_activeList.size(), 1u);
}

TEST_F(PopupTest, PopupMayCloseItselfFromItsOwnButton) {
    HVAutoLoader* holder = nullptr;
    // The local is captured by reference because it is still null here; it is assigned when
    // MakeHolder returns, before the template first runs.
    holder = MakeHolder([&holder](Popup& popup) {
        auto* button = popup.gameObject()->AddComponent<engine::Button>();
        // Closing the holder destroys the popup, its button and this listener while Click is still
        // running, so Click must survive the loss of its own object and still report success.
        button->onClick.AddListener([&holder] { holder->gameObject()->SetActive(false); });
        popup.m_button = button;
    });
    Open(holder);
    engine.Step();
    EXPECT_TRUE(BackManager::m_activeList.back()->m_button->Click());
    EXPECT_FALSE(holder->child);
    engine.Step();
    // A further opening shows that closing from inside the popup left the holder usable.
    Open(holder);
    EXPECT_EQ(holder->transform().childCount(), 1);
}

TEST_F(PopupTest, PopupThatClosesWhileBeingMadeLeavesNothingBehind) {
    HVAutoLoader* holder = nullptr;
    bool closeAtOnce = true;
    holder = MakeHolder([&](Popup& popup) {
        // Awake runs inside the holder's SetActive(true), so this switches the holder off again
        // before its opening has finished. The half-made popup must not stay behind as a child of
        // an inactive holder.
        popup.onAwake = [&] {
            if (closeAtOnce) holder->gameObject()->SetActive(false);
        };
    });
    Open(holder);
    EXPECT_FALSE(holder->gameObject()->activeSelf());
    EXPECT_EQ(holder->transform().childCount(), 0);
    // The same template now opens normally, which shows that the interrupted opening left no state
    // that blocks the next one.
    closeAtOnce = false;
    Open(holder);
    EXPECT_EQ(holder->transform().childCount(), 1);
    EXPECT_NE(PopupOf(holder), nullptr);
}

TEST_F(PopupTest, HidingTheHoldersParentClosesThePopupToo) {
    HVAutoLoader* holder = MakeHolder();
    Open(holder);
    engine.Step();
    // The holder's own flag stays on. What counts is whether it is active in the hierarchy, so
    // hiding a parent closes the popup, and showing the parent makes a new one without a call to
    // Open.
    canvas->SetActive(false);
    EXPECT_FALSE(holder->child);
    EXPECT_TRUE(BackManager::m_activeList.empty());
    canvas->SetActive(true);
    EXPECT_NE(PopupOf(holder), nullptr) << "the holder is active again, so its popup is back";
}

TEST_F(PopupTest, HolderWithoutTemplateMakesNothing) {
    GameObject* go = engine.CreateObject("holder");
    go->SetActive(false);
    auto* holder = go->AddComponent<HVAutoLoader>();
    go->SetActive(true);
    EXPECT_FALSE(holder->child);
    EXPECT_EQ(go->transform().childCount(), 0);
    // Closing has to cope with there being no popup to destroy.
    go->SetActive(false);
}

TEST_F(PopupTest, UnloadingTheSceneWithAnOpenPopupIsClean) {
    engine.RegisterScene("next", [](Engine& e) { e.CreateObject("next root"); });
    HVAutoLoader* holder = MakeHolder();
    Open(holder);
    engine.Step();
    engine.LoadScene("next");
    engine.Step();
    EXPECT_TRUE(BackManager::m_activeList.empty());
    // Only "next root" remains: the canvas, the holder and the popup all went with the old scene,
    // so the canvas pointer must not be used from here on.
    EXPECT_EQ(engine.ObjectCount(), 1u);
}

// ---------------------------------------------------------------- busy overlay

TEST_F(PopupTest, OverlayRecordsItselfHiddenAndShowsOnRequest) {
    EXPECT_EQ(Indicator::Instance(), nullptr);
    GameObject* go = engine.CreateObject("Indicator", canvas);
    // The overlay records itself and then switches its object off within this call, so it can be
    // found through Instance although it is hidden and no frame has run.
    auto* overlay = go->AddComponent<Indicator>();
    EXPECT_EQ(Indicator::Instance(), overlay);
    EXPECT_FALSE(go->activeSelf()) << "hidden from its creation";
    EXPECT_FALSE(overlay->IsActive());

    overlay->Show();
    EXPECT_TRUE(go->activeInHierarchy());
    canvas->SetActive(false);
    EXPECT_TRUE(overlay->IsActive()) << "its own flag, whatever its parents";
    // The canvas is still hidden here, so this Hide and the Show after it are judged by the
    // overlay's own flag alone.
    overlay->Hide();
    EXPECT_FALSE(overlay->IsActive());
    overlay->Show();  // awoken already: showing again does not hide it again
    EXPECT_TRUE(overlay->IsActive());
}

TEST_F(PopupTest, OverlayOfAnUnloadedSceneReadsAbsent) {
    engine.RegisterScene("next", [](Engine& e) { e.CreateObject("next root"); });
    engine.CreateObject("Indicator")->AddComponent<Indicator>();
    engine.LoadScene("next");
    engine.Step();
    // The recorded overlay died with its scene, and Instance has to return null rather than a
    // stale pointer. An overlay created afterwards takes the place.
    EXPECT_EQ(Indicator::Instance(), nullptr);
    auto* next = engine.CreateObject("Indicator")->AddComponent<Indicator>();
    EXPECT_EQ(Indicator::Instance(), next);
}

}  // namespace
