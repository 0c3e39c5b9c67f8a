#pragma once
// What a player sees of the local games service's own screens in the window: a panel
// with the screen's title and its lines as plain text (player names are other
// players' text) and a close button, which the back key presses too. On a canvas
// above every screen, kept across scene loads.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GamesStandIn.h"
#include "engine/Object.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace services {

class GamesScreen : public engine::Component, public engine::GamesPresenter {
public:
    static constexpr int kSortingOrder = 190;  // below the advertisement screens
    static constexpr int kMaxLines = 12;

    // Made once per engine and handed to the local service (another service brings
    // its own screens).
    static GamesScreen* Install(engine::Engine& engine);

    void ShowServiceScreen(const std::string& title, const std::vector<std::string>& lines) override;

    // --- what tests look at ---
    bool Shown() const { return static_cast<bool>(m_panel); }
    std::vector<std::string> Lines() const;
    void Close();

protected:
    void OnDestroy() override;

private:
    engine::Weak<engine::GameObject> m_panel;
};

}  // namespace services
