#pragma once
// The stage list's screen as a back-key target; its way back leaves the editor.
#include "core/BackManager.h"

namespace editor {

class CanvasStageEditor : public core::BackManager {
public:
    // Loads the game scene.
    void OnBackToMap();
};

}  // namespace editor
