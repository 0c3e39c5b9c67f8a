/*
 * Derives a widget's tint and scale from its pressed flag and whether it can be used. Pointer
 * events update the flag and apply the look at once; LateUpdate applies it each frame, which
 * catches changes to the plain fields or a canvas group.
 */
#include "engine/ui/Selectable.h"

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && UiContextOf(*gameObject()).interactable;
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnPointerDown(PointerData&) {
    if (!IsInteractable()) return;
    m_pressed = true;
    ApplyLook();
}

void Selectable::OnPointerUp(PointerData&) {
    m_pressed = false;
    ApplyLook();
}

void Selectable::OnDisable() {
    m_pressed = false;
    ApplyLook();
}

void Selectable::LateUpdate() { ApplyLook(); }

void Selectable::ApplyLook() {
    const bool usable = IsInteractable();
    if (Graphic* g = targetGraphic.Get()) g->tint = !usable ? disabledColor : m_pressed ? pressedColor : normalColor;
    const bool shrink = m_pressed && usable && pressedScale != 1;
    if (shrink && !m_scaled) {
        // Taken once per press: without m_scaled, a scale of 0.9 would shrink again each frame, to
        // 0.81 and on.
        m_restScale = transform().localScale();
        transform().SetLocalScale(m_restScale * pressedScale);
        m_scaled = true;
    } else if (!shrink && m_scaled) {
        transform().SetLocalScale(m_restScale);
        m_scaled = false;
    }
}

}  // namespace engine
