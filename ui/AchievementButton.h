#pragma once
// The small button that opens the games service's achievements screen (signing in first
// when the player is not signed in).
#include "engine/Component.h"

namespace ui {

class ButtonGameCenter : public engine::Component {
public:
    void OnShowAchievement();
};

}  // namespace ui
