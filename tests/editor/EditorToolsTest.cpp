// The editor's tools on a real board: the brush, the touch routing, the previews, the
// goal bookkeeping behind the goal toggles, the board selectors and the board count.
#include <gtest/gtest.h>

#include <map>

#include "../board/BoardFixture.h"
#include "board/LevelFileBoard.h"
#include "board/LevelFileCheck.h"
#include "board/MapObject.h"
#include "board/Tile.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/input/Gestures.h"
#include "engine/render/SpriteRenderer.h"

using namespace board;
using board::testing::BoardFixture;
using board::testing::Cell;

namespace {

// The callbacks below stand in for the goal panel: the board's tools report to them, and the tests
// read the result through Toggle. A key present in the map means the toggle is shown, and its
// value is the count shown beside it.
class EditorToolsTest : public BoardFixture {
protected:
    // The base set-up runs first because the engine and the board used here come from it. Board
    // index 0 is then selected, since a negative index means the overview, where taps edit
    // nothing.
    void SetUp() override {
        BoardFixture::SetUp();
        owner = engine.CreateObject("EditorCanvas");
        board->m_canvasEditor.life = owner->Life();
        board->m_canvasEditor.isActive = [] { return true; };
        board->m_canvasEditor.setObstacleToggle = [this](int id, const std::string&, int map, bool, int) {
            toggles[{map, id}] = 0;
        };
        // A count for an id without a toggle is dropped, so the board has to create the toggle
        // before it sends the number. Writing it regardless would bring back a toggle that was
        // just removed.
        board->m_canvasEditor.setObstacleCount = [this](int id, int count, int map, bool) {
            if (toggles.count({map, id})) toggles[{map, id}] = count;
        };
        board->m_canvasEditor.removeObstacleToggle = [this](int id, int map) { toggles.erase({map, id}); };
        State().s_selectedMapIndex = 0;
        Choose(-1, 0);
    }

    // All six selection fields are written on each call, so nothing from the previous tool leaks
    // into the next one. An obstacle id or a colour of -1 means none is chosen.
    void Choose(int obstacleId, int hp, int colour = -1, BlockType kind = BlockType::None,
                TileType tool = TileType::None, bool gravity = false) {
        core::Static& s = State();
        s.s_selectedObstacleId = obstacleId;
        s.s_selectedObstacleHp = hp;
        s.s_selectedBlockIndex = colour;
        s.s_selectedBlockType = kind;
        s.s_selectedTileType = tool;
        s.s_isSelectedGravity = gravity;
    }

    Tile* At(int x, int y) { return board->TileAt(Cell(x, y)); }
    // Picked and current start on the same tile. During a drag only current moves on, while picked
    // keeps the tile where the touch began.
    engine::Gesture On(int x, int y, engine::SwipeDirection swipe = engine::SwipeDirection::None) {
        engine::Gesture g;
        g.picked = At(x, y)->gameObject();
        g.current = At(x, y)->gameObject();
        g.swipe = swipe;
        return g;
    }
    void Tap(int x, int y) {
        board->TileTouchStart(On(x, y));
        board->TileTouchUp(On(x, y));
    }
    // A drag from the first cell over the others, as the gesture layer reports it.
    void Drag(std::vector<std::pair<int, int>> cells, engine::SwipeDirection swipe = engine::SwipeDirection::None) {
        engine::Gesture g = On(cells[0].first, cells[0].second);
        board->TileTouchStart(g);
        // The loop starts at the first cell again, so that cell gets a touch start and a drag
        // report. The board must treat the two as one entry, or a toggling tool would undo itself
        // there.
        for (auto [x, y] : cells) {
            g.current = At(x, y)->gameObject();
            g.swipe = swipe;
            board->TileTouchDrag(g);
        }
        // The drag end comes before the release, and both carry the last cell. The box test
        // depends on this order, because a box is placed on the release only.
        board->TileTouchDragEnd(g);
        board->TileTouchUp(g);
    }
    // Returns -1 for a toggle that is not shown, which keeps it apart from one shown with a count
    // of 0. Testing with count first also stops operator[] from inserting the missing key.
    int Toggle(int id, int map = 0) { return toggles.count({map, id}) ? toggles[{map, id}] : -1; }
    int Index(const std::vector<specials::BlockObstacle>& list, int id, int hp) { return Find(list, id, hp); }

