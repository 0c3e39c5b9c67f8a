/*
 * Turns lit palette toggles into the selection held in core::Static, which the board's tools read.
 * Init stores what a button stands for, joins the toggle group on its parent if there is one, and
 * adds a listener that records the choice when lit and clears it when unlit. Each Init adds
 * another listener, so it is meant to be called once per button.
 */
#include "editor/PaletteButtons.h"

#include "board/Obstacle.h"
#include "core/Static.h"
#include "editor/EditorTemplates.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"

namespace editor {

namespace {

void JoinParentGroup(engine::Component& button, engine::Toggle& toggle) {
    engine::Transform* parent = button.transform().parent();
    if (!parent) return;
    if (auto* group = parent->gameObject().GetComponent<engine::ToggleGroup>()) toggle.SetGroup(group);
}

void ShowSprite(engine::Image* image, const std::string& sprite) {
    if (!image) return;
    image->SetSprite(sprite);  // a name the table lacks leaves the button without a picture
    image->SetEnabled(static_cast<bool>(image->sprite));
}

}  // namespace

// Goes through SetIsOn, so the listener of each toggle turned off runs and can clear its own
// selection. Containers that are gone give no children and are passed over.
void TurnOffChoices(const OtherGroups& groups) {
    for (const auto& group : groups)
        for (engine::GameObject* child : ChildrenOf(group.Get()))
            if (auto* toggle = child->GetComponent<engine::Toggle>(); toggle && toggle->isOn()) toggle->SetIsOn(false);
}

void ObstacleButton::Init(const board::Obstacle& obstacle, const std::string& sprite, OtherGroups others,
                          std::function<void(int, int)> timer) {
    m_obstacleId = obstacle.m_obstacleId;
    m_obstacleHp = obstacle.m_obstacleHp;
    ShowSprite(m_image.Get(), sprite);
    engine::Toggle* toggle = m_toggle.Get();
    if (!toggle) return;
    JoinParentGroup(*this, *toggle);
    // Copied for the listener, which then needs neither the button nor the obstacle it was made
    // from.
    const int id = m_obstacleId, hp = m_obstacleHp;
    toggle->onValueChanged.AddListener([others = std::move(others), timer = std::move(timer), id, hp](bool on) {
        core::Static& s = *core::Static::Instance();
        if (on) {
            // Comes before the selection is written, because the listeners of the toggles turned
            // off here may write the same fields.
            TurnOffChoices(others);
            s.s_selectedObstacleId = id;
            s.s_selectedObstacleHp = hp;
            s.s_selectedTileType = core::TileType::None;
            if (timer) timer(id, hp);
        } else if (s.s_selectedObstacleId == id && s.s_selectedObstacleHp == hp) {
            // Cleared only while the selection is still this button's own. If another template was
            // recorded before this toggle goes off, that newer choice stays.
            s.s_selectedObstacleId = -1;
            s.s_selectedObstacleHp = 0;
            s.s_selectedTileType = core::TileType::None;
        }
    });
}

void BlockButton::Init(int index, core::BlockType type, OtherGroups others) {
    m_blockIndex = index;
    m_blockType = type;
    engine::Toggle* toggle = m_toggle.Get();
    if (!toggle) return;
    JoinParentGroup(*this, *toggle);
    toggle->onValueChanged.AddListener([others = std::move(others), index, type](bool on) {
        core::Static& s = *core::Static::Instance();
        if (on) {
            TurnOffChoices(others);
            s.s_selectedBlockIndex = index;
            s.s_selectedBlockType = type;
        } else if (s.s_selectedBlockIndex == index && s.s_selectedBlockType == type) {
            // The same guard as for obstacles: index and kind must both still be this button's, or
            // a newer choice would be lost.
            s.s_selectedBlockIndex = -1;
            s.s_selectedBlockType = core::BlockType::None;
        }
    });
}

}  // namespace editor
