/*
 * Fills the callback tables through which the board and the popups reach the scene root, the
 * analytics services, the reminders and the achievements. AddOnlineServices runs the steps in
 * turn, and a missing board or popup controller only skips its own part. Callbacks already set are
 * kept, except the quit call, which is wrapped, and the root's reminder link, which is replaced.
 * Callbacks that need the root or a manager hold it weakly or look it up when called, so they pass
 * over one that is gone.
 */
#include "services/OnlineServices.h"

#include "board/PuzzleManager.h"
#include "core/ObjectManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "services/AchieveManager.h"
#include "services/NotificationManager.h"
#include "services/ServiceEvents.h"
#include "ui/GameUi.h"
#include "ui/OnlinePopups.h"
#include "ui/PopupController.h"

namespace services {

namespace {

using core::ObjectManager;

void LinkAnalytics(ObjectManager& root, board::PuzzleManager* board, ui::PopupController* popups) {
    const engine::Weak<ObjectManager> r(&root);
    auto analytics = [r](const std::string& category, const std::string& action, const std::string& label) {
        if (r) r->AnalyticsLogEvent(category, action, label, 0);
    };
    auto attribution = [](const std::string& event, const std::string& key, const std::string& value) {
        LogServiceEvent({ServiceEvent::Channel::Attribution, event, {{key, value}}, {}});
    };
    if (board) {
        board::RootLinks& links = board->m_flow.root;
        // A table whose life has ended takes the root's. The routes below go only into empty
        // slots, so one set earlier wins.
        if (!links.life.Alive()) links.life = root.Life();
        if (!links.analytics) links.analytics = analytics;
        if (!links.attribution) links.attribution = attribution;
    }
    if (popups) {
        ui::RootCalls& calls = popups->m_link.root;
        if (!calls.life.Alive()) calls.life = root.Life();
        if (!calls.analyticsLogEvent) calls.analyticsLogEvent = analytics;
    }
}

// The reminders are planned when the game pauses and again as it quits from the exit
// popup.
void LinkNotifications(ObjectManager& root, ui::PopupController* popups) {
    NotificationManager* manager = NotificationManager::Instance();
    if (!manager) return;
    const engine::Weak<NotificationManager> m(manager);
    root.m_links.notifications = manager->Life();
    root.m_links.setNotifications = [m] {
        if (m) m->SetNotifications();
    };
    if (!popups) return;
    ui::RootCalls& calls = popups->m_link.root;
    // The capture copies the quit call set before, so the new call runs that one and not itself.
    // Linking the same controller again would add another layer. With no earlier call, the engine
    // is asked to quit directly.
    calls.quitGame = [m, quit = calls.quitGame, r = engine::Weak<ObjectManager>(&root)] {
        if (m) {
            m->ClearAllNotifications();
            m->SetNotifications();
        }
        if (quit)
            quit();
        else if (r)
            r->engine().RequestQuit();
    };
}

// The achievement manager lives with the game scene; the board calls it when a level
// is won and when a booster is used.
void AddAchievements(ObjectManager& root, board::PuzzleManager* board) {
    if (!root.GetComponent<AchieveManager>()) root.gameObject()->AddComponent<AchieveManager>();
    if (!board) return;
    board::RootLinks& links = board->m_flow.root;
    if (!links.life.Alive()) links.life = root.Life();
    if (!links.achievementLevelChecker)
        links.achievementLevelChecker = [] {
            if (AchieveManager* a = AchieveManager::Instance()) a->LevelChecker();
        };
    if (!links.achievementItemChecker)
        links.achievementItemChecker = [] {
            if (AchieveManager* a = AchieveManager::Instance()) a->ItemChecker();
        };
}

}  // namespace

void AddOnlineServices(engine::Engine& engine, ObjectManager& root, board::PuzzleManager* board,
                       engine::GameObject* canvasPopup) {
    ui::PopupController* popups = canvasPopup ? canvasPopup->GetComponentInChildren<ui::PopupController>(true) : nullptr;
    LinkAnalytics(root, board, popups);
    if (popups) ui::AddOnlinePopups(engine, *popups);
    // Has to run before the copy below, or the board display would keep a quit call that plans no
    // reminders.
    LinkNotifications(root, popups);
    AddAchievements(root, board);
    // The board display keeps its own copy of the root's calls.
    if (popups)
        if (ui::CanvasGame* display = ui::CanvasGame::Find()) display->m_link.root = popups->m_link.root;
}

}  // namespace services
