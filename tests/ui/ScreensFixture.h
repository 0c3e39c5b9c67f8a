/*
 * Builds a small game scene for each test and records what the screens ask of the rest of the
 * game. The fixture's constructor creates the canvases, the display and the popup controller, then
 * gives both the same set of callbacks, which write text lines into logs or answer from plain
 * members. Tests set the shared game state, open a popup through its holder, let frames or seconds
 * pass and then compare state and logs. Videos go through a fake service whose answer is either
 * immediate or held until the test gives it.
 */
#pragma once
// The screens on a small scene of their own: the board display, the popup registry
// with every holder these screens have, and links to the root and the board that
// record what they are asked. A fake advertising service answers videos as told.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/BackManager.h"
#include "core/HVAutoLoader.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/AdsStoreLink.h"
#include "ui/GameUi.h"
#include "ui/PopupController.h"
#include "ui/BackKey.h"
#include "ui/ScreenTemplates.h"

namespace screens_test {

// Videos: answered at once with `answer`, or kept until Answer() when `hold` is set.
class FakeAds : public engine::Component, public services::AdsLink {
public:
    bool answer = true;
    bool hold = false;
    // Counts requests, including those still waiting for an answer, so a test can prove that a
    // second tap started no further video.
    int shown = 0;
    int interstitials = 0;
    std::function<void(bool)> pending;

    void ShowRewardVideo(std::function<void(bool)> done) override {
        ++shown;
        // Only one callback is kept. A second request while one is held replaces the first, which
        // is then never called.
        if (hold)
            pending = std::move(done);
        else
            done(answer);
    }
    void ShowInterstitialAds(services::AdPlacement, std::function<void(bool)> done) override {
        ++interstitials;
        // The caller may pass no callback. The answer is always false, whatever `answer` says, as
        // that setting is for reward videos.
        if (done) done(false);
    }
    void ShowBanner() override {}
    void HideBanner() override {}
    void Answer(bool rewarded) {
        // The callback is taken out before it runs, so it may ask for another video without that
        // new request being wiped. The member is then emptied explicitly, because a moved-from
        // function has no defined content; a second Answer therefore does nothing.
        auto done = std::move(pending);
        pending = nullptr;
        if (done) done(rewarded);
    }
};

class Screens : public ::testing::Test {
protected:
    // The order matters: the screens are registered before anything is built, each canvas exists
    // before what hangs on it, and the links are handed over last, before any test opens a popup.
    Screens() {
        // The list is static and outlives a single test. Popups left over from an earlier one
        // would otherwise still answer the back key.
        core::BackManager::m_activeList.clear();
        ui::RegisterScreens(engine);
        canvas = ui::CreateScreenCanvas(engine, "CanvasGame", 0);
        display = ui::BuildGameDisplay(engine, canvas);
        popupCanvas = ui::CreateScreenCanvas(engine, "CanvasPopup", 10);
        controller = ui::BuildPopupController(engine, popupCanvas);
        ui::ScreenLink link;
        link.root.life = popupCanvas->Life();
        link.root.backToLevel = [this] { calls.push_back("backToLevel"); };
        link.root.forwardToGame = [this](bool b) { calls.push_back(b ? "forwardToGame(booster)" : "forwardToGame"); };
        // The logged order is status, level, score, used, left, which differs from the order of
        // the arguments. A line reads for example "REPLAY 12 1234 7 13".
        link.root.sendResult = [this](int level, int score, int used, int left, const std::string& status) {
            results.push_back(status + " " + std::to_string(level) + " " + std::to_string(score) + " " +
                              std::to_string(used) + " " + std::to_string(left));
        };
        link.root.analyticsLogEvent = [this](const std::string& c, const std::string& a, const std::string& l) {
            events.push_back(c + "/" + a + "/" + l);
        };
        link.root.showButtonRandomItem = [this](bool) { calls.push_back("showButtonRandomItem"); };
        // The callbacks hold the fixture and not the value, so a test may change hasPlainPiece or
        // usingItem at any time and the next question sees it.
        link.root.hasNoneTypeBlock = [this] { return hasPlainPiece; };
        link.board.life = popupCanvas->Life();
        link.board.setGravityArrow = [this](bool) { calls.push_back("setGravityArrow"); };
        link.board.set3MoreMoveCount = [this] {
            calls.push_back("set3MoreMoveCount");
            // Besides logging, this one really raises the limit, so screens that read it
            // afterwards see the three extra moves.
            core::Static::Instance()->s_missionSetting.m_limitMoveCount += 3;
        };
        link.board.setMoveCount = [this] { calls.push_back("setMoveCount"); };
        link.board.selectItem = [this](board::ItemType t) { calls.push_back("selectItem " + std::to_string(static_cast<int>(t))); };
        link.board.setBlockCollider = [this](bool on) { calls.push_back(on ? "collider on" : "collider off"); };
        link.board.isUsingItem = [this] { return usingItem; };
        link.board.isLastPang = [] { return false; };
        link.board.score = [] { return 1234; };
        link.board.clearTurnFlags = [this] { calls.push_back("clearTurnFlags"); };
        link.board.loadData = [this] { calls.push_back("loadData"); };
        controller->m_link = link;
        display->m_link = link;
        // Results are compared as whole strings containing this level, so changing it breaks the
        // expected texts in the tests.
        s().s_currentLevel = 12;
        s().s_bestLevel = 12;
    }
    // The body of a destructor runs before the members are destroyed, so the list is emptied while
    // the engine and its objects still exist.
    ~Screens() override { core::BackManager::m_activeList.clear(); }

