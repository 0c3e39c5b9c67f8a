#pragma once
// Registers the templates of the map's reward popups (once per engine).
namespace engine {
class Engine;
}
namespace ui {
void RegisterRewardPopups(engine::Engine& engine);
}  // namespace ui
