#pragma once
// The counter on a time bomb's overlay: the moves left, drawn as one or two digits.
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class SpriteRenderer;
}

namespace specials {

class TimeBomb : public engine::Component {
public:
    // The text shown, "{0}" of the count.
    std::string m_textTimeCount;
    engine::Weak<engine::SpriteRenderer> m_tens;
    engine::Weak<engine::SpriteRenderer> m_ones;

    void SetText(const std::string& text);
};

}  // namespace specials
