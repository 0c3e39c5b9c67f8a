#pragma once
// Base of the widgets a player works (button, toggle, input field): whether it can be
// used now, and its look by state, a tint of its target graphic:
// normal, pressed, disabled. A widget cannot be used while it or its object is off,
// while `interactable` is false, or while a canvas group above it says so.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ui/EventSystem.h"

namespace engine {

class Graphic;

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool interactable = true;
    // The graphic that shows the state; the object's own graphic when left unset.
    Weak<Graphic> targetGraphic;
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // Below 1 a pressed widget also shrinks, which reads on any colour. It is off by
    // default, since the widget's scale may belong to the game's tweens.
    float pressedScale = 1;

    bool IsInteractable() const;
    bool isPressed() const { return m_pressed; }

    void OnPointerDown(PointerData& data) override;
    void OnPointerUp(PointerData& data) override;

protected:
    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;
    // Puts the look of the current state on the target graphic now.
    void ApplyLook();

private:
    bool m_pressed = false;
    bool m_scaled = false;
    Vec3 m_restScale = Vec3::One();
};

}  // namespace engine
