#pragma once
// The editor canvas's small templates: a palette button (an obstacle template or a
// kind of piece), a goal toggle and an input row, in the game's one look; and the two
// child helpers the panels rebuild with.
#include <string>
#include <vector>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace editor {

// Registers "Editor/ObstacleButton", "Editor/BlockButton", "Editor/ObstacleToggle",
// "Editor/InputList" and "Editor/PopupInputTimer", each unless it is there.
void RegisterToolTemplates(engine::Engine& e);

std::vector<engine::GameObject*> ChildrenOf(engine::GameObject* parent);
// At once: a panel rebuilt in the same frame must not count the old rows.
void DestroyChildren(engine::GameObject* parent);

}  // namespace editor
