/*
 * Registers one scene for each showcase map. They are built alike and differ in the map index that
 * the camera is aimed at. Loading one creates the camera and the board, then a director component
 * that waits a frame, fills the board and moves the camera once. If a step fails, a line goes to
 * stderr and the camera stays at its starting place.
 */
#include "ShowcaseScene.h"

#include <iostream>
#include <string>

#include "board/BoardSetup.h"
#include "board/BoardShowcase.h"
#include "board/PuzzleManager.h"
#include "engine/Engine.h"
#include "engine/render/Camera.h"

namespace {

using engine::Weak;

// Lays the showcase out once the board has allocated its maps (its start step), then
// points the camera at the chosen map.
class ShowcaseDirector : public engine::Component {
public:
    Weak<board::PuzzleManager> board;
    Weak<engine::GameObject> camera;
    int map = 0;

protected:
    void Start() override { StartCoroutine("layout", Layout()); }

private:
    engine::Routine Layout() {
        co_await engine::WaitFrame();
        // Checked after the wait, since either object can be destroyed during that frame.
        if (!board || !camera) co_return;
        if (auto built = board::BuildShowcase(*board); !built) {
            std::cerr << "showcase: " << built.error() << "\n";
            co_return;
        }
        // Read after the layout has succeeded. The camera keeps z = -10, in front of the board,
        // and takes only x and y from the map.
        const engine::Vec3 at = board->GetCurrentMapPos(map);
        camera->transform().SetPosition({at.x, at.y, -10});
    }
};

}  // namespace

void RegisterShowcaseScenes(engine::Engine& engine) {
    for (int map = 0; map < board::kShowcaseMaps; ++map) {
        // The index is captured by value: the function runs at scene load, long after the loop
        // variable is gone. Index 0 gives the name "Showcase0".
        engine.RegisterScene("Showcase" + std::to_string(map), [map](engine::Engine& e) {
            board::RegisterBoard(e);
            engine::GameObject* camera = e.CreateObject("BoardCamera");
            camera->SetTag("MainCamera");
            camera->transform().SetLocalPosition({0, 0, -10});
            camera->AddComponent<engine::Camera>()->orthographicSize = 6.4f;
            auto built = board::BuildBoard(e);
            if (!built) {
                std::cerr << "showcase: " << built.error() << "\n";
                return;
            }
            auto* director = e.CreateObject("Showcase")->AddComponent<ShowcaseDirector>();
            // The fields are filled right after the component is added, and Layout does not read
            // them until a frame later.
            director->board = built.value();
            director->camera = camera;
            director->map = map;
        });
    }
}