    engine::GameObject* owner = nullptr;
    std::map<std::pair<int, int>, int> toggles;  // (map, id) -> count shown
};

TEST_F(EditorToolsTest, EachCountedLayerIsOneInstanceAndEveryRemovalUnregisters) {
    Choose(101, 1);  // ice floor, one goal each
    Drag({{1, 8}, {2, 8}, {3, 8}});
    EXPECT_EQ(Toggle(101), 3);
    // A middle layer placed on a tile with an ice floor is itself counted (the escape
    // start stands behind the escape pieces' goals); the floor is not counted again.
    Choose(133, 1);
    // Obstacle 133 is registered under goal id 440, so its toggle appears under a different id
    // from the one chosen. It shows 0 because placing the start supplies no quantity.
    Tap(2, 8);
    ASSERT_TRUE(At(2, 8)->m_midObstacle.m_isInit);
    EXPECT_EQ(Toggle(101), 3);
    EXPECT_EQ(Toggle(440), 0) << "the start's goals get a typed quantity";
    EXPECT_EQ(board->m_missionObstacles[0].size(), 4u) << "three floors and the start";
    Tap(2, 8);
    EXPECT_EQ(board->m_missionObstacles[0].size(), 3u) << "the middle layer's removal unregisters it";
    EXPECT_EQ(Toggle(440), -1);

    Choose(101, 1);
    // Tapping with the obstacle a tile already carries takes it off: 3 floors become 2. The start
    // on (2, 8) is gone by now, so the later tap there meets only the floor.
    Tap(1, 8);
    EXPECT_EQ(Toggle(101), 2);
    Tap(2, 8);
    Tap(3, 8);
    EXPECT_EQ(Toggle(101), -1) << "the last one gone, its toggle goes";
    EXPECT_TRUE(board->m_missionObstacleIds[0].empty());

    // The colour brush takes a piece with its layer off the goal lists too.
    Choose(401, 1);
    Tap(5, 5);
    ASSERT_TRUE(board->BlockAt(Cell(5, 5)));
    EXPECT_EQ(Toggle(401), 1);
    // With a colour and no obstacle chosen, a tap on an occupied cell empties it instead of
    // recolouring it. The layer's goal must leave together with its piece.
    Choose(-1, 0, 2);
    Tap(5, 5);
    EXPECT_FALSE(board->BlockAt(Cell(5, 5)));
    EXPECT_EQ(Toggle(401), -1);
    EXPECT_TRUE(board->m_missionObstacles[0].empty());
}

TEST_F(EditorToolsTest, PaintCountsThePlayableTilesStillUnpainted) {
    Choose(102, 1);
    for (int x = 0; x < 5; ++x) Tap(x, 0);
    // This goal counts what is left to do, so it falls as tiles are painted: 81 playable tiles
    // less 5 painted is 76. A sixth gives 75, and tapping that tile again removes its paint and
    // returns to 76.
    EXPECT_EQ(Toggle(102), 76);
    Tap(5, 0);
    EXPECT_EQ(Toggle(102), 75);
    Tap(5, 0);
    EXPECT_EQ(Toggle(102), 76);
}

TEST_F(EditorToolsTest, GoalPiecesCountEachPieceAndLeaveOneByOne) {
    // A goal piece is chosen through the colour index with the Escape kind, not through the
    // obstacle id, which stays -1.
    Choose(-1, 0, 440, BlockType::Escape);
    At(4, 8)->m_tileType = TileType::None;
    Tap(4, 4);
    Tap(5, 4);
    // The id is listed once however many pieces share it; the number of pieces shows in the
    // toggle's count, here 2.
    EXPECT_EQ(board->m_missionObstacleIds[0], (std::vector<int>{440}));
    EXPECT_EQ(Toggle(440), 2);
    Tap(4, 4);
    EXPECT_EQ(Toggle(440), 1);
    Tap(5, 4);
    EXPECT_EQ(Toggle(440), -1);
}

TEST_F(EditorToolsTest, ADragPaintsEachTileItEntersOnce) {
    Choose(-1, 0, -1, BlockType::None, TileType::Nothing);  // the hole tool shows each paint
    // The hole tool flips a tile each time it paints. (1, 3) and (3, 3) are entered once and end
    // as holes, while (2, 3) is entered, left and entered again, so it flips twice and is a tile
    // once more.
    Drag({{1, 3}, {2, 3}, {3, 3}, {2, 3}});
    EXPECT_FALSE(At(1, 3)->m_isActive);
    EXPECT_TRUE(At(2, 3)->m_isActive) << "entered twice: painted twice";
    EXPECT_FALSE(At(3, 3)->m_isActive);
    Tap(6, 6);
    EXPECT_FALSE(At(6, 6)->m_isActive) << "a tap paints its tile once";
    Tap(6, 6);
    EXPECT_TRUE(At(6, 6)->m_isActive);

    Choose(-1, 0, -1, BlockType::None, TileType::Start);
    Tap(0, 8);
    EXPECT_EQ(At(0, 8)->m_tileType, TileType::None) << "the top row starts as Start";
    Tap(0, 8);
    EXPECT_EQ(At(0, 8)->m_tileType, TileType::Start);
    // (1, 3) is still a hole from the drag above. The Start tool must refuse it and leave a
    // message for the user.
    Tap(1, 3);
    EXPECT_EQ(At(1, 3)->m_tileType, TileType::None) << "a hole stays a plain tile";
    EXPECT_FALSE(board->m_editorMessage.empty());
}

TEST_F(EditorToolsTest, TheGravityToolFollowsStraightSwipesOnly) {
    Choose(-1, 0, -1, BlockType::None, TileType::None, true);
    // These cells lie in the top row, whose tiles begin as Start. Expecting None below shows that
    // the stroke clears the tile type as well as setting the gravity.
    Drag({{5, 8}, {4, 8}, {3, 8}}, engine::SwipeDirection::Left);
    for (int x = 3; x <= 5; ++x) {
        EXPECT_EQ(At(x, 8)->m_gravityType, GravityType::Left);
        EXPECT_EQ(At(x, 8)->m_tileType, TileType::None);
    }
    Drag({{5, 5}, {4, 4}}, engine::SwipeDirection::DownLeft);
    EXPECT_EQ(At(4, 4)->m_gravityType, GravityType::Down) << "a diagonal keeps the gravity";
}

TEST_F(EditorToolsTest, BoxesArePreviewedPlacedOnReleaseAndBrushedAwayWhole) {
    const int box = Index(board->m_blockObstacles, 450, 4);  // 2 by 2
    Choose(450, 4);
    engine::Gesture g = On(2, 2);
    board->TileTouchStart(g);
    // The box's anchor follows the current cell, not the one first touched. Anchored at (3, 3), a
    // 2 by 2 box covers x 3 to 4 and y 3 to 4, which is why (4, 4) is tinted.
    g.current = At(3, 3)->gameObject();
    board->TileTouchDrag(g);
    EXPECT_FALSE(board->BlockAt(Cell(3, 3))) << "a preview places nothing";
    EXPECT_EQ(At(4, 4)->m_spriteRenderer->color.g, 1.0f) << "green where it may go";
    board->TileTouchDragEnd(g);
    EXPECT_FALSE(board->BlockAt(Cell(3, 3))) << "the drag end never places a box";
    board->TileTouchUp(g);
    for (Vec2 c : {Cell(3, 3), Cell(4, 3), Cell(3, 4), Cell(4, 4)}) EXPECT_TRUE(board->BlockAt(c));
    EXPECT_EQ(Toggle(450), 1) << "the box counts once, by its anchor";

    // Calls the preview directly with the anchor on the far corner of the placed box. One shared
    // cell is enough to turn the tint red.
    board->SetBigBlock(box, Cell(4, 4));
    EXPECT_NEAR(At(4, 4)->m_spriteRenderer->color.r, 1.0f, 1e-6f);
    EXPECT_NEAR(At(4, 4)->m_spriteRenderer->color.g, 0.2f, 1e-6f) << "red over pieces";
    // Puts the tiles' own colours back, so the red tint does not stay while the next tool is used.
    board->SetTileOriginColor();

    Choose(-1, 0, 1);
    Tap(4, 4);  // one cell of the box: the whole box goes
    for (Vec2 c : {Cell(3, 3), Cell(4, 3), Cell(3, 4), Cell(4, 4)}) EXPECT_FALSE(board->BlockAt(c));
    // The board's record of big blocks has to empty along with the cells, and the goal goes with
    // it.
    EXPECT_TRUE(board->m_bigBlockChecker.empty());
    EXPECT_EQ(Toggle(450), -1);
}

TEST_F(EditorToolsTest, TheOverviewEditsNoBoardAndASelectorChoosesOne) {
    State().s_selectedMapIds = {0};
    board->ChangeMapCount(3);
    EXPECT_EQ(State().s_selectedMapIds.size(), 3u);
    // Zooming out to the overview sets the selected index to -1, and that value is what makes the
    // next tap do nothing.
    board->ResetMapZoom();
    EXPECT_EQ(State().s_selectedMapIndex, -1);
    Choose(-1, 0, 2);
    Tap(4, 4);
    EXPECT_FALSE(board->BlockAt(Cell(4, 4))) << "the overview edits no board";

    MapObject* map2 = board->m_mapObjects[2].Get();
    ASSERT_TRUE(map2 && map2->m_mapSelector);
    EXPECT_TRUE(map2->m_mapSelector->activeSelf()) << "the overview shows the selectors";
    // The selector object alone identifies its board: passing board 2's selector makes 2 the
    // selected index and hides that selector.
    board->SelectMapBoard(map2->m_mapSelector.Get());
    EXPECT_EQ(State().s_selectedMapIndex, 2);
    EXPECT_FALSE(map2->m_mapSelector->activeSelf());
    // The same tap with the same choice now places a piece, so the earlier refusal came from the
    // overview and not from the tool or the cell.
    Tap(4, 4);
    EXPECT_TRUE(board->BlockAt(Cell(4, 4)));
}

TEST_F(EditorToolsTest, ABoardCountChangeKeepsTheBoardsBelowIt) {
    State().s_selectedMapIds = {0};
    Choose(-1, 0, 3);
    Tap(1, 1);
    board->ChangeMapCount(2);
    // Moving to another board takes both steps: the index says which board is selected, and
    // SetMapData brings up that board's data.
    State().s_selectedMapIndex = 1;
    board->SetMapData(1);
    Tap(2, 2);
    // Board 1 is selected when it is dropped, so the selection must fall back to board 0 instead
    // of naming a board that is gone.
    board->ChangeMapCount(1);
    EXPECT_EQ(State().s_selectedMapIds, (std::vector<int>{0}));
    EXPECT_EQ(State().s_selectedMapIndex, 0);
    ASSERT_TRUE(board->BlockAt(Cell(1, 1))) << "board 0 keeps its pieces";
    EXPECT_EQ(board->BlockAt(Cell(1, 1))->m_blockIndex, 3);
    board->ChangeMapCount(2);
    board->SetMapData(1);
    EXPECT_FALSE(board->BlockAt(Cell(2, 2))) << "a board added again comes empty";
}

}  // namespace

