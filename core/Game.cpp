#include "core/Game.h"

#include "core/SoundClips.h"
#include "engine/Engine.h"

namespace core {

void RegisterGame(engine::Engine& engine) {
    engine.RegisterScene(kSceneGame, [](engine::Engine& e) {
        engine::GameObject* root = e.CreateObject(kSceneGame);
        AddSoundManagers(*root);
    });
}

}  // namespace core
