/*
 * Builds the goal slot widget, keeps its icon, count and check mark in step, and works out which
 * goals a level has. MergeGoals folds the per-map lists of a level into one entry per mission id,
 * whose id, sprite and count are what SetMission takes. BuildMissionObject creates the child
 * objects and hands them to the slot as weak references. SetMission then fills the slot and passes
 * the count to SetCount, which calls ShowChecker at zero or below. A slot that lacks one of these
 * parts skips it.
 */
#include "ui/MissionObject.h"

#include <vector>

#include "board/MissionSetting.h"
#include "engine/Engine.h"
#include "engine/render/Graphics.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/Look.h"

namespace ui {

void MissionObject::SetMission(int id, const std::string& sprite, int count) {
    m_missionId = id;
    if (engine::Image* image = m_imageMission.Get()) {
        // A colour goal without its own icon shows the piece of that colour; any other
        // goal without a known icon shows no picture rather than a blank square.
        const engine::SpriteTable& table = engine::Graphics::Of(engine()).sprites();
        std::string name = sprite;
        // With id 3 and a sprite the table lacks, the name becomes "block_3"; with id 12 it stays
        // unknown and the next line disables the image.
        if (!table.Contains(name) && id >= 0 && id <= 8) name = "block_" + std::to_string(id);
        image->SetEnabled(table.Contains(name));
        image->SetSprite(name);
        // The width test also keeps the division below from dividing by zero. A 100 by 150 sprite
        // in an icon 80 wide gets the height 80 * 150 / 100 = 120.
        if (image->sprite && image->sprite->width > 0) {
            engine::RectTransform* rt = image->rectTransform();
            const float w = rt->size().x;
            rt->SetSizeWithCurrentAnchors(engine::Axis::Vertical,
                                          w * static_cast<float>(image->sprite->height) / static_cast<float>(image->sprite->width));
        }
    }
    SetCount(count);
}

void MissionObject::SetCount(int count) {
    if (engine::Text* text = m_textMissionCount.Get()) text->SetText(std::to_string(count));
    // A finished goal reads as done wherever its slot is shown (goal banner, board
    // display, failure view), not as a "0" the player still has to reach.
    if (count <= 0) ShowChecker();
}

// One-way: nothing in this class hides the mark or brings the count back, so a later SetCount with
// a positive number changes only the hidden text.
void MissionObject::ShowChecker() {
    if (!m_missionChecker) return;
    if (engine::Text* text = m_textMissionCount.Get()) text->gameObject()->SetActive(false);
    m_missionChecker->SetActive(true);
}

void BuildMissionObject(engine::GameObject& root, float size) {
    engine::Engine& e = root.engine();
    auto* rt = root.GetComponent<engine::RectTransform>();
    if (!rt) rt = root.AddComponent<engine::RectTransform>();
    rt->SetSizeDelta({size, size + 30});
    auto* slot = root.AddComponent<MissionObject>();
    engine::GameObject* icon = look::Widget(e, "Icon", &root, {0.5f, 1}, {0, -size * 0.42f}, {size * 0.8f, size * 0.8f});
    auto* image = icon->AddComponent<engine::Image>();
    image->preserveAspect = true;
    image->raycastTarget = false;
    slot->m_imageMission = image;
    // A dark pill under the count, so it reads on the dark display and on light panels.
    engine::GameObject* countBox = look::Widget(e, "Count", &root, {0.5f, 0}, {0, 20}, {size * 0.8f, 38});
    look::Box(countBox, look::palette::kChip)->raycastTarget = false;
    engine::Text* count = look::Label(e, countBox, "0", look::Type::Button, look::palette::kTextLight);
    count->gameObject()->AddComponent<engine::Shadow>()->effectDistance = {2, -2};
    slot->m_textMissionCount = count;
    // The mark shares the anchor and offset of the count box, so it appears where the number was.
    // It starts hidden until ShowChecker.
    engine::GameObject* check = look::Widget(e, "Check", &root, {0.5f, 0}, {0, 20}, {40, 40});
    auto* mark = check->AddComponent<engine::Image>();
    mark->SetSprite("ui_check");
    mark->color = look::palette::kPrimary;
    mark->raycastTarget = false;
    check->SetActive(false);
    slot->m_missionChecker = check;
}

std::vector<MergedGoal> MergeGoals(const board::MissionSetting& setting) {
    std::vector<MergedGoal> goals;
    for (std::size_t map = 0; map < setting.m_missionIds.size(); ++map) {
        const auto& ids = setting.m_missionIds[map];
        for (std::size_t j = 0; j < ids.size(); ++j) {
            // The quantity and sprite lists may be shorter than the id list, so both indexes are
            // checked; a missing quantity counts as 0.
            const int quantity =
                map < setting.m_missionQuantities.size() && j < setting.m_missionQuantities[map].size()
                    ? setting.m_missionQuantities[map][j]
                    : 0;
            std::string sprite = map < setting.m_missionSprites.size() && j < setting.m_missionSprites[map].size()
                                     ? setting.m_missionSprites[map][j]
                                     : std::string();
            // Maps with ids {1, 2} and {2} and quantities {5, 3} and {4} give goal 1 with 5 and
            // goal 2 with 3 + 4 = 7.
            auto it = std::find_if(goals.begin(), goals.end(), [&](const MergedGoal& g) { return g.id == ids[j]; });
            if (it == goals.end())
                goals.push_back({ids[j], std::move(sprite), quantity});
            else
                it->count += quantity;
        }
    }
    return goals;
}

}  // namespace ui
