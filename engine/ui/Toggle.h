#pragma once
// An on/off switch. A click flips it and raises onValueChanged with the new value;
// `graphic` (a check mark) shows while it is on. In a group, turning one on turns the
// others off; a group that does not allow all-off keeps its lit toggle lit when that
// one is clicked.
#include <vector>

#include "engine/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Graphic;
class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    UiEvent<bool> onValueChanged;
    Weak<Graphic> graphic;

    bool isOn() const { return m_isOn; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    ToggleGroup* group() const { return m_group.Get(); }
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerData& data) override;

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    void Set(bool on, bool notify);
    void ShowGraphic();

    bool m_isOn = false;
    Weak<ToggleGroup> m_group;
};

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool notify = true);
    const std::vector<Weak<Toggle>>& toggles() const { return m_toggles; }

private:
    friend class Toggle;
    void Register(Toggle* t);
    void Unregister(Toggle* t);
    void TurnedOn(Toggle* t, bool notify);
    std::vector<Weak<Toggle>> m_toggles;
};

}  // namespace engine
