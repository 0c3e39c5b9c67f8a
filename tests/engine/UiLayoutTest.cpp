// Rectangles, layout groups and fitters, canvas groups and masks.
#include <gtest/gtest.h>

#include "RenderTestKit.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

using namespace engine;
using testkit::Near;

namespace {

// Checks where UI rectangles end up and what they draw, first by reading sizes and positions back,
// later by sampling rendered pixels. The tests place a widget by its screen centre, change its
// rectangle or add components, and then read the result at once or after canvas->UpdateLayout() or
// Frame(). Two spaces are in play: local space has y up and measures from the pivot, screen space
// has y down, so signs flip between the two.
class UiLayoutTest : public testkit::UiScene {
protected:
    RectTransform* Rt(GameObject* go) { return go->GetComponent<RectTransform>(); }
    // A 400 by 200 parent with its pivot at the bottom-left, centred on the screen.
    RectTransform* Parent() {
        RectTransform* p = Rt(Widget("Parent", {360, 640}, {400, 200}));
        return p;
    }
};

// The anchors pick a box inside the parent, sizeDelta is added to that box, and the pivot lands at
// the anchored distance from it. In the second case the parent's corner is (-200, -100), so the
// pivot sits at (-190, -80) and the centre, half of 100 by 50 further on, at (-140, -55).
TEST_F(UiLayoutTest, AnchorsPivotAndOffsetsPlaceTheRectangle) {
    RectTransform* parent = Parent();
    struct Case {
        Vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
        Vec2 size;      // laid out
        Vec2 centre;    // of the child, in the parent's local space (pivot of the parent in the middle)
    };
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {100, 50}, {0, 0}},
        {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {100, 50}, {-200 + 10 + 50, -100 + 20 + 25}},
        {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 50}, {100, 50}, {200 - 50, 100 - 25}},
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {400, 200}, {0, 0}},          // stretched
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {380, 160}, {0, 0}},      // inset 10 / 20
        {{0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 30}, {400, 30}, {0, 100 - 10 - 15}},  // a top bar
    };
    for (const Case& c : cases) {
        // A new child for each case, so no setting carries over from the one before. Earlier
        // children stay under the parent, but without a layout group they do not push each other
        // around.
        RectTransform* rt = Rt(CreateUiObject(engine, "Child", parent->gameObject()));
        rt->SetAnchors(c.anchorMin, c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetSizeDelta(c.sizeDelta);
        rt->SetAnchoredPosition(c.anchored);
        EXPECT_EQ(rt->size(), c.size);
        // rect() is measured from the pivot and localPosition() is the pivot in the parent's
        // space, so their sum is the lower-left corner and half the size leads on to the centre.
        // For the top bar the pivot is at y = 90 and r.y is -30, which gives 90 - 30 + 15 = 75.
        const Rect r = rt->rect();
        const Vec3 lp = rt->transform().localPosition();
        EXPECT_NEAR(lp.x + r.x + r.width / 2, c.centre.x, 1e-3f);
        EXPECT_NEAR(lp.y + r.y + r.height / 2, c.centre.y, 1e-3f);
    }
}

TEST_F(UiLayoutTest, OffsetsAreTheEdgesFromTheAnchors) {
    RectTransform* rt = Rt(CreateUiObject(engine, "Child", Parent()->gameObject()));
    rt->Stretch();
    rt->SetOffsetMin({10, 20});
    rt->SetOffsetMax({-30, -40});
    // A positive minimum and a negative maximum both pull the edges inward: 400 - 10 - 30 = 360
    // wide and 200 - 20 - 40 = 140 high.
    EXPECT_EQ(rt->size(), Vec2(400 - 40, 200 - 60));
    EXPECT_EQ(rt->offsetMin(), Vec2(10, 20));
    EXPECT_EQ(rt->offsetMax(), Vec2(-30, -40));
    // The parent growing drags the stretched child along.
    rt->parentRect()->SetSizeDelta({600, 300});
    // No layout pass is asked for in between, so the size has to be right as soon as the parent
    // has changed.
    EXPECT_EQ(rt->size(), Vec2(600 - 40, 300 - 60));
}

TEST_F(UiLayoutTest, AMoveOfTheTransformBecomesTheAnchoredPosition) {
    RectTransform* rt = Rt(Widget("W", {360, 640}, {50, 50}));
    rt->SetAnchoredPosition({5, 5});
    // What a position tween does: it moves the transform, not the rectangle.
    rt->transform().SetLocalPosition({105, 5, 0});
    EXPECT_EQ(rt->anchoredPosition(), Vec2(105, 5));
    // The pass must not put the older (5, 5) back. Whichever was written last wins, the transform
    // here and the anchored position in the lines below.
    canvas->UpdateLayout();
    EXPECT_EQ(rt->transform().localPosition().x, 105) << "the next layout keeps the tween's move";
    rt->SetAnchoredPosition({0, 0});
    canvas->UpdateLayout();
    EXPECT_EQ(rt->transform().localPosition().x, 0);
}

