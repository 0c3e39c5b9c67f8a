// Turned sprites in the offscreen picture: a quarter turn must turn the picture, not
// mirror it, with or without flips, and any other angle must keep its shape.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "RenderTestKit.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;
using testkit::Near;
using testkit::PixelBounds;
using testkit::Show;

namespace {

const Rgba8 kBlue{0, 0, 255, 255};

// The sprite, 40 by 20 pixels with a red 10 by 10 square at its top-left corner, drawn
// four times as large: 160 by 80 on screen when upright, the square 40 by 40. Being
// square, the mark keeps its shape under every turn and mirror, while a picture
// stretched instead of turned would make it 20 by 80.
constexpr float kWidth = 160, kHeight = 80, kMark = 40;
const Vec2 kMiddle{360, 640};

class RenderRotationTest : public ::testing::Test {
protected:
    RenderRotationTest() {
        GameObject* cam = engine.CreateObject("Camera");
        cam->transform().SetLocalPosition({0, 0, -10});
        auto* camera = cam->AddComponent<Camera>();
        camera->orthographicSize = 6.4f;  // 100 screen pixels per world unit
        camera->backgroundColor = {0, 0, 0, 1};
        Graphics::Of(engine).sprites().Register("marked", 40, 20, [](PixelCanvas& c) {
            c.Clear(Color(0, 0, 1));
            c.Fill(sdf::Box({5, 5}, {5, 5}), Color(1, 0, 0));
        });
        GameObject* go = engine.CreateObject("Turned");
        go->transform().SetLocalScale({4, 4, 1});
        sprite = go->AddComponent<SpriteRenderer>();
        sprite->SetSprite("marked");
    }

    void Turn(float degrees) { sprite->gameObject()->transform().SetLocalEulerAngles({0, 0, degrees}); }

    OffscreenTarget& Frame() {
        auto t = Graphics::Of(engine).RenderOffscreen();
        EXPECT_TRUE(t.ok()) << t.error();
        return *t.value();
    }

