#pragma once
// A button: raises onClick when clicked while it can be used. Click() raises it from
// code under the same rule, as the back key does for a popup's close button.
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    UiEvent<> onClick;

    // False, and nothing raised, when the button cannot be used now.
    bool Click();
    void OnPointerClick(PointerData& data) override;
};

}  // namespace engine
