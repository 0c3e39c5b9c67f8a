/*
 * Walks the board's grids without changing them and reduces them to a 64-bit number or a text
 * picture. Both hash functions feed a fresh accumulator through the same per-map walk, which takes
 * the tile and then the piece of each cell. The order of those additions is part of the value, so
 * moving or dropping one gives different hashes for the same board.
 */
#include "board/BoardHash.h"

#include "board/Block.h"
#include "board/PuzzleManager.h"

namespace board {

namespace {

class Fnv {
public:
    void Add(std::int64_t v) {
        // Bytes are taken by shifting, lowest first, so the machine's byte order has no effect. A
        // colour of -1 goes in as eight 0xff bytes.
        for (int i = 0; i < 8; ++i) {
            m_h ^= static_cast<std::uint64_t>(v >> (8 * i)) & 0xffu;
            m_h *= 0x100000001b3ull;
        }
    }
    std::uint64_t value() const { return m_h; }

private:
    std::uint64_t m_h = 0xcbf29ce484222325ull;
};

void AddLayer(Fnv& h, const Obstacle& o) {
    h.Add(o.m_isInit);
    // An absent layer adds just the 0 above, so an id or hit points left in it cannot make two
    // boards differ.
    if (!o.m_isInit) return;
    h.Add(o.m_obstacleId);
    h.Add(o.m_obstacleHp);
}

void AddMap(Fnv& h, const Grid<Tile>& tiles, const Grid<Block>& blocks) {
    h.Add(static_cast<std::int64_t>(tiles.size()));
    for (std::size_t i = 0; i < tiles.size(); ++i)
        for (std::size_t j = 0; j < tiles[i].size(); ++j) {
            const Tile* t = tiles[i][j].Get();
            h.Add(t != nullptr);
            if (t) {
                h.Add(t->m_isActive);
                h.Add(t->m_isPassable);
                h.Add(static_cast<int>(t->m_gravityType));
                h.Add(static_cast<int>(t->m_tileType));
                AddLayer(h, t->m_baseObstacle);
                AddLayer(h, t->m_obstacle);
                AddLayer(h, t->m_midObstacle);
                if (t->m_midObstacle.m_isInit) h.Add(t->m_midObstacle.m_portalNum);
            }
            // A cell outside a smaller piece grid counts as having no piece.
            const Block* b = i < blocks.size() && j < blocks[i].size() ? blocks[i][j].Get() : nullptr;
            h.Add(b != nullptr);
            if (!b) continue;
            h.Add(static_cast<int>(b->m_blockType));
            h.Add(b->m_blockIndex);
            h.Add(b->m_starIndex);
            AddLayer(h, b->m_obstacle);
            h.Add(b->m_obstacleHp);
            h.Add(b->m_bigBlockNum);
            h.Add(b->m_isFixed);
        }
}

char PieceToken(const Block& b) {
    if (b.m_obstacle.m_isInit) {
        if (b.m_obstacle.m_isBigBlock) return 'K';
        if (b.m_blockType == BlockType::Escape) return 'E';
        // A change-block layer falls through, so the piece shows its own kind or colour.
        if (!b.m_obstacle.m_isChangeBlock) return '#';
    }
    switch (b.m_blockType) {
        case BlockType::None:
            // Colour 3 gives '3'; -1 or a colour above 8 gives '?', which keeps the token one
            // character wide.
            return b.m_blockIndex >= 0 && b.m_blockIndex <= 8 ? static_cast<char>('0' + b.m_blockIndex) : '?';
        case BlockType::LineH: return 'H';
        case BlockType::LineV: return 'V';
        case BlockType::Bomb: return 'B';
        case BlockType::Star: return 'R';
        case BlockType::Escape: return 'E';
        default: return 'C';
    }
}

}  // namespace

std::uint64_t BoardHash(const PuzzleManager& board) {
    Fnv h;
    for (std::size_t m = 0; m < board.m_mapTiles.size() && m < board.m_mapBlocks.size(); ++m)
        AddMap(h, board.m_mapTiles[m], board.m_mapBlocks[m]);
    return h.value();
}

std::uint64_t CurrentMapHash(const PuzzleManager& board) {
    Fnv h;
    // An unbound view reports size 0, so its null grid is not dereferenced and the bare starting
    // value is returned. Only the tile view is tested: the piece view must be bound along with it.
    if (board.m_tiles.size() > 0) AddMap(h, board.m_tiles.grid(), board.m_blocks.grid());
    return h.value();
}

std::string BoardPicture(const PuzzleManager& board) {
    std::string out;
    for (int y = board.m_boardSizeV - 1; y >= 0; --y) {
        for (int x = 0; x < board.m_boardSizeH; ++x) {
            const Vec2 cell{static_cast<float>(x), static_cast<float>(y)};
            char c = '.';
            const Tile* t = board.TileAt(cell);
            if (!t || !t->m_isPassable)
                c = 'W';
            else if (!t->m_isActive)
                c = 'x';
            // Looked up last, so a piece's token replaces the mark of a hole or wall.
            if (const Block* b = board.BlockAt(cell)) c = PieceToken(*b);
            if (x > 0) out += ' ';
            out += c;
        }
        out += '\n';
    }
    return out;
}

}  // namespace board
