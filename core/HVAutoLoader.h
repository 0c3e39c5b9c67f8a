#pragma once
// A popup holder: the scene object that stands for one popup. Activating it makes a
// fresh copy of the popup's template as its only child; deactivating it destroys that
// copy. So a popup exists exactly while its holder is active, every opening starts
// from the template's initial state, and closing a popup means deactivating its holder.
#include "engine/Engine.h"

namespace core {

class HVAutoLoader : public engine::Component {
public:
    engine::Template prefabForLoad;  // the popup to make; a required scene setting
    // The copy of the last activation; reads as absent once it is destroyed. Callers
    // may also take the holder's child 0, which is the same object.
    engine::Weak<engine::GameObject> child;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace core
