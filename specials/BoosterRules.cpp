/*
 * Turns a booster and the tapped piece's kind and layer flags into a BoosterEffect, without
 * touching the board itself. DecideBooster is the way in: it passes the hammer to Hammer, refuses
 * what cannot be applied, and has Change fill in the effect of the other three boosters. No state
 * is kept between calls. The slot and event name lookups at the end are independent of that
 * decision.
 */
#include "specials/BoosterRules.h"

namespace specials {

namespace {

using B = BlockType;

bool IsLine(B k) { return k == B::LineV || k == B::LineH; }
bool IsCombined(B k) {
    return k == B::BigFly || k == B::LineC || k == B::BigBomb || k == B::LineV3 || k == B::LineH3;
}

BoosterEffect Hammer(const BoosterTarget& t) {
    BoosterEffect e;
    e.kind = t.kind;
    // The layer is tested before the kind, so an escape piece under an unbreakable layer is
    // refused, not just left unused.
    if (t.hasLayer && !t.layerBreakable) {
        e.refused = true;
        return e;
    }
    if (t.kind == B::Escape) {
        // Only an escape piece under an overlay can be hit; otherwise nothing happens.
        e.used = t.hasLayer && t.layerOverImage;
        return e;
    }
    e.used = true;
    e.clearLayerColour = true;
    // CheckItem fires a star only when its swap flag is set, so a hammered star has to ask for it
    // here.
    if (t.kind == B::Star) {
        e.clearColour = true;
        e.swap = true;
    }
    return e;
}

// The Line, Bomb and Rainbow boosters by the piece's kind.
void Change(ItemType item, B kind, BoosterEffect& e) {
    auto targets = [&](B k) {
        e.setStarBlockType = true;
        e.starBlockType = k;
    };
    auto carries = [&](B k) {
        e.setFlyBlockType = true;
        e.flyBlockType = k;
    };
    auto star = [&](RainbowColour colour, bool setTargets, B targets) {
        e.kind = B::Star;
        e.rainbowColour = colour;
        e.setStarBlockType = setTargets;
        e.starBlockType = targets;
    };
    switch (item) {
        case ItemType::Line:
            // A kind that matches no branch keeps the one DecideBooster copied in. A line booster
            // on a BigBomb leaves it a BigBomb, and the booster is still used up.
            if (kind == B::None || IsLine(kind)) e.kind = B::LineC;
            else if (kind == B::Bomb) e.kind = B::LineH3;
            else if (kind == B::Star) targets(B::LineV);
            else if (kind == B::Fly) carries(B::LineC);
            break;
        case ItemType::Bomb:
            if (kind == B::None) e.kind = B::Bomb;
            else if (kind == B::Bomb) e.kind = B::BigBomb;
            else if (kind == B::LineV) e.kind = B::LineV3;
            else if (kind == B::LineH) e.kind = B::LineH3;
            else if (kind == B::Star) targets(B::Bomb);
            else if (kind == B::Fly) carries(B::Bomb);
            break;
        case ItemType::Star:
            if (kind == B::None) star(RainbowColour::Own, true, B::None);
            else if (kind == B::Bomb || IsLine(kind) || kind == B::Fly) star(RainbowColour::Random, true, kind);
            else if (IsCombined(kind)) star(RainbowColour::Random, false, B::None);
            else if (kind == B::Star) e.kind = B::BigStar;
            // Tests the resulting kind, so a BigStar that matched no branch above loses its colour
            // too.
            if (e.kind == B::Star || e.kind == B::BigStar) e.clearColour = true;
            break;
        default: break;
    }
}

}  // namespace

BoosterEffect DecideBooster(ItemType item, const BoosterTarget& t) {
    if (item == ItemType::Hammer) return Hammer(t);
    BoosterEffect e;
    e.kind = t.kind;
    if ((item != ItemType::Line && item != ItemType::Bomb && item != ItemType::Star) || t.hasLayer) {
        e.refused = true;
        return e;
    }
    if (t.kind == B::Escape) return e;  // unchanged, not used
    Change(item, t.kind, e);
    e.used = true;
    e.useItemOnce = true;
    // Taken from the kind after Change: a line booster on a star leaves it a star, which needs the
    // flag to fire.
    e.swap = e.kind == B::Star || e.kind == B::BigStar;
    return e;
}

int BoosterSlot(ItemType item) {
    switch (item) {
        case ItemType::Hammer: return 1;
        case ItemType::Line: return 2;
        case ItemType::Star: return 3;
        case ItemType::Shuffle: return 4;
        case ItemType::Bomb: return 5;
        default: return 0;
    }
}

std::string BoosterEventName(ItemType item) {
    switch (item) {
        case ItemType::Hammer: return "Item Hammer";
        case ItemType::Line: return "Item Line";
        case ItemType::Star: return "Item Star";
        case ItemType::Shuffle: return "Item Shuffle";
        case ItemType::Bomb: return "Item Bomb";
        default: return "";
    }
}

}  // namespace specials