TEST_F(UiLayoutTest, ScreenCornersFollowRotationAndScale) {
    RectTransform* rt = Rt(Widget("W", {360, 640}, {100, 40}));
    EXPECT_EQ(rt->ScreenBounds(), (Rect{310, 620, 100, 40}));
    rt->transform().SetLocalEulerAngles({0, 0, 90});
    // A quarter turn swaps the width and height of the bounds. The rotation brings in rounding,
    // hence the tolerance.
    const Rect turned = rt->ScreenBounds();
    EXPECT_NEAR(turned.width, 40, 1e-3f);
    EXPECT_NEAR(turned.height, 100, 1e-3f);
    rt->transform().SetLocalEulerAngles({0, 0, 0});
    rt->transform().SetLocalScale({2, 2, 1});
    // Local (10, 10) becomes 20 to the right and 20 up, and up means a smaller y on the screen:
    // (360 + 20, 640 - 20).
    EXPECT_EQ(rt->LocalToScreen({10, 10}), Vec2(380, 620)) << "scaled twice, y up";
    // Doubled, the widget reaches 100 to either side of x = 360, so 90 is inside and 110 is not.
    // Unscaled it would reach only 50.
    EXPECT_TRUE(rt->ContainsScreenPoint({360 + 90, 640}));
    EXPECT_FALSE(rt->ContainsScreenPoint({360 + 110, 640}));
}

TEST_F(UiLayoutTest, VerticalAndHorizontalGroupsStackTheirChildren) {
    RectTransform* parent = Parent();
    auto* group = parent->gameObject()->AddComponent<LayoutGroup>();
    group->kind = LayoutGroup::Kind::Vertical;
    group->padding = {10, 10, 5, 5};
    group->spacing = 4;
    group->childAlignment = Alignment::UpperCenter;
    RectTransform* a = Rt(CreateUiObject(engine, "a", parent->gameObject()));
    RectTransform* b = Rt(CreateUiObject(engine, "b", parent->gameObject()));
    RectTransform* skipped = Rt(CreateUiObject(engine, "skipped", parent->gameObject()));
    // Counts neither in the stacking nor in PreferredSize(), so the sums below are made of a and b
    // alone.
    skipped->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
    a->SetSizeDelta({100, 30});
    b->SetSizeDelta({60, 20});
    canvas->UpdateLayout();
    // Parent local: top edge at y = 100, x centred.
    const auto top = [](RectTransform* r) { return r->transform().localPosition().y + r->rect().y + r->rect().height; };
    const auto centreX = [](RectTransform* r) { return r->transform().localPosition().x + r->rect().x + r->rect().width / 2; };
    // The stack starts under the top padding at y = 95. The next child starts one height and one
    // spacing lower, at 95 - 30 - 4 = 61.
    EXPECT_NEAR(top(a), 100 - 5, 1e-3f);
    EXPECT_NEAR(top(b), 100 - 5 - 30 - 4, 1e-3f);
    EXPECT_NEAR(centreX(a), 0, 1e-3f);
    EXPECT_NEAR(centreX(b), 0, 1e-3f);
    // Across the stacking direction the widest child counts, along it the sum with spacing: 120 by
    // 64.
    EXPECT_EQ(group->PreferredSize(), Vec2(10 + 10 + 100, 5 + 5 + 30 + 4 + 20));

    // The same group and children are arranged anew, so nothing of the vertical placement may
    // survive the next pass.
    group->kind = LayoutGroup::Kind::Horizontal;
    group->childAlignment = Alignment::MiddleLeft;
    group->controlChildWidth = true;
    b->gameObject()->AddComponent<LayoutElement>()->preferredWidth = 80;
    canvas->UpdateLayout();
    const auto left = [](RectTransform* r) { return r->transform().localPosition().x + r->rect().x; };
    EXPECT_NEAR(left(a), -200 + 10, 1e-3f);
    // a has no preferred width of its own and still takes up its 100, which puts b at -190 + 100 +
    // 4 = -86.
    EXPECT_NEAR(left(b), -200 + 10 + 100 + 4, 1e-3f);
    EXPECT_EQ(b->size().x, 80) << "a controlled width is the preferred one";
}

