// World drawing: cameras, sprite renderers, sorting, the sprite table and the capture.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "RenderTestKit.h"
#include "engine/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteClip.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/StockSprites.h"

using namespace engine;
using testkit::Near;
using testkit::Show;

namespace {

// Checks world drawing from end to end: sprites are put before a camera, a frame is rendered
// offscreen, and single pixels or the bounds of a colour are compared with what is expected. The
// fixture's engine holds the camera and the objects a test adds, and tests go on changing them
// between readings, so later checks rest on the state that earlier ones left. Joining cells into
// clip areas, the stock sprites and the sprite table need no scene and are tested on their values
// alone. The last test reads a frame back from a PNG file.
const Rgba8 kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255};

// Expected pixels are worked out by hand: on the 720 by 1280 screen the world point (x, y) lies at
// (360 + 100x, 640 - 100y), until a test changes the camera's position, size or viewport. Sprites
// have 100 pixels to the unit too, so a 20 pixel sprite at scale 1 is 0.2 units wide.
class RenderSceneTest : public ::testing::Test {
protected:
    RenderSceneTest() {
        GameObject* go = engine.CreateObject("Camera");
        go->transform().SetLocalPosition({0, 0, -10});
        camera = go->AddComponent<Camera>();
        camera->orthographicSize = 6.4f;  // 100 screen pixels per world unit
        camera->backgroundColor = Color::Black();
        // 20 by 20 pixels, left half red and right half blue, so flips show.
        Graphics::Of(engine).sprites().Register("halves", 20, 20, [](PixelCanvas& c) {
            c.Fill(sdf::Box({5, 10}, {5, 10}), Color(1, 0, 0));
            c.Fill(sdf::Box({15, 10}, {5, 10}), Color(0, 0, 1));
        });
    }

    // The order of calls matters: with equal sorting keys, the sprite put later is drawn on top.
    // The renderer returned belongs to its game object, so tests change it but do not delete it.
    // An unknown sprite name is accepted and leaves the renderer's sprite null.
    SpriteRenderer* Put(const std::string& sprite, Vec3 at, Color color = Color::White(), Vec3 scale = {1, 1, 1}) {
        GameObject* go = engine.CreateObject(sprite);
        go->transform().SetLocalPosition(at);
        go->transform().SetLocalScale(scale);
        auto* r = go->AddComponent<SpriteRenderer>();
        r->SetSprite(sprite);
        r->color = color;
        return r;
    }

    // Each call renders a new frame, so it shows changes made since the last call, at the price of
    // a full render for one pixel. The point is mapped by the fixture's camera, whichever camera
    // drew there, and the fraction of the pixel is cut off.
    Rgba8 At(Vec3 world) {
        const Vec2 p = camera->WorldToScreenPoint(world);
        auto t = Graphics::Of(engine).RenderOffscreen();
        // EXPECT rather than ASSERT, which returns without a value and so does not compile in a
        // function that must return one.
        EXPECT_TRUE(t.ok()) << t.error();
        return t.value()->PixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    Engine engine;
    Camera* camera = nullptr;
};

TEST_F(RenderSceneTest, CameraMapsWorldToScreenBothWays) {
    struct Case {
        Vec3 cameraAt;
        float size;
        Vec3 world;
        Vec2 screen;
    };
    // At size 6.4 the view is 12.8 units over 1280 pixels, so (1, 1) lands at 360 + 100 and 640 -
    // 100. At size 3.2 a unit takes 200 pixels and (1, 0) lands at 360 + 200.
    const Case cases[] = {
        {{0, 0, -10}, 6.4f, {0, 0, 0}, {360, 640}},
        {{0, 0, -10}, 6.4f, {1, 1, 0}, {460, 540}},    // world y up, screen y down
        {{2, -1, -10}, 6.4f, {2, -1, 0}, {360, 640}},  // the camera's position is the middle
        {{0, 0, -10}, 3.2f, {1, 0, 0}, {560, 640}},    // half the size: twice the zoom
        {{0, 0, -10}, 6.4f, {-3.6f, 6.4f, 0}, {0, 0}},  // the top-left corner of the view
    };
    for (const Case& c : cases) {
        camera->transform().SetLocalPosition(c.cameraAt);
        camera->orthographicSize = c.size;
        const Vec2 s = camera->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3f);
        EXPECT_NEAR(s.y, c.screen.y, 1e-3f);
        // A screen point carries no depth, so only x and y are compared on the way back.
        const Vec3 back = camera->ScreenToWorldPoint(c.screen);
        EXPECT_NEAR(back.x, c.world.x, 1e-4f);
        EXPECT_NEAR(back.y, c.world.y, 1e-4f);
    }
    // The last case left the size at 6.4, so the view is 12.8 high and, by the screen's shape,
    // 12.8 * 720 / 1280 = 7.2 wide.
    const Rect view = camera->WorldView();
    EXPECT_NEAR(view.width, 2 * 6.4f * 720 / 1280, 1e-4f);
}

