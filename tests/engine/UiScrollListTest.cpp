// The recycling list: views only for rows in sight, rebinding, resizing, scrolling.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "RenderTestKit.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// Drives a scrolling list that shows many rows through a few reused views, and checks which rows
// have a view, where they sit and how input moves them. The fixture's createRow and bindRow
// callbacks count their calls and record in a map which row a view was last bound to; the helpers
// and the click listener read that map. Callbacks and sizes are set before SetRowCount(), which
// fills the list at once, while pointer and wheel input takes effect in engine.Step().
class UiScrollListTest : public testkit::UiScene {
protected:
    UiScrollListTest() {
        // 300 high at screen y 400..700.
        GameObject* go = Widget("List", {360, 550}, {400, 300});
        list = go->AddComponent<ScrollList>();
        list->defaultRowSize = 100;
        list->createRow = [this](int) {
            ++made;
            GameObject* row = CreateUiObject(engine, "Row");
            row->AddComponent<Image>();
            auto* b = row->AddComponent<Button>();
            // The row number is looked up when the click comes, not captured here, because the
            // same view is bound to other rows later.
            b->onClick.AddListener([this, row] { clicked.push_back(shown[row]); });
            return row;
        };
        list->bindRow = [this](GameObject& row, int index) {
            shown[&row] = index;
            ++binds;
        };
    }

    // The map keeps the last row of views that are no longer in use, so inactive ones have to be
    // left out.
    std::set<int> Visible() const {
        std::set<int> out;
        for (const auto& [view, index] : shown)
            if (view->activeInHierarchy()) out.insert(index);
        return out;
    }
    // The screen y of a row's top edge.
    float TopOf(int index) {
        GameObject* view = list->ViewOfRow(index);
        // A row without a view gives -1, which matches none of the positions the tests expect.
        return view ? view->GetComponent<RectTransform>()->ScreenBounds().y : -1;
    }

    ScrollList* list = nullptr;
    int made = 0;
    int binds = 0;
    std::map<GameObject*, int> shown;
    std::vector<int> clicked;
};

TEST_F(UiScrollListTest, OnlyRowsInSightHaveViewsAndViewsAreReused) {
    list->SetRowCount(80);
    EXPECT_EQ(Visible(), (std::set<int>{0, 1, 2}));
    EXPECT_EQ(made, 3);
    EXPECT_FLOAT_EQ(TopOf(0), 400);
    EXPECT_FLOAT_EQ(TopOf(2), 600);
    // Steps of 37 stop part-way through rows. After 60 of them the offset is 2220, so rows 22 to
    // 25 are in sight, one more than the three that fit exactly.
    for (int i = 0; i < 60; ++i) list->SetScrollOffset(list->scrollOffset() + 37);
    EXPECT_LE(made, 5) << "scrolling through 80 rows makes no more views than fit at once";
    const int top = static_cast<int>(list->scrollOffset() / 100);
    EXPECT_TRUE(Visible().count(top));
    for (int i : Visible()) EXPECT_TRUE(list->IsRowVisible(i));
    EXPECT_FALSE(list->IsRowVisible(0));
    list->SetScrollOffset(1e9f);
    EXPECT_FLOAT_EQ(list->scrollOffset(), list->maxScrollOffset());
    // The last row's bottom edge meets the view's: 8000 - 300 = 7700, however large the requested
    // offset.
    EXPECT_FLOAT_EQ(list->maxScrollOffset(), 80 * 100 - 300);
    EXPECT_TRUE(list->IsRowVisible(79));
}

TEST_F(UiScrollListTest, ScrollToPutsTheRowAtTheTopAsFarAsTheEndsAllow) {
    list->spacing = 10;
    list->paddingStart = 20;
    list->SetRowCount(20);
    list->ScrollTo(5);
    // A row takes 100 plus 10 of spacing, and the padding comes before the first: row 5 starts at
    // 20 + 550 = 570.
    EXPECT_FLOAT_EQ(list->scrollOffset(), 20 + 5 * 110);
    EXPECT_FLOAT_EQ(TopOf(5), 400);
    list->ScrollTo(19);
    // The last row is 100 high in a view of 300, so it cannot reach the top and the offset stops
    // at its maximum.
    EXPECT_FLOAT_EQ(list->scrollOffset(), list->maxScrollOffset());
    list->ScrollTo(-4);
    EXPECT_FLOAT_EQ(list->scrollOffset(), 0);
}

