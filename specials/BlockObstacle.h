#pragma once
// A piece obstacle definition, and (copied) a piece's obstacle layer. Only the
// layer's own copy changes during play; catalogue entries stay as loaded.
#include <string>
#include <vector>

#include "board/Obstacle.h"

namespace specials {

using board::Vec2;

class BlockObstacle : public board::Obstacle {
public:
    // The colour a hit must have to reach the layer when 0 or more; the colour a time
    // bomb gives back; the colour a colour block bound; a book box's colour. Ids 422,
    // 429 and 431 take it off the piece's hit points when the layer is put on.
    int m_blockIndex = -1;
    // Moves left on a time bomb; per piece (level file), never copied.
    int m_timeCount = 0;
    bool m_isMovingObstacle = false;
    bool m_isRandomMoving = false;
    bool m_shouldBreakSide = false;
    bool m_shouldBreakMatch = false;
    // Drawn over a piece that keeps its own look and colour; at 0 hit points the layer
    // goes and the piece stays. Otherwise the layer is the piece's body and at 0 the
    // piece breaks.
    bool m_isOverImage = false;
    bool m_isSpread = false;
    bool m_isGoalBlock = false;
    bool m_isEscapeBlock = false;
    bool m_isEscapeAnyWhere = false;
    bool m_isCollectBlock = false;
    bool m_isBubble = false;
    bool m_isSpreadMaker = false;
    bool m_isPassable = true;
    bool m_isOpenableBox = false;
    bool m_isKeyBag = false;
    bool m_isTorch = false;
    bool m_isCrownBox = false;
    bool m_isIronBox = false;
    bool m_isChangeBlock = false;
    bool m_isTimer = false;
    bool m_isOpen = false;
    bool m_isOpenBreakable = false;
    bool m_isColorBlock = false;
    bool m_isBigBlock = false;
    // Footprint of a multi-cell box as offsets from its anchor; (0, 0) first.
    std::vector<Vec2> m_blockPos;
    std::vector<Vec2> m_movablePos;
    Vec2 m_movingPos{};
    // Template name of the box controller of a multi-cell box.
    std::string m_bigBoxObject;
    // Overlay looks by hit points; for a colour-changing cover, by colour index.
    std::vector<std::string> m_overSprites;

    // Every field except the per-piece ones: the timer count, the random-move and
    // escape-anywhere marks, the open-breakable state and the present flag.
    void Copy(const BlockObstacle& source) {
        const int timeCount = m_timeCount;
        const bool randomMoving = m_isRandomMoving;
        const bool escapeAnyWhere = m_isEscapeAnyWhere;
        const bool openBreakable = m_isOpenBreakable;
        const bool init = m_isInit;
        *this = source;
        m_timeCount = timeCount;
        m_isRandomMoving = randomMoving;
        m_isEscapeAnyWhere = escapeAnyWhere;
        m_isOpenBreakable = openBreakable;
        m_isInit = init;
    }
};

// Obstacle ids whose behaviour the rules fix; the catalogue decides what they look like.
inline constexpr int kTimeBombCoverId = 411;
inline constexpr int kBlinkingBodyId = 413;
inline constexpr int kColourKeyOpenAtZeroId = 422;
inline constexpr int kColourKeyId429 = 429;
inline constexpr int kColourKeyId431 = 431;
inline constexpr int kRemovedAtStartId = 448;

// The three ids whose layer colour is taken off the piece's hit points.
inline bool TakesColourOffHp(int id) {
    return id == kColourKeyOpenAtZeroId || id == kColourKeyId429 || id == kColourKeyId431;
}

}  // namespace specials
