#pragma once
// The title's word about the player's store: shown once, over the title, when the
// store was damaged and kept aside or cannot keep this run's progress (the store's
// notice says which). The title's Play waits until it is read.
#include <string>

namespace engine {
class GameObject;
}

namespace ui {

// Null when there is nothing to say; otherwise the notice's object, under `over`.
engine::GameObject* ShowStoreNotice(engine::GameObject* over, const std::string& text);

}  // namespace ui
