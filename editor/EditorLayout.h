#pragma once
// The editor's screens laid out in the game's one look: the board editor's canvas
// (top bar, message line, tabs and the pages below the board), the stage list's
// screen and the editor's map screen. Each builder fills in the component's fields.
namespace engine {
class Engine;
class GameObject;
class InputField;
}  // namespace engine

namespace editor {

class CanvasEditor;

// Sizes in canvas pixels of the 720 by 1280 screen: the top bar, then the board, then
// the tabs and the pages.
inline constexpr float kTopBarHeight = 90;
inline constexpr float kPagesTop = 800;
inline constexpr float kTabHeight = 64;

// The editor's templates: the input row (InputList) of goal quantities and spawn ratios.
void RegisterEditorTemplates(engine::Engine& e);

void BuildCanvasEditor(engine::Engine& e, engine::GameObject& canvas, CanvasEditor& editor);

// The level page's controls that open the save and load popups (the canvas's
// m_popupSave and m_popupLoad).
void BuildSavedLevelButtons(engine::Engine& e, CanvasEditor& editor);

// A message line (MessageLine) by its top-left corner and size.
void AddMessageLine(engine::Engine& e, engine::GameObject* parent, float x, float y, float w, float h);

// A one-line text box with a hint, in the panel's inset colour.
engine::InputField* MakeInputField(engine::Engine& e, engine::GameObject* parent, const char* name,
                                   const char* hint, float x, float y, float width, float height);

}  // namespace editor
