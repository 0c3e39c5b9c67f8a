// The board editor driven as a designer drives it: palette buttons clicked, tiles
// tapped and dragged through the input system, the goal panel following the board,
// boards switched through the overview. Pictures of the pages go to the test's
// working folder (editor_*.png) to be looked at.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "board/Block.h"
#include "board/MissionSetting.h"
#include "board/PuzzleManager.h"
#include "board/Tile.h"
#include "core/BackManager.h"
#include "core/ObjectManager.h"
#include "core/Static.h"
#include "editor/CanvasEditor.h"
#include "editor/EditorScene.h"
#include "editor/EditorScript.h"
#include "editor/EditorTemplates.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/Resources.h"
#include "engine/input/Input.h"
#include "engine/render/Graphics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/render/Camera.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"

namespace editor {
namespace {

namespace fs = std::filesystem;
using board::Vec2;
using core::Static;

// The fixture gives each test a fresh engine with the board editor already open. Run sends script
// steps through the running scene, while the tests also call canvas directly, then read the
// results from the board singleton and the Static state. That state is reached before the scene
// loads, so SetUp resets it first.
class EditorCanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        core::BackManager::m_activeList.clear();
        // With no map text the editor opens a new level with one board and six colours. The tests
        // rely on this, for instance when they pick colour 5.
        Static::Instance()->s_saveMapData.clear();
        Static::Instance()->s_selectedLevel = 7;
        RegisterEditorScene(e);
        ASSERT_TRUE(e.LoadScene(kSceneEditor));
        Steps(2);
        core::ObjectManager::Instance()->ForwardToEditor();
        // The switch to the board editor runs behind a cover that fades in, waits and fades out.
        // 120 frames get past all of it; the editor canvas is not active before the swap.
        Steps(120);
        canvas = CanvasEditor::Find();
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use canvas without checking it again.
        ASSERT_TRUE(canvas && canvas->m_isActive);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) e.Step();
    }
    // Runs script steps to their end; false (with the output) when one fails.
    ::testing::AssertionResult Run(const std::string& script) {
        StepTable table;
        AddScreenSteps(table);
        AddToolSteps(table);
        // The parser needs the table to recognise step names, so parsing comes before the table is
        // moved into the runner.
        auto lines = ParseScript(script, table);
        if (!lines) return ::testing::AssertionFailure() << lines.error();
        // out is shared by all runs of a test. It is emptied here so that a failure shows the
        // output of this script alone.
        out.str({});
        ScriptRunner runner(e, std::move(lines).value(), std::move(table), out);
        runner.Install();
        // The frame cap turns a script that waits forever into a failure with its output instead
        // of a hanging test.
        for (int i = 0; i < 4000 && !runner.finished(); ++i) e.Step();
        if (!runner.finished()) return ::testing::AssertionFailure() << "the script did not end\n" << out.str();
        if (runner.exitCode() != 0) return ::testing::AssertionFailure() << out.str();
        return ::testing::AssertionSuccess();
    }
    void Picture(const std::string& name) {
        // Callers change pages and toggles without stepping the engine afterwards, so the layout
        // is brought up to date before the frame is captured.
        engine::Canvas::UpdateAllLayouts(e);
        EXPECT_TRUE(engine::Graphics::Of(e).CaptureFrame(fs::current_path() / name).ok()) << name;
    }
    board::PuzzleManager& Board() { return *board::PuzzleManager::Instance(); }
    // Ids come back in child order, so comparing the result checks the panel's order as well as
    // its contents. Children without an ObstacleToggle are skipped.
    std::vector<int> PanelIds() {
        std::vector<int> ids;
        for (engine::GameObject* child : ChildrenOf(canvas->m_toggleParent.Get()))
            if (auto* t = child->GetComponent<ObstacleToggle>()) ids.push_back(t->m_obstacleId);
        return ids;
    }
    // Returns the first toggle with this id, or null when the panel has none, which is why tests
    // assert the result before using its fields.
    ObstacleToggle* Goal(int id) {
        for (engine::GameObject* child : ChildrenOf(canvas->m_toggleParent.Get()))
            if (auto* t = child->GetComponent<ObstacleToggle>(); t && t->m_obstacleId == id) return t;
        return nullptr;
    }

    engine::Engine e;
    CanvasEditor* canvas = nullptr;
    std::ostringstream out;
};

