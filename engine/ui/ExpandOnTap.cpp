#include "engine/ui/ExpandOnTap.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Button.h"

namespace engine {

void ExpandOnTap::SetTrigger(Button* trigger) {
    if (!trigger) return;
    Weak<ExpandOnTap> self(this);
    trigger->onClick.AddListener([self] {
        if (self) self->OnClicked();
    });
}

void ExpandOnTap::OnClicked() {
    if (m_animating || !gameObject()->activeInHierarchy()) return;
    m_animating = true;
    m_target = !expanded;
    m_elapsed = 0;
    // The first step runs at once, so the row reacts in the frame of the tap.
    Update();
}

void ExpandOnTap::SetExpanded(bool isExpanded) {
    m_animating = false;
    expanded = isExpanded;
}

void ExpandOnTap::Update() {
    if (!m_animating) return;
    // Unscaled: a paused game clock must not freeze the map's list.
    m_elapsed += engine().time().unscaledDeltaTime;
    const float t = duration <= 0 ? 1 : std::clamp(m_elapsed / duration, 0.0f, 1.0f);
    const float from = m_target ? collapsedSize : expandedSize;
    const float to = m_target ? expandedSize : collapsedSize;
    const float size = from + (to - from) * tween::Evaluate(tween::Ease::OutCubic, t);
    Weak<ExpandOnTap> self(this);
    const bool accepted = !handler || handler->HandleSizeChangeRequest(*gameObject(), size);
    if (!self || !m_animating) return;  // rebound or destroyed by the step
    if (!accepted || t >= 1) Finish();
}

void ExpandOnTap::Finish() {
    m_animating = false;
    expanded = m_target;
    if (handler) handler->OnExpandedStateChanged(*gameObject(), expanded);
}

}  // namespace engine