TEST_F(RenderSceneTest, SpriteIsDrawnWhereTheCameraSeesItInItsColour) {
    camera->backgroundColor = {0, 0, 0, 1};
    // The square covers x 0 to 2 and y 1 to 3, so the probes at 1.9 and 2.1 fall on either side of
    // its right edge.
    Put("ui_white", {1, 2, 0}, {0, 1, 0, 1}, {50, 50, 1});  // 2 world units wide
    EXPECT_TRUE(Near(At({1, 2, 0}), kGreen)) << Show(At({1, 2, 0}));
    EXPECT_TRUE(Near(At({1.9f, 2.9f, 0}), kGreen));
    EXPECT_TRUE(Near(At({2.1f, 2, 0}), {0, 0, 0, 255})) << "outside the sprite is the background";

    camera->transform().SetLocalPosition({1, 2, -10});
    auto t = Graphics::Of(engine).RenderOffscreen();
    EXPECT_TRUE(Near(t.value()->PixelAt(360, 640), kGreen)) << "a moved camera brings it to the middle";
}

TEST_F(RenderSceneTest, SortingLayerThenOrderThenDistanceDecideWhatIsOnTop) {
    SpriteRenderer* a = Put("ui_white", {0, 0, 0}, {1, 0, 0, 1}, {25, 25, 1});
    SpriteRenderer* b = Put("ui_white", {0, 0, 0}, {0, 0, 1, 1}, {25, 25, 1});
    EXPECT_TRUE(Near(At({0, 0, 0}), kBlue)) << "equal keys: the later object is drawn last";
    a->sortingOrder = 1;
    EXPECT_TRUE(Near(At({0, 0, 0}), kRed));
    // Now a has the higher order and b the higher layer, so the two keys disagree and the result
    // shows which is compared first.
    b->sortingLayer = 1;
    EXPECT_TRUE(Near(At({0, 0, 0}), kBlue)) << "the layer outranks the order";
    b->sortingLayer = 0;
    a->sortingOrder = 0;
    // With layer and order equal again, a would lose the tie as the earlier object. Red on top can
    // therefore come only from its distance: 9 from the camera against 10.
    a->transform().SetLocalPosition({0, 0, -1});
    EXPECT_TRUE(Near(At({0, 0, 0}), kRed)) << "nearer (smaller z) is drawn over farther";
}

TEST_F(RenderSceneTest, FlipAlphaAndRotationChangeThePicture) {
    SpriteRenderer* r = Put("halves", {0, 0, 0}, Color::White(), {10, 10, 1});  // 2 units wide
    EXPECT_TRUE(Near(At({-0.5f, 0, 0}), kRed));
    EXPECT_TRUE(Near(At({0.5f, 0, 0}), kBlue));
    r->flipX = true;
    EXPECT_TRUE(Near(At({-0.5f, 0, 0}), kBlue));
    EXPECT_TRUE(Near(At({0.5f, 0, 0}), kRed));
    r->flipX = false;
    // The flip is undone first, as a flip and a half turn together would put red back on the left.
    r->gameObject()->transform().SetLocalEulerAngles({0, 0, 180});
    EXPECT_TRUE(Near(At({-0.5f, 0, 0}), kBlue)) << "half a turn about z swaps the halves";
    r->gameObject()->transform().SetLocalEulerAngles({0, 0, 0});
    // Upright again, the left half is red, and at half alpha over black it gives 255 * 0.5, about
    // 128.
    r->color.a = 0.5f;
    EXPECT_TRUE(Near(At({-0.5f, 0, 0}), {128, 0, 0, 255}, 8)) << Show(At({-0.5f, 0, 0}));
}

