#pragma once
// The popups of the online services in the game scene's popup registry: the consent
// popups, the shops and the leaderboard. Each gets its template and an inactive holder
// (a holder already set is kept).
namespace engine {
class Engine;
}

namespace ui {

class PopupController;

void AddOnlinePopups(engine::Engine& engine, PopupController& popups);

}  // namespace ui
