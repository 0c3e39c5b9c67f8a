// The tap: a finger on a piece highlights the group a release would clear; the release
// marks what breaks (and what special a large group makes, or which specials combine),
// counts a move and starts the turn. A lone piece only wobbles.
#include <algorithm>

#include "board/Block.h"
#include "board/MissionSetting.h"
#include "board/PosChecker.h"
#include "board/PuzzleManager.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/TransformTweens.h"
#include "engine/input/Gestures.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Fades.h"

namespace board {

using engine::Weak;

namespace {

// Null both when the object is gone and when it carries no Block, so callers need one test.
Block* PieceOf(const Weak<engine::GameObject>& object) {
    engine::GameObject* go = object.Get();
    return go ? go->GetComponent<Block>() : nullptr;
}

// BigStar and other mixed types are not in this list, so a neighbour already of such a type never
// joins a combination.
bool IsTapSpecial(BlockType k) {
    return k == BlockType::Bomb || k == BlockType::LineV || k == BlockType::LineH || k == BlockType::Star;
}

// An obstacle layer other than a colour-change cover holds its piece: it can neither
// be highlighted nor tapped, nor gathered by a special.
bool IsHeld(const Block& b) { return b.m_obstacle.m_isInit && !b.m_obstacle.m_isChangeBlock; }

bool Contains(const std::vector<Weak<Block>>& list, const Block* b) {
    return std::any_of(list.begin(), list.end(), [b](const Weak<Block>& w) { return w.Get() == b; });
}

// The animator is switched off while the piece is held small; Unhighlight switches it on again,
// but only once the scale is back at 1.
void Highlight(Block& b) {
    if (engine::Animator* a = b.m_animator.Get()) a->SetEnabled(false);
    engine::DOScale(b.transform(), Vec3{0.9f, 0.9f, 1}, 0.1f);
}

// Takes the red, green and blue of c but keeps each renderer's own alpha, so a half transparent
// layer stays half transparent.
void Tint(Block& b, engine::Color c) {
    for (engine::SpriteRenderer* r : {b.m_renderer.Get(), b.m_top.Get()})
        if (r) engine::ColorTo(*r, {c.r, c.g, c.b, r->color.a}, 0.1f);
}

}  // namespace

// Copies the live board into the plain grid that FindGroup searches. Cells without a piece are
// left as GroupBoard made them, and a piece that may not break in a match is entered with
// matchable false.
clearing::GroupBoard PuzzleManager::MakeGroupBoard() const {
    clearing::GroupBoard g(m_boardSizeH, m_boardSizeV);
    for (int y = 0; y < m_boardSizeV; ++y)
        for (int x = 0; x < m_boardSizeH; ++x)
            if (const Block* b = BlockAt({static_cast<float>(x), static_cast<float>(y)})) {
                clearing::GroupCell& c = g.At(x, y);
                c.piece = true;
                c.colour = b->m_blockIndex;
                c.matchable = b->IsShouldBreakMatch();
            }
    return g;
}

// Only colour indices 0 to 98 can be the same: for index 99 the answer is false even when the
// piece at pos has m_blockIndex 99.
bool PuzzleManager::IsSameBlock(Vec2 pos, int index) const {
    const Block* b = BlockAt(pos);
    return b && index >= 0 && index <= 98 && b->m_blockIndex == index && b->IsShouldBreakMatch();
}

std::vector<Vec2> PuzzleManager::SameBlockCount(Vec2 pos) { return clearing::SameBlockCount(m_dumpBlocks, pos); }

// Both coroutines are stopped by name, then the blend is ended on each piece still standing in a
// hinted cell. Cells that are empty by now are skipped, and m_matchedBlocks itself is kept.
void PuzzleManager::StopIdleHints() {
    StopCoroutine("MatchingHint");
    StopCoroutine("StartArrow");
    for (const auto& group : m_matchedBlocks)
        for (Vec2 c : group)
            if (Block* b = BlockAt(c)) b->StopBlend();
}

// Leaves the list as it is; a caller that wants it empty clears it. The completion step holds a
// weak handle because the piece may be destroyed during the 0.1 s tween.
void PuzzleManager::Unhighlight(const std::vector<Weak<Block>>& pieces) {
    for (const auto& w : pieces) {
        Block* b = w.Get();
        if (!b) continue;
        Tint(*b, engine::Color::White());
        Weak<Block> self = b;
        engine::DOScale(b->transform(), Vec3{1, 1, 1}, 0.1f).OnComplete([self] {
            if (Block* piece = self.Get())
                if (engine::Animator* a = piece->m_animator.Get()) a->SetEnabled(true);
        });
    }
}

// ------------------------------------------------------------------ touch start and drag

void PuzzleManager::OnTouchStart(const engine::Gesture& touch) {
    // Every touch starts with no remembered group: a touch refused at its start and
    // released off the board must not tap the group of an earlier touch.
    Unhighlight(m_checkedBlocks);
    m_checkedBlocks.clear();
    engine::GameObject* began = touch.picked.Get();
    if (!began || began->CompareTag("MapSelector")) return;
    if (began->CompareTag("Tile")) {
        TileTouchStart(touch);  // the editor's tools; nothing outside the editor
        return;
    }
    if (!began->CompareTag("Block")) return;
    Block* under = PieceOf(touch.current);
    if (!under || m_isDraging || m_isUsingItem || m_selectedItem != ItemType::None) return;
    // Set before the call so that BlockTouchDown sees the finger on its current piece and
    // highlights at once, instead of taking its branch for a changed piece.
    m_getCurBlock = under;
    BlockTouchDown(touch);
}

void PuzzleManager::OnDrag(const engine::Gesture& touch) {
    engine::GameObject* began = touch.picked.Get();
    if (!began || began->CompareTag("MapSelector")) return;
    // What the gesture picked decides the kind of drag, not what lies under the finger now: one
    // that picked something other than a block can only reach the tile tools.
    if (!began->CompareTag("Block")) {
        if (engine::GameObject* under = touch.current.Get(); under && under->CompareTag("Tile")) TileTouchDrag(touch);
        return;
    }
    if (!PieceOf(touch.current) || m_isDraging || m_isUsingItem || m_selectedItem != ItemType::None) return;
    BlockTouchDown(touch);
}

// Gathers the group under the finger into m_checkedBlocks, with the touched piece first;
// BlockTouchUp relies on that order when it falls back to the front entry. Held pieces and Escape
// pieces change nothing.
void PuzzleManager::BlockTouchDown(const engine::Gesture& touch) {
    Block* piece = PieceOf(touch.current);
    if (m_isDraging || !piece || m_isUsingItem || IsHeld(*piece) || piece->m_blockType == BlockType::Escape) return;
    // The finger has moved to another piece. This call only remembers it, and the next drag event
    // on the same piece builds its group. Within the highlighted group the look is kept, so
    // sliding over it does not flicker.
    if (piece != m_getCurBlock.Get()) {
        if (!Contains(m_checkedBlocks, piece)) Unhighlight(m_checkedBlocks);
        m_getCurBlock = piece;
        return;
    }
    m_checkedBlocks.clear();
    StopIdleHints();
    m_checkedBlocks.push_back(piece);
    if (IsTapSpecial(piece->m_blockType)) {
        Highlight(*piece);
        return;
    }
    const std::vector<Vec2> group = clearing::FindGroup(MakeGroupBoard(), piece->m_curPos, piece->m_blockIndex);
    // Starts at 1 because the touched piece, the first cell of the group, is already in the list.
    for (std::size_t i = 1; i < group.size(); ++i)
        if (Block* b = BlockAt(group[i])) m_checkedBlocks.push_back(b);
    // A lone piece stays in the list without a highlight, so a release off the board can still
    // find it and make it wobble.
    if (m_checkedBlocks.size() < 2) return;
    for (const auto& w : m_checkedBlocks)
        if (Block* b = w.Get()) {
            Highlight(*b);
            Tint(*b, {0.8f, 0.8f, 0.8f, 1});
        }
}

// ------------------------------------------------------------------ release

void PuzzleManager::BlockTouchUp(const engine::Gesture& touch) {
    if (m_isDraging || m_isUsingItem || m_isShuffling) return;
    Block* target = PieceOf(touch.current);
    if (!target && !m_checkedBlocks.empty()) target = m_checkedBlocks.front().Get();
    Unhighlight(m_checkedBlocks);
    if (!target || IsHeld(*target) || target->m_blockType == BlockType::Escape) return;
    // The target must be on the board now, not a piece that has left its cell.
    if (BlockAt(target->m_curPos) != target) return;
    StopIdleHints();
    // From here BlockTouchDown and BlockTouchUp refuse further touches. Only the lone piece lowers
    // the flag again in this method; after a counted move it is still up on return.
    m_isDraging = true;

    // Shared by both kinds of tap. The count goes up before the display is refreshed, and a lone
    // piece never gets here, so a wobble costs no move.
    auto countMove = [this] {
        MissionRules().IncreaseMoveCount();
        // The move display follows every move.
        SetMoveCount();
        SetCanvasEditor(false);
    };

    if (!IsTapSpecial(target->m_blockType)) {
        const std::vector<Vec2> cells = clearing::FindGroup(MakeGroupBoard(), target->m_curPos, target->m_blockIndex);
        std::vector<Block*> members;
        for (Vec2 c : cells)
            if (Block* b = BlockAt(c)) members.push_back(b);
        if (members.size() < 2) {
            m_isDraging = false;
            // Unhighlight has just started a scale tween on this transform; it is ended first so
            // that the wobble starts alone.
            engine().tweens().Kill(&target->transform(), true);
            engine::DOPunchRotation(target->transform(), {0, 0, 15}, 0.3f, 10, 1);
            return;
        }
        // One reversed tile under any member is enough: the whole group then carries the mark, so
        // this needs a full pass before the marking loop.
        bool reverse = false;
        for (Block* b : members)
            if (Tile* t = TileAt(b->m_curPos); t && t->IsReverse()) reverse = true;
        for (Block* b : members) {
            if (reverse) b->m_willReverseTile = true;
            b->m_willBreak = true;
        }
        const int n = static_cast<int>(members.size());
        if (n >= 5) {
            // Only groups of 5 or 6 draw a random number; from 7 up the roll is a fixed 0 and the
            // size alone decides.
            const int roll = n < 7 ? engine().random().Range(0, 100) : 0;
            const BlockType made = clearing::SpecialForGroup(n, roll);
            // Clears leftovers on every member, the target included, so the special must be
            // written to the target after this loop. Only the tapped piece then carries it.
            for (Block* b : members) {
                b->m_willBlockType = BlockType::None;
                b->m_makeItems.clear();
            }
            target->m_willBlockType = made;
            // A star made from a group remembers the colour of the piece that was tapped.
            if (made == BlockType::Star) {
                target->m_starIndex = target->m_blockIndex;
                target->m_isSwap = true;
            }
            target->SetChagneBlocks(members);
            target->m_willBreak = true;
        }
        m_breakMissionCount = 0;
        countMove();
        MovingBlock(true);
        return;
    }

    // A tapped special: it fires, combined with one neighbouring special when there is one.
    std::vector<Block*> candidates{target};
    // The target is entered first and the four direct neighbours follow, so wherever the target's
    // own kind is listed below, it stands at index 0.
    for (Vec2 d : PosChecker::s_checkCross) {
        const Vec2 n = target->m_curPos + d;
        if (!IsInside(n)) continue;
        if (Block* b = BlockAt(n); b && IsTapSpecial(b->m_blockType)) candidates.push_back(b);
    }
    std::vector<Block*> stars, bombs, lines, unheld;
    for (Block* b : candidates) {
        if (IsHeld(*b)) continue;
        unheld.push_back(b);
        if (b->m_blockType == BlockType::Star) stars.push_back(b);
        else if (b->m_blockType == BlockType::Bomb) bombs.push_back(b);
        else lines.push_back(b);
    }
    // Chooses the pair by rank: stars before bombs before lines. A is the stronger piece and B its
    // partner. For a tapped line with one bomb and one star beside it, A is the star and B the
    // bomb, while the tapped line is merely used up.
    Block *A = nullptr, *B = nullptr;
    auto second = [](const std::vector<Block*>& v) { return v.size() > 1 ? v[1] : nullptr; };
    auto first = [](const std::vector<Block*>& v) { return v.empty() ? nullptr : v[0]; };
    if (stars.size() >= 2) {
        A = stars[0], B = stars[1];
    } else if (stars.size() == 1) {
        A = stars[0];
        B = bombs.size() >= 2 ? bombs[1] : bombs.size() == 1 ? bombs[0] : first(lines);
    } else if (bombs.size() >= 2) {
        A = bombs[0], B = bombs[1];
    } else if (bombs.size() == 1) {
        A = bombs[0], B = first(lines);
    } else {
        A = first(lines), B = second(lines);
    }
    if (!B) A = target;  // a lone special (or one beside held specials only) fires alone
    if (A && A->m_blockType == BlockType::Star) A->m_isSwap = true;
    A->m_willBreak = true;
    float delay = 0;
    if (B) {
        B->m_willBreak = true;
        // Two stars make a BigStar, a star with anything else stays a star that remembers its
        // partner's type, and other pairs become a mixed type.
        if (A->m_blockType == BlockType::Star && B->m_blockType == BlockType::Star) {
            A->m_blockType = BlockType::BigStar;
        } else if (A->m_blockType == BlockType::Star) {
            A->m_starBlockType = B->m_blockType;
        } else {
            A->m_blockType = MixBlockType(A->m_blockType, B->m_blockType);
        }
        // Emptied only after the mix has read it, so that B breaks without also firing its own
        // effect.
        B->m_blockType = BlockType::None;
        const Vec3 to = ExchangePos(target->m_curPos);
        // Every special gathered here is spent, also a third or fourth one that is in neither
        // role. All slide to the tapped cell, drawn above the effects layer.
        for (Block* b : unheld) {
            if (b != A && b != B) {
                b->m_willBreak = true;
                b->m_blockType = BlockType::None;
            }
            if (engine::SpriteRenderer* r = b->m_renderer.Get()) r->sortingOrder = Block::kEffectOrder + 1;
            engine::DOLocalMove(b->transform(), to, 0.5f).SetEase(engine::tween::Ease::InBack);
        }
        // The combination must fire where the player tapped, so the target takes over A's type and
        // star data, and A is emptied to keep it from firing a second time.
        if (A != target) {
            target->m_blockType = A->m_blockType;
            target->m_isSwap = A->m_isSwap;
            if (A->m_blockType == BlockType::Star) {
                target->m_starBlockType = A->m_starBlockType;
                target->m_starIndex = A->m_starIndex;
                A->m_starBlockType = BlockType::None;
            }
            A->m_blockType = BlockType::None;
            A->m_isSwap = false;
        }
        // Slightly longer than the 0.5 s slide, so the pieces have met before the board starts to
        // break them.
        delay = 0.55f;
    }
    countMove();
    m_breakMissionCount = 0;
    // The board may be destroyed before the delayed call runs, hence the weak handle.
    Weak<PuzzleManager> self = this;
    engine().tweens().DelayedCall(
        delay,
        [self] {
            if (PuzzleManager* board = self.Get()) board->MovingBlock(true);
        },
        true);
}

}  // namespace board
