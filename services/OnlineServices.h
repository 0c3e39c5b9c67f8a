#pragma once
// Joins the online services to a freshly built game scene: the analytics routes of the
// board and the screens, the consent, shop and leaderboard popups' holders, the deep
// links and the pause reminders.
namespace board {
class PuzzleManager;
}
namespace core {
class ObjectManager;
}
namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace services {

void AddOnlineServices(engine::Engine& engine, core::ObjectManager& root, board::PuzzleManager* board,
                       engine::GameObject* canvasPopup);

}  // namespace services
