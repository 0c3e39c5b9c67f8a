/*
 * Fills one mission slot with its icon and remaining count, and later swaps the count for the
 * check mark.
 */
#include "specials/MissionObject.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace specials {

void MissionObject::SetMission(int id, engine::SpriteRef sprite, int count) {
    m_missionId = id;
    if (engine::Image* image = m_imageMission.Get()) {
        image->SetSprite(sprite);
        // A missing sprite or one of zero width would make the division below invalid, so the old
        // size stays.
        if (sprite && sprite->width > 0) {
            if (auto* rect = image->gameObject()->GetComponent<engine::RectTransform>()) {
                // With a rect 100 wide, a 50 by 80 sprite gives a height of 100 * 80 / 50 = 160.
                const float width = rect->size().x;
                rect->SetSizeWithCurrentAnchors(engine::Axis::Vertical,
                                                width * static_cast<float>(sprite->height) /
                                                    static_cast<float>(sprite->width));
            }
        }
    }
    if (engine::Text* text = m_textMissionCount.Get()) text->SetText(std::to_string(count));
}

void MissionObject::ShowChecker() {
    engine::GameObject* checker = m_missionChecker.Get();
    // Without a check mark the count stays visible.
    if (!checker) return;
    if (engine::Text* text = m_textMissionCount.Get()) text->SetEnabled(false);
    checker->SetActive(true);
}

}  // namespace specials
