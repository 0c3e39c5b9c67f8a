/*
 * Lays out the row of counter chips, with "0" as their first text, and returns their parts for the
 * caller to fill.
 */
#include "ui/CounterBar.h"

#include <string>

namespace ui {

CounterBar MakeCounterBar(engine::Engine& e, engine::GameObject* parent, float top) {
    CounterBar bar;
    engine::GameObject* row = look::Widget(e, "Counters", parent, {0.5f, 1}, {0, top}, {600, 60});
    for (std::size_t i = 0; i < bar.items.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        // Centres are 88 apart and chips 84 wide, leaving gaps of 4: the first sits at 42, the
        // fifth at 394.
        bar.items[i] = look::MakeChip(e, row, "Item" + n, "Item_" + n, {1, 1, 1, 1}, "0", {0, 0.5f},
                                      {42.0f + 88.0f * static_cast<float>(i), 0}, {84, 56});
    }
    bar.coins = look::MakeChip(e, row, "Coins", "ui_coin", {1, 1, 1, 1}, "0", {1, 0.5f}, {-70, 0}, {136, 56});
    return bar;
}

}  // namespace ui
