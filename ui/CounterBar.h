#pragma once
// The row of counters at the top of a reward popup: the five booster counts and the
// coin balance, each a chip whose picture is where a won reward flies to.
#include <array>

#include "ui/Look.h"

namespace ui {

struct CounterBar {
    std::array<look::ChipParts, 5> items;  // hammer, line, rainbow, shuffle, bomb
    look::ChipParts coins;
};

// Hung from the parent's top centre, `top` pixels down to the row's middle.
CounterBar MakeCounterBar(engine::Engine& e, engine::GameObject* parent, float top);

}  // namespace ui