// A row of pieces 27.4 pixels wide, starting at a fraction of a pixel, as a board frame
// stretches its sides: edges go to whole pixels, so neighbours meet with no seam.
TEST_F(RenderSceneTest, NeighboursAtFractionsOfAPixelLeaveNoSeam) {
    const float width = 0.274f;  // world units: 27.4 pixels
    // Piece k starts at pixel 360.33 + 27.4k. Pieces 0 and 1 share the edge at 387.73: if one
    // rounded it up and the other down, a column would stay black or be drawn twice.
    for (int k = 0; k < 10; ++k)
        Put("ui_white", {0.0033f + width * (static_cast<float>(k) + 0.5f), 0, 0}, {0, 1, 0, 1}, {width * 25, 10, 1});
    auto t = Graphics::Of(engine).RenderOffscreen();
    ASSERT_TRUE(t.ok()) << t.error();
    // The row runs from 360.33 to 634.33. The scan keeps to 361 to 633, so the rounding of the two
    // outer ends has no say in the result.
    const int y = 640, first = 361, last = 360 + 273;
    for (int x = first; x <= last; ++x) EXPECT_TRUE(Near(t.value()->PixelAt(x, y), kGreen)) << "seam at x " << x;
}

// Sprites at their own size and untinted are copied onto the picture without the
// renderer: they must blend and clip exactly as the renderer's copies do.
TEST_F(RenderSceneTest, PlainCopiesBlendAndClipLikeTheRenderersCopies) {
    // Left half opaque red, right half red at half strength.
    Graphics::Of(engine).sprites().Register("veil", 20, 20, [](PixelCanvas& c) {
        c.Fill(sdf::Box({5, 10}, {5, 10}), Color(1, 0, 0));
        c.Fill(sdf::Box({15, 10}, {5, 10}), Color(1, 0, 0, 0.5f));
    });
    // An 800 pixel square, wider than the screen, gives both sprites the same blue to blend with.
    // Order -1 keeps it beneath them.
    Put("ui_white", {0, 0, 0}, {0, 0, 1, 1}, {200, 200, 1})->sortingOrder = -1;
    Put("veil", {-1, 0, 0});                                           // copied straight
    Put("veil", {1, 0, 0}, {1, 1, 1, 0.999f});                         // through the renderer
    // Each sprite is 0.2 units wide, so 0.05 right of its middle is the centre of the
    // half-strength part: half red over blue, about (128, 0, 127). The tint of 0.999 changes a
    // channel by less than one level, well within the tolerance.
    const Rgba8 plain = At({-0.95f, 0, 0}), rendered = At({1.05f, 0, 0});
    EXPECT_TRUE(Near(plain, {128, 0, 127, 255}, 3)) << Show(plain);
    EXPECT_TRUE(Near(plain, rendered, 2)) << Show(plain) << " " << Show(rendered);
    EXPECT_TRUE(Near(At({-1.05f, 0, 0}), kRed));

    // A camera drawing the left half of the screen only: a sprite across its edge is cut.
    camera->viewport = {0, 0, 0.5f, 1};
    Put("veil", {1.8f, 1, 0});  // 20 pixels straddling the viewport's right edge (x 360)
    // Asked for after the viewport is set, because the mapping depends on it: the camera's middle
    // is now at x 180, and 180 + 1.8 * 100 = 360.
    const Vec2 edge = camera->WorldToScreenPoint({1.8f, 1, 0});
    auto t = Graphics::Of(engine).RenderOffscreen();
    ASSERT_TRUE(t.ok()) << t.error();
    // Half-strength red over black is about 128, so the threshold of 100 would also catch the
    // sprite's fainter right half if it leaked past the edge.
    const Rect red = testkit::PixelBounds(*t.value(), {edge.x - 15, edge.y - 15, 30, 30},
                                          [](Rgba8 c) { return c.r > 100; });
    // Without this the next check would pass on an empty rectangle, whose right edge is 0.
    EXPECT_GT(red.width, 0);
    EXPECT_LE(red.x + red.width, 360) << "nothing past the viewport";
}

