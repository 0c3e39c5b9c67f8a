#include "core/Game.h"

#include "engine/Engine.h"

namespace core {

void RegisterGame(engine::Engine& engine) {
    engine.RegisterScene(kSceneGame, [](engine::Engine& e) { e.CreateObject(kSceneGame); });
}

}  // namespace core
