/*
 * Puts one sprite on both wings of a butterfly, and leaves them as they are when no sprite has the
 * wanted name.
 */
#include "board/ButterFly.h"

#include "board/BoardLooks.h"
#include "engine/Engine.h"
#include "engine/render/SpriteRenderer.h"

namespace board {

namespace {
void ShowWings(ButterFly& fly, const std::string& name) {
    if (!HasSprite(fly.engine(), name)) return;
    for (auto* wing : {fly.m_leftWing.Get(), fly.m_rightWing.Get()})
        if (wing) ShowSprite(wing, name);
}
}  // namespace

// Index 0 asks for "Butterfly wing 1".
void ButterFly::ChangeWing(int index) { ShowWings(*this, FormatName("Butterfly wing {0}", index + 1)); }

void ButterFly::ChangeRainbowWing() { ShowWings(*this, "Butterfly wing Rainbow"); }

}  // namespace board
