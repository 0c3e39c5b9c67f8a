/*
 * Keeps the hit record of a multi-cell box and draws it, in one of three ways chosen by m_isBook
 * and m_isBigBomb. Init prepares the counts and slots, IsExistColorIndex says whether a colour
 * reaches the box, and RemoveObject records one hit. For a big bomb that order matters: the
 * question itself binds the colour, and RemoveObject ignores hits until a colour is bound. Entry i
 * of the colour, visibility and renderer lists stands for the same slot, so the lists must stay in
 * step.
 */
#include "specials/BigBoxObjects.h"

#include <algorithm>

#include "board/BoardLooks.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"

namespace specials {

namespace {
// Colours a big-bomb box can bind: the colours a level can use.
constexpr int kBindableColours = 6;
}  // namespace

void BigBoxObjects::ShowSlot(std::size_t slot, bool shown) {
    if (slot < m_renderers.size())
        if (engine::SpriteRenderer* r = m_renderers[slot].Get()) r->SetEnabled(shown);
}

void BigBoxObjects::SetFillAmount(float fill) {
    // Extra hits ask for more than a full gauge: 6 hits on 5 points give 1.2, drawn as 1.
    m_fillAmount = std::clamp(fill, 0.f, 1.f);
    if (engine::SpriteRenderer* gauge = m_inBigBomb.Get()) {
        engine::Transform& t = gauge->gameObject()->transform();
        const engine::Vec3 s = t.localScale();
        t.SetLocalScale({m_fillAmount, s.y, s.z});
    }
}

void BigBoxObjects::Init(int count, int index) {
    if (m_isBook) {
        if (index < 0) return;
        m_index = index;
        const std::string look = board::FormatName("book_{0}", index);
        for (auto& w : m_renderers)
            if (engine::SpriteRenderer* r = w.Get()) {
                board::ShowSpriteIfFound(r, look);
                // All slots go dark first, so those beyond the count stay hidden.
                r->SetEnabled(false);
            }
        m_colorIndexes.clear();
        m_isVisible.clear();
        // More slots asked than the box has would index past its slot renderers.
        const int slots = std::min(count, static_cast<int>(m_renderers.size()));
        if (slots < count)
            engine::Log::Warning("book box: ", count, " slots asked, ", m_renderers.size(), " available");
        for (int i = 0; i < slots; ++i) {
            m_colorIndexes.push_back(index);
            m_isVisible.push_back(true);
            ShowSlot(static_cast<std::size_t>(i), true);
        }
        return;
    }
    if (m_isBigBomb) {
        m_hp = count;
        return;
    }
    // An empty colour list is what makes IsExistColorIndex accept every colour of a plain box.
    m_colorIndexes.clear();
    m_isVisible.assign(static_cast<std::size_t>(std::max(count, 0)), true);
}

bool BigBoxObjects::IsExistColorIndex(int index) {
    if (m_isBigBomb) {
        if (m_index >= 0) return index == m_index;
        // A colour outside 0 to 5 passes without binding, so RemoveObject records nothing for it.
        if (index < 0 || index >= kBindableColours) return true;
        m_index = index;
        if (engine::SpriteRenderer* gauge = m_inBigBomb.Get()) gauge->color = board::BlockColor(index);
        return true;
    }
    if (m_colorIndexes.empty()) return true;
    for (std::size_t i = 0; i < m_colorIndexes.size() && i < m_isVisible.size(); ++i)
        if (m_colorIndexes[i] == index && m_isVisible[i]) return true;
    return false;
}

void BigBoxObjects::RemoveObject(int index) {
    if (m_isBigBomb) {
        if (m_index < 0 || index != m_index) return;
        ++m_hitCount;
        // The third hit on 4 points aims at 0.75; with no hit points, one hit fills the gauge.
        const float target = m_hp > 0 ? static_cast<float>(m_hitCount) / static_cast<float>(m_hp) : 1.f;
        engine().tweens()
            .To([this] { return m_fillAmount; }, [this](float v) { SetFillAmount(v); }, target, 0.2f)
            .SetTarget(this, Life());
        return;
    }
    if (!m_colorIndexes.empty()) {
        // One hit hides one slot, the last visible match first: colours {2, 2, 2} lose slot 2,
        // then 1, then 0.
        for (std::size_t i = std::min(m_colorIndexes.size(), m_isVisible.size()); i-- > 0;) {
            if (m_colorIndexes[i] == index && m_isVisible[i]) {
                m_isVisible[i] = false;
                ShowSlot(i, false);
                return;
            }
        }
        return;
    }
    for (std::size_t i = 0; i < m_isVisible.size(); ++i) {
        if (m_isVisible[i]) {
            m_isVisible[i] = false;
            ShowSlot(i, false);
            return;
        }
    }
}

}  // namespace specials
