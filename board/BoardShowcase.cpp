/*
 * Fills a started board from code, one map at a time, so that tile features, obstacles and special
 * pieces stand side by side. BuildShowcase checks the board, resets it, then selects each map in
 * turn and runs the step that fills it. The steps place things through a Builder, which looks up
 * catalogue entries by id and hit points and hands them to the board. A failed lookup places
 * nothing and leaves a message in the Builder, which BuildShowcase reads after the step and
 * returns as the failure.
 */
#include "board/BoardShowcase.h"

#include <string>
#include <utility>
#include <vector>

#include "board/Block.h"
#include "board/MissionSetting.h"
#include "board/PuzzleManager.h"
#include "core/Static.h"

namespace board {

namespace {

using specials::BlockObstacle;

// Both numbers have to match, since one id can stand in the list with several hit points. The
// first match wins, and -1 means there is none.
template <class T>
int FindEntry(const std::vector<T>& list, int id, int hp) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].m_obstacleId == id && list[i].m_obstacleHp == hp) return static_cast<int>(i);
    return -1;
}

class Builder {
public:
    explicit Builder(PuzzleManager& b) : board(b) {}

    PuzzleManager& board;
    // Keeps the first failed lookup only; while it is empty, no lookup has failed.
    std::string missing;
    // Goes to the board calls that take a map number. Calls such as TileAt take none, so this has
    // to agree with the map BuildShowcase selected.
    int map = 0;

    Tile* At(int x, int y) { return board.TileAt(Cell(x, y)); }
    static Vec2 Cell(int x, int y) { return {static_cast<float>(x), static_cast<float>(y)}; }

    // The result can be tested for null, and the callers below do so before they turn the plain
    // piece into something else.
    Block* Piece(int x, int y, int colour) {
        Block* b = board.MakeNewBlock(Cell(x, y), Cell(x, y), colour, 0, false);
        board.SetBlockAt(Cell(x, y), b);
        return b;
    }
    void PieceObstacle(int x, int y, int id, int hp, int colour) {
        const int k = Entry(board.m_blockObstacles, id, hp);
        if (k < 0) return;
        if (Block* b = Piece(x, y, colour)) {
            b->SetObstacle(&board.m_blockObstacles[static_cast<std::size_t>(k)], board.m_blockObsObjc, true, nullptr,
                           false, map);
            // The count goes into the field first, because SetTimeCount takes no argument.
            if (b->m_obstacle.m_isTimer) {
                b->m_obstacle.m_timeCount = 5;
                b->SetTimeCount();
            }
            board.SetObstacleBlockToggle(Cell(x, y), map);
        }
    }
    void Special(int x, int y, BlockType kind, int colour) {
        if (Block* b = Piece(x, y, colour)) {
            b->m_blockType = kind;
            b->ChangeItemImage(false, nullptr);
        }
    }
    void Escape(int x, int y, int id) {
        const int k = Entry(board.m_blockObstacles, id, 1);
        if (k < 0) return;
        const BlockObstacle& e = board.m_blockObstacles[static_cast<std::size_t>(k)];
        // The id doubles as the colour, so this piece shares no colour with the ordinary ones,
        // which use 0 to 5.
        if (Block* b = Piece(x, y, id)) {
            b->m_blockType = BlockType::Escape;
            // Uses the entry's last sprite, so the entry must have at least one.
            b->ChangeGoalBlock(e.m_sprites.back(), e.m_isEscapeAnyWhere);
            board.SetObstacleBlockToggle(Cell(x, y), map);
        }
    }
    void TileLayer(int x, int y, int id, int hp) {
        const int k = Entry(board.m_tileObstacles, id, hp);
        if (k < 0) return;
        const Vec2 cell = Cell(x, y);
        At(x, y)->SetObstacle(&board.m_tileObstacles[static_cast<std::size_t>(k)], board.m_tileObsObjc,
                              [this, cell](int) { board.SetObstacleTileToggle(cell, map); }, [](int) {}, false);
    }
    void Middle(int x, int y, int id, int portalNum = -1) {
        const int k = Entry(board.m_midTileObstacles, id, 1);
        if (k < 0) return;
        const Vec2 cell = Cell(x, y);
        Tile* t = At(x, y);
        t->SetMidObstacle(&board.m_midTileObstacles[static_cast<std::size_t>(k)], board.m_midTileObsObjc,
                          board.m_portals[static_cast<std::size_t>(map)],
                          [this, cell](int) { board.SetObstacleTileToggle(cell, map); }, [](int) {});
        // Zero counts as a number; a negative value leaves the portal as SetMidObstacle set it.
        if (portalNum >= 0) t->m_midObstacle.m_portalNum = portalNum;
    }
    void Base(int x, int y, int id) {
        const int k = Entry(board.m_baseTileObstacles, id, 1);
        // The board wants the entry's index here, where the tile and middle layers take its
        // address.
        if (k >= 0) board.SetBaseTileWithDelete(k, At(x, y), map);
    }
    void Big(int x, int y, int id, int hp) {
        const int k = Entry(board.m_blockObstacles, id, hp);
        if (k >= 0) board.SetBigBlockWithDelete(k, Cell(x, y), map);
    }

