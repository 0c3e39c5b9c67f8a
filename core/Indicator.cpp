/*
 * Records the overlay while its object is still active, then hides it until Show switches it on.
 */
#include "core/Indicator.h"

#include "engine/GameObject.h"

namespace core {

void Indicator::Awake() {
    _instance = this;
    gameObject()->SetActive(false);
}

void Indicator::Show() { gameObject()->SetActive(true); }

void Indicator::Hide() { gameObject()->SetActive(false); }

bool Indicator::IsActive() const { return gameObject()->activeSelf(); }

}  // namespace core