TEST_F(EditorCanvasTest, PalettesPaintTheBoardAndTheGoalPanelFollows) {
    Picture("editor_palette_tiles.png");
    // In cell and drag steps the first number is the board, followed by x and y. The drag lays the
    // obstacle on three cells in one stroke.
    ASSERT_TRUE(Run("pick piece plain 2\n"
                    "cell 0 4 4\n"
                    "pick obstacle 101 1\n"
                    "drag 0 1,1 2,1 3,1\n"
                    "pick tool hole\n"
                    "cell 0 7 7\n"
                    "pick obstacle 450 4\n"
                    "cell 0 5 5\n"));
    board::PuzzleManager& b = Board();
    ASSERT_TRUE(b.BlockAt({4, 4}));
    EXPECT_EQ(b.BlockAt({4, 4})->m_blockIndex, 2);
    for (int x = 1; x <= 3; ++x) EXPECT_TRUE(b.TileAt({static_cast<float>(x), 1})->m_obstacle.m_isInit) << x;
    EXPECT_FALSE(b.TileAt({7, 7})->m_isActive);
    // Piece 450 takes two by two cells, growing from the tapped cell towards higher x and y: a tap
    // on 5,5 fills 5,5 to 6,6.
    for (Vec2 c : {Vec2{5, 5}, Vec2{6, 5}, Vec2{5, 6}, Vec2{6, 6}}) EXPECT_TRUE(b.BlockAt(c)) << c.x << "," << c.y;
    ASSERT_TRUE(Goal(101));
    EXPECT_EQ(Goal(101)->m_missionCount, 3);
    ASSERT_TRUE(Goal(450));
    Picture("editor_palette_pieces.png");

    // The ice goal turned on with its count; a typed quantity replaces it.
    engine::Toggle* ice = Goal(101)->m_toggle.Get();
    ice->SetIsOn(true);
    // Ids and quantities are parallel lists kept per board. Index 0 is the first board, and its
    // single goal takes the count of 3 from the panel.
    EXPECT_EQ(Static::Instance()->s_missionSetting.m_missionIds[0], (std::vector<int>{101}));
    EXPECT_EQ(Static::Instance()->s_missionSetting.m_missionQuantities[0], (std::vector<int>{3}));
    canvas->ShowPage(3);
    Picture("editor_goals.png");

    // Erasing one ice floor counts the goal down, in the level's missions too.
    ASSERT_TRUE(Run("pick obstacle 101 1\ncell 0 2 1\n"));
    // Tapping a cell that already holds the picked obstacle removes it. Of the floors at 1,1, 2,1
    // and 3,1 the middle one goes, so 3 becomes 2.
    EXPECT_EQ(Goal(101)->m_missionCount, 2);
    EXPECT_EQ(Static::Instance()->s_missionSetting.m_missionQuantities[0], (std::vector<int>{2}));
}

