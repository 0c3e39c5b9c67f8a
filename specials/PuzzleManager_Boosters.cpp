// The boosters: choosing one from its button, the release of a touch on the board
// (an armed booster takes the tapped piece, otherwise the tap goes to group clearing),
// applying a booster to a piece and firing it.
#include <string>

#include "board/Block.h"
#include "board/MissionSetting.h"
#include "board/PuzzleManager.h"
#include "core/GameDataStoredValues.h"
#include "core/GameData.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/input/Gestures.h"
#include "specials/BoosterRules.h"

namespace board {

namespace {

// The instance is dereferenced without a null test, so core::Static must exist before any booster
// call is made.
core::Static& State() { return *core::Static::Instance(); }

// The boosters that wait for a tap on a piece. Shuffle is left out because SelectItem runs it at
// once.
constexpr ItemType kArmable[] = {ItemType::Hammer, ItemType::Line, ItemType::Bomb, ItemType::Star};

bool IsArmable(ItemType type) {
    for (ItemType t : kArmable)
        if (t == type) return true;
    return false;
}

bool CanUse(ItemType type) {
    const int slot = specials::BoosterSlot(type);
    // Slot 0 means the item has no stock, so neither the free flag nor the count is looked up for
    // it.
    if (slot == 0) return false;
    core::Static& st = State();
    return st.ItemFree(slot) || st.ItemCount(slot) > 0;
}

// One booster from the stock unless it is free on this level.
void UseOne(ItemType type) {
    const int slot = specials::BoosterSlot(type);
    core::Static& st = State();
    if (slot == 0 || st.ItemFree(slot)) return;
    // Takes one without testing for zero, as CanUse made that test when the booster was chosen. A
    // free booster has returned above, so it does not advance the daily mission either.
    st.ItemCount(slot) -= 1;
    if (core::GameData* data = core::GameData::Instance()) data->SetDailyMission(3, data->GetDailyMission(3) + 1);
}

}  // namespace

// Arms, disarms or runs a booster. An armed one only sets m_selectedItem and is spent later in
// ApplyItem, while a shuffle is spent here.
void PuzzleManager::SelectItem(ItemType type) {
    if (m_isDraging || m_isUsingItem) return;
    PopupLinks& popups = m_flow.popups;
    auto hint = [&](ItemType t, bool shown) {
        if (Has(popups.life, popups.showItemHint)) popups.showItemHint(t, shown);
    };
    auto highlight = [&](ItemType t, bool shown) {
        if (m_canvasGame.Shown() && Has(m_flow.game.life, m_flow.game.showItemHighlight))
            m_flow.game.showItemHighlight(t, shown);
    };
    auto shop = [&](ItemType t) {
        if (Has(popups.life, popups.showShop)) popups.showShop(t);
    };
    // A second press disarms only while the booster's hint is on screen. If the hint is gone, the
    // press falls through and arms the booster again.
    if (IsArmable(type) && type == m_selectedItem && Has(popups.life, popups.isItemHintShown) &&
        popups.isItemHintShown(type)) {
        m_selectedItem = ItemType::None;
        hint(type, false);
        highlight(type, false);
        return;
    }
    // Clears the marks of all four before setting one, so two boosters are not shown as armed
    // together.
    for (ItemType t : kArmable) {
        hint(t, false);
        highlight(t, false);
    }
    if (IsArmable(type)) {
        if (!CanUse(type)) {
            shop(type);
            return;
        }
        m_selectedItem = type;
        hint(type, true);
        highlight(type, true);
        return;
    }
    if (type == ItemType::Shuffle) {
        if (!CanUse(type)) {
            shop(type);
            return;
        }
        // A press during a running shuffle returns before UseOne, so it costs nothing.
        if (m_isShuffling) return;
        const bool free = State().ItemFree(specials::BoosterSlot(type));
        // The booster spent and the use mission counted are one save.
        const auto action = core::PlayerAction();
        ShuffleBlocks();
        UseOne(type);
        if (Has(m_flow.root.life, m_flow.root.analytics))
            m_flow.root.analytics(specials::BoosterEventName(type), "Game", free ? "Free" : "Use");
        State().SaveUserData();
        return;
    }
    // Reached by None and by items that are neither armable nor a shuffle. None therefore disarms,
    // after the loop above has cleared the marks.
    m_selectedItem = type;
}

void PuzzleManager::OnTouchUp(const engine::Gesture& touch) {
    // Runs before every return below, so the tile colours are restored wherever the touch ends.
    for (std::size_t y = 0; y < m_tiles.size(); ++y)
        for (auto& weak : m_tiles[y])
            if (Tile* t = weak.Get()) t->SetOriginColor();
    engine::GameObject* picked = touch.picked.Get();
    if (!picked) return;
    if (picked->CompareTag("MapSelector")) return;  // the editor's map choice
    if (picked->CompareTag("Block")) {
        Block* piece = picked->GetComponent<Block>();
        if (!piece) {
            m_selectedItem = ItemType::None;
            m_isUsingItem = false;
            return;
        }
        // A shuffle under way deals the pieces out again: a tap now would start a turn
        // on pieces still flying to their new cells.
        if (m_isDraging || m_isUsingItem || m_isShuffling) return;
        if (m_selectedItem == ItemType::None) {
            BlockTouchUp(touch);
            return;
        }
        ApplyItem(*piece);
        return;
    }
    // Touches on tiles belong to the editor's painting.
}

// Decides the effect, writes it to the piece, spends the booster and starts FireItem. It returns
// false only on a refusal. m_isUsingItem blocks further taps and is cleared on each early return,
// or by FireItem after its wait.
bool PuzzleManager::ApplyItem(Block& piece) {
    const ItemType item = m_selectedItem;
    m_isUsingItem = true;
    if (Has(m_flow.popups.life, m_flow.popups.showItemHint)) m_flow.popups.showItemHint(item, false);
    if (m_canvasGame.Shown() && Has(m_flow.game.life, m_flow.game.showItemHighlight))
        m_flow.game.showItemHighlight(item, false);

    // Filled by position: the three flags must stay in the field order of BoosterTarget, since a
    // swapped pair would still compile.
    const specials::BoosterTarget target{piece.m_blockType, piece.m_obstacle.m_isInit, piece.m_obstacle.m_isBreakable,
                                         piece.m_obstacle.m_isOverImage};
    const specials::BoosterEffect e = specials::DecideBooster(item, target);
    const auto action = core::PlayerAction();
    if (e.refused) {
        m_selectedItem = ItemType::None;
        m_isUsingItem = false;
        return false;
    }
    const bool free = State().ItemFree(specials::BoosterSlot(item));
    if (e.used) {
        if (item == ItemType::Hammer) {
            piece.m_willBreak = true;
            if (piece.m_obstacle.m_isInit && e.clearLayerColour) piece.m_obstacle.m_blockIndex = -1;
        } else {
            // The colour is saved before clearColour wipes it below. A plain piece of colour 3
            // becomes a star with m_starIndex 3 and m_blockIndex -1.
            const int own = piece.m_blockIndex;
            piece.m_blockType = e.kind;
            if (e.setStarBlockType) piece.m_starBlockType = e.starBlockType;
            if (e.setFlyBlockType) piece.m_flyBlockType = e.flyBlockType;
            if (e.rainbowColour == specials::RainbowColour::Own) piece.m_starIndex = own;
            if (e.rainbowColour == specials::RainbowColour::Random) piece.m_starIndex = MissionRules().GetRandomBlockNum();
            piece.m_useItemOnce = e.useItemOnce;
            piece.m_willBreak = true;
        }
        if (e.clearColour) piece.m_blockIndex = -1;
        if (e.swap) piece.m_isSwap = true;
        UseOne(item);
    }
    // Analytics count presses on a piece that took the booster, not what it used up:
    // an escape piece left as it was is reported as well.
    if (Has(m_flow.root.life, m_flow.root.analytics))
        m_flow.root.analytics(specials::BoosterEventName(item), "Game", free ? "Free" : "Use");

    m_selectedItem = ItemType::None;
    // The piece was left as it was, so no turn starts and FireItem will not run to release the
    // flag.
    if (!piece.m_willBreak) {
        m_isUsingItem = false;
        return true;
    }
    m_isDraging = true;
    StopIdleHints();
    if (Has(m_flow.root.life, m_flow.root.playHammer)) {
        const Vec3 world = piece.transform().position();
        const Vec3 origin = MapPosOf(State().s_selectedMapIndex);
        // The position is passed relative to the origin of the selected map, not in world
        // coordinates.
        m_flow.root.playHammer({world.x - origin.x, world.y - origin.y, world.z - origin.z});
    }
    State().SaveUserData();
    // Hands over the cell, not the piece: after its wait FireItem fires whatever stands there.
    StartCoroutine("UseItem", FireItem(piece.m_curPos));
    return true;
}

engine::Routine PuzzleManager::FireItem(Vec2 cell) {
    co_await engine::WaitSeconds(1.7f);
    ShakeScreen(0, {});
    if (Has(m_flow.root.life, m_flow.root.achievementItemChecker)) m_flow.root.achievementItemChecker();
    m_isUsingItem = false;
    // Returns 0 for a plain piece under the hammer, so the board moves on at once. A bomb that
    // goes off gives at least m_bombDelay + 0.2 seconds to wait.
    const float t = CheckItem(cell, 0);
    if (t > 0) co_await engine::WaitSeconds(t);
    MovingBlock(false);
}

}  // namespace board
