// The world map on the game scene: the rows of level groups, their headers, opening a
// group, the states of its level buttons, and starting a level from it.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "core/ObjectManager.h"
#include "core/Static.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Button.h"
#include "engine/ui/ExpandOnTap.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/map/MapFixture.h"
#include "ui/WorldMap.h"

namespace map_test {
namespace {

using core::Static;

TEST(WorldMapGroups, APartialLastGroupHasItsRow) {
    struct Case {
        int released, groups, lastGroupLevels;
    };
    const Case cases[] = {{0, 0, 0}, {1, 1, 1}, {19, 1, 19}, {20, 1, 20}, {21, 2, 1}, {40, 2, 20}, {45, 3, 5},
                          {1600, 80, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.released);
        EXPECT_EQ(ui::GroupCount(c.released), c.groups);
        if (c.groups > 0) {
            EXPECT_EQ(ui::LevelsInGroup(c.groups - 1, c.released), c.lastGroupLevels);
        }
    }
    EXPECT_EQ(ui::LevelsInGroup(3, 45), 0);
}

TEST_F(MapScene, OpensAtTheCurrentGroupWithItsButtonsInTheirStates) {
    StoreBest(24);
    for (int level = 1; level <= 20; ++level) StoreStars(level, 3);
    StoreStars(21, 2);
    StoreStars(22, 5);  // more than a level can give: shown and counted as three
    Load();
    // A rebuild (each return to the map) closes every group, shows the current level's
    // group (the best level is current) and opens it a moment later.
    List().UpdateItems();
    ASSERT_NE(Header(1), nullptr);
    EXPECT_TRUE(List().list()->IsRowVisible(1));
    EXPECT_TRUE(Cells(1).empty());
    Seconds(0.8f);  // the delayed tap, then the opening animation
    ui::LevelTop* top = Header(1);
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->m_isOpen);
    EXPECT_FALSE(List()._Adapter->m_isExpanding);
    EXPECT_EQ(top->m_textSubTitle->text(), "21-40");
    EXPECT_EQ(top->m_textStarCount->text(), "5/60");
    EXPECT_EQ(top->m_imagePlay->sprite, Root().m_levelTopPlay);
    EXPECT_FLOAT_EQ(top->m_imagePlay->transform().localEulerAngles().z, -90);

    const auto cells = Cells(1);
    ASSERT_EQ(cells.size(), 20u);
    for (ui::LevelCell* cell : cells) {
        SCOPED_TRACE(cell->m_btnIndex);
        engine::Button* button = cell->m_btnLevel.Get();
        engine::Image* face = button->GetComponent<engine::Image>();
        if (cell->m_btnIndex < 24) {
            EXPECT_TRUE(button->enabled());
            EXPECT_EQ(face->sprite, Root().m_levelComplete);
        } else if (cell->m_btnIndex == 24) {
            EXPECT_TRUE(button->enabled());
            EXPECT_EQ(face->sprite, Root().m_levelNormal);
            EXPECT_FALSE(cell->m_imageStars->gameObject()->activeSelf());
        } else {
            EXPECT_FALSE(button->enabled());
            EXPECT_EQ(face->sprite, Root().m_levelLock);
        }
    }
    EXPECT_EQ(cells[0]->m_imageStars->sprite, Root().m_spriteStars[2]);
    EXPECT_EQ(cells[1]->m_imageStars->sprite, Root().m_spriteStars[3]);
    EXPECT_FALSE(cells[2]->m_imageStars->gameObject()->activeSelf());  // completed with no stars

