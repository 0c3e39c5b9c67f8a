#pragma once
// The screens' templates and the scene parts that hold them: the board display, the
// screen-change cover and the popup registry with its holders.
namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace ui {

class CanvasGame;
class CanvasSwitch;
class PopupController;

// Registers every popup template, the goal slot, the board display, the cover, the
// tutorial pictures and the screens' sprites (once per engine).
void RegisterScreens(engine::Engine& engine);

// A root canvas of the logical 720 by 1280 screen, drawn over the board.
engine::GameObject* CreateScreenCanvas(engine::Engine& engine, const char* name, int sortingOrder);

// The popup registry under `canvas`: one inactive holder per popup these screens have,
// the tutorial pictures in table order. Holders of popups that other screens bring
// stay unset.
PopupController* BuildPopupController(engine::Engine& engine, engine::GameObject* canvas);

// The board display under `canvas`, with its own complete and failed holders.
CanvasGame* BuildGameDisplay(engine::Engine& engine, engine::GameObject* canvas);

// The cover of screen changes (inactive until a change), over everything.
CanvasSwitch* BuildSwitchCover(engine::Engine& engine, engine::GameObject* canvas);

}  // namespace ui
