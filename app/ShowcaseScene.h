#pragma once
// "Showcase0", "Showcase1", "Showcase2": the board showcase (every tile feature and
// obstacle kind, over three maps) with the camera on one map, for screenshots.
namespace engine {
class Engine;
}

void RegisterShowcaseScenes(engine::Engine& engine);