TEST_F(EditorCanvasTest, TheGoalPanelAtFourSixAndNineColours) {
    board::MissionSetting& rules = Static::Instance()->s_missionSetting;
    struct Case {
        int colours;
        std::vector<int> panel;
    };
    // The panel shows one id per colour counted from 0, then 50, 51 and 52 whatever the count.
    // Four colours therefore give 0 to 3 and the three fixed ids, seven in all.
    const Case cases[] = {{4, {0, 1, 2, 3, 50, 51, 52}},
                          {6, {0, 1, 2, 3, 4, 5, 50, 51, 52}},
                          {9, {0, 1, 2, 3, 4, 5, 6, 7, 8, 50, 51, 52}}};
    canvas->ShowPage(3);
    // Nine colours must stay the last case: the goal for colour 8 used after the loop exists only
    // in the panel that case leaves behind.
    for (const Case& c : cases) {
        // What the colour count does: the rules, the piece palette and the panel.
        rules.m_blockTypeCount = c.colours;
        rules.SetBlockTypeCount(c.colours);
        canvas->SetBlockType(c.colours);
        canvas->LoadObstacleToggles(Static::Instance()->s_selectedMapIndex);
        EXPECT_EQ(PanelIds(), c.panel) << c.colours << " colours";
        Picture("editor_goals_" + std::to_string(c.colours) + ".png");
    }
    // A colour 8 goal typed at nine colours; at four colours it has no toggle and the
    // save drops it.
    ASSERT_TRUE(Goal(8));
    Goal(8)->m_toggle->SetIsOn(true);
    ASSERT_TRUE(Goal(8)->m_inputField);
    Goal(8)->m_inputField->SetText("15");
    // The test raises the end of the edit itself and passes the typed text along; that is the
    // moment the quantity reaches the rules.
    Goal(8)->m_inputField->onEndEdit.Invoke("15");
    EXPECT_EQ(rules.m_missionQuantities[0], (std::vector<int>{15}));
    Goal(8)->m_inputField->onEndEdit.Invoke("-4");
    EXPECT_EQ(Goal(8)->m_inputField->text(), "15") << "a refused quantity shows the one in force";
    rules.SetBlockTypeCount(4);
    canvas->SetBlockType(4);
    canvas->LoadObstacleToggles(0);
    // The panel is reloaded for four colours before this call. Goal 8 was the board's only goal,
    // so dropping it leaves an empty list.
    canvas->SetVaildMission();
    EXPECT_TRUE(rules.m_missionIds[0].empty());
}

TEST_F(EditorCanvasTest, ThePieceChoiceOfAColourThatGoesIsCleared) {
    ASSERT_TRUE(Run("pick piece plain 5\n"));
    EXPECT_EQ(Static::Instance()->s_selectedBlockIndex, 5);
    canvas->SetBlockType(4);
    // Colours are numbered from 0, so four colours leave 0 to 3 and the chosen 5 falls outside. -1
    // means that nothing is chosen.
    EXPECT_EQ(Static::Instance()->s_selectedBlockIndex, -1);
    ASSERT_TRUE(Run("pick piece star 3\npick obstacle 400 1\n"));
    EXPECT_EQ(Static::Instance()->s_selectedBlockIndex, 3) << "an ice cover draws over its piece: both stay";
    ASSERT_TRUE(Run("pick obstacle 401 1\n"));
    EXPECT_EQ(Static::Instance()->s_selectedBlockIndex, -1) << "a crate is the piece's body: the piece goes";
    ASSERT_TRUE(Run("pick tool start\n"));
    EXPECT_EQ(Static::Instance()->s_selectedObstacleId, -1);
    // Picking a tool replaces the obstacle choice, so the obstacle goes back to -1 while the tile
    // type takes the tool's value.
    EXPECT_EQ(Static::Instance()->s_selectedTileType, core::TileType::Start);
}

