// The least working forms of what the turn asks of the special pieces, boosters,
// obstacles and missions, until their own code replaces this whole file: a special
// only clears itself, a hit clears its cell, missions count without their icon
// flight, and the end-of-turn obstacle step only hands the turn back.
#include <algorithm>

#include "board/Block.h"
#include "board/MissionSetting.h"
#include "board/PuzzleManager.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/input/Gestures.h"
#include "engine/tween/Tween.h"

namespace board {

using engine::Weak;

void PuzzleManager::OnTouchUp(const engine::Gesture& touch) {
    engine::GameObject* began = touch.picked.Get();
    if (!began || !began->CompareTag("Block") || !began->GetComponent<Block>()) return;
    if (m_isDraging || m_isUsingItem) return;
    if (m_selectedItem != ItemType::None) return;  // the boosters come with their own code
    BlockTouchUp(touch);
}

float PuzzleManager::CheckItem(Vec2 pos, float delay) {
    Block* b = BlockAt(pos);
    if (!b) return 0;
    const BlockType k = b->m_blockType;
    if (k == BlockType::None || k == BlockType::Escape || (k == BlockType::Star && !b->m_isSwap)) return 0;
    // The special clears its own cell only, and takes itself off the board as its
    // firing would.
    b->m_isItemBreak = true;
    b->m_willBreak = true;
    b->m_isMoving = true;
    const float end = delay + m_itemTween.m_blockDuration;
    Weak<PuzzleManager> self = this;
    Weak<Block> fired = b;
    engine().tweens().DelayedCall(end, [self, fired, pos] {
        PuzzleManager* board = self.Get();
        Block* piece = fired.Get();
        if (!board || !piece) return;
        board->m_getScore += piece->m_score;
        if (board->BlockAt(pos) == piece) {
            board->BreakBlock(pos);
            board->SetBlockAt(pos, nullptr);
        }
        board->engine().DestroyImmediate(piece->gameObject());
    });
    return end;
}

void PuzzleManager::DeleteItemBlockFunc(Vec2 pos, bool checkStar, float delayTime, bool isItemBreak,
                                        bool noCheckSidBlock, int comboCount) {
    Block* b = BlockAt(pos);
    if (!b) return;
    const bool multiCell = b->m_bigBlockNum >= 0 && b->m_obstacle.m_isInit && b->m_obstacle.m_isBigBlock;
    Vec2 t = pos;
    if (multiCell)
        for (const BaseTile& r : m_bigBlockChecker)
            if (r.m_baseNum == b->m_bigBlockNum) {
                t = r.m_pos;
                break;
            }
    Block* hit = BlockAt(t);
    if (!hit) return;
    hit->m_isItemBreak = isItemBreak;
    if (!multiCell) {
        hit->m_willBreak = true;
        hit->m_isMoving = true;
    }
    Weak<PuzzleManager> self = this;
    Weak<Block> expected = hit;
    const int score = hit->m_score + 5 * m_comboRate + 10 * comboCount;
    hit->DeleteBlock(
        -1, delayTime, checkStar, m_particleParent.Get(),
        [self, t, expected, score] {
            PuzzleManager* board = self.Get();
            if (!board) return;
            board->m_getScore += score;
            board->SetScore(t, score, -1);
            board->BreakBlock(t);
            board->ClearBrokenCell(t, expected.Get());
        },
        [self, t](int id) {
            if (PuzzleManager* board = self.Get()) board->CheckMissionCount(0, id, {t.x, t.y, 0}, 1, std::string());
        },
        &m_itemTween, {});
    if (!multiCell) BreakSideBlock(t, delayTime, noCheckSidBlock);
}

void PuzzleManager::CheckMissionCount(float delay, int obsId, Vec3 pos, int decrease, const std::string& sprite) {
    (void)pos;
    (void)sprite;  // the icon flight comes with the mission board
    if (MissionRules().GetMissionAllCount(obsId) <= 0) return;
    const bool editor = m_canvasEditor.Shown();
    auto count = [obsId, decrease, editor] {
        MissionSetting& rules = MissionRules();
        const int map = core::Static::Instance()->s_selectedMapIndex;
        if (editor)
            rules.CheckMission(obsId, map, decrease);
        else
            rules.CheckMissionAllCount(obsId, map, decrease);
    };
    if (delay <= 0) {
        count();
        return;
    }
    engine().tweens().DelayedCall(delay, count);
}

void PuzzleManager::DoSomeObstacle(const std::vector<int>&, const std::vector<int>&, const std::vector<int>&,
                                   const std::vector<int>&) {
    Weak<PuzzleManager> self = this;
    engine().tweens().DelayedCall(0.1f, [self] {
        PuzzleManager* board = self.Get();
        if (board && !board->m_isRunningCoroutine) board->MovingBlock(true);
    });
}

void PuzzleManager::SetScore(Vec2, int, int) {
    // The star bar belongs to the screens; they read m_getScore when shown.
}

void PuzzleManager::ShakeScreen(float delay, std::function<void()> done) {
    if (!done) return;
    engine().tweens().DelayedCall(delay + 0.08f, std::move(done));
}

}  // namespace board
