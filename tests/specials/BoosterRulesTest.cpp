// What each booster does to each kind of piece, and when it is refused.
#include <gtest/gtest.h>

#include "specials/BoosterRules.h"

namespace specials {
namespace {

using B = BlockType;

// Hands DecideBooster one described piece at a time and checks the effect it returns, with no
// board, engine or fixture behind it. Plain describes a piece with its three flags off; the
// refusal test sets those flags by hand instead. An effect is read through refused and used first,
// then through the kind and the star, fly and rainbow members that go with it. Slots and event
// names are plain lookups by item.
BoosterTarget Plain(B kind) { return {kind, false, false, false}; }

TEST(BoosterRulesTest, LineBombAndRainbowByKind) {
    struct Case {
        ItemType item;
        B kind;
        B becomes;
        // When false, the targets column is only a filler and is not compared. When true, even
        // None is a checked value: Star on a plain piece must set starBlockType to None.
        bool setTargets;
        B targets;
        RainbowColour colour;
    } cases[] = {
        {ItemType::Line, B::None, B::LineC, false, B::None, RainbowColour::Keep},
        {ItemType::Line, B::Bomb, B::LineH3, false, B::None, RainbowColour::Keep},
        {ItemType::Line, B::LineV, B::LineC, false, B::None, RainbowColour::Keep},
        {ItemType::Line, B::Star, B::Star, true, B::LineV, RainbowColour::Keep},
        {ItemType::Line, B::BigBomb, B::BigBomb, false, B::None, RainbowColour::Keep},
        {ItemType::Bomb, B::None, B::Bomb, false, B::None, RainbowColour::Keep},
        {ItemType::Bomb, B::Bomb, B::BigBomb, false, B::None, RainbowColour::Keep},
        {ItemType::Bomb, B::LineV, B::LineV3, false, B::None, RainbowColour::Keep},
        {ItemType::Bomb, B::LineH, B::LineH3, false, B::None, RainbowColour::Keep},
        {ItemType::Bomb, B::Star, B::Star, true, B::Bomb, RainbowColour::Keep},
        {ItemType::Star, B::None, B::Star, true, B::None, RainbowColour::Own},
        {ItemType::Star, B::LineH, B::Star, true, B::LineH, RainbowColour::Random},
        {ItemType::Star, B::Fly, B::Star, true, B::Fly, RainbowColour::Random},
        {ItemType::Star, B::Star, B::BigStar, false, B::None, RainbowColour::Keep},
        {ItemType::Star, B::LineC, B::Star, false, B::None, RainbowColour::Random},
        {ItemType::Star, B::BigStar, B::BigStar, false, B::None, RainbowColour::Keep},
    };
    for (const Case& c : cases) {
        const BoosterEffect e = DecideBooster(c.item, Plain(c.kind));
        // Packs the row into one number for the failure output: item value 2 with kind value 7
        // would print 207.
        SCOPED_TRACE(static_cast<int>(c.item) * 100 + static_cast<int>(c.kind));
        EXPECT_FALSE(e.refused);
        EXPECT_TRUE(e.used);
        EXPECT_TRUE(e.useItemOnce);
        EXPECT_EQ(e.kind, c.becomes);
        EXPECT_EQ(e.setStarBlockType, c.setTargets);
        if (c.setTargets) {
            EXPECT_EQ(e.starBlockType, c.targets);
        }
        EXPECT_EQ(e.rainbowColour, c.colour);
        // Judged by the resulting kind, not by the item. Line on Star stays a Star, so swap is
        // expected but clearColour is not; Star on LineH expects both.
        const bool rainbow = c.becomes == B::Star || c.becomes == B::BigStar;
        EXPECT_EQ(e.swap, rainbow);
        EXPECT_EQ(e.clearColour, rainbow && c.item == ItemType::Star);
    }
    // Kept out of the table because the bomb goes into flyBlockType, which the loop does not look
    // at, while the piece itself stays a Fly.
    const BoosterEffect fly = DecideBooster(ItemType::Bomb, Plain(B::Fly));
    EXPECT_EQ(fly.kind, B::Fly);
    EXPECT_TRUE(fly.setFlyBlockType);
    EXPECT_EQ(fly.flyBlockType, B::Bomb);
}

TEST(BoosterRulesTest, RefusalsAndEscapePieces) {
    // The two targets differ in one flag only, so that flag alone decides whether the hammer is
    // refused or used.
    const BoosterTarget unbreakable{B::None, true, false, false};
    const BoosterTarget breakable{B::None, true, true, false};
    EXPECT_TRUE(DecideBooster(ItemType::Hammer, unbreakable).refused);
    const BoosterEffect hammer = DecideBooster(ItemType::Hammer, breakable);
    EXPECT_TRUE(hammer.used);
    EXPECT_TRUE(hammer.clearLayerColour);
    // The same piece the hammer has just accepted is refused by these three items.
    for (ItemType item : {ItemType::Line, ItemType::Bomb, ItemType::Star})
        EXPECT_TRUE(DecideBooster(item, breakable).refused) << static_cast<int>(item);

    // An escape piece: the hammer hits it only under an overlay; the others leave it.
    EXPECT_TRUE(DecideBooster(ItemType::Hammer, {B::Escape, true, true, true}).used);
    // Neither refused nor used is an outcome of its own, so both flags have to be checked: refused
    // being false does not mean the booster did anything.
    const BoosterEffect bare = DecideBooster(ItemType::Hammer, Plain(B::Escape));
    EXPECT_FALSE(bare.refused);
    EXPECT_FALSE(bare.used);
    const BoosterEffect line = DecideBooster(ItemType::Line, Plain(B::Escape));
    EXPECT_FALSE(line.refused);
    EXPECT_FALSE(line.used);
    EXPECT_EQ(line.kind, B::Escape);

    // Here it is the piece hit that is the rainbow, not the item, and swap and clearColour are
    // still both expected.
    const BoosterEffect star = DecideBooster(ItemType::Hammer, Plain(B::Star));
    EXPECT_TRUE(star.swap);
    EXPECT_TRUE(star.clearColour);
    EXPECT_TRUE(DecideBooster(ItemType::Switch, Plain(B::None)).refused);
}

TEST(BoosterRulesTest, SlotsAndEventNames) {
    EXPECT_EQ(BoosterSlot(ItemType::Hammer), 1);
    EXPECT_EQ(BoosterSlot(ItemType::Line), 2);
    EXPECT_EQ(BoosterSlot(ItemType::Star), 3);
    EXPECT_EQ(BoosterSlot(ItemType::Shuffle), 4);
    EXPECT_EQ(BoosterSlot(ItemType::Bomb), 5);
    // Switch gets 0, outside the 1 to 5 of the other items.
    EXPECT_EQ(BoosterSlot(ItemType::Switch), 0);
    EXPECT_EQ(BoosterEventName(ItemType::Star), "Item Star");
}

}  // namespace
}  // namespace specials
