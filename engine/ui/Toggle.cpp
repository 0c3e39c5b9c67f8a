/*
 * Holds an on/off state, shown as the alpha of a graphic, and lets a group keep one toggle on at a
 * time. Set does the work: it stores the state, updates the graphic, has the group turn the others
 * off, and only then calls the listeners. Turning a toggle off does not call the group, so
 * switching the others off does not come back to it.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::SetIsOn(bool on) { Set(on, true); }

void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    if (on == m_isOn) {
        // The graphic may have been assigned since, so it is matched even without a change.
        ShowGraphic();
        return;
    }
    m_isOn = on;
    ShowGraphic();
    if (on)
        if (ToggleGroup* g = m_group.Get()) g->TurnedOn(this, notify);
    if (notify) onValueChanged.Invoke(on);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get()) g->tint.a = m_isOn ? 1.0f : 0.0f;
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = m_group.Get()) old->Unregister(this);
    m_group = group;
    if (group) {
        group->Register(this);
        if (m_isOn) group->TurnedOn(this, true);
    }
}

void Toggle::OnPointerClick(PointerData&) {
    if (!IsInteractable()) return;
    ToggleGroup* g = m_group.Get();
    // A click may not leave such a group with nothing on.
    if (m_isOn && g && !g->allowSwitchOff) return;
    SetIsOn(!m_isOn);
}

void Toggle::OnEnable() { ShowGraphic(); }

void Toggle::OnDestroy() {
    if (ToggleGroup* g = m_group.Get()) g->Unregister(this);
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const auto& t : m_toggles)
        if (t && t->isOn()) out.push_back(t.Get());
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    // A copied list, so listeners that change the group's membership do not disturb this loop.
    for (Toggle* t : ActiveToggles()) {
        if (notify)
            t->SetIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
}

void ToggleGroup::Register(Toggle* t) {
    if (std::none_of(m_toggles.begin(), m_toggles.end(), [t](const Weak<Toggle>& w) { return w.Is(t); }))
        m_toggles.push_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
    // Entries of destroyed toggles go too.
    std::erase_if(m_toggles, [t](const Weak<Toggle>& w) { return w.Is(t) || !w; });
}

void ToggleGroup::TurnedOn(Toggle* on, bool notify) {
    for (Toggle* t : ActiveToggles()) {
        if (t == on) continue;
        if (notify)
            t->SetIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
}

}  // namespace engine