    // The full group before: all its stars, its gift box live.
    List().list()->ScrollTo(0);
    e.Step();
    ui::LevelTop* first = Header(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_textStarCount->text(), "60/60");
    EXPECT_TRUE(first->m_giftBox->enabled());
    EXPECT_TRUE(first->m_imageLine->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(first->m_imageGuage->fillAmount(), 1);
}

TEST_F(MapScene, LockAndPlayMarksFollowTheBestLevel) {
    for (int level = 1; level <= 20; ++level) StoreStars(level, level <= 15 ? 2 : 0);  // 30 stars
    StoreBest(20);
    Load();
    ASSERT_NE(Header(1), nullptr);
    EXPECT_EQ(Header(1)->m_imagePlay->sprite, Root().m_levelTopLock);
    EXPECT_EQ(Header(0)->m_textStarCount->text(), "30/60");
    EXPECT_TRUE(Header(0)->m_imageLine->gameObject()->activeSelf());
    EXPECT_FALSE(Header(0)->m_giftBox->enabled());

    StoreStars(15, 1);  // 29 stars: below half
    StoreBest(21);
    ASSERT_TRUE(e.LoadScene(core::kSceneGame));
    e.Step();
    e.Step();
    List().list()->ScrollTo(0);
    e.Step();
    ASSERT_NE(Header(1), nullptr);
    EXPECT_EQ(Header(1)->m_imagePlay->sprite, Root().m_levelTopPlay);
    EXPECT_EQ(Header(0)->m_textStarCount->text(), "29/60");
    EXPECT_FALSE(Header(0)->m_imageLine->gameObject()->activeSelf());
}

TEST_F(MapScene, APartialLastGroupShowsOnlyItsReleasedLevels) {
    StoreBest(1);
    Load();
    Root().m_releaseMapCount = 45;
    List().UpdateItems();
    EXPECT_EQ(List().adapterParams.data.size(), 3u);
    List().list()->ScrollTo(2);
    e.Step();
    ui::LevelTop* last = Header(2);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->m_textSubTitle->text(), "41-45");
    EXPECT_EQ(last->m_textStarCount->text(), "0/15");
    auto* control = Row(2)->GetComponent<engine::ExpandOnTap>();
    control->OnClicked();
    Seconds(0.5f);
    // The opened group grows below the view's edge; the player scrolls down to it.
    List().list()->ScrollTo(2);
    e.Step();
    EXPECT_EQ(Cells(2).size(), 5u);
}

TEST_F(MapScene, HeaderTapsOpenAndCloseOnceEachAndIgnoreTapsWhileMoving) {
    StoreBest(1);
    Load();
    ASSERT_TRUE(Header(0)->m_isOpen);
    engine::Transform* card = Row(0)->transform().Find("Card");
    ASSERT_NE(card, nullptr);
    engine::GameObject* bar = &card->Find("Bar")->gameObject();
    TapOn(bar);  // closes
    TapOn(bar);  // ignored: the close is still moving
    EXPECT_TRUE(List()._Adapter->m_isExpanding);
    Seconds(0.5f);
    EXPECT_FALSE(List()._Adapter->m_isExpanding);
    EXPECT_FALSE(Header(0)->m_isOpen);
    EXPECT_TRUE(Cells(0).empty());
    EXPECT_FLOAT_EQ(Header(0)->m_imagePlay->transform().localEulerAngles().z, 0);
    TapOn(bar);
    Seconds(0.5f);
    EXPECT_TRUE(Header(0)->m_isOpen);
    EXPECT_EQ(Cells(0).size(), 20u);
}

TEST_F(MapScene, ALevelButtonStartsItsLevelOnceAndALockedOneDoesNothing) {
    StoreBest(3);
    Load();
    auto cells = Cells(0);
    ASSERT_EQ(cells.size(), 20u);
    TapOn(cells[9]->m_btnLevel->gameObject());  // level 10: locked
    EXPECT_FALSE(Root().IsSwitching());
    EXPECT_EQ(Static::Instance()->s_currentLevel, 3);

    TapOn(cells[1]->m_btnLevel->gameObject());  // level 2: completed, a replay
    EXPECT_TRUE(Root().IsSwitching());
    EXPECT_EQ(Static::Instance()->s_currentLevel, 2);
    EXPECT_EQ(Static::Instance()->s_bestLevel, 3);
    EXPECT_NE(Static::Instance()->s_saveMapData.find("mapData"), std::string::npos);
    // A second tap under the cover starts nothing more.
    cells[2]->OnClickLevel();
    EXPECT_EQ(Static::Instance()->s_currentLevel, 2);
    Seconds(1.2f);
    EXPECT_FALSE(Root().m_canvasMap->activeSelf());
    EXPECT_TRUE(Root().m_canvasGame->activeSelf());
}

}  // namespace
}  // namespace map_test

