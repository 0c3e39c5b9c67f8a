// The editor scene's screens: reaching the stage list and the board editor behind the
// cover, and what a new level looks like.
#include <gtest/gtest.h>

#include <string>

#include "board/MissionSetting.h"
#include "board/PuzzleManager.h"
#include "board/Tile.h"
#include "core/BackManager.h"
#include "core/ObjectManager.h"
#include "core/Static.h"
#include "editor/CanvasEditor.h"
#include "editor/EditorScene.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace editor {
namespace {

using core::ObjectManager;
using core::Static;

// This fixture stops on the scene's first screen, and each test makes its own switches through
// ObjectManager. The map text is cleared so that the board editor opens a new level, whatever an
// earlier test left there.
class EditorScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        core::BackManager::m_activeList.clear();
        Static::Instance()->s_saveMapData.clear();
        RegisterEditorScene(e);
        ASSERT_TRUE(e.LoadScene(kSceneEditor));
        Steps(2);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) e.Step();
    }
    // Past the whole cover: fade in, wait, fade out.
    void PastCover() { Steps(120); }
    ObjectManager& Root() { return *ObjectManager::Instance(); }

    engine::Engine e;
};

TEST_F(EditorScreensTest, TheScreensFollowOneAnotherBehindTheCover) {
    ASSERT_NE(ObjectManager::Instance(), nullptr);
    EXPECT_TRUE(Root().m_canvasMap->activeSelf());
    Root().ForwardToStageEditor();
    // One frame is enough for the request to start but not for the cover to close, so the old
    // screen must still be active.
    Steps(1);
    EXPECT_TRUE(Root().m_canvasMap->activeSelf()) << "nothing swaps before the cover is up";
    PastCover();
    EXPECT_FALSE(Root().m_canvasMap->activeSelf());
    EXPECT_TRUE(Root().m_canvasEditorScroll->activeSelf());
    // The switch must be over before the next one is requested, so that each step begins from a
    // settled screen.
    EXPECT_FALSE(Root().IsSwitching());

    Root().ForwardToEditor();
    PastCover();
    EXPECT_TRUE(Root().m_canvasEditor->activeSelf());
    EXPECT_FALSE(Root().m_canvasEditorScroll->activeSelf());
    // The board keeps its own link to the editor canvas. It has to follow the screen: shown here,
    // and no longer shown after going back to the stage list.
    EXPECT_TRUE(board::PuzzleManager::Instance()->m_canvasEditor.Shown()) << "the editor test holds";

    Root().BackToStageEditor();
    PastCover();
    EXPECT_TRUE(Root().m_canvasEditorScroll->activeSelf());
    EXPECT_FALSE(board::PuzzleManager::Instance()->m_canvasEditor.Shown());
}

TEST_F(EditorScreensTest, AnEmptyStageOpensAsANewLevel) {
    Root().ForwardToEditor();
    PastCover();
    const board::MissionSetting& rules = Static::Instance()->s_missionSetting;
    EXPECT_EQ(rules.m_mapCount, 1);
    EXPECT_EQ(rules.m_limitMoveCount, 100);
    EXPECT_EQ(rules.m_blockTypeCount, 6);
    EXPECT_EQ(rules.m_scores, (std::vector<int>{300, 3000, 9000}));
    board::PuzzleManager& board = *board::PuzzleManager::Instance();
    // The loop below indexes rows 0 to 8 directly, so a wrong row count must stop the test here.
    ASSERT_EQ(board.m_tiles.size(), 9u);
    // The row comes first in both grids. Each column starts in row 8 and ends in row 0, and no
    // cell holds a piece yet.
    for (std::size_t x = 0; x < 9; ++x) {
        EXPECT_EQ(board.m_tiles[8][x]->m_tileType, core::TileType::Start) << "column " << x;
        EXPECT_EQ(board.m_tiles[0][x]->m_tileType, core::TileType::End) << "column " << x;
        for (std::size_t y = 0; y < 9; ++y) EXPECT_FALSE(board.m_blocks[y][x]) << x << "," << y;
    }
}

}  // namespace
}  // namespace editor