    static Rect Drawn(const OffscreenTarget& t) {
        return PixelBounds(t, kAround, [](Rgba8 c) { return c.r > 40 || c.g > 40 || c.b > 40; });
    }
    static Rect Mark(const OffscreenTarget& t, Rect area = kAround) {
        return PixelBounds(t, area, [](Rgba8 c) { return c.r > 40 && c.b < 40; });
    }
    static Vec2 Middle(Rect r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

    // Around the middle, where the sprite is: scanning the whole screen is slow.
    static constexpr Rect kAround{200, 480, 320, 320};
    Engine engine;
    SpriteRenderer* sprite = nullptr;
};

TEST_F(RenderRotationTest, QuarterTurnsAndFlipsPutTheMarkInTheRightCorner) {
    // World y is up and screen y is down; a positive turn about z is counter-clockwise
    // in the world, and so on screen too. `corner` is the screen corner of the mark, as
    // signs of x and y from the middle.
    struct Case {
        float degrees;
        bool flipX, flipY;
        float alpha;
        Vec2 corner;
        Vec2 size;
    };
    const Case cases[] = {
        {0, false, false, 1, {-1, -1}, {kWidth, kHeight}},
        {90, false, false, 1, {-1, 1}, {kHeight, kWidth}},
        {180, false, false, 1, {1, 1}, {kWidth, kHeight}},
        {270, false, false, 1, {1, -1}, {kHeight, kWidth}},
        {-90, false, false, 1, {1, -1}, {kHeight, kWidth}},
        {0, true, false, 1, {1, -1}, {kWidth, kHeight}},
        {90, true, false, 1, {-1, -1}, {kHeight, kWidth}},
        {90, false, true, 1, {1, 1}, {kHeight, kWidth}},
        {90, true, true, 1, {1, -1}, {kHeight, kWidth}},
        {-90, true, false, 1, {1, 1}, {kHeight, kWidth}},
        {90, false, false, 0.5f, {-1, 1}, {kHeight, kWidth}},  // the tint survives the turn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.degrees) + " degrees, flipX " + std::to_string(c.flipX) + ", flipY " +
                     std::to_string(c.flipY) + ", alpha " + std::to_string(c.alpha));
        Turn(c.degrees);
        sprite->flipX = c.flipX;
        sprite->flipY = c.flipY;
        sprite->color.a = c.alpha;
        const OffscreenTarget& t = Frame();

        const Rect drawn = Drawn(t);
        EXPECT_NEAR(drawn.width, c.size.x, 2);
        EXPECT_NEAR(drawn.height, c.size.y, 2);
        EXPECT_NEAR(Middle(drawn).x, kMiddle.x, 2);
        EXPECT_NEAR(Middle(drawn).y, kMiddle.y, 2);

        const Rect mark = Mark(t);
        EXPECT_NEAR(mark.width, kMark, 2);
        EXPECT_NEAR(mark.height, kMark, 2);
        const Vec2 want{kMiddle.x + c.corner.x * (c.size.x - kMark) / 2, kMiddle.y + c.corner.y * (c.size.y - kMark) / 2};
        EXPECT_NEAR(Middle(mark).x, want.x, 2);
        EXPECT_NEAR(Middle(mark).y, want.y, 2);
        const Rgba8 red = t.PixelAt(static_cast<int>(want.x), static_cast<int>(want.y));
        EXPECT_TRUE(Near(red, {static_cast<std::uint8_t>(255 * c.alpha), 0, 0, 255}, 8)) << Show(red);
    }
}

TEST_F(RenderRotationTest, AnyOtherAngleKeepsTheShapeAndItsColours) {
    const float degrees = 30, a = degrees * std::numbers::pi_v<float> / 180;
    const float cos = std::cos(a), sin = std::sin(a);
    Turn(degrees);
    const OffscreenTarget& t = Frame();

    const Rect drawn = Drawn(t);
    EXPECT_NEAR(drawn.width, kWidth * cos + kHeight * sin, 3);
    EXPECT_NEAR(drawn.height, kWidth * sin + kHeight * cos, 3);
    EXPECT_NEAR(Middle(drawn).x, kMiddle.x, 2);
    EXPECT_NEAR(Middle(drawn).y, kMiddle.y, 2);
    const Rgba8 middle = t.PixelAt(static_cast<int>(kMiddle.x), static_cast<int>(kMiddle.y));
    EXPECT_TRUE(Near(middle, kBlue)) << Show(middle);
    EXPECT_TRUE(Near(t.PixelAt(static_cast<int>(drawn.x) + 2, static_cast<int>(drawn.y) + 2), {0, 0, 0, 255}))
        << "the corners of the bounds stay empty";

    // The mark's middle, turned counter-clockwise in the world (y up), then taken to the
    // screen (y down).
    const Vec2 local{-(kWidth - kMark) / 2, (kHeight - kMark) / 2};
    const Vec2 want{kMiddle.x + local.x * cos - local.y * sin, kMiddle.y - (local.x * sin + local.y * cos)};
    const Rect mark = Mark(t);
    EXPECT_NEAR(mark.width, kMark * (cos + sin), 3);
    EXPECT_NEAR(mark.height, kMark * (cos + sin), 3);
    EXPECT_NEAR(Middle(mark).x, want.x, 2);
    EXPECT_NEAR(Middle(mark).y, want.y, 2);
}

TEST_F(RenderRotationTest, TurnedTextureInsideAPolygonIsNotMirrored) {
    // A square with a roof, the texture turned a quarter on it: u grows up the screen,
    // v to the right. Its fan holds the square as two triangles that are not the
    // polygon's first pair, so no copy takes them; they reach the renderer as triangles.
    const Vec2 screen[5] = {{100, 100}, {150, 60}, {200, 100}, {200, 200}, {100, 200}};
    Vec2 uvs[5];
    for (int i = 0; i < 5; ++i) uvs[i] = {1 - (screen[i].y - 100) / 100, (screen[i].x - 100) / 100};
    DrawList list;
    list.Clear({0, 0, 300, 300}, {0, 0, 0, 1});
    MeshBuilder(list).AddPolygon(Graphics::Of(engine).sprites().Find("marked"), screen, uvs, 5, Color::White());
    auto target = OffscreenTarget::Create(300, 300);
    ASSERT_TRUE(target.ok()) << target.error();
    target.value()->Paint(list);

    // The mark, a quarter of u and half of v, lies along the bottom-left of the square.
    // Drawn as triangles, texels land up to three pixels off; a mirror would be 75 off.
    const Rect mark = Mark(*target.value(), {100, 100, 100, 100});
    EXPECT_NEAR(mark.x, 100, 4);
    EXPECT_NEAR(mark.y, 175, 4);
    EXPECT_NEAR(mark.width, 50, 4);
    EXPECT_NEAR(mark.height, 25, 4);
}

}  // namespace
