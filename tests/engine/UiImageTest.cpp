// Images: plain, sliced and filled (bar and clock sweeps).
#include <gtest/gtest.h>

#include <cmath>

#include "RenderTestKit.h"
#include "engine/ui/Image.h"

using namespace engine;
using testkit::Near;

namespace {

// Adds up triangles as half the cross product of two edges. The absolute value makes the winding
// irrelevant, so clockwise and anticlockwise fills measure alike. Fewer than three points give 0.
float Area(const std::vector<Vec2>& poly) {
    // A fan from the first point, as the image draws it.
    float a = 0;
    for (std::size_t i = 1; i + 1 < poly.size(); ++i) {
        const Vec2 u = poly[i] - poly[0], v = poly[i + 1] - poly[0];
        a += 0.5f * std::fabs(u.x * v.y - u.y * v.x);
    }
    return a;
}

TEST(UiRadialFillTest, TheSweptAreaIsTheFillAmountOfTheRectangle) {
    // Exact for a square: equal angles sweep equal areas only around a square's centre
    // at multiples of 45 degrees, so the checks use those fills.
    const Rect square{-50, -50, 100, 100};
    for (auto method : {Image::FillMethod::Radial360, Image::FillMethod::Radial90})
        for (int origin = 0; origin < 4; ++origin)
            for (bool cw : {true, false})
                for (float amount : {0.25f, 0.5f, 0.75f, 1.0f}) {
                    // Radial90 turns around a corner, where 0.5 is 45 degrees and cuts the square
                    // in half. At 0.25 it would be 22.5 degrees, a triangle of about 0.5 * 100 *
                    // 41.4 = 2071 instead of 2500, so that fill is skipped.
                    if (method == Image::FillMethod::Radial90 && amount != 0.5f && amount != 1.0f) continue;
                    const auto poly = RadialFillPolygon(square, method, origin, cw, amount);
                    EXPECT_NEAR(Area(poly), amount * 10000, 1) << static_cast<int>(method) << " " << origin << " " << cw
                                                               << " " << amount;
                }
    EXPECT_TRUE(RadialFillPolygon(square, Image::FillMethod::Radial360, 0, true, 0).empty());
}

class UiImageTest : public testkit::UiScene {
protected:
    // Covers x 260 to 460 and y 540 to 740 on the screen, with y growing downward. The pixel
    // positions in the tests are offsets from these edges or from the centre.
    Image* Square(Color c) {
        auto* img = Widget("Image", {360, 640}, {200, 200})->AddComponent<Image>();
        img->color = c;
        return img;
    }
    // Asks for the frame at each call, so a property changed between two checks shows up. Red
    // alone is enough, since the images tested are red or white.
    bool Lit(int x, int y) { return Frame().PixelAt(x, y).r > 128; }
};

TEST_F(UiImageTest, HorizontalAndVerticalFillsCoverTheirShare) {
    Image* img = Square({1, 0, 0, 1});
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Horizontal;
    // A quarter of 200 is 50 pixels, so the fill ends at x = 310, between the two pixels tested.
    // Origin 1 measures the same 50 from the right edge.
    img->SetFillAmount(0.25f);
    EXPECT_TRUE(Lit(260 + 40, 640));
    EXPECT_FALSE(Lit(260 + 60, 640));
    img->fillOrigin = 1;
    EXPECT_TRUE(Lit(460 - 40, 640));
    EXPECT_FALSE(Lit(460 - 60, 640));
    img->fillMethod = Image::FillMethod::Vertical;
    img->fillOrigin = 0;
    EXPECT_TRUE(Lit(360, 740 - 40)) << "from the bottom";
    EXPECT_FALSE(Lit(360, 740 - 60));
    img->SetFillAmount(3);
    EXPECT_EQ(img->fillAmount(), 1) << "kept within 0..1";
    // Kept at 0, so even a pixel 10 above the bottom edge, where the fill would begin, is dark.
    img->SetFillAmount(-1);
    EXPECT_FALSE(Lit(360, 730));
}

TEST_F(UiImageTest, RadialFillsSweepFromTheirOrigin) {
    Image* img = Square({1, 0, 0, 1});
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Radial360;
    img->fillOrigin = 2;  // top
    img->SetFillAmount(0.25f);
    // A quarter is 90 degrees, exactly one quadrant. Each pixel tested lies on a quadrant's
    // diagonal, well away from the edges of the sweep.
    img->fillClockwise = true;
    EXPECT_TRUE(Lit(360 + 50, 640 - 50)) << "clockwise from the top: the top-right quarter";
    EXPECT_FALSE(Lit(360 - 50, 640 - 50));
    EXPECT_FALSE(Lit(360 + 50, 640 + 50));
    img->fillClockwise = false;
    EXPECT_TRUE(Lit(360 - 50, 640 - 50));
    EXPECT_FALSE(Lit(360 + 50, 640 - 50));

    img->fillMethod = Image::FillMethod::Radial90;
    img->fillOrigin = 0;  // around the bottom-left corner
    img->fillClockwise = true;
    // Half of 90 degrees reaches the diagonal. The first pixel is 30 right and 150 up from the
    // corner, so above it; the second is 150 right and 30 up, so below.
    img->SetFillAmount(0.5f);
    EXPECT_TRUE(Lit(260 + 30, 740 - 150)) << "from the left edge toward the diagonal";
    EXPECT_FALSE(Lit(260 + 150, 740 - 30));
}

TEST_F(UiImageTest, SlicedImageKeepsItsCornersWhenStretched) {
    Image* img = Square({1, 1, 1, 1});
    img->SetSprite("ui_rounded");
    img->type = Image::Type::Sliced;
    // Grows around the centre to x 160 to 560, while y stays at 540 to 740.
    img->GetComponent<RectTransform>()->SetSizeDelta({400, 200});
    OffscreenTarget& f = Frame();
    EXPECT_EQ(f.PixelAt(160, 540).r, 0) << "the rounded corner stays round";
    EXPECT_GT(f.PixelAt(160 + 14, 540 + 14).r, 200);
    EXPECT_GT(f.PixelAt(360, 541).r, 200) << "the edge reaches the top";
    EXPECT_GT(f.PixelAt(360, 640).r, 200);

    img->type = Image::Type::Simple;
    // The sprite is fitted to the height of 200 and centred, so it covers x 260 to 460: pixel 180
    // is outside it and 280 inside.
    img->preserveAspect = true;  // a square sprite in a 2:1 box
    OffscreenTarget& g = Frame();
    EXPECT_EQ(g.PixelAt(160 + 20, 640).r, 0);
    EXPECT_GT(g.PixelAt(360 - 80, 640).r, 200);
}

TEST_F(UiImageTest, NativeSizeAndPreferredSizeComeFromTheSprite) {
    Image* img = Square(Color::White());
    img->SetSprite("ui_check");
    EXPECT_EQ(img->PreferredSize(), Vec2(48, 48));
    img->SetNativeSize();
    EXPECT_EQ(img->GetComponent<RectTransform>()->size(), Vec2(48, 48));
    // An unknown name clears the sprite instead of keeping the old one. The preferred size drops
    // to zero, but the box keeps its 48 by 48 and is still drawn.
    img->SetSprite("not_a_sprite");
    EXPECT_EQ(img->sprite, nullptr);
    EXPECT_EQ(img->PreferredSize(), Vec2(0, 0));
    EXPECT_TRUE(Lit(360, 640)) << "without a sprite it is a plain colour";
}

}  // namespace

