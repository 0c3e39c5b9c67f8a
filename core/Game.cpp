/*
 * Registers the start scene through RegisterStartScene and the game scene with GameSceneSteps.
 */
#include "core/Game.h"

#include "core/GameScene.h"
#include "core/Splash.h"
#include "engine/Engine.h"

namespace core {

void RegisterGame(engine::Engine& engine) {
    RegisterStartScene(engine);
    engine.RegisterSceneInSteps(kSceneGame, GameSceneSteps);
}

}  // namespace core