TEST_F(UiLayoutTest, GridFillsRowsAndAFitterSizesToTheContent) {
    RectTransform* parent = Parent();
    auto* grid = parent->gameObject()->AddComponent<LayoutGroup>();
    grid->kind = LayoutGroup::Kind::Grid;
    grid->cellSize = {50, 40};
    grid->gridSpacing = {10, 5};
    grid->columns = 3;
    auto* fitter = parent->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->fitWidth = true;
    fitter->fitHeight = true;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 7; ++i) cells.push_back(Rt(CreateUiObject(engine, "cell", parent->gameObject())));
    canvas->UpdateLayout();
    // Seven cells in three columns need three rows, the last holding a single cell. That makes 170
    // by 130 in place of the parent's 400 by 200.
    EXPECT_EQ(parent->size(), Vec2(3 * 50 + 2 * 10, 3 * 40 + 2 * 5));
    const auto topLeft = [](RectTransform* r) {
        return Vec2(r->transform().localPosition().x + r->rect().x, r->transform().localPosition().y + r->rect().y + r->rect().height);
    };
    // Positions are compared with the first cell, so it does not matter where the resized parent
    // puts the grid as a whole.
    const Vec2 origin = topLeft(cells[0]);
    EXPECT_EQ(topLeft(cells[1]) - origin, Vec2(60, 0));
    EXPECT_EQ(topLeft(cells[3]) - origin, Vec2(0, -45)) << "the fourth starts the second row";
    EXPECT_EQ(topLeft(cells[6]) - origin, Vec2(0, -90));
    EXPECT_EQ(cells[6]->size(), Vec2(50, 40));
}

TEST_F(UiLayoutTest, FitterTakesTheTextsSize) {
    GameObject* go = Widget("Label", {360, 640}, {10, 10});
    auto* text = go->AddComponent<Text>();
    text->SetText("Fits me");
    // Without wrapping the text stays on one line, so its width depends on the string and not on
    // the 10 units the label starts with.
    text->SetWrap(false);
    auto* fitter = go->AddComponent<ContentSizeFitter>();
    fitter->fitWidth = true;
    canvas->UpdateLayout();
    const Vec2 size = Rt(go)->size();
    // The rectangle must cover the text with less than 2 units to spare.
    EXPECT_GE(size.x, text->TextBounds().width);
    EXPECT_LT(size.x, text->TextBounds().width + 2);
    EXPECT_GE(size.y, 32);
}

TEST_F(UiLayoutTest, CanvasGroupsMultiplyAlphaAndMasksClip) {
    GameObject* outer = Widget("Outer", {360, 640}, {200, 200});
    GameObject* inner = CreateUiObject(engine, "Inner", outer);
    inner->GetComponent<RectTransform>()->SetSizeDelta({400, 100});  // wider than the mask
    auto* img = inner->AddComponent<Image>();
    img->color = {1, 1, 1, 1};
    outer->AddComponent<CanvasGroup>()->alpha = 0.5f;
    inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
    // Two halves multiply to a quarter, and white at a quarter over black is about 64 of 255.
    EXPECT_TRUE(Near(Frame().PixelAt(360, 640), {64, 64, 64, 255}, 6)) << testkit::Show(Frame().PixelAt(360, 640));
    // Only the inner group's own half is left, so the pixel rises to about 128.
    inner->GetComponent<CanvasGroup>()->ignoreParentGroups = true;
    EXPECT_TRUE(Near(Frame().PixelAt(360, 640), {128, 128, 128, 255}, 6));
    // The inner image spans x 160 to 560 and the outer rectangle 260 to 460. The sample at 510 is
    // therefore on the image but outside its parent, while the one at 450 is inside both.
    EXPECT_TRUE(Near(Frame().PixelAt(360 + 150, 640), {128, 128, 128, 255}, 6)) << "no mask yet";
    outer->AddComponent<RectMask>();
    // Ignoring parent groups lifts the parent's alpha but not its mask.
    EXPECT_TRUE(Near(Frame().PixelAt(360 + 150, 640), {0, 0, 0, 255})) << "clipped to the outer rectangle";
    EXPECT_TRUE(Near(Frame().PixelAt(360 + 90, 640), {128, 128, 128, 255}, 6));
}

TEST_F(UiLayoutTest, LaterCanvasesAndHigherSortingOrdersDrawOnTop) {
    GameObject* a = Widget("A", {360, 640}, {100, 100});
    a->AddComponent<Image>()->color = {1, 0, 0, 1};
    GameObject* second = engine.CreateObject("Second");
    auto* other = second->AddComponent<Canvas>();
    GameObject* b = CreateUiObject(engine, "B", second);
    b->GetComponent<RectTransform>()->SetSizeDelta({100, 100});
    b->AddComponent<Image>()->color = {0, 0, 1, 1};
    // Both squares cover the sampled pixel. With no sorting order set, the canvas made second is
    // drawn over the first.
    EXPECT_TRUE(Near(Frame().PixelAt(360, 640), {0, 0, 255, 255}));
    canvas->sortingOrder = 5;
    EXPECT_TRUE(Near(Frame().PixelAt(360, 640), {255, 0, 0, 255}));
    other->sortingOrder = 6;
    EXPECT_TRUE(Near(Frame().PixelAt(360, 640), {0, 0, 255, 255}));
}

}  // namespace
