#pragma once
// The screens in the game scene: the board display on the game canvas and the popup
// registry on the popup canvas, tied to the game-scene root and the board: the links
// the level flow and the root call through, and the calls the popups make.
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

namespace ui {

class CanvasGame;

// Builds the display under `canvasGame` (its map button is the screen's back target)
// and the registry under `canvasPopup`; `board` may be null (no board could be built).
CanvasGame* AddScreensToGameScene(engine::Engine& engine, core::ObjectManager& root, board::PuzzleManager* board,
                                  engine::GameObject* canvasGame, engine::GameObject* canvasPopup);

}  // namespace ui
