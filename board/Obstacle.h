#pragma once
// Obstacle definitions. A catalogue entry and a layer on a tile are the same type:
// placing a layer copies an entry into the tile's own instance, which is present
// while m_isInit is set. Looks, sounds and effects are held by name and looked up
// in the engine's tables when shown, so a missing name shows nothing.
#include <algorithm>
#include <string>
#include <vector>

#include "board/BoardTypes.h"

namespace board {

class Obstacle {
public:
    virtual ~Obstacle() = default;

    std::string m_name;
    int m_obstacleId = 0;
    // In a catalogue entry the starting value; in a layer what is left.
    int m_obstacleHp = 0;
    // Tile layer: a wall. Piece layer: the piece does not move.
    bool m_isFixed = false;
    bool m_isBreakable = false;
    // A hit that leaves fewer hit points than this counts for the obstacle's mission.
    int m_missionCount = 0;
    // Percentage start obstacles use when they produce pieces.
    float m_addRatio = 100;
    std::string m_missionSprite;
    std::string m_audioClip;
    bool m_isInit = false;
    // Looks by hit points: entry k is shown at k + 1 hit points, the last is the full look.
    std::vector<std::string> m_sprites;
    std::vector<std::string> m_tops;
    // Break effects (template names) by remaining hit points.
    std::vector<std::string> m_parBreaks;
};

// Index of the look for h hit points in a list of n looks: min(max(h - 1, 0), n - 1).
// -1 for an empty list, which sets nothing.
inline int LookIndex(int hitPoints, std::size_t count) {
    if (count == 0) return -1;
    return std::min(std::max(hitPoints - 1, 0), static_cast<int>(count) - 1);
}

inline const std::string* LookByHp(const std::vector<std::string>& looks, int hitPoints) {
    const int i = LookIndex(hitPoints, looks.size());
    return i < 0 ? nullptr : &looks[static_cast<std::size_t>(i)];
}

inline const std::string* LastLook(const std::vector<std::string>& looks) {
    return looks.empty() ? nullptr : &looks.back();
}

// Used by the tile layer and the base layer.
class TileObstacle : public Obstacle {
public:
    bool m_isBelt = false;
    // A multi-cell base obstacle found and removed as one group.
    bool m_isFind = false;
    bool m_isBase = false;
    // Paint: cleared groups standing on it paint their tiles.
    bool m_isReverse = false;
    bool m_isSpread = false;
    Vec2 m_beltMovePos{};
    // Footprint as offsets from the anchor; (0, 0) first.
    std::vector<Vec2> m_findPos;

    // Every field but the present flag.
    void Copy(const TileObstacle& source) {
        const bool init = m_isInit;
        *this = source;
        m_isInit = init;
    }
};

// Used by the middle layer.
class MidTileObstacle : public Obstacle {
public:
    bool m_isPortalStart = false;
    bool m_isPortalEnd = false;
    // Entrance n leads to exit n; -1 unpaired.
    int m_portalNum = -1;
    bool m_isExpandTile = false;
    bool m_isGoal = false;
    bool m_isEscapeStart = false;
    bool m_isCollectStart = false;
    bool m_isBubbleStart = false;
    bool m_isBubbleEnd = false;
    Vec2 m_ExpandPos{};

    // Every field but the name, the pairing number and the present flag: the
    // pairing belongs to the cell, not to the catalogue entry.
    void Copy(const MidTileObstacle& source) {
        std::string name = std::move(m_name);
        const int portal = m_portalNum;
        const bool init = m_isInit;
        *this = source;
        m_name = std::move(name);
        m_portalNum = portal;
        m_isInit = init;
    }
};

}  // namespace board