    template <class T>
    int Entry(const std::vector<T>& list, int id, int hp) {
        const int k = FindEntry(list, id, hp);
        if (k < 0 && missing.empty()) missing = "no catalogue entry with id " + std::to_string(id) + " and hit points " +
                                                std::to_string(hp);
        return k;
    }
};

void Tiles(Builder& b) {
    // Top row: the starts; bottom row: the ends. Markers show only where a row of
    // them shows the gravities (the editor's tools show them on every tile they touch).
    b.Middle(0, 8, 133);
    b.Middle(1, 8, 134);
    b.Middle(2, 8, 135);
    b.Middle(4, 8, 131, 5);  // an exit the level numbered 5
    b.Middle(5, 8, 131);     // an unnumbered exit
    b.Middle(0, 0, 132);
    b.Middle(1, 0, 130, 5);
    b.Middle(2, 0, 130);
    b.Middle(8, 0, 136);

    // Every gravity, shown by its arrow.
    const GravityType gravities[] = {GravityType::Left, GravityType::Right, GravityType::Up, GravityType::Nothing};
    for (int x = 0; x < 4; ++x) {
        Tile* t = b.At(x, 7);
        t->m_gravityType = gravities[x];
        t->ShowDirection();
    }
    // Column 4 keeps the gravity it already has and shows the marker for that.
    b.At(4, 7)->ShowDirection();
    b.Middle(5, 7, 305);
    b.Middle(6, 7, 137);
    b.Middle(7, 7, 138);
    b.Middle(8, 7, 139);

    // Walls and holes.
    b.TileLayer(3, 6, 100, 1);
    b.TileLayer(4, 6, 100, 1);
    b.TileLayer(5, 1, 100, 1);
    // No catalogue entry is involved here, so these cells bypass TileLayer and its lookup.
    for (auto [x, y] : {std::pair{7, 6}, std::pair{8, 6}, std::pair{4, 1}}) b.At(x, y)->SetObstacle(nullptr, "", {}, {}, false);

    // Multi-cell base obstacles.
    b.Base(0, 4, 120);
    b.Base(2, 4, 121);
    b.Base(3, 4, 122);
    b.Base(5, 3, 123);

    // Tile-layer obstacles, some with a piece on them.
    b.TileLayer(0, 2, 101, 1);
    b.TileLayer(1, 2, 101, 2);
    b.TileLayer(2, 2, 101, 3);
    b.TileLayer(3, 2, 102, 1);
    b.TileLayer(4, 2, 107, 1);
    b.TileLayer(5, 2, 107, 2);
    // Ids 103 to 106 land in columns 0 to 3.
    for (int id = 103; id <= 106; ++id) b.TileLayer(id - 103, 1, id, 1);
    b.Piece(2, 2, 4);
    b.Piece(5, 2, 1);
    for (int x = 6; x < 9; ++x) b.Piece(x, 1, x % 6);
    for (int x = 3; x < 8; ++x) b.Piece(x, 0, x % 6);
    b.Piece(7, 8, 2);
    b.Piece(8, 8, 3);
    // Hides the markers except in row 7, columns 0 to 4: (4, 7) fails both tests and keeps its
    // marker, while (5, 7) passes the second and loses it.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            if (y != 7 || x > 4) b.At(x, y)->HideDirection();
}

