/*
 * Splits the counter's text into characters and shows the last two as digit sprites, hiding a
 * digit that has no character.
 */
#include "specials/TimeBomb.h"

#include "board/BoardLooks.h"
#include "engine/Engine.h"
#include "engine/render/SpriteRenderer.h"

namespace specials {

void TimeBomb::SetText(const std::string& text) {
    m_textTimeCount = text;
    engine::SpriteRenderer* tens = m_tens.Get();
    engine::SpriteRenderer* ones = m_ones.Get();
    const bool two = text.size() >= 2;
    if (tens) {
        tens->SetEnabled(two);
        // The sprite name is built from the character: "12" shows digit_1 and digit_2, while "7"
        // hides the tens and centres digit_7.
        if (two) board::ShowSprite(tens, std::string("digit_") + text[text.size() - 2]);
    }
    if (ones) {
        ones->SetEnabled(!text.empty());
        if (!text.empty()) board::ShowSprite(ones, std::string("digit_") + text.back());
        // One digit sits in the middle, two side by side.
        engine::Transform& t = ones->gameObject()->transform();
        const engine::Vec3 p = t.localPosition();
        t.SetLocalPosition({two ? 0.09f : 0.f, p.y, p.z});
    }
}

}  // namespace specials
