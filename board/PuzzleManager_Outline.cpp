// The frame around the playable cells: per tile, side pieces where a playable cell
// meets the board's edge, a hole or a wall, outer corners where two such sides meet,
// and inner corners on holes and walls between two playable neighbours.
#include <array>
#include <cmath>

#include "board/PosChecker.h"
#include "board/PuzzleManager.h"
#include "engine/GameObject.h"

namespace board {

// Rebuilds the frame of the current map cell by cell, each tile first dropping its old pieces. A
// tile's frame depends on its neighbours as well as itself, so a change in one cell's usability
// also calls for redrawing the cells around it, diagonals included. Sides are settled before
// corners, since the corner pass reads the side marks and resizes the side pieces already placed.
void PuzzleManager::SetOutLine() {
    for (int i = 0; i < m_boardSizeV; ++i)
        for (int j = 0; j < m_boardSizeH; ++j) SetOutLineEachTile(i, j);
}

void PuzzleManager::SetOutLineEachTile(int i, int j) {
    if (i < 0 || j < 0 || j >= m_boardSizeH || i >= m_boardSizeV) return;
    const Vec2 cell{static_cast<float>(j), static_cast<float>(i)};
    Tile* tile = TileAt(cell);
    if (!tile) return;
    tile->ResetOutLine();
    // A mark has two meanings: on a usable cell it is a side that needs a frame, on an unusable
    // one a side with a playable neighbour. Only usable cells fill the side pieces.
    std::array<bool, 4> marked{};
    std::array<engine::GameObject*, 4> side{};
    const bool usable = IsUsable(cell);

    // These values index s_checkCross, m_spriteOutline and both arrays above, so all four must
    // keep the order up, down, right, left.
    enum { kUp = 0, kDown = 1, kRight = 2, kLeft = 3 };
    for (int k = 0; k < 4; ++k) {
        const Vec2 d = PosChecker::s_checkCross[static_cast<std::size_t>(k)];
        const Vec2 n = cell + d;
        auto straight = [&] {
            const float h = k == kUp ? 0.52f : 0.32f;
            // An up piece gets offset (0, 0.52) and size (17.5, 1); a right piece gets (0.32, 0)
            // and (1, 17.5).
            return tile->SetOutline({0.32f * d.x, h * d.y}, {16.5f * std::fabs(d.y) + 1, 16.5f * std::fabs(d.x) + 1},
                                    m_spriteOutline[static_cast<std::size_t>(k)], 1);
        };
        if (!usable) {
            if (IsInside(n)) {
                const Tile* t = TileAt(n);
                marked[static_cast<std::size_t>(k)] = t && t->m_isActive && t->m_isPassable;
            }
            continue;
        }
        if (!IsInside(n)) {
            marked[static_cast<std::size_t>(k)] = true;
            side[static_cast<std::size_t>(k)] = straight();
            continue;
        }
        if (IsUsable(n)) continue;
        marked[static_cast<std::size_t>(k)] = true;
        if (k == kUp || k == kDown) {
            side[static_cast<std::size_t>(k)] = straight();
            continue;
        }
        // Looks above and below the blocked neighbour, in its own column. With both cells usable
        // the side piece shrinks from 17.5 to 11, with only the lower one to 12; otherwise it
        // keeps full length.
        const bool above = IsUsable({cell.x + d.x, cell.y + 1});
        const bool below = IsUsable({cell.x + d.x, cell.y - 1});
        const std::string& sprite = m_spriteOutline[static_cast<std::size_t>(k)];
        if (above && below)
            side[static_cast<std::size_t>(k)] = tile->SetOutline({0.32f * d.x, 0.1f}, {1, 11}, sprite, 1);
        else if (below)
            side[static_cast<std::size_t>(k)] = tile->SetOutline({0.32f * d.x, 0.15f}, {1, 12}, sprite, 1);
        else
            side[static_cast<std::size_t>(k)] = straight();
    }

    struct Corner {
        int vertical;    // the up or down side
        int horizontal;  // the right or left side
        float v, u;
    };
    // c0 up-right, c1 up-left, c2 down-right, c3 down-left.
    const std::array<Corner, 4> corners{{{kUp, kRight, 1, 1}, {kUp, kLeft, 1, -1}, {kDown, kRight, -1, 1},
                                         {kDown, kLeft, -1, -1}}};
    for (std::size_t c = 0; c < corners.size(); ++c) {
        const Corner& k = corners[c];
        if (!marked[static_cast<std::size_t>(k.vertical)] || !marked[static_cast<std::size_t>(k.horizontal)]) continue;
        const bool up = k.v > 0;
        if (usable) {
            // A usable diagonal cell means no outer corner here, and the side pieces keep their
            // length.
            if (IsUsable({cell.x + k.u, cell.y + k.v})) continue;
            // The up or down piece runs along x; the right or left piece along y.
            if (engine::GameObject* across = side[static_cast<std::size_t>(k.vertical)]) {
                engine::Transform& t = across->transform();
                const Vec3 s = t.localScale();
                t.SetLocalScale({s.x - 2.4f, s.y, s.z});
                t.SetLocalPosition(t.localPosition() + Vec3{-0.05f * k.u, 0, 0});
            }
            if (engine::GameObject* along = side[static_cast<std::size_t>(k.horizontal)]) {
                engine::Transform& t = along->transform();
                const Vec3 s = t.localScale();
                // An upper corner changes the y scale by +2.5, a lower one by -2.4, and both shift
                // the piece up by 0.05. With both corners the changes add up to +0.1 and 0.1.
                t.SetLocalScale({s.x, s.y - 2.4f + (up ? 4.9f : 0.f), s.z});
                t.SetLocalPosition(t.localPosition() + Vec3{0, -0.05f * k.v + (up ? 0.1f : 0.f), 0});
            }
            tile->SetOutline({0.32f * k.u, k.v * (up ? 0.52f : 0.32f)}, {1, 1}, m_spriteOutEdge[c], 2);
        } else {
            tile->SetOutline({0.32f * k.u, k.v * (up ? 0.32f : 0.12f)}, {1, 1}, m_spriteInEdge[c], 3);
        }
    }
}

}  // namespace board
