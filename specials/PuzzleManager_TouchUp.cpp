// The release of a touch on a piece: the least form, until the boosters bring theirs
// (an armed booster takes the touch first; everything else is the tap).
#include "board/Block.h"
#include "board/PuzzleManager.h"
#include "engine/GameObject.h"
#include "engine/input/Gestures.h"

namespace board {

void PuzzleManager::OnTouchUp(const engine::Gesture& touch) {
    engine::GameObject* began = touch.picked.Get();
    if (!began || !began->CompareTag("Block") || !began->GetComponent<Block>()) return;
    if (m_isDraging || m_isUsingItem) return;
    if (m_selectedItem != ItemType::None) return;
    BlockTouchUp(touch);
}

}  // namespace board
