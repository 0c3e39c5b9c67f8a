// The frame around the playable cells: side pieces, outer corners and inner corners.
#include <gtest/gtest.h>

#include <map>

#include "BoardFixture.h"
#include "engine/render/Graphics.h"
#include "engine/render/SpriteRenderer.h"

using namespace board;
using board::testing::BoardFixture;
using board::testing::Cell;

namespace {

struct FramePiece {
    Vec3 position;
    Vec3 scale;
    int order;
};

// The frame pieces of a tile, found by the names of the sprites they were given.
class OutlineTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        board::testing::AddBoardLooks(engine);
    }
    std::multimap<std::string, FramePiece> PiecesOf(int x, int y) {
        std::multimap<std::string, FramePiece> out;
        for (auto& w : board->TileAt(Cell(x, y))->m_outline) {
            engine::GameObject* go = w.Get();
            auto* r = go->GetComponent<engine::SpriteRenderer>();
            out.insert({r->sprite ? r->sprite->name : "?",
                        {go->transform().localPosition(), go->transform().localScale(), r->sortingOrder}});
        }
        return out;
    }
    void HoleAll() {
        for (int i = 0; i < 9; ++i)
            for (int j = 0; j < 9; ++j) board->TileAt(Cell(j, i))->SetObstacle(nullptr, "", {}, {}, false);
    }
};

void ExpectNear(Vec3 a, Vec3 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-4) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4) << what;
}

TEST_F(OutlineTest, ALoneTileGetsFourSidesShortenedByFourOuterCorners) {
    HoleAll();
    board->TileAt(Cell(4, 4))->SetObstacle(nullptr, "", {}, {}, false);  // playable again
    board->SetOutLineEachTile(4, 4);
    auto pieces = PiecesOf(4, 4);
    ASSERT_EQ(pieces.size(), 8u);
    const auto& up = pieces.find("outline_up")->second;
    const auto& down = pieces.find("outline_down")->second;
    const auto& right = pieces.find("outline_right")->second;
    const auto& left = pieces.find("outline_left")->second;
    ExpectNear(up.position, {0, 0.52f, 0}, "up");
    ExpectNear(down.position, {0, -0.32f, 0}, "down");
    ExpectNear(right.position, {0.32f, 0.1f, 0}, "right");
    ExpectNear(left.position, {-0.32f, 0.1f, 0}, "left");
    EXPECT_NEAR(up.scale.x, 12.7f, 1e-4);
    EXPECT_NEAR(down.scale.x, 12.7f, 1e-4);
    EXPECT_NEAR(right.scale.y, 17.6f, 1e-4);
    EXPECT_NEAR(left.scale.y, 17.6f, 1e-4);
    EXPECT_EQ(up.order, 1);
    for (const char* corner : {"outline_corner_ur", "outline_corner_ul", "outline_corner_dr", "outline_corner_dl"}) {
        ASSERT_EQ(pieces.count(corner), 1u) << corner;
        EXPECT_EQ(pieces.find(corner)->second.order, 2);
    }
    ExpectNear(pieces.find("outline_corner_ul")->second.position, {-0.32f, 0.52f, 0}, "up-left corner");
    ExpectNear(pieces.find("outline_corner_dr")->second.position, {0.32f, -0.32f, 0}, "down-right corner");
}

TEST_F(OutlineTest, AHoleBetweenTwoPlayableNeighboursGetsOneInnerCorner) {
    // (4, 4) is a hole whose up and right neighbours are playable; nothing else is.
    HoleAll();
    board->TileAt(Cell(4, 5))->SetObstacle(nullptr, "", {}, {}, false);
    board->TileAt(Cell(5, 4))->SetObstacle(nullptr, "", {}, {}, false);
    board->SetOutLineEachTile(4, 4);
    auto pieces = PiecesOf(4, 4);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces.begin()->first, "outline_inner_ur");
    ExpectNear(pieces.begin()->second.position, {0.32f, 0.32f, 0}, "inner corner");
    EXPECT_EQ(pieces.begin()->second.order, 3);
}

TEST_F(OutlineTest, SidesFollowTheBoardEdgeWallsAndNotches) {
    // A wall beside a playable tile whose diagonal neighbours past the wall are both
    // playable gives a short side; cells inside a playable area get no frame.
    board->TileAt(Cell(5, 4))->SetObstacle(TileEntry(100, 1), board->m_tileObsObjc, {}, {}, false);
    board->SetOutLine();
    auto notch = PiecesOf(4, 4);
    ASSERT_EQ(notch.size(), 1u);
    ExpectNear(notch.find("outline_right")->second.position, {0.32f, 0.1f, 0}, "notch side");
    EXPECT_NEAR(notch.find("outline_right")->second.scale.y, 11, 1e-4);
    EXPECT_TRUE(PiecesOf(2, 2).empty());
    // A corner cell of the board: two sides and their outer corner.
    auto corner = PiecesOf(0, 0);
    EXPECT_EQ(corner.count("outline_down"), 1u);
    EXPECT_EQ(corner.count("outline_left"), 1u);
    EXPECT_EQ(corner.count("outline_corner_dl"), 1u);
    EXPECT_EQ(corner.size(), 3u);
    // Rebuilding a tile's frame replaces it rather than adding to it.
    board->SetOutLineEachTile(0, 0);
    EXPECT_EQ(PiecesOf(0, 0).size(), 3u);
    board->SetOutLineEachTile(-1, 0);
    board->SetOutLineEachTile(0, 9);
}

}  // namespace
