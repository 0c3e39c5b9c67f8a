// The stage list's rows as the records say, and where the list opens.
#include <gtest/gtest.h>

#include "core/BackManager.h"
#include "core/Static.h"
#include "editor/EditorScene.h"
#include "editor/StageList.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/WorldMap.h"

namespace editor {
namespace {

TEST(StageListRows, FirstRowShownForTheStageLastOpened) {
    struct Case {
        int level, row;
    };
    // The expected rows fit the level divided by 5, less 3, and not below 0: 19 gives 3 - 3 = 0,
    // 20 gives 4 - 3 = 1 and 1600 gives 320 - 3 = 317.
    for (const Case c : {Case{0, 0}, {14, 0}, {15, 0}, {19, 0}, {20, 1}, {1600, 317}})
        EXPECT_EQ(ScrollViewAdapterEditorScroll::FirstRowFor(c.level), c.row) << c.level;
}

class StageRowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This list is static and outlives a test, so it is emptied before the scene is loaded.
        core::BackManager::m_activeList.clear();
        RegisterEditorScene(e);
        ASSERT_TRUE(e.LoadScene(kSceneEditor));
        e.Step();
        e.Step();
        row = e.Instantiate(ScrollViewAdapterEditorScroll::kRowTemplate);
        ASSERT_NE(row, nullptr);
        for (engine::Transform* child : row->transform().children())
            if (auto* cell = child->gameObject().GetComponent<ui::LevelCell>()) cells.push_back(cell);
        // The tests index the cells without checking. A fatal failure in SetUp keeps the test body
        // from running, so they can rely on five.
        ASSERT_EQ(cells.size(), 5u);
    }
    // An absent image or sprite yields an empty name, so a broken cell fails the comparison
    // instead of crashing the test.
    static std::string SpriteOf(const ui::LevelCell* cell) {
        const auto* face = cell->m_btnLevel->GetComponent<engine::Image>();
        return face && face->sprite ? face->sprite->name : "";
    }
    // Goal pictures are hidden by disabling the image component, so the object's active state
    // would not tell.
    static bool GoalShown(const ui::LevelCell* cell) { return cell->m_missionImage->enabled(); }

    engine::Engine e;
    engine::GameObject* row = nullptr;
    std::vector<ui::LevelCell*> cells;
};

TEST_F(StageRowTest, CellsShowNumberSavedMarkAndFirstGoal) {
    auto& records = core::Static::Instance()->s_mapDatas;
    // Replaces whatever records the shared instance held, so only the three set below are filled.
    records.assign(1600, {});
    records[25] = {"26", "", "52", 1};  // saved, score goal first
    records[26] = {"27", "", "", 1};    // saved, no goal
    records[27] = {"", "", "401", 0};   // a goal but not saved: no picture
    // Rows count from 0 with five stages each: row 5 begins at record 25, which is stage 26.
    ScrollViewAdapterEditorScroll::FillRow(*row, 5);

    struct Expect {
        int stage;
        const char* sprite;
        bool goal;
        bool whiteText;
    };
    const Expect expects[] = {
        {26, "map_level_complete", true, true},
        {27, "map_level_complete", false, true},
        {28, "map_level_normal", false, false},
        {29, "map_level_normal", false, false},
    };
    for (std::size_t j = 0; j < 4; ++j) {
        const Expect& x = expects[j];
        const ui::LevelCell* cell = cells[j];
        EXPECT_EQ(cell->m_btnIndex, x.stage);
        EXPECT_EQ(cell->m_textLevel->text(), std::to_string(x.stage));
        EXPECT_EQ(SpriteOf(cell), x.sprite) << x.stage;
        EXPECT_EQ(GoalShown(cell), x.goal) << x.stage;
        // The blue channel alone tells the white text of saved stages from the colour used on the
        // others.
        EXPECT_EQ(cell->m_textLevel->color.b == 1, x.whiteText) << x.stage;
        EXPECT_FALSE(cell->m_imageStars->gameObject()->activeSelf());
    }
    ASSERT_TRUE(cells[0]->m_missionImage->sprite);
    EXPECT_EQ(cells[0]->m_missionImage->sprite->name, "ui_star") << "the score goal's picture";

    // The same row recycled for stages that are not saved forgets the goal it showed.
    ScrollViewAdapterEditorScroll::FillRow(*row, 7);
    // Row 7 starts at 7 * 5 + 1 = 36. This cell showed the star a moment ago, so filling it must
    // switch the picture off and not merely skip setting one.
    EXPECT_EQ(cells[0]->m_btnIndex, 36);
    EXPECT_EQ(SpriteOf(cells[0]), "map_level_normal");
    EXPECT_FALSE(GoalShown(cells[0]));
}

}  // namespace
}  // namespace editor