    static core::Static& s() { return *core::Static::Instance(); }
    // The service is created on first use, and from then on the same one is returned, so settings
    // and counts last for the whole test. The object belongs to the engine; only a plain pointer
    // is kept here.
    FakeAds* Ads() {
        if (!ads) ads = engine.CreateObject("Ads")->AddComponent<FakeAds>();
        return ads;
    }
    template <class T>
    T* Open(const ui::Holder& h) {
        return ui::PopupController::Open<T>(h);
    }
    template <class T>
    T* Shown(const ui::Holder& h) {
        return ui::PopupController::Shown<T>(h);
    }
    void Frames(int n = 1) { engine.RunFrames(n); }
    void Seconds(float s) { engine.RunSeconds(s); }
    bool Called(const std::string& what) const { return std::find(calls.begin(), calls.end(), what) != calls.end(); }
    // Whole texts are compared, so "forwardToGame" doesn't count "forwardToGame(booster)".
    int Count(const std::string& what) const { return static_cast<int>(std::count(calls.begin(), calls.end(), what)); }
    // Clicks the button named `name` under `root` (the first active one).
    bool Click(engine::GameObject* root, const std::string& name) {
        engine::GameObject* found = FindNamed(root, name);
        if (!found) return false;
        auto* b = found->GetComponent<engine::Button>();
        // False can mean that there is no active object of that name, that it has no button, or
        // that the click was not accepted.
        return b && b->Click();
    }
    static engine::GameObject* FindNamed(engine::GameObject* root, const std::string& name) {
        if (!root) return nullptr;
        // The search goes depth first with a parent before its children. An object that is hidden,
        // itself or through a parent, is passed over, so a result is always on screen.
        if (root->name() == name && root->activeInHierarchy()) return root;
        for (int i = 0; i < root->transform().childCount(); ++i)
            if (auto* f = FindNamed(&root->transform().GetChild(i)->gameObject(), name)) return f;
        return nullptr;
    }
    // Every shown text under `root`, joined by '|'.
    static std::string Texts(engine::GameObject* root) {
        std::string out;
        Collect(root, out);
        return out;
    }
    static void Collect(engine::GameObject* go, std::string& out) {
        // A hidden object ends the walk for its whole branch. Each text found is followed by a
        // bar, the last one too, so two texts give "A|B|".
        if (!go || !go->activeInHierarchy()) return;
        if (auto* t = go->GetComponent<engine::Text>(); t && !t->text().empty()) out += t->text() + "|";
        for (int i = 0; i < go->transform().childCount(); ++i) Collect(&go->transform().GetChild(i)->gameObject(), out);
    }

    // The name before `::` is looked up only among namespaces and types, so this member doesn't
    // hide the namespace of the same name. It is declared first and is therefore ready before the
    // constructor body builds the scene.
    engine::Engine engine;
    engine::GameObject* canvas = nullptr;
    engine::GameObject* popupCanvas = nullptr;
    ui::CanvasGame* display = nullptr;
    ui::PopupController* controller = nullptr;
    FakeAds* ads = nullptr;
    std::vector<std::string> calls, results, events;
    bool hasPlainPiece = true;
    bool usingItem = false;
};

}  // namespace screens_test