TEST_F(UiScrollListTest, ResizingARowMovesTheRowsAfterItAtOnce) {
    list->rowSize = [](int i) { return i == 0 ? 50.0f : 100.0f; };
    list->SetRowCount(10);
    EXPECT_FLOAT_EQ(TopOf(1), 450);
    EXPECT_TRUE(list->ResizeRow(0, 150));
    // The new height overrides the rowSize callback, which would still answer 50 for this row.
    EXPECT_FLOAT_EQ(list->RowSize(0), 150);
    EXPECT_FLOAT_EQ(TopOf(1), 550);
    EXPECT_FLOAT_EQ(list->contentSize(), 150 + 9 * 100);
    // Rows 0 to 2 now end at 350, beyond the 300 in view. With the first row at 50, row 3 started
    // at 250 and was visible.
    EXPECT_EQ(Visible(), (std::set<int>{0, 1, 2})) << "row 3 was pushed out of sight";
    EXPECT_FALSE(list->ResizeRow(10, 5));
    EXPECT_FALSE(list->ResizeRow(-1, 5));
}

TEST_F(UiScrollListTest, NewCountRebindsEveryViewAndAnEmptyListHasNone) {
    list->SetRowCount(10);
    const int before = binds;
    list->Refresh();
    // The count was taken after the first fill, so the difference is the three visible rows bound
    // again.
    EXPECT_EQ(binds, before + 3);
    list->SetRowCount(2);
    EXPECT_EQ(Visible(), (std::set<int>{0, 1}));
    list->SetRowCount(0);
    EXPECT_TRUE(Visible().empty());
    // An empty list has nothing to scroll; the maximum stays at 0 and does not become -300.
    EXPECT_FLOAT_EQ(list->maxScrollOffset(), 0);
}

TEST_F(UiScrollListTest, DraggingScrollsAndDoesNotClickTheRowItStartedOn) {
    list->SetRowCount(30);
    InputSystem& input = InputSystem::Of(engine);
    engine.Step();
    input.Tap({360, 450});
    engine.Step();
    EXPECT_EQ(clicked, (std::vector<int>{0})) << "a tap on a row clicks it";

    // With coasting off, the offset after release is the finger's travel alone: 650 - 450 = 200.
    // The press starts on row 2, which must not turn up among the clicks.
    list->inertia = false;
    input.PointerDown({360, 650});
    input.PointerMove({360, 600});
    input.PointerMove({360, 450});
    input.PointerUp({360, 450});
    engine.Step();
    EXPECT_FLOAT_EQ(list->scrollOffset(), 200) << "the content follows the finger up";
    EXPECT_EQ(clicked, (std::vector<int>{0}));

    input.Wheel({360, 550}, {0, 1});
    engine.Step();
    EXPECT_FLOAT_EQ(list->scrollOffset(), 200 - list->wheelStep) << "the wheel turned away shows what is above";
}

TEST_F(UiScrollListTest, AFlungListCoastsAndSlowsDown) {
    list->SetRowCount(100);
    InputSystem& input = InputSystem::Of(engine);
    engine.Step();
    input.PointerDown({360, 690});
    engine.Step();
    for (int i = 1; i <= 5; ++i) {
        // One move per frame gives the list a speed to carry on with: 40 a frame. The release is
        // at the last move's position, so it adds no travel.
        input.PointerMove({360, 690.0f - 40 * static_cast<float>(i)});
        engine.Step();
    }
    input.PointerUp({360, 490});
    engine.Step();
    const float released = list->scrollOffset();
    engine.RunFrames(10);
    const float later = list->scrollOffset();
    EXPECT_GT(later, released + 50) << "it keeps going";
    // The 100 rows leave 9700 to scroll, plenty of room for the list to slow down.
    engine.RunFrames(600);
    const float settled = list->scrollOffset();
    engine.RunFrames(10);
    EXPECT_FLOAT_EQ(list->scrollOffset(), settled) << "and stops";
}

}  // namespace