TEST_F(EditorCanvasTest, BoardsAreChosenThroughTheOverview) {
    // Three boards are numbered 0 to 2, which makes board 2 a valid choice in the script further
    // down.
    canvas->ChangeMapCount(3);
    ASSERT_TRUE(Run("pick piece plain 1\ncell 0 4 4\noverview\n"));
    // -1 stands for the overview, where no single board is selected.
    EXPECT_EQ(Static::Instance()->s_selectedMapIndex, -1);
    Picture("editor_overview.png");
    // Run reports a failed step as a result instead of failing the test by itself, so a refusal
    // can be expected here.
    EXPECT_FALSE(Run("cell 0 3 3\n")) << "the overview edits no board";
    ASSERT_TRUE(Run("board 2\ncell 2 3 3\nboard 0\n"));
    EXPECT_EQ(Static::Instance()->s_selectedMapIndex, 0);
    EXPECT_TRUE(Board().BlockAt({4, 4}));
    EXPECT_FALSE(Board().BlockAt({3, 3}));
    // BlockAt answers for the board currently set, so board 2 has to be brought in to see its
    // piece. Board 0 is set again before the count changes.
    Board().SetMapData(2);
    EXPECT_TRUE(Board().BlockAt({3, 3})) << "the piece went to board 2";
    Board().SetMapData(0);
    canvas->ChangeMapCount(2);
    EXPECT_TRUE(Board().BlockAt({4, 4})) << "board 0 keeps its pieces";
}

TEST_F(EditorCanvasTest, PreviewsTintWhereABoxMayGoAndWhereNot) {
    // The plain piece at 4,4 is the obstruction. The box chosen afterwards needs two by two empty
    // cells.
    ASSERT_TRUE(Run("pick piece plain 1\ncell 0 4 4\npick obstacle 450 4\n"));
    board::PuzzleManager& b = Board();
    auto& input = engine::InputSystem::Of(e);
    // Converts a tile's world position through the main camera, so the pointer lands on the tile
    // wherever the camera places it.
    auto screenOf = [&](int x, int y) {
        auto* cam = e.FindWithTag("MainCamera")->GetComponent<engine::Camera>();
        return cam->WorldToScreenPoint(b.TileAt({static_cast<float>(x), static_cast<float>(y)})->transform().position());
    };
    // The pointer goes down without coming up, which keeps the preview on screen. From 1,1 the box
    // would cover up to 2,2, all empty, so the tint leaves green at full strength.
    input.PointerDown(screenOf(1, 1));
    // Input is handled while the engine steps, so the tint can be read only after some frames have
    // passed.
    Steps(2);
    EXPECT_NEAR(b.TileAt({2, 2})->m_spriteRenderer->color.g, 1.0f, 1e-5f);
    Picture("editor_preview_green.png");
    // From 3,3 the box would cover 3,3 to 4,4 and meet the piece at 4,4. The preview turns red,
    // with green down to 0.2.
    input.PointerMove(screenOf(3, 3));
    Steps(2);
    EXPECT_NEAR(b.TileAt({4, 4})->m_spriteRenderer->color.r, 1.0f, 1e-5f);
    EXPECT_NEAR(b.TileAt({4, 4})->m_spriteRenderer->color.g, 0.2f, 1e-5f);
    Picture("editor_preview_red.png");
    // Releasing over a refused spot places nothing, not even in the free cell 3,3, and leaves a
    // message for the designer.
    input.PointerUp(screenOf(3, 3));
    Steps(2);
    EXPECT_FALSE(b.BlockAt({3, 3})) << "refused: the box's cells must be empty";
    EXPECT_FALSE(b.m_editorMessage.empty());
}

// Shipped levels opened and saved untouched: every board keeps its goals, shown or not,
// and the text is the file's.
TEST_F(EditorCanvasTest, AShippedLevelSavedUnchangedIsItsFile) {
    for (const char* name : {"0012", "0030", "0038", "0040"}) {
        const auto file = e.resources().LoadText(std::string("Maps/") + name);
        ASSERT_TRUE(file) << name;
        // s_saveMapData is both what LoadData reads and what SaveData writes, so the comparison
        // below needs the separate copy held in file.
        Static::Instance()->s_saveMapData = file.value();
        ASSERT_TRUE(Board().LoadData()) << name;
        Steps(2);
        Board().SaveData();
        // Both texts are parsed before comparing, so spacing and key order do not matter, while
        // values and the order inside arrays do.
        EXPECT_EQ(nlohmann::json::parse(Static::Instance()->s_saveMapData), nlohmann::json::parse(file.value()))
            << name;
    }
}

}  // namespace
}  // namespace editor
