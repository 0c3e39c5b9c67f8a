#pragma once
// The controller inside a multi-cell box's overlay: which hit colours reach the box,
// and the record of each hit (a slot hidden, or a gauge filled). Three kinds, chosen
// by the controller template: a book box (slots of colours), a big-bomb box (a gauge
// filled by hits of one bound colour) and a plain box (slots hidden by any hit).
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class SpriteRenderer;
}

namespace specials {

class BigBoxObjects : public engine::Component {
public:
    std::vector<int> m_colorIndexes{2, 4, 0, 3, 1};
    std::vector<bool> m_isVisible{true, true, true, true, true};
    int m_hp = 0;
    int m_hitCount = 0;
    // The bound colour (big-bomb box) or the book colour; -1 none.
    int m_index = -1;
    bool m_isBook = false;
    bool m_isBigBomb = false;
    std::vector<engine::Weak<engine::SpriteRenderer>> m_renderers;
    // The gauge of a big-bomb box; its fill is drawn as its width.
    engine::Weak<engine::SpriteRenderer> m_inBigBomb;
    float m_fillAmount = 0;

    // Sets the box up for `count` hit points and colour `index`. A book box holds
    // at most as many slots as it has renderers.
    void Init(int count, int index);
    bool IsExistColorIndex(int index);
    void RemoveObject(int index);

    void SetFillAmount(float fill);

private:
    void ShowSlot(std::size_t slot, bool shown);
};

}  // namespace specials