// The map opens on the current level in full: not cut by the list's edges (behind the
// promotion strip or the counters), and the first row's goal icons clear of the header.
class OpenMapView : public map_test::MapScene, public ::testing::WithParamInterface<int> {};

TEST_P(OpenMapView, ShowsTheCurrentLevelInFull) {
    const int best = GetParam();
    StoreBest(best);
    Load();
    Seconds(1.0f);  // the delayed tap, the opening animation and the scroll after it
    engine::Canvas::UpdateAllLayouts(e);
    const int group = (best - 1) / 20;
    ui::LevelTop* top = Header(group);
    ASSERT_NE(top, nullptr);
    ASSERT_TRUE(top->m_isOpen);
    const auto cells = Cells(group);
    ASSERT_EQ(cells.size(), 20u);
    const engine::Rect view = List().list()->GetComponent<engine::RectTransform>()->ScreenBounds();
    const engine::Rect cell =
        cells[static_cast<std::size_t>((best - 1) % 20)]->GetComponent<engine::RectTransform>()->ScreenBounds();
    EXPECT_GE(cell.y, view.y) << "cut at the top";
    EXPECT_LE(cell.y + cell.height, view.y + view.height) << "cut at the bottom";
    const engine::Rect bar = top->m_imageBar->rectTransform()->ScreenBounds();
    for (int i = 0; i < 5; ++i) {
        const ui::LevelCell* first = cells[static_cast<std::size_t>(i)];
        ASSERT_TRUE(first->m_missionImage);
        const engine::Rect icon = first->m_missionImage->rectTransform()->ScreenBounds();
        EXPECT_GE(icon.y, bar.y + bar.height + 12) << "goal icon of level " << first->m_btnIndex << " touches the header";
    }
    const auto file = std::filesystem::current_path() / ("map_best" + std::to_string(best) + ".png");
    EXPECT_TRUE(engine::Graphics::Of(e).CaptureFrame(file).ok());
}

INSTANTIATE_TEST_SUITE_P(BestLevels, OpenMapView, ::testing::Values(1, 20, 21, 40));

// The shortcuts under the counters: every caption at one readable size, each on one
// line inside its box, none reaching into the next one's text.
class ShortcutRow : public map_test::MapScene {};

TEST_F(ShortcutRow, CaptionsShareOneSizeAndKeepApart) {
    Load();
    engine::GameObject* row = e.Find("Shortcuts");
    ASSERT_NE(row, nullptr);
    engine::Canvas::UpdateAllLayouts(e);
    std::vector<engine::Text*> captions;
    for (int i = 0; i < row->transform().childCount(); ++i)
        if (engine::Transform* c = row->transform().GetChild(i)->Find("Caption"))
            if (auto* t = c->gameObject().GetComponentInChildren<engine::Text>()) captions.push_back(t);
    ASSERT_GE(captions.size(), 5u);
    float lastRight = -1e9f;
    for (engine::Text* t : captions) {
        SCOPED_TRACE(t->text());
        EXPECT_EQ(t->laidOutFontSize(), captions[0]->laidOutFontSize());
        EXPECT_GE(t->laidOutFontSize(), 22);
        const engine::TextBlock* block = t->Layout();
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->lines.size(), 1u);
        const engine::Rect box = t->rectTransform()->ScreenBounds();
        EXPECT_LE(block->width, box.width);
        const float left = box.x + (box.width - block->width) / 2;
        EXPECT_GE(left, lastRight + 4) << "touches the caption before it";
        lastRight = left + block->width;
    }
}
