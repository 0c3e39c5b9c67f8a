// The plain scrolling view: the content follows the finger and the wheel, coasts, and
// never goes past either end, also when it shrinks under a scrolled view.
#include <gtest/gtest.h>

#include "RenderTestKit.h"
#include "engine/input/Input.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"

using namespace engine;

namespace {

// Scrolls a fixed 300-high view over content of changing height and checks that the offset stays
// between 0 and content height minus view height. The fixture sets the content to 1000 and runs a
// frame, so the tests start with a range of 0 to 700. Input and content changes are followed by
// engine.Step() before the offset is read, while SetScrollOffset() limits its value at once.
class UiScrollViewTest : public testkit::UiScene {
protected:
    UiScrollViewTest() {
        // 300 high at screen y 400..700, over content 1000 high.
        view = Widget("View", {360, 550}, {400, 300})->AddComponent<ScrollView>();
        view->content().SetSizeWithCurrentAnchors(Axis::Vertical, 1000);
        engine.Step();
    }
    float ContentTop() { return view->content().anchoredPosition().y; }

    ScrollView* view = nullptr;
};

TEST_F(UiScrollViewTest, DragAndWheelScrollWithinTheEnds) {
    view->inertia = false;
    InputSystem& input = InputSystem::Of(engine);
    input.PointerDown({360, 650});
    input.PointerMove({360, 600});
    input.PointerMove({360, 450});
    input.PointerUp({360, 450});
    engine.Step();
    EXPECT_FLOAT_EQ(view->scrollOffset(), 200) << "the content follows the finger up";
    // The content's anchored y equals the offset: y points up, so scrolling further on raises the
    // content.
    EXPECT_FLOAT_EQ(ContentTop(), 200);

    input.Wheel({360, 550}, {0, 1});
    engine.Step();
    EXPECT_FLOAT_EQ(view->scrollOffset(), 200 - view->wheelStep);

    view->SetScrollOffset(5000);
    EXPECT_FLOAT_EQ(view->scrollOffset(), 700) << "the last row at the bottom, no further";
    view->SetScrollOffset(-50);
    EXPECT_FLOAT_EQ(view->scrollOffset(), 0);

    view->SetScrollOffset(700);
    view->content().SetSizeWithCurrentAnchors(Axis::Vertical, 500);  // the list got shorter
    engine.Step();
    // The shorter content leaves 500 - 300 = 200 to scroll, and the frame pulls the old offset of
    // 700 back to that.
    EXPECT_FLOAT_EQ(view->scrollOffset(), 200);
    view->content().SetSizeWithCurrentAnchors(Axis::Vertical, 100);
    engine.Step();
    // 100 - 300 would be negative, so the range closes at 0.
    EXPECT_FLOAT_EQ(view->scrollOffset(), 0) << "content shorter than the view does not scroll";
}

TEST_F(UiScrollViewTest, AFlickCoastsAndStops) {
    InputSystem& input = InputSystem::Of(engine);
    input.PointerDown({360, 690});
    engine.Step();
    for (int i = 1; i <= 5; ++i) {
        // The finger travels 30 a frame over five frames, which leaves a speed to coast with at
        // release.
        input.PointerMove({360, 690.0f - 30 * static_cast<float>(i)});
        engine.Step();
    }
    input.PointerUp({360, 540});
    engine.Step();
    const float released = view->scrollOffset();
    engine.RunFrames(10);
    EXPECT_GT(view->scrollOffset(), released + 30) << "it keeps going";
    engine.RunFrames(600);
    const float settled = view->scrollOffset();
    // At most 550 of the range is left after the 150 dragged, so the content may stop at the end
    // or before it; both are accepted.
    EXPECT_LE(settled, view->maxScrollOffset());
    engine.RunFrames(10);
    EXPECT_FLOAT_EQ(view->scrollOffset(), settled) << "and stops";
}

}  // namespace
