// The showcase board: every tile feature and obstacle kind on three maps. Checked for
// its grids, positions, portal pairs, frame and the hit decision of every kind, and
// drawn offscreen; the pictures are written next to the test program for a person
// to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "BoardFixture.h"
#include "board/BoardShowcase.h"
#include "board/MapObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Offscreen.h"

using namespace board;
using board::testing::BoardFixture;
using board::testing::Cell;

namespace {

class BoardShowcaseTest : public BoardFixture {
public:
    void SetUp() override {
        BoardFixture::SetUp();
        board::testing::AddBoardLooks(engine);
        ASSERT_TRUE(BuildShowcase(*board).ok());
    }

    template <class F>
    void ForEachCell(int map, F f) {
        for (int i = 0; i < 9; ++i)
            for (int j = 0; j < 9; ++j)
                f(board->m_mapTiles[static_cast<std::size_t>(map)][static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]
                      .Get(),
                  board->m_mapBlocks[static_cast<std::size_t>(map)][static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]
                      .Get(),
                  Cell(j, i));
    }
};

TEST_F(BoardShowcaseTest, GridsAndPositions) {
    EXPECT_EQ(State().s_selectedMapIds, (std::vector<int>{0, 1, 2}));
    for (int map = 0; map < kShowcaseMaps; ++map) {
        MapObject& m = *board->m_mapObjects[static_cast<std::size_t>(map)];
        int pieces = 0;
        ForEachCell(map, [&](Tile* t, Block* b, Vec2 cell) {
            ASSERT_TRUE(t);
            EXPECT_TRUE(SameCell(t->m_tilePos, cell));
            EXPECT_TRUE(t->transform().parent() == &m.m_tileParent->transform());
            if (!b) return;
            ++pieces;
            EXPECT_TRUE(SameCell(b->m_curPos, cell));
            EXPECT_EQ(b->transform().localPosition(), board->ExchangePos(cell));
            EXPECT_TRUE(b->transform().parent() == &m.m_blockParent->transform()) << "map " << map;
            EXPECT_TRUE(t->m_isActive) << "no piece stands on a hole";
        });
        EXPECT_GT(pieces, map == 0 ? 10 : 70);
    }
    // Map 0's terrain: each gravity, holes, walls, starts and ends.
    board->SetMapData(0);
    EXPECT_EQ(board->TileAt(Cell(2, 7))->m_gravityType, GravityType::Up);
    EXPECT_TRUE(board->IsTileHole(Cell(7, 6)));
    EXPECT_TRUE(board->IsTileFixed(Cell(3, 6)));
    EXPECT_EQ(board->TileAt(Cell(0, 8))->m_tileType, TileType::Start);
    EXPECT_TRUE(board->IsGoalTile(Cell(0, 0)));
    EXPECT_EQ(board->m_baseTileChecker.size(), 4u + 2u + 2u + 9u);
    for (const BaseTile& r : board->m_baseTileChecker) EXPECT_EQ(board->TileAt(r.m_pos)->m_findNum, r.m_baseNum);
    // Map 2's big blocks: four records each, every piece marked with its block.
    board->SetMapData(2);
    EXPECT_EQ(board->m_bigBlockChecker.size(), 6u * 4u);
    for (const BaseTile& r : board->m_bigBlockChecker) EXPECT_EQ(board->BlockAt(r.m_pos)->m_bigBlockNum, r.m_baseNum);
    // The framing of each map is its own position.
    EXPECT_EQ(board->GetCurrentMapPos(2).x, board->m_mapObjects[2]->transform().position().x);
}

TEST_F(BoardShowcaseTest, PortalPairsAndTheFrame) {
    board->SetMapData(0);
    const auto& [entrances, exits] = board->m_portals[0];
    ASSERT_EQ(entrances.size(), 2u);
    ASSERT_EQ(exits.size(), 2u);
    EXPECT_EQ(entrances[0]->m_midObstacle.m_portalNum, 5) << "numbered by the level";
    EXPECT_EQ(exits[0]->m_midObstacle.m_portalNum, 5);
    EXPECT_EQ(entrances[1]->m_midObstacle.m_portalNum, 1) << "paired by position";
    EXPECT_EQ(exits[1]->m_midObstacle.m_portalNum, 1);

    // Frame pieces stand exactly where playable cells meet the edge, a hole or a wall.
    auto framed = [&](int x, int y) { return !board->TileAt(Cell(x, y))->m_outline.empty(); };
    EXPECT_TRUE(framed(7, 5)) << "below a hole";
    EXPECT_TRUE(framed(3, 5)) << "below a wall";
    EXPECT_TRUE(framed(7, 6)) << "a hole between playable cells has inner corners";
    EXPECT_TRUE(framed(0, 0)) << "the board's corner";
    EXPECT_FALSE(framed(1, 3)) << "inside the playable area";
}

TEST_F(BoardShowcaseTest, HitDecisionOfEveryKind) {
    // Per obstacle id: the outcome of a special's hit, and of a group's hit with a
    // colour other than the layer's.
    const auto S = HitOutcome::Spared, H = HitOutcome::Hit;
    const std::map<int, std::pair<HitOutcome, HitOutcome>> want = {
        {400, {H, H}}, {401, {H, H}}, {402, {S, S}}, {403, {H, S}}, {404, {H, H}}, {405, {S, S}},
        {406, {H, H}}, {407, {H, H}}, {408, {H, H}}, {409, {H, H}}, {410, {H, H}}, {411, {H, H}},
        {412, {H, H}}, {413, {H, H}}, {414, {H, H}}, {415, {H, H}}, {416, {H, H}}, {448, {S, S}}, {422, {H, S}},
        {429, {H, S}}, {431, {H, S}}, {450, {H, H}}, {451, {H, S}}, {452, {H, S}}, {453, {H, H}},
        {455, {H, H}}, {442, {S, S}},
        // A time bomb keeps the colour it gives back, which locks it to that colour.
        {460, {H, S}}, {461, {H, S}}, {462, {H, S}}, {463, {H, S}}, {464, {H, S}}, {465, {H, S}},
    };
    std::set<int> seen;
    for (bool item : {true, false}) {
        ASSERT_TRUE(BuildShowcase(*board).ok());
        for (int map : {1, 2}) {
            board->SetMapData(map);
            ForEachCell(map, [&](Tile*, Block* b, Vec2) {
                if (!b || (b->m_bigBlockNum >= 0 && !b->m_obstacleObjc)) return;  // a big block's other cells
                const specials::BlockObstacle& L = b->m_obstacle;
                const int other = L.m_blockIndex >= 0 ? (L.m_blockIndex + 1) % 6 : 5;
                b->m_isItemBreak = item;
                const HitOutcome got = b->DeleteBlock(item ? -1 : other, 0, false, nullptr, {}, {}, nullptr, {});
                if (!L.m_isInit) {
                    // Plain, special and escape pieces: only an escape piece that must
                    // reach a goal is spared; one that leaves anywhere leaves when hit.
                    EXPECT_EQ(got, b->m_blockType == BlockType::Escape && !b->m_isEscapeAnyWhere ? S : H);
                    return;
                }
                seen.insert(L.m_obstacleId);
                auto it = want.find(L.m_obstacleId);
                ASSERT_NE(it, want.end()) << L.m_name;
                EXPECT_EQ(got, item ? it->second.first : it->second.second) << L.m_name << (item ? " special" : " group");
            });
        }
        engine.RunSeconds(0.1f);
    }
    for (const auto& [id, outcomes] : want) EXPECT_TRUE(seen.count(id)) << id << " is not on the showcase";
}

TEST_F(BoardShowcaseTest, DrawsEveryKindDistinctly) {
    engine::GameObject* cameraObject = engine.CreateObject("Camera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->orthographicSize = 6.4f;
    engine.Step();
    for (int map = 0; map < kShowcaseMaps; ++map) {
        const Vec3 at = board->GetCurrentMapPos(map);
        cameraObject->transform().SetPosition({at.x, at.y, -10});
        const auto file = std::filesystem::current_path() / ("board_showcase_map" + std::to_string(map) + ".png");
        ASSERT_TRUE(engine::Graphics::Of(engine).CaptureFrame(file).ok());
        EXPECT_TRUE(std::filesystem::exists(file));
        // A board of many kinds is a picture of many colours.
        auto target = engine::Graphics::Of(engine).RenderOffscreen();
        ASSERT_TRUE(target);
        std::set<std::uint32_t> colours;
        for (int y = 0; y < target.value()->height(); y += 7)
            for (int x = 0; x < target.value()->width(); x += 7) {
                const engine::Rgba8 p = target.value()->PixelAt(x, y);
                colours.insert((p.r >> 4) << 8 | (p.g >> 4) << 4 | (p.b >> 4));
            }
        EXPECT_GT(colours.size(), 60u) << "map " << map;
    }
}

}  // namespace
