#pragma once
// What the game adds to an engine: its scenes and the resources they need.
namespace engine {
class Engine;
}

namespace core {

inline constexpr const char* kSceneGame = "SceneGame";

// Registers every scene of the game with the engine.
void RegisterGame(engine::Engine& engine);

}  // namespace core
