#pragma once
// Objects of a piece's obstacle layer (caps, overlays, effects) come from templates
// named in the catalogue; an empty or unknown name makes nothing.
#include <string>

#include "engine/Animator.h"
#include "engine/Engine.h"

namespace board::layer {

// A copy of template `name` on `parent`'s origin at unit scale; null when none.
inline engine::GameObject* Child(engine::Engine& engine, const std::string& name, engine::GameObject* parent) {
    engine::GameObject* go = name.empty() ? nullptr : engine.Instantiate(name, parent);
    if (!go) return nullptr;
    go->transform().SetLocalPosition({0, 0, 0});
    go->transform().SetLocalScale({1, 1, 1});
    return go;
}

// Plays an animator state of the object, when it has an animator.
inline void PlayState(engine::GameObject* go, const std::string& state) {
    if (!go) return;
    if (auto* a = go->GetComponent<engine::Animator>()) a->Play(state);
}

}  // namespace board::layer