TEST_F(RenderSceneTest, ClipKeepsSpritesUnderItInsideItsAreas) {
    // A parent moved off the origin, so the areas are seen to be in its own plane.
    GameObject* board = engine.CreateObject("Board");
    board->transform().SetLocalPosition({1, 0, 0});
    auto* clip = board->AddComponent<SpriteClip>();
    // In the board's own units the first area spans x -2 to 0 and y -1 to 1, the second x 0 to 1
    // and y -1 to 0. The square above the second is left uncovered.
    clip->areas = {{-2, -1, 2, 2}, {0, -1, 1, 1}};  // an L of three unit squares
    std::vector<SpriteRenderer*> pieces;
    for (float x : {-1.5f, -0.5f, 0.5f}) {
        SpriteRenderer* r = Put("ui_white", {x, 0.5f, 0}, {1, 0, 0, 1}, {25, 25, 1});  // a unit square
        // With false the local position is kept, so the x values above become positions relative
        // to the board.
        r->transform().SetParent(&board->transform(), false);
        pieces.push_back(r);
    }
    // A piece half over the top edge, and one outside every area.
    pieces[0]->transform().SetLocalPosition({-1.5f, 1, 0});
    pieces[2]->transform().SetLocalPosition({0.5f, 0.5f, 0});
    // Takes a point in the board's space and adds the board's position, since At expects world
    // coordinates.
    const auto red = [&](Vec3 local) { return Near(At(local + Vec3{1, 0, 0}), kRed, 40); };
    EXPECT_TRUE(red({-1.5f, 0.8f, 0})) << "inside the area";
    EXPECT_FALSE(red({-1.5f, 1.2f, 0})) << "past the area's top edge";
    EXPECT_TRUE(red({-0.5f, 0.5f, 0}));
    EXPECT_FALSE(red({0.5f, 0.5f, 0})) << "beside the short leg of the L";
    pieces[2]->transform().SetLocalPosition({0.5f, -0.5f, 0});
    EXPECT_TRUE(red({0.5f, -0.5f, 0})) << "over the short leg";
    // Piece 0 still reaches up to 1.5, so the point at 1.2 that was cut off before must now show.
    clip->SetEnabled(false);
    EXPECT_TRUE(red({-1.5f, 1.2f, 0})) << "a disabled clip clips nothing";
}

