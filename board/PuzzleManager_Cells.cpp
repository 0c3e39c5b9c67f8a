// Positions of cells and the predicates on the cells of the current map.
#include <cmath>

#include "board/Block.h"
#include "board/PuzzleManager.h"
#include "engine/GameObject.h"

namespace board {

// Turns a cell into the local position of its centre, measured from the centre of the board, so
// cells lie symmetrically about zero whatever the board size.
Vec3 PuzzleManager::ExchangePos(Vec2 pos) const {
    // The position of the cell the point lies in (cut toward zero): (2.9, 3.7) is cell (2, 3).
    const float s = m_viewSize;
    const float column = std::trunc(pos.x), row = std::trunc(pos.y);
    // The integer half of an odd count is the middle cell itself; an even count has no middle cell
    // and needs half a cell more. With 9 columns, column 4 gives 0 and column 0 gives -4s; with 8
    // columns, column 0 gives -4s + s/2 = -3.5s and column 7 gives 3.5s.
    const float x = s * (column - static_cast<float>(m_boardSizeH / 2)) + (m_boardSizeH % 2 == 0 ? s / 2 : 0);
    const float y = s * (row - static_cast<float>(m_boardSizeV / 2)) + (m_boardSizeV % 2 == 0 ? s / 2 : 0);
    return {x, y, 0};
}

Vec3 PuzzleManager::GetTilePos(Vec2 pos) const {
    // Where a tile exists its own transform decides, so the answer follows a tile that was moved;
    // the computed position serves cells without one.
    if (Tile* tile = TileAt(pos)) return tile->transform().localPosition();
    return ExchangePos(pos);
}

Vec3 PuzzleManager::GetCurrentMapPos(int mapIndex) const {
    // A bad index yields a default Vec3 rather than an error, so callers can't tell it from a
    // stored position by the value alone.
    if (mapIndex < 0 || static_cast<std::size_t>(mapIndex) >= m_mapPos.size()) return {};
    return m_mapPos[static_cast<std::size_t>(mapIndex)];
}

Vec3 PuzzleManager::GetMapPos() const {
    const int H = m_boardSizeH, V = m_boardSizeV;
    // The bounds start inverted (low at the size, high at 0), so the first playable tile sets both
    // ends.
    int lowColumn = H, highColumn = 0, lowRow = V, highRow = 0;
    for (int i = 0; i < V; ++i) {
        for (int j = 0; j < H; ++j) {
            const Tile* tile = TileAt({static_cast<float>(j), static_cast<float>(i)});
            if (!tile || !tile->m_isActive || !tile->m_isPassable) continue;
            lowColumn = std::min(lowColumn, j);
            highColumn = std::max(highColumn, j);
            lowRow = std::min(lowRow, i);
            highRow = std::max(highRow, i);
        }
    }
    // Centre of the playable columns relative to the centre of the board. With 9 columns and
    // playable ones 2 to 8: 11 / 2 - 4.5 = 1, one cell to the right.
    const float x = highColumn + 1 < lowColumn
                        ? 0.f
                        : ((static_cast<float>(lowColumn + highColumn + 1)) / 2 - static_cast<float>(H) / 2) * m_viewSize;
    float y = highRow + 1 < lowRow
                  ? 0.f
                  : ((static_cast<float>(lowRow + highRow + 1)) / 2 - static_cast<float>(V) / 2) * m_viewSize;
    y -= m_adsPos.y;
    return {x, y, 0};
}

Tile* PuzzleManager::TileAt(Vec2 pos) const {
    const int row = Row(pos), column = Column(pos);
    // Signs are tested before the casts, because a negative int cast to size_t becomes a huge
    // number.
    if (row < 0 || column < 0 || static_cast<std::size_t>(row) >= m_tiles.size()) return nullptr;
    const auto& line = m_tiles[static_cast<std::size_t>(row)];
    return static_cast<std::size_t>(column) < line.size() ? line[static_cast<std::size_t>(column)].Get() : nullptr;
}

Block* PuzzleManager::BlockAt(Vec2 pos) const {
    const int row = Row(pos), column = Column(pos);
    if (row < 0 || column < 0 || static_cast<std::size_t>(row) >= m_blocks.size()) return nullptr;
    const auto& line = m_blocks[static_cast<std::size_t>(row)];
    return static_cast<std::size_t>(column) < line.size() ? line[static_cast<std::size_t>(column)].Get() : nullptr;
}

void PuzzleManager::SetBlockAt(Vec2 pos, Block* block) {
    const int row = Row(pos), column = Column(pos);
    if (row < 0 || column < 0 || static_cast<std::size_t>(row) >= m_blocks.size()) return;
    auto& line = m_blocks[static_cast<std::size_t>(row)];
    if (static_cast<std::size_t>(column) < line.size()) line[static_cast<std::size_t>(column)] = block;
}

bool PuzzleManager::IsInside(Vec2 pos) const {
    // The upper bound is exclusive: with 9 columns, x = 8.9 is inside and x = 9 is outside.
    return pos.x >= 0 && pos.x < static_cast<float>(m_boardSizeH) && pos.y >= 0 &&
           pos.y < static_cast<float>(m_boardSizeV);
}

bool PuzzleManager::IsBlockFixed(Vec2 pos) const {
    const Block* b = BlockAt(pos);
    return b && b->m_isFixed;
}

bool PuzzleManager::IsNormalBlock(Vec2 pos) const {
    const Block* b = BlockAt(pos);
    // Index 99 and the -1 given to converted pieces both fail this range.
    return b && b->m_blockIndex >= 0 && b->m_blockIndex <= 98;
}

bool PuzzleManager::IsTileHole(Vec2 pos) const {
    const Tile* t = TileAt(pos);
    // Two flags split the tiles: active and passable is playable, inactive but passable is a hole,
    // and not passable is fixed whatever the active flag says.
    return t && !t->m_isActive && t->m_isPassable;
}

bool PuzzleManager::IsTileFixed(Vec2 pos) const {
    const Tile* t = TileAt(pos);
    return t && !t->m_isPassable;
}

bool PuzzleManager::IsBaseTile(Vec2 pos) const {
    const Tile* t = TileAt(pos);
    return t && t->IsBaseTile();
}

bool PuzzleManager::IsEmptyBlock(Vec2 pos) const {
    const Tile* t = TileAt(pos);
    return t && t->m_isActive && t->m_isPassable && !BlockAt(pos);
}

bool PuzzleManager::IsBlock(Vec2 pos) const {
    const Tile* t = TileAt(pos);
    return t && t->m_isActive && BlockAt(pos);
}

bool PuzzleManager::IsTileBelt(Vec2 pos) const {
    const Tile* t = TileAt(pos);
    return t && t->IsBelt();
}

bool PuzzleManager::IsBreakable(Vec2 pos) const {
    const Block* b = BlockAt(pos);
    return b && b->IsBreakable();
}

bool PuzzleManager::IsBreakableObstacle(Vec2 pos) const {
    const Block* b = BlockAt(pos);
    return b && b->IsBreakableObstacle();
}

bool PuzzleManager::IsEscapeAnyWhere(Vec2 pos) const {
    const Block* b = BlockAt(pos);
    return b && b->IsEscapeAnyWhere();
}

bool PuzzleManager::IsGoalTile(Vec2 pos) const {
    const Tile* t = TileAt(pos);
    return t && t->IsGoal();
}

bool PuzzleManager::IsMoving(Vec2 pos) const {
    const Block* b = BlockAt(pos);
    return b && b->m_isMoving;
}

// A cell inside the board that has no tile passes too, since both tile predicates answer false
// without one.
bool PuzzleManager::IsUsable(Vec2 pos) const { return IsInside(pos) && !IsTileHole(pos) && !IsTileFixed(pos); }

}  // namespace board
