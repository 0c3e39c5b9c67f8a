#pragma once
// The editor scene "SceneEditor" as built from code: the board in editor mode with its
// camera, the scene's own root ObjectManager, and its three screens (a map screen
// leading to the stage list, the stage list, the board editor), the busy overlay and
// the screen-change cover.
namespace engine {
class Engine;
}

namespace editor {

inline constexpr const char* kSceneEditor = "SceneEditor";

void RegisterEditorScene(engine::Engine& engine);
void BuildEditorScene(engine::Engine& engine);

}  // namespace editor
