#pragma once
// The expand-on-tap control of a scrolling list's row: a tap on its trigger grows the
// row from its collapsed size to its expanded size (or back) over `duration`, asking
// its handler to apply every step, and tells the handler once when the animation ends.
//
// A tap while an animation runs is ignored, so every animation has exactly one start
// and one end notice. Rebinding the row to other data (SetExpanded) stops a running
// animation without a notice: the new data decides the state.
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {

class Button;

class IExpandHandler {
public:
    virtual ~IExpandHandler() = default;
    // One step of the size animation; false refuses it (the animation stops there,
    // still with its end notice).
    virtual bool HandleSizeChangeRequest(GameObject& row, float newSize) = 0;
    virtual void OnExpandedStateChanged(GameObject& row, bool expanded) = 0;
};

class ExpandOnTap : public Component {
public:
    float collapsedSize = 100;
    float expandedSize = 300;
    float duration = 0.25f;
    bool expanded = false;
    IExpandHandler* handler = nullptr;  // the list's adapter, which outlives its rows

    // Listens to this button's taps (the row's tap area).
    void SetTrigger(Button* trigger);
    // What a tap does: starts growing or shrinking; nothing while animating.
    void OnClicked();
    // Sets the state at once, stopping a running animation.
    void SetExpanded(bool isExpanded);
    bool isAnimating() const { return m_animating; }

protected:
    void Update() override;

private:
    void Finish();

    bool m_animating = false;
    bool m_target = false;
    float m_elapsed = 0;
};

}  // namespace engine
