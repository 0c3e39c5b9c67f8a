#pragma once
// What a booster does to the piece it is applied to, as a function of the piece's kind
// and obstacle layer, and the booster's stock slot and analytics name. The board
// manager applies the answer to the piece.
#include <string>

#include "board/BoardTypes.h"

namespace specials {

using board::BlockType;
using board::ItemType;

// What the booster rules see of the tapped piece.
struct BoosterTarget {
    BlockType kind = BlockType::None;
    bool hasLayer = false;
    bool layerBreakable = false;
    bool layerOverImage = false;
};

enum class RainbowColour { Keep, Own, Random };

struct BoosterEffect {
    // Refused: the booster is disarmed, nothing is used and nothing is reported.
    bool refused = false;
    // Applied and used up (one from the stock unless free); false with `refused` false
    // is an escape piece the booster leaves as it is, a press that is still reported.
    bool used = false;
    BlockType kind = BlockType::None;
    bool setStarBlockType = false;
    BlockType starBlockType = BlockType::None;
    bool setFlyBlockType = false;
    BlockType flyBlockType = BlockType::None;
    RainbowColour rainbowColour = RainbowColour::Keep;
    bool clearColour = false;      // m_blockIndex = -1
    bool swap = false;             // m_isSwap
    bool useItemOnce = false;      // fires once even under an overlay
    bool clearLayerColour = false; // the layer's colour lock m_obstacle.m_blockIndex = -1
};

// The effect of the hammer, line, bomb or rainbow booster on a piece (other items:
// refused).
BoosterEffect DecideBooster(ItemType item, const BoosterTarget& target);

// The stock slot of a booster (1 hammer, 2 line, 3 rainbow, 4 shuffle, 5 bomb); 0 for
// the values that have none.
int BoosterSlot(ItemType item);
// The analytics action of a booster ("Item Hammer" ...); empty when it has none.
std::string BoosterEventName(ItemType item);

}  // namespace specials
