/*
 * Names the sprite that shows each reward kind. The Item_ numbers match the counters of CounterOf,
 * and a value outside the enum gets the coin.
 */
#include "ui/RewardSprites.h"

namespace ui {

std::string RewardSprite(BonusItemType type) {
    switch (type) {
        case BonusItemType::Hammer: return "Item_1";
        case BonusItemType::Line: return "Item_2";
        case BonusItemType::Star: return "Item_3";
        case BonusItemType::Shuffle: return "Item_4";
        case BonusItemType::Coin: return "ui_coin";
        case BonusItemType::Bomb: return "Item_5";
        case BonusItemType::Move5: return "Ui_Fail_Move";
    }
    return "ui_coin";
}

}  // namespace ui