namespace {

// A seeded session of every tool on every kind of template: each save is a level the
// edit checks take, that the reader builds and that writes back as the same text.
TEST_F(EditorToolsTest, ASeededSessionOnlySavesLevelsThatReadBack) {
    State().s_selectedMapIds = {0};
    std::vector<std::pair<int, int>> obstacles;
    for (const auto& e : board->m_tileObstacles) obstacles.push_back({e.m_obstacleId, e.m_obstacleHp});
    for (const auto& e : board->m_midTileObstacles) obstacles.push_back({e.m_obstacleId, e.m_obstacleHp});
    for (const auto& e : board->m_baseTileObstacles) obstacles.push_back({e.m_obstacleId, e.m_obstacleHp});
    // Goal pieces are left out because the session places them in its last case, through the
    // Escape kind.
    for (const auto& e : board->m_blockObstacles)
        if (!e.m_isGoalBlock) obstacles.push_back({e.m_obstacleId, e.m_obstacleHp});
    const BlockType kinds[] = {BlockType::None, BlockType::LineH, BlockType::Bomb, BlockType::Star};
    const TileType tools[] = {TileType::Start, TileType::End, TileType::None, TileType::Nothing};
    // A fixed seed repeats the same strokes on each run, so a failing round can be reproduced.
    engine::Random random(20261227);
    const LevelCheckContext context = LevelContextOf(*board, LevelPurpose::Edit);
    for (int round = 0; round < 12; ++round) {
        for (int step = 0; step < 40; ++step) {
            // The upper bound of Range is exclusive: Range(0, 4) yields 0 to 3, which is also what
            // keeps the lookups in the four-entry arrays within bounds.
            switch (random.Range(0, 4)) {
                case 0: {
                    const auto [id, hp] = obstacles[static_cast<std::size_t>(random.Range(0, static_cast<int>(obstacles.size())))];
                    Choose(id, hp, random.Range(0, 3) == 0 ? random.Range(0, 6) : -1,
                           kinds[random.Range(0, 4)]);
                    break;
                }
                case 1: Choose(-1, 0, random.Range(0, 6), kinds[random.Range(0, 4)]); break;
                case 2: Choose(-1, 0, -1, BlockType::None, tools[random.Range(0, 4)]); break;
                default: Choose(-1, 0, 440, BlockType::Escape); break;
            }
            const int x = random.Range(0, 9), y = random.Range(0, 9);
            // About one stroke in three is a drag one cell right and then one cell up, and the
            // rest are taps. Clamping to 8 keeps it on the board; from (8, 8) all three points are
            // the same cell.
            if (random.Range(0, 3) == 0)
                Drag({{x, y}, {std::min(x + 1, 8), y}, {std::min(x + 1, 8), std::min(y + 1, 8)}});
            else
                Tap(x, y);
        }
        board->SaveData();
        // Kept as a copy because the second save below writes to the same field, and the two texts
        // are compared.
        const std::string saved = State().s_saveMapData;
        const auto problems = CheckLevelText(saved, context);
        // The streamed message is evaluated only when the assertion fails, so front() is never
        // called on an empty list.
        ASSERT_TRUE(problems.empty()) << "round " << round << ": " << problems.front().Message() << "\n" << saved;
        ASSERT_TRUE(board->LoadData()) << saved;
        // The level just loaded is the one the next round goes on editing, so changes build up
        // over the rounds. Selecting board 0 again keeps those strokes from landing on the
        // overview.
        State().s_selectedMapIndex = 0;
        board->SaveData();
        ASSERT_EQ(State().s_saveMapData, saved) << "round " << round;
    }
}

}  // namespace