// A window shows the screen at its own scale; the nine parts of a sliced box must
// still meet there, wherever the box lands between output pixels.
TEST_F(UiImageTest, SlicedImageHasNoSeamsAtAnyScale) {
    struct Case {
        float scale;
        Vec2 centre, size;
    };
    const Case cases[] = {
        {0.6f, {360, 640}, {400, 200}},     {0.6f, {333.3f, 611.7f}, {287.5f, 131.9f}},
        {0.6f, {101.1f, 203.7f}, {97, 61}}, {0.75f, {412.6f, 777.2f}, {301.3f, 99.9f}},
        {1.37f, {250.5f, 410.2f}, {222.2f, 88.8f}},
    };
    for (const Case& c : cases) {
        Image* img = Square({1, 1, 1, 1});
        img->SetSprite("ui_rounded");
        img->type = Image::Type::Sliced;
        auto* rt = img->GetComponent<RectTransform>();
        rt->SetSizeDelta(c.size);
        // The anchored position counts from the screen centre with y upward, while the case gives
        // screen coordinates with y downward, hence the flipped sign.
        rt->SetAnchoredPosition({c.centre.x - 360, 640 - c.centre.y});
        DrawList list;
        Graphics::Of(engine).BuildFrame(list);
        const int w = static_cast<int>(std::lround(720 * c.scale)), h = static_cast<int>(std::lround(1280 * c.scale));
        // Painted into a target of its own, because the size and scale change with each case.
        auto target = OffscreenTarget::Create(w, h, c.scale);
        ASSERT_TRUE(target) << target.error();
        target.value()->Paint(list);
        const OffscreenTarget& f = *target.value();
        // Every row and column through the box, clear of its rounded corners, is white
        // from end to end.
        const float margin = 20;
        // Starts round up and ends round down, to stay inside the box. The second set of bounds is
        // inset by just one unit, to skip the blended border: in the first case left is 161 * 0.6
        // = 96.6, so 97, and right is 335.
        const int x0 = static_cast<int>(std::ceil((c.centre.x - c.size.x / 2 + margin) * c.scale));
        const int x1 = static_cast<int>(std::floor((c.centre.x + c.size.x / 2 - margin) * c.scale));
        const int y0 = static_cast<int>(std::ceil((c.centre.y - c.size.y / 2 + margin) * c.scale));
        const int y1 = static_cast<int>(std::floor((c.centre.y + c.size.y / 2 - margin) * c.scale));
        const int left = static_cast<int>(std::ceil((c.centre.x - c.size.x / 2 + 1) * c.scale));
        const int right = static_cast<int>(std::floor((c.centre.x + c.size.x / 2 - 1) * c.scale));
        const int top = static_cast<int>(std::ceil((c.centre.y - c.size.y / 2 + 1) * c.scale));
        const int bottom = static_cast<int>(std::floor((c.centre.y + c.size.y / 2 - 1) * c.scale));
        int gaps = 0;
        // Rows cross the vertical joints between the parts and columns the horizontal ones, so
        // both passes are needed. Pixels in the middle are counted twice, which does no harm as
        // the total must be 0.
        for (int y = y0; y <= y1; ++y)
            for (int x = left; x < right; ++x) gaps += f.PixelAt(x, y).r < 200;
        for (int x = x0; x <= x1; ++x)
            for (int y = top; y < bottom; ++y) gaps += f.PixelAt(x, y).r < 200;
        EXPECT_EQ(gaps, 0) << "scale " << c.scale << ", box at " << c.centre.x << "," << c.centre.y;
        // Removed at once, so that this box can't cover a gap in the next case's.
        engine.DestroyImmediate(img->gameObject());
    }
}
