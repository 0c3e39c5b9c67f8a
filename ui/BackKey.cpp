/*
 * Walks the active list from its last entry backwards, skipping dead entries and those marked as
 * canvases; the first popup left takes the key and ends the walk.
 */
#include "ui/BackKey.h"

#include "core/BackManager.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"

namespace ui {

bool PressBackOnPopups() {
    auto& list = core::BackManager::m_activeList;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        core::BackManager* target = it->Get();
        if (!target || target->m_isCanvas) continue;
        engine::Button* button = target->m_button.Get();
        if (button && button->enabled() && button->gameObject()->activeInHierarchy()) button->Click();
        return true;
    }
    return false;
}

}  // namespace ui