void SinglePieces(Builder& b) {
    const std::vector<std::pair<int, int>> kinds{
        {400, 1}, {400, 2}, {400, 3}, {401, 1}, {401, 2}, {401, 3}, {402, 1}, {403, 1}, {403, 2}, {404, 2},
        {405, 1}, {406, 1}, {406, 2}, {407, 1}, {408, 1}, {408, 2}, {408, 3}, {409, 1}, {410, 1}, {411, 1},
        {412, 1}, {413, 1}, {413, 2}, {414, 1}, {415, 1}, {416, 1}, {448, 1}, {460, 1}, {461, 1}, {462, 1},
        {463, 1}, {464, 1}, {465, 1}};
    // Counts cells from the top left, row by row. The 33 kinds take 0 to 32, so the first escape
    // piece, at 33, stands in column 6, row 5.
    int at = 0;
    for (auto [id, hp] : kinds) {
        b.PieceObstacle(at % 9, 8 - at / 9, id, hp, at % 6);
        ++at;
    }
    b.Escape(at % 9, 8 - at / 9, 440);
    ++at;
    b.Escape(at % 9, 8 - at / 9, 441);
    ++at;
    const std::pair<BlockType, int> specials[] = {{BlockType::Bomb, 0}, {BlockType::LineV, 1}, {BlockType::LineH, 2},
                                                  {BlockType::Star, 3}, {BlockType::Fly, 4}};
    for (auto [kind, colour] : specials) {
        b.Special(at % 9, 8 - at / 9, kind, colour);
        ++at;
    }
    // Starts at 40. A step right changes the colour by 1 and a step down by 3 (9 modulo 6), so
    // these fillers never match a neighbouring filler.
    for (; at < 81; ++at) b.Piece(at % 9, 8 - at / 9, at % 6);
}

void KeyedAndBig(Builder& b) {
    for (int c = 0; c < 6; ++c) {
        // The hit points asked for move with the colour: for colour 2 the three lookups are 422
        // with 2, 429 with 3 and 431 with 4.
        b.PieceObstacle(c, 0, 422, c, c);
        b.PieceObstacle(c, 1, 429, c + 1, c);
        b.PieceObstacle(c, 2, 431, c + 2, c);
    }
    b.Big(0, 3, 450, 4);
    b.Big(2, 3, 451, 5);
    b.Big(4, 3, 452, 3);
    b.Big(6, 3, 453, 4);
    b.Big(0, 5, 455, 3);
    b.Big(2, 5, 442, 1);
    // Runs after the big blocks, as it fills just the cells where BlockAt finds nothing. Colours
    // differ by 1 sideways and by 2 upwards, so adjacent fillers differ.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            if (!b.board.BlockAt(Builder::Cell(x, y))) b.Piece(x, y, (x + 2 * y) % 6);
}

}  // namespace

engine::Status BuildShowcase(PuzzleManager& board) {
    // Tested before Reset, so a board that is refused keeps its contents.
    if (board.m_mapObjects.size() < static_cast<std::size_t>(kShowcaseMaps) || board.m_boardSizeH != 9 ||
        board.m_boardSizeV != 9 || board.m_mapTiles.size() < static_cast<std::size_t>(kShowcaseMaps))
        return engine::Status::Fail("the showcase needs a started 9 by 9 board with three maps");
    board.Reset();
    PuzzleManager::MissionRules().m_mapCount = kShowcaseMaps;
    for (int i = 1; i < kShowcaseMaps; ++i) board.SetTiles(i);

    Builder b(board);
    // The position in this table is the map number. The loop runs to kShowcaseMaps, so raising
    // that constant needs another step here.
    void (*const steps[])(Builder&) = {Tiles, SinglePieces, KeyedAndBig};
    for (int i = 0; i < kShowcaseMaps; ++i) {
        // The global selection, the Builder's number and the board's map data must all name map i
        // before the step places anything.
        core::Static::Instance()->s_selectedMapIndex = i;
        b.map = i;
        board.SetMapData(i);
        steps[i](b);
        if (!b.missing.empty()) return engine::Status::Fail("showcase: " + b.missing);
        // Takes no map number, so it has to run while map i is still selected.
        board.SetOutLine();
    }
    core::Static::Instance()->s_selectedMapIndex = 0;
    board.SetMapData(0);
    board.ActiveMapObjects(true);
    return engine::Status::Ok();
}

}  // namespace board