// The outer index of the cells is the row and gives y, the inner one is the column and gives x.
// Cells join along a row first, and equal runs in neighbouring rows then stack: the L gives a 2 by
// 1 area and a single cell, not a 1 by 2 area and a cell.
TEST(SpriteClipAreasTest, CellsJoinIntoFewRectangles) {
    struct Case {
        std::vector<std::vector<bool>> cells;
        std::vector<Rect> areas;
    };
    const Case cases[] = {
        {{{true, true}, {true, true}}, {{0, 0, 2, 2}}},
        {{{true, false, true}, {true, false, true}}, {{0, 0, 1, 2}, {2, 0, 1, 2}}},
        {{{true, true}, {true, false}}, {{0, 0, 2, 1}, {0, 1, 1, 1}}},
        {{{false, false}}, {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::vector<Rect> got = CellAreas(c.cells, {0, 0}, 1);
        const auto key = [](const Rect& r) { return std::tuple(r.y, r.x, r.width, r.height); };
        // The order in which areas come back is not part of the contract. Sorting by y, then x,
        // makes the lists comparable, so the expected areas must be written in that order.
        std::sort(got.begin(), got.end(), [&](const Rect& a, const Rect& b) { return key(a) < key(b); });
        EXPECT_EQ(got, c.areas);
    }
    // The filled cell is in column 1, so it starts at x = -1 + 1 * 0.5 = -0.5 and keeps the
    // origin's y of 2.
    const std::vector<Rect> scaled = CellAreas({{false, true}}, {-1, 2}, 0.5f);
    ASSERT_EQ(scaled.size(), 1u);
    EXPECT_EQ(scaled[0], (Rect{-0.5f, 2, 0.5f, 0.5f}));
}

TEST_F(RenderSceneTest, CullingMaskViewportAndDepthChooseWhatEachCameraDraws) {
    SpriteRenderer* r = Put("ui_white", {0, 0, 0}, {1, 0, 0, 1}, {25, 25, 1});
    r->gameObject()->SetLayer(5);
    camera->cullingMask = ~(1u << 5);
    EXPECT_TRUE(Near(At({0, 0, 0}), {0, 0, 0, 255})) << "a camera does not draw layers it does not see";

    // A second camera seeing only layer 5, drawn after the first into the top half.
    GameObject* go = engine.CreateObject("Second");
    go->transform().SetLocalPosition({0, 0, -10});
    auto* second = go->AddComponent<Camera>();
    second->cullingMask = 1u << 5;
    second->depth = 1;
    // Clearing would wipe its part of the screen; this camera is meant to draw over the first
    // one's picture.
    second->clearWithColor = false;
    second->viewport = {0, 0, 1, 0.5f};
    auto t = Graphics::Of(engine).RenderOffscreen();
    // The object lies straight ahead of the camera, so it maps to the middle of the viewport
    // whatever the camera's size: half of 640 is y 320.
    const Vec2 p = second->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(p.y, 320, 1e-3f) << "the middle of its viewport";
    EXPECT_TRUE(Near(t.value()->PixelAt(static_cast<int>(p.x), static_cast<int>(p.y)), kRed));
    EXPECT_TRUE(Near(t.value()->PixelAt(360, 640 + 100), {0, 0, 0, 255})) << "nothing below its viewport";
}

TEST_F(RenderSceneTest, MissingSpriteDrawsNothingAndIsLoggedOnce) {
    // Logging once is remembered beyond a single test, so it is reset for the count below to start
    // afresh.
    Log::ResetOnce();
    std::vector<std::string> lines;
    Log::SetSink([&](LogLevel, std::string_view text) { lines.emplace_back(text); });
    SpriteRenderer* r = Put("no_such_sprite", {0, 0, 0});
    // With the calls inside Put, the name is asked for three times, twice by one renderer and once
    // by another, yet one line is expected.
    r->SetSprite("no_such_sprite");
    Put("no_such_sprite", {1, 0, 0});
    // The sink refers to the local list of lines, so it has to be removed before the test returns.
    // Nothing logged by the renders below is counted.
    Log::SetSink({});
    EXPECT_EQ(r->sprite, nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no_such_sprite"), std::string::npos);
    EXPECT_TRUE(Near(At({0, 0, 0}), {0, 0, 0, 255}));
    engine.RunFrames(2);  // and the frame loop goes on
}

TEST(RenderStockSpritesTest, EveryNamedSpriteExistsAtItsSize) {
    SpriteTable table;
    AddStockSprites(table);
    std::vector<std::string> names = {"item_linev", "item_lineh", "item_bomb", "item_rainbow", "item_butterfly",
                                      "tile_0",     "tile_1",     "ui_white",  "ui_rounded",   "ui_circle",
                                      "ui_check",   "ui_star",    "ui_arrow"};
    // Colours count from 0 but obstacle levels from 1, hence the different loop bounds.
    for (int i = 0; i < kStockPieceColours; ++i) names.push_back("block_" + std::to_string(i));
    for (int hp = 1; hp <= kStockObstacleLevels; ++hp) names.push_back("obstacle_" + std::to_string(hp));
    for (const char* part : {"edge_top", "edge_bottom", "edge_left", "edge_right", "corner_tl", "corner_tr", "corner_bl",
                             "corner_br", "inner_tl", "inner_tr", "inner_bl", "inner_br"})
        names.push_back(std::string("frame_") + part);
    for (const std::string& n : names) {
        SpriteRef s = table.Find(n);
        // ASSERT, because the next line reads through the pointer.
        ASSERT_NE(s, nullptr) << n;
        EXPECT_EQ(s->pixels.size(), static_cast<std::size_t>(s->width * s->height)) << n;
    }
    EXPECT_EQ(table.Find("block_0")->width, kStockPiecePixels);
    EXPECT_EQ(table.Find("frame_edge_top")->height, kStockFramePixels);
    EXPECT_EQ(table.Find("frame_edge_top")->pivot, Vec2(0.5f, 0)) << "the edge grows outward from the cell side";
    EXPECT_FALSE(table.Find("ui_rounded")->border.IsZero()) << "panels are sliced";
}

TEST(RenderStockSpritesTest, PieceColoursDifferInShapeNotOnlyInColour) {
    // Colour-blind players tell pieces apart by silhouette: the covered pixels of any
    // two colours must differ clearly (overlap well below their union).
    SpriteTable table;
    AddStockSprites(table);
    std::vector<std::vector<bool>> masks;
    for (int i = 0; i < kStockPieceColours; ++i) {
        SpriteRef s = table.Find("block_" + std::to_string(i));
        std::vector<bool> m;
        // A pixel belongs to the silhouette when it is more than half opaque, which leaves out
        // soft edges and faint shadows.
        for (const Rgba8& p : s->pixels) m.push_back(p.a > 128);
        masks.push_back(std::move(m));
    }
    for (int a = 0; a < kStockPieceColours; ++a)
        for (int b = a + 1; b < kStockPieceColours; ++b) {
            int both = 0, either = 0;
            // One index runs over both masks, so the pieces must have the same number of pixels.
            for (std::size_t k = 0; k < masks[a].size(); ++k) {
                both += masks[a][k] && masks[b][k];
                either += masks[a][k] || masks[b][k];
            }
            // Shared pixels divided by pixels covered by either: 800 of 1000 gives 0.8 and passes,
            // 900 of 1000 fails. Two empty masks give 0 / 0, which compares as false and fails
            // too.
            EXPECT_LT(static_cast<double>(both) / either, 0.85) << "block_" << a << " and block_" << b << " look alike";
        }
}

TEST(RenderStockSpritesTest, RegisteredArtIsDrawnIntoTheTableAndReplacesByName) {
    SpriteTable table;
    SpriteOptions options;
    options.pivot = {0, 1};
    SpriteRef first = table.Register("mine", 8, 4, [](PixelCanvas& c) { c.Clear(Color(0, 1, 0)); }, options);
    EXPECT_EQ(table.Find("mine"), first);
    // The last pixel of an 8 by 4 sprite, so the drawing is known to reach the far corner.
    EXPECT_EQ(first->At(7, 3), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(first->pivot, Vec2(0, 1));
    // The same name with another size and colour: the table hands out the new sprite from here on,
    // while the reference in first must stay valid and unchanged.
    SpriteRef second = table.Register("mine", 2, 2, [](PixelCanvas& c) { c.Clear(Color(1, 0, 0)); });
    EXPECT_EQ(table.Find("mine"), second);
    EXPECT_EQ(first->At(0, 0), (Rgba8{0, 255, 0, 255})) << "holders of the old sprite keep it";
}

TEST_F(RenderSceneTest, CaptureWritesThePictureOfTheFrameAsPng) {
    Put("ui_white", {-1, 0, 0}, {1, 0, 0, 1}, {25, 25, 1});
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "quenlit-render-test" / "shot.png";
    // A picture left by an earlier run must not be taken for this one. Removing a file that is not
    // there is no error.
    std::filesystem::remove(file);
    ASSERT_TRUE(Graphics::Of(engine).CaptureFrame(file).ok());
    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // RGBA32 fixes the byte order in memory as red, green, blue, alpha on any machine, so the
    // bytes can be read one by one below.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    EXPECT_EQ(rgba->w, Graphics::kScreenWidth);
    EXPECT_EQ(rgba->h, Graphics::kScreenHeight);
    // World x -1 is screen x 360 - 100 = 260, in row 640. The pitch is the length of a row in
    // bytes and may include padding, so it is used instead of width * 4.
    const auto* px = static_cast<const std::uint8_t*>(rgba->pixels) + 640 * rgba->pitch + 260 * 4;
    EXPECT_TRUE(Near({px[0], px[1], px[2], px[3]}, kRed));
    // The conversion made a second surface, so both have to be freed.
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);

    // No folder can be made under /proc, so the write has to fail and be reported as a status with
    // a message.
    const Status bad = Graphics::Of(engine).CaptureFrame("/proc/no/such/folder/shot.png");
    EXPECT_FALSE(bad.ok());
    EXPECT_FALSE(bad.error().empty());
}

}  // namespace
