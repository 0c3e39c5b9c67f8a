// The end of a level: the bonus passes that spend the moves left, the won and lost
// steps, the walk to the next map, and the small board operations the in-level popups
// use (move counter, piece colliders, extra moves, continue, the random item piece).
#include <algorithm>
#include <string>

#include "board/Block.h"
#include "board/LevelFlowRules.h"
#include "board/MissionSetting.h"
#include "board/PuzzleManager.h"
#include "core/GameDataStoredValues.h"
#include "core/GameData.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/input/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteTable.h"
#include "engine/render/Graphics.h"
#include "engine/TransformTweens.h"
#include "engine/tween/Tween.h"

namespace board {

namespace {

core::Static& State() { return *core::Static::Instance(); }

// Store key of the flag that keeps the level 30 attribution event in ShowPopupComplete from being
// sent again.
constexpr const char* kCheckedEngaged = "CheckedEngaged";

bool IsBonusSpecial(BlockType kind) {
    return kind == BlockType::Bomb || kind == BlockType::LineV || kind == BlockType::LineH ||
           kind == BlockType::Star || kind == BlockType::Fly;
}

void EnableCollider(engine::Component* c, bool enabled) {
    if (!c) return;
    if (auto* collider = c->GetComponent<engine::Collider2D>()) collider->SetEnabled(enabled);
}

}  // namespace

// ---- the bonus ---------------------------------------------------------------------

void PuzzleManager::LastPang() {
    // One bonus pass: specials already on the board are queued to fire, then as many plain pieces
    // as there are moves left are turned into line pieces and queued behind them. BonusFire sets
    // the whole queue off.
    MissionSetting& rules = MissionRules();
    const int remaining = rules.m_limitMoveCount - rules.m_moveCount;
    m_isLastPang = true;

    std::vector<Block*> candidates;
    std::vector<engine::Weak<Block>> firing;
    int a = 0;
    for (int y = 0; y < m_boardSizeV; ++y)
        for (int x = 0; x < m_boardSizeH; ++x) {
            Block* b = BlockAt({static_cast<float>(x), static_cast<float>(y)});
            // Pieces carrying an obstacle are neither fired nor converted.
            if (!b || b->m_obstacle.m_isInit) continue;
            if (b->m_blockType == BlockType::None) {
                candidates.push_back(b);
            } else if (IsBonusSpecial(b->m_blockType)) {
                if (b->m_blockType == BlockType::Star) {
                    b->m_isSwap = true;
                    b->m_starBlockType = BlockType::None;
                }
                b->m_isLastPang = true;
                b->m_score = 50;
                // Specials go off one after another, 0.05 s apart: the first at 0, the third at
                // 0.10 s.
                b->m_deleteDelay = 0.05f * static_cast<float>(a);
                firing.emplace_back(b);
                ++a;
            }
        }

    int n = 0;
    if (remaining > 0 && !candidates.empty()) {
        std::vector<Block*> order = core::Static::ShuffleList(candidates, engine().random());
        // Each conversion costs a move and needs a piece: 5 moves and 30 plain pieces convert 5,
        // while 12 moves and 8 pieces convert 8.
        n = std::min<int>(remaining, static_cast<int>(order.size()));
        // The callbacks run later, when the board or the piece may be gone, so they hold weak
        // references and check both before use.
        engine::Weak<PuzzleManager> self = this;
        for (int i = 0; i < n; ++i) {
            Block* b = order[static_cast<std::size_t>(i)];
            // Values 0 to 50 give LineV and 51 to 99 give LineH, so the split is 51 to 49.
            b->m_willBlockType = engine().random().Range(0, 100) >= 51 ? BlockType::LineH : BlockType::LineV;
            engine::Weak<Block> piece = b;
            // The start of each change is delayed by 0.1 s more than the one before, so the
            // counter runs down one move at a time.
            b->ChangeToItem(
                0.1f * static_cast<float>(i),
                [self, piece] {
                    PuzzleManager* board = self.Get();
                    Block* p = piece.Get();
                    if (!board || !p) return;
                    board->m_getScore += 500;
                    if (!p->m_obstacle.m_isInit) board->RefreshScore();
                    MissionSetting& r = MissionRules();
                    // The move is spent here, as the piece changes, and not when it was picked.
                    // The test keeps the displayed count from dropping below zero.
                    if (r.m_limitMoveCount - r.m_moveCount > 0) {
                        r.IncreaseMoveCount();
                        board->SetMoveCount();
                    }
                },
                true, false, false, 0, &m_itemTween);
            b->m_score = 50;
            b->m_isLastPang = true;
            // Converted pieces continue the delays of the specials: with 3 specials (a = 3) the
            // first converted piece fires at 0.15 s and the next at 0.20 s.
            b->m_deleteDelay = 0.05f * static_cast<float>(a + i);
            firing.emplace_back(b);
        }
    }
    // Nothing left to fire: with moves spent, or with moves left but no plain piece free
    // to convert and no special, another pass would find the same board and never end.
    if (firing.empty()) {
        ShowPopupComplete();
        return;
    }
    m_comboRate = 0;
    // The wait covers the staggered conversions: for n = 5 the last one starts at 0.4 s and firing
    // begins at 0.5 s. With no conversions it is zero.
    StartCoroutine("LastPang", BonusFire(0.1f * static_cast<float>(n), std::move(firing)));
}

// The list is taken by value because the coroutine outlives the call to LastPang; its references
// are weak because pieces can vanish during the wait.
engine::Routine PuzzleManager::BonusFire(float delay, std::vector<engine::Weak<Block>> firing) {
    co_await engine::WaitSeconds(delay);
    float longest = 0;
    // All pieces are triggered in this one loop, with their own delays passed along. The largest
    // returned time decides how long to wait before the board moves on.
    for (auto& weak : firing)
        if (Block* b = weak.Get()) longest = std::max(longest, CheckItem(b->m_curPos, b->m_deleteDelay));
    co_await engine::WaitSeconds(longest + 0.1f);
    MovingBlock(false);
}

// Zero points at cell (-1, -1), which lies outside the board: the bonus has already raised
// m_getScore itself and needs just the score handling.
void PuzzleManager::RefreshScore() { SetScore({-1, -1, 0}, 0, engine::Color::White()); }

// ---- won and lost --------------------------------------------------------------------

int PuzzleManager::StarCountFor(int score) const {
    const DisplayLinks& display = m_canvasEditor.Shown() ? m_flow.editor : m_flow.game;
    const BoardScreen& screen = m_canvasEditor.Shown() ? m_canvasEditor : m_canvasGame;
    // A star count supplied by the visible screen takes precedence; the mission thresholds are the
    // fallback.
    if (screen.Shown() && Has(display.life, display.getStarCount)) return display.getStarCount(score);
    int stars = 0;
    // With thresholds 1000, 2000 and 3000, a score of 2500 gives 2 stars. Reaching a threshold
    // exactly counts, and the order of the list doesn't matter.
    for (int threshold : MissionRules().m_scores)
        if (score >= threshold) ++stars;
    return std::min(stars, 3);
}

// Closes a won level. Order matters here: old progress is read before it is overwritten, and test
// play leaves before anything is stored.
void PuzzleManager::ShowPopupComplete() {
    core::Static& st = State();
    const int level = st.s_currentLevel;
    // Test play from the editor plays a board that is not the shipped level: it never
    // reaches the game server nor stored progress.
    const bool testPlay = m_isTestPlay || m_canvasEditor.Shown();
    SetBlockCollider(false);
    m_isLastPang = false;
    m_isLevelWon = true;
    // Missions, stars toward the gift box, the level's result, the best level and the
    // coins are one win: a replay must not count the stars again, nor lose the coins.
    const auto action = core::PlayerAction();

    if (!testPlay && m_canvasGame.Shown() && Has(m_flow.root.life, m_flow.root.sendResult))
        m_flow.root.sendResult(level, m_getScore, m_resultMoveCount, m_resultRemainMoveCount, "SUCCESS");
    if (Has(m_flow.root.life, m_flow.root.analytics)) m_flow.root.analytics("Level", std::to_string(level), "Clear");

    if (testPlay) {
        if (Has(m_flow.editor.life, m_flow.editor.showComplete)) {
            // Test play shows its stars but reports no new stars and no coins.
            LevelResult result{level, m_getScore, StarCountFor(m_getScore), 0, 0};
            m_flow.editor.showComplete(result);
        }
        return;
    }

    engine::KeyValueStore& store = engine().store();
    // This must come before the best level is raised below: it recognises the first win of level
    // 30 by the best level still being 30.
    if (st.s_bestLevel == level && level == 30 && store.GetInt(kCheckedEngaged, 0) == 0) {
        if (Has(m_flow.root.life, m_flow.root.attribution)) m_flow.root.attribution("af_engaged", "Level", "30");
        store.SetInt(kCheckedEngaged, 1);
        if (engine::Status saved = store.Save(); !saved) engine::Log::Warning("CheckedEngaged: ", saved.error());
    }
    // The best level is the next one to play: winning 30 makes it 31, while replaying 12
    // afterwards leaves it at 31.
    if (st.s_bestLevel < level + 1) st.s_bestLevel = level + 1;
    if (Has(m_flow.root.life, m_flow.root.achievementLevelChecker)) m_flow.root.achievementLevelChecker();

    if (m_canvasGame.Shown() && Has(m_flow.game.life, m_flow.game.showComplete)) {
        const int stars = StarCountFor(m_getScore);
        const auto index = static_cast<std::size_t>(level - 1);
        // Levels count from 1 and the list from 0. The level >= 1 test also covers level 0, whose
        // index would wrap to a huge value. A level beyond the list counts as having no stars.
        const int old = level >= 1 && index < st.s_levelStars.size() ? st.s_levelStars[index] : 0;
        core::GameData* data = core::GameData::Instance();
        // No recorded stars is taken as a first win, which advances daily mission 0 by one.
        if (old == 0 && data) data->SetDailyMission(0, data->GetDailyMission(0) + 1);
        const int coins = CoinsForNewStars(old, stars);
        // Mission 1 counts just the gain: going from 1 star to 3 adds 2, and a replay with equal
        // or fewer stars adds nothing.
        if (stars > old && data) data->SetDailyMission(1, data->GetDailyMission(1) + (stars - old));
        // The popup gets the gain cut off at zero, so a worse replay shows 0 new stars rather than
        // a negative number.
        m_flow.game.showComplete({level, m_getScore, stars, std::max(0, stars - old), coins});
        st.s_coinCount += coins;
        // The earlier star count was read above because this call records the new result for the
        // level.
        st.SaveUserMapData(level, stars, m_getScore);
    }
    // Saved last, once the best level and the coins have their new values.
    st.SaveUserData();
}

void PuzzleManager::ShowPopupFailed() {
    // Pieces stop taking taps while the player decides; SetContinue turns their colliders on
    // again.
    SetBlockCollider(false);
    ++m_failedShownCount;
    if (Has(m_flow.root.life, m_flow.root.analytics))
        m_flow.root.analytics("Level", std::to_string(State().s_currentLevel), "Fail");
    if (m_canvasEditor.Shown()) {
        if (Has(m_flow.editor.life, m_flow.editor.showFailed)) m_flow.editor.showFailed();
        return;
    }
    if (m_canvasGame.Shown() && Has(m_flow.popups.life, m_flow.popups.showContinue)) m_flow.popups.showContinue();
}

// ---- next map ---------------------------------------------------------------------------

void PuzzleManager::MoveNextMap() {
    // Input stays locked while the camera travels and until the new map rests, so no
    // tap lands on a map that is still moving into view.
    m_isDraging = true;
    SetGravityArrow(false);
    const int index = State().s_selectedMapIndex;
    if (m_canvasEditor.Shown()) {
        if (Has(m_flow.editor.life, m_flow.editor.loadObstacleToggles)) m_flow.editor.loadObstacleToggles(index);
    } else if (!m_canvasGame.Shown() && !m_mainCamera) {
        return;
    }
    // The target comes from the selected map index, so that index must already name the next map
    // when this is called.
    MoveCameraTo(MapPosOf(index), 1.5f);
}

// ---- counters, colliders, extra moves, continue ---------------------------------------

void PuzzleManager::SetMoveCount() {
    const MissionSetting& rules = MissionRules();
    // Moves left are derived, not stored: a limit of 25 with 22 made shows 3. Any change to either
    // number needs a call here to reach the screen.
    const int left = rules.m_limitMoveCount - rules.m_moveCount;
    if (m_canvasEditor.Shown()) {
        if (Has(m_flow.editor.life, m_flow.editor.setMoveCount)) m_flow.editor.setMoveCount(left);
    } else if (m_canvasGame.Shown()) {
        if (Has(m_flow.game.life, m_flow.game.setMoveCount)) m_flow.game.setMoveCount(left);
    }
}

void PuzzleManager::SetBlockCollider(bool isEnable) {
    // Both grids bound the loops, so a row or column missing from one of them is skipped.
    for (std::size_t y = 0; y < m_blocks.size() && y < m_tiles.size(); ++y)
        for (std::size_t x = 0; x < m_blocks[y].size() && x < m_tiles[y].size(); ++x) {
            Tile* t = m_tiles[y][x].Get();
            Block* b = m_blocks[y][x].Get();
            // Pieces on holes or fixed tiles keep the collider state they had.
            if (t && b && t->m_isActive && t->m_isPassable) EnableCollider(b, isEnable);
        }
}

void PuzzleManager::Set3MoreMoveCount() {
    // Raising the limit leaves the number of moves made untouched: at 25 of 25 the limit becomes
    // 28 and 3 are left.
    MissionRules().m_limitMoveCount += 3;
    SetMoveCount();
}

void PuzzleManager::SetContinue() {
    SetMoveCount();
    // These flags are cleared together, since a level can end in the middle of a move, a shuffle
    // or an item and would otherwise resume in that state.
    m_isDoSomeBlocks = false;
    m_isShuffling = false;
    m_isDraging = false;
    m_isUsingItem = false;
    SetBlockCollider(true);
    // A level lost to five shuffles in a row has no move: reopening it as it stands
    // would leave a board that accepts no tap. It is shuffled again instead.
    if (!ShuffleCheck()) DecideOnMoves(false);
}

// ---- the random item piece ----------------------------------------------------------------

bool PuzzleManager::HasNoneTypeBlock() const {
    for (std::size_t y = 0; y < m_blocks.size() && y < m_tiles.size(); ++y)
        for (std::size_t x = 0; x < m_blocks[y].size() && x < m_tiles[y].size(); ++x) {
            const Tile* t = m_tiles[y][x].Get();
            const Block* b = m_blocks[y][x].Get();
            if (t && b && t->m_isActive && t->m_isPassable && !b->m_obstacle.m_isInit &&
                b->m_blockType == BlockType::None)
                return true;
        }
    return false;
}

void PuzzleManager::SetRandomItemBlock(BlockType blockType, const std::string& spriteName) {
    // Taps are off from here until the item lands, so the board can't change under the chosen
    // piece. Every path out has to turn them on again.
    SetBlockCollider(false);
    std::vector<Block*> candidates;
    for (int y = 0; y < m_boardSizeV; ++y)
        for (int x = 0; x < m_boardSizeH; ++x) {
            Block* b = BlockAt({static_cast<float>(x), static_cast<float>(y)});
            if (b && !b->m_obstacle.m_isInit && b->m_blockType == BlockType::None) candidates.push_back(b);
        }
    if (candidates.empty()) {
        // Nothing can carry the item (the random booster is placed without asking
        // HasNoneTypeBlock first): it is not placed, and the board plays on.
        engine::Log::Info("SetRandomItemBlock: no plain piece free of obstacles on the map; the item is not placed");
        SetBlockCollider(true);
        return;
    }
    // The upper bound of Range is exclusive, so the result is a valid index; the empty list was
    // handled above.
    const int k = engine().random().Range(0, static_cast<int>(candidates.size()));
    engine::Weak<Block> target = candidates[static_cast<std::size_t>(k)];
    engine::Weak<PuzzleManager> self = this;
    // The landing step is shared: it runs at once when there is no item object to fly, and at the
    // end of the animation otherwise.
    auto land = [self, target, blockType] {
        PuzzleManager* board = self.Get();
        if (!board) return;
        if (Block* b = target.Get()) {
            b->m_willBlockType = blockType;
            // The star remembers the piece's colour index, so this has to happen before the index
            // is overwritten with -1.
            if (blockType == BlockType::Star) b->m_starIndex = b->m_blockIndex;
            b->m_blockIndex = -1;
            b->ChangeToItem(0, {}, true, false, false, 0, &board->m_itemTween);
        }
        // Old item patterns are switched off first, because the conversion changes the groups.
        // ShuffleCheck then rebuilds the groups, and SetBlockItemPattern marks the pieces from
        // them.
        for (std::size_t y = 0; y < board->m_blocks.size(); ++y)
            for (auto& weak : board->m_blocks[y])
                if (Block* p = weak.Get(); p && !p->m_obstacle.m_isInit)
                    if (engine::SpriteRenderer* pattern = p->m_pattern.Get()) pattern->SetEnabled(false);
        board->ShuffleCheck();
        board->SetBlockItemPattern();
        board->SetBlockCollider(true);
    };
    engine::GameObject* item = m_spriteItemObject.Get();
    if (!item) {
        land();
        return;
    }
    engine::Weak<engine::SpriteRenderer> renderer = item->GetComponent<engine::SpriteRenderer>();
    if (engine::SpriteRenderer* r = renderer.Get()) {
        // An unknown sprite name leaves the renderer's present sprite in place.
        if (engine::SpriteRef sprite = engine::Graphics::Of(engine()).sprites().Find(spriteName)) r->SetSprite(sprite);
        r->color = {1, 1, 1, 0};
    }
    item->transform().SetPosition({0, 0, 0});
    item->SetActive(true);
    // The destination is read once, before the animation; the piece was picked in this same call
    // and still exists.
    const Vec3 to = target->transform().position();
    // The flight takes 2.1 s: 0.3 to fade in and grow together, 0.5 pause, 0.3 to shrink, 0.5
    // pause and 0.5 to travel.
    engine::tween::Sequence seq = engine().tweens().CreateSequence();
    seq.Append(engine().tweens().To(
        [renderer] { return renderer ? renderer->color.a : 1.0f; },
        [renderer](float a) {
            if (engine::SpriteRenderer* r = renderer.Get()) r->color.a = a;
        },
        1.0f, 0.3f));
    seq.Join(engine::DOScale(item->transform(), {1.5f, 1.5f, 1.5f}, 0.3f).SetEase(engine::tween::Ease::OutBack));
    seq.AppendInterval(0.5f);
    seq.Append(engine::DOScale(item->transform(), {0.5f, 0.5f, 1}, 0.3f));
    seq.AppendInterval(0.5f);
    seq.Append(engine::DOMove(item->transform(), {to.x, to.y, 0}, 0.5f).SetEase(engine::tween::Ease::InOutBack));
    engine::Weak<engine::GameObject> itemRef = item;
    seq.OnComplete([itemRef, land] {
        if (engine::GameObject* it = itemRef.Get()) {
            it->SetActive(false);
            // Scale zero readies the object for its next use, when it grows from nothing again.
            it->transform().SetLocalScale({0, 0, 0});
        }
        // Landing doesn't depend on the item object still existing; without this call the
        // colliders would stay off.
        land();
    });
}

}  // namespace board
