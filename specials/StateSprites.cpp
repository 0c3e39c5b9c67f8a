/*
 * Compares the animator's current state with the last one handled on each late update, and changes
 * the sprite only when the two differ.
 */
#include "specials/StateSprites.h"

#include "board/BoardLooks.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/render/SpriteRenderer.h"

namespace specials {

void StateSprites::LateUpdate() {
    auto* animator = GetComponent<engine::Animator>();
    auto* renderer = GetComponent<engine::SpriteRenderer>();
    if (!animator || !renderer) return;
    const std::string& state = animator->currentState();
    if (state == m_shown) return;
    // Remembered even when no look is listed for the state; the previous sprite then stays.
    m_shown = state;
    for (const auto& [name, sprite] : m_looks)
        if (name == state) board::ShowSprite(renderer, sprite);
}

}  // namespace specials
