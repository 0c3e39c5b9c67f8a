#pragma once
// The game scene "SceneGame" as built from code: the board with its camera, the map
// and game screens with their backgrounds, the editor's two screens (empty until the
// editor lands), the busy overlay, the screen-change cover and the root ObjectManager.
// Popup holders and the screens' own widgets join these canvases from their folders.
#include "engine/Engine.h"

namespace core {

class ObjectManager;

// Sorting orders of the scene's canvases, bottom to top.
inline constexpr int kBackgroundOrder = -10;
inline constexpr int kScreenOrder = 0;
inline constexpr int kPopupOrder = 10;
inline constexpr int kIndicatorOrder = 90;
inline constexpr int kCoverOrder = 100;

void BuildGameScene(engine::Engine& engine);
// The same build in parts, for a load spread over frames (Engine::LoadSceneInSteps):
// the board and the game screens, the map screen, the online services with the
// overlays, and last the wiring that wakes the scene.
engine::Engine::SceneSteps GameSceneSteps(engine::Engine& engine);

// The level button's step until the world map lands: the current level's text into
// Static.s_saveMapData, then the move to the game screen. False (logged) when the
// level's file cannot be read.
bool PlayCurrentLevel(ObjectManager& root);

}  // namespace core
