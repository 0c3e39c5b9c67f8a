/*
 * Paints the built-in sprites with signed distance shapes on pixel canvases and registers them by
 * name in a sprite table. AddStockSprites is the way in: on its first call it has
 * DefineStockSprites fill one table for the process, and later calls only add that table's entries
 * to the caller's. Each definition joins a name, a size in pixels, a drawing function and, for
 * frame and sliced sprites, a pivot or border. The drawing functions paint back to front, so the
 * order of their fills matters. Drawing coordinates have y running down, while pivots have it
 * running up.
 */
#include "engine/render/StockSprites.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/SpriteTable.h"

namespace engine {

namespace {

// P and T are float copies of the integer sizes, so that P / 2 is a true half: the middle of a 70
// px piece is (35, 35).
constexpr float P = kStockPiecePixels;
constexpr float T = kStockFramePixels;
const Vec2 kMid{P / 2, P / 2};

// The pivot is a fraction of the sprite's size, not pixels; {0.5f, 0} is the middle of the bottom
// edge.
SpriteOptions Pivoted(Vec2 pivot) {
    SpriteOptions o;
    o.pivot = pivot;
    return o;
}

// Gives all four sides the same border in pixels, so twice the border must fit in the sprite's
// width and height.
SpriteOptions Sliced(float border) {
    SpriteOptions o;
    o.border = {border, border, border, border};
    return o;
}

// Shade scales toward black and Tint moves each channel part of the way to white; both leave alpha
// alone. Tint with k = 0.35 takes a channel of 0.22 to 0.22 + 0.78 * 0.35 = 0.493. With k between
// 0 and 1 neither leaves the 0 to 1 range.
Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
Color Tint(Color c, float k) { return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a}; }

// Shapes must leave room for the 2.5 px outline that DrawGem adds. The star's 32 px radius is
// close to the limit: 32 + 2.5 = 34.5 of the 35 px between the middle and the canvas edge.
Sdf PieceShape(int index) {
    using namespace sdf;
    switch (index) {
        case 0: return Circle(kMid, 27);
        case 1: return Box(kMid, {24, 24}, 7);
        case 2: return Star(kMid, 32, 14, 5);
        case 3: return RegularPolygon({kMid.x, kMid.y + 5}, 31, 3);
        case 4: return RegularPolygon(kMid, 31, 4);
        // The cutting circle sits 15 px up and right of the middle, and 15 + 22 = 37 exceeds the
        // radius of 28, so the cut breaks through the rim there and leaves a crescent 21 px thick
        // on the opposite side.
        case 5: return Subtract(Circle(kMid, 28), Circle({kMid.x + 12, kMid.y - 9}, 22));
        case 6:
            return Union(Union(Circle({25, 28}, 13), Circle({45, 28}, 13)),
                         Polygon({{13.5f, 33}, {56.5f, 33}, {35, 59}}));
        case 7: return Union(Box(kMid, {9, 27}, 4), Box(kMid, {27, 9}, 4));
        // Index 8 lands here, as would any index without a case: a ring with a band 16 px wide.
        default: return Subtract(Circle(kMid, 28), Circle(kMid, 12));
    }
}

// Outline, body with light from above, and a gloss spot: one look for every piece.
void DrawGem(PixelCanvas& c, const Sdf& shape, Color base) {
    // The grown shape goes down first; the body then covers all of it but a 2.5 px rim, which is
    // what remains as the outline.
    c.Fill(sdf::Offset(shape, 2.5f), Shade(base, 0.5f));
    c.Fill(shape, VerticalGradient(8, Tint(base, 0.35f), P - 8, Shade(base, 0.85f)));
    // Clipping the gloss to the shape keeps it off the outline and out of holes, such as the
    // middle of the ring.
    c.Fill(sdf::Intersect(shape, sdf::Ellipse({kMid.x - 8, kMid.y - 13}, {13, 7})), Color(1, 1, 1, 0.4f));
}

// Draws one picture in two directions: `vertical` swaps the capsule's half sizes, the axis the
// stripes step along and the axis of the arrows.
void DrawLine(PixelCanvas& c, bool vertical) {
    using namespace sdf;
    const Color body{0.96f, 0.96f, 0.98f}, edge{0.35f, 0.38f, 0.45f};
    const Vec2 half = vertical ? Vec2{13, 25} : Vec2{25, 13};
    const Sdf capsule = Box(kMid, half, 12);
    c.Fill(Offset(capsule, 2.5f), edge);
    c.Fill(capsule, body);
    // Stripes lie 12 px before, on and 12 px after the middle; the clip stops the outer two at the
    // capsule's rounded ends.
    for (int i = -1; i <= 1; ++i) {
        const Vec2 at = vertical ? Vec2{kMid.x, kMid.y + i * 12.0f} : Vec2{kMid.x + i * 12.0f, kMid.y};
        const Sdf stripe = vertical ? Box(at, {10, 2.5f}) : Box(at, {2.5f, 10});
        c.Fill(Intersect(stripe, capsule), Color(0.75f, 0.78f, 0.85f));
    }
    // Arrow heads at both ends tell the direction of the line it clears.
    const float far = 33;
    // `sign` picks the end. The tip is 33 px from the middle, 2 px short of the canvas edge, and
    // the base at 24 px lies just inside the capsule's end at 25 px, so no gap shows between them.
    const auto arrow = [&](float sign) {
        if (vertical)
            return Polygon({{kMid.x, kMid.y + sign * far}, {kMid.x - 9, kMid.y + sign * (far - 9)},
                            {kMid.x + 9, kMid.y + sign * (far - 9)}});
        return Polygon({{kMid.x + sign * far, kMid.y}, {kMid.x + sign * (far - 9), kMid.y - 9},
                        {kMid.x + sign * (far - 9), kMid.y + 9}});
    };
    c.Fill(arrow(-1), edge);
    c.Fill(arrow(1), edge);
}

void DrawBomb(PixelCanvas& c) {
    using namespace sdf;
    // The fuse is drawn before the body because its lower end, about 20.6 px from the body's
    // centre, has to vanish under the 24 px disc.
    c.Fill(Capsule({44, 22}, {53, 12}, 3.5f), Color(0.55f, 0.42f, 0.25f));
    c.Fill(Circle({34, 40}, 24), Color(0.1f, 0.1f, 0.14f));
    // The smaller disc leaves a 2.5 px dark rim, and the gradient from 18 to 62 spans its height,
    // 18.5 to 61.5.
    c.Fill(Circle({34, 40}, 21.5f), VerticalGradient(18, Color(0.35f, 0.36f, 0.45f), 62, Color(0.12f, 0.12f, 0.16f)));
    c.Fill(Ellipse({26, 31}, {8, 5}), Color(1, 1, 1, 0.45f));
    c.Fill(Star({55, 11}, 10, 4, 6), Color(1.0f, 0.8f, 0.2f));
    c.Fill(Circle({55, 11}, 3), Color(1, 1, 0.85f));
}

void DrawRainbow(PixelCanvas& c) {
    using namespace sdf;
    const Sdf disc = Circle(kMid, 28);
    c.Fill(Offset(disc, 2.5f), Color(0.25f, 0.25f, 0.3f));
    // Six wedges of the colour circle, each a triangle clipped to the disc.
    for (int i = 0; i < 6; ++i) {
        // Angle 0 points up and angles grow clockwise. Wedge 0 has its outer corners at (35, -25)
        // and about (87, 5). The side between them passes about 52 px from the middle, well beyond
        // the 28 px disc, so clipping leaves a clean arc.
        const float a0 = static_cast<float>(i) * 60.0f * kDeg2Rad, a1 = static_cast<float>(i + 1) * 60.0f * kDeg2Rad;
        const Sdf wedge = Polygon({kMid, {kMid.x + 60 * std::sin(a0), kMid.y - 60 * std::cos(a0)},
                                   {kMid.x + 60 * std::sin(a1), kMid.y - 60 * std::cos(a1)}});
        c.Fill(Intersect(disc, wedge), StockPieceColour(i));
    }
    // The hub covers the point where the six wedge tips meet, so it must come after them.
    c.Fill(Circle(kMid, 9), Color(1, 1, 1));
    c.Fill(Intersect(disc, Ellipse({kMid.x - 8, kMid.y - 13}, {13, 7})), Color(1, 1, 1, 0.35f));
}

void DrawButterfly(PixelCanvas& c) {
    using namespace sdf;
    const Color wing{0.97f, 0.95f, 1.0f}, edge{0.3f, 0.3f, 0.4f};
    // Joining the four wings into one shape first gives them a single outline, with no rim drawn
    // where the upper two overlap. The lower two stop 2 px apart, a gap that the body capsule
    // covers later.
    const Sdf wings = Union(Union(Ellipse({21, 26}, {15, 13}), Ellipse({49, 26}, {15, 13})),
                            Union(Ellipse({24, 48}, {10, 9}), Ellipse({46, 48}, {10, 9})));
    c.Fill(Offset(wings, 2.5f), edge);
    c.Fill(wings, wing);
    c.Fill(Union(Circle({21, 26}, 5), Circle({49, 26}, 5)), Color(0.8f, 0.8f, 0.9f));
    c.Fill(Capsule({35, 18}, {35, 56}, 4.5f), edge);
    c.Fill(Capsule({33, 17}, {27, 8}, 1.5f), edge);
    c.Fill(Capsule({37, 17}, {43, 8}, 1.5f), edge);
}

// A tile is a touch see-through; the art is that look over the cameras' background
// already, so the tile stays opaque and is copied without blending.
void DrawTile(PixelCanvas& c, Color tint) {
    c.Clear(Camera::kDefaultBackground);
    c.Fill(sdf::Box(kMid, {P / 2, P / 2}), tint);
    // Half a pixel of inset puts the 1 px line on the centres of the outermost pixels instead of
    // on the canvas edge.
    c.Stroke(sdf::Box(kMid, {P / 2 - 0.5f, P / 2 - 0.5f}), 1, Shade(tint, 0.85f));
}

const Color kFrame{0.86f, 0.7f, 0.38f};
const Color kFrameDark{0.45f, 0.32f, 0.15f};

// A bar that is lighter toward the board: `inner` is the side that meets the cells.
void DrawEdge(PixelCanvas& c, bool horizontal, bool innerAtStart) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    c.Fill(sdf::Box({w / 2, h / 2}, {w / 2, h / 2}), kFrame);
    // The ramp runs across the bar's short side. It divides by thick - 1, so a bar must be more
    // than 1 px thick.
    const float thick = horizontal ? h : w;
    for (int i = 0; i < static_cast<int>(thick); ++i) {
        // 0 at the cells, 1 at the outside.
        const float t = (innerAtStart ? static_cast<float>(i) : thick - 1 - static_cast<float>(i)) / (thick - 1);
        // Squaring t keeps the light tone wide and drops to dark near the outside: in a 12 px bar,
        // 5 px from the cells, t is 5 / 11 = 0.45 but the blend only 0.21.
        const Color line = Lerp(Tint(kFrame, 0.3f), kFrameDark, t * t);
        if (horizontal)
            for (int x = 0; x < c.width(); ++x) c.Blend(x, i, line);
        else
            for (int y = 0; y < c.height(); ++y) c.Blend(i, y, line);
    }
}

// A quarter disc around the corner point (cx, cy) in canvas pixels.
void DrawOuterCorner(PixelCanvas& c, Vec2 point) {
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            // Distances are taken from pixel centres, hence the added halves.
            const float d = Vec2(x + 0.5f - point.x, y + 0.5f - point.y).Length();
            // Smooths the arc over one pixel: full cover up to 11.5 px from the point, half at 12,
            // none from 12.5.
            const float coverage = std::clamp(T + 0.5f - d, 0.0f, 1.0f);
            if (coverage <= 0) continue;
            const float t = std::clamp(d / T, 0.0f, 1.0f);
            // The same colours and squared ramp as in DrawEdge, so corners and bars match where
            // they meet; change both together.
            Color col = Lerp(Tint(kFrame, 0.3f), kFrameDark, t * t);
            col.a = coverage;
            c.Blend(x, y, col);
        }
}

// Fills the square outside the concave corner, leaving a rounded notch at the point.
void DrawInnerCorner(PixelCanvas& c, Vec2 point) {
    c.Fill(sdf::Box({T / 2, T / 2}, {T / 2, T / 2}), Lerp(Tint(kFrame, 0.3f), kFrameDark, 0.5f));
    // The point is a corner of the canvas, so only a quarter of this disc shows.
    c.Fill(sdf::Circle(point, 3), Tint(kFrame, 0.3f));
}

void DrawObstacle(PixelCanvas& c, int hp) {
    using namespace sdf;
    // Each further hit point darkens the wood by 0.12, from 1 at one point to 0.52 at five. From
    // ten on the factor would be negative.
    const float k = 1.0f - 0.12f * static_cast<float>(hp - 1);
    const Color wood = Shade(Color(0.8f, 0.58f, 0.33f), k);
    const Sdf box = Box(kMid, {30, 30}, 5);
    c.Fill(Offset(box, 1.5f), Shade(wood, 0.45f));
    c.Fill(box, VerticalGradient(5, Tint(wood, 0.2f), P - 5, Shade(wood, 0.85f)));
    c.Stroke(Box(kMid, {22, 22}, 3), 3, Shade(wood, 0.6f));
    // The brace is clipped to the inner square because its round ends reach past it, to 12 px
    // where the square starts at 13.
    c.Fill(Intersect(Box(kMid, {22, 22}), Capsule({15, 15}, {55, 55}, 3)), Shade(wood, 0.6f));
    // One pip per hit point along the top, so the count reads without colour.
    const float spacing = 10;
    // Centres the row: four pips start at 35 - 15 = 20 and stand at 20, 30, 40 and 50.
    const float start = kMid.x - spacing * static_cast<float>(hp - 1) / 2;
    for (int i = 0; i < hp; ++i) {
        const Vec2 at{start + spacing * static_cast<float>(i), 10};
        c.Fill(Circle(at, 4), Color(0.15f, 0.1f, 0.05f));
        c.Fill(Circle(at, 2.8f), Color(1, 0.95f, 0.8f));
    }
}

}  // namespace

// The order is shared: DefineStockSprites pairs colour i with PieceShape(i), and DrawRainbow takes
// the first six for its wedges, so moving an entry changes both.
Color StockPieceColour(int index) {
    static constexpr std::array<Color, kStockPieceColours> colours{{
        {0.91f, 0.22f, 0.22f},  // red
        {1.00f, 0.56f, 0.12f},  // orange
        {1.00f, 0.86f, 0.18f},  // yellow
        {0.26f, 0.76f, 0.30f},  // green
        {0.22f, 0.47f, 0.96f},  // blue
        {0.62f, 0.32f, 0.88f},  // purple
        {1.00f, 0.48f, 0.72f},  // pink
        {0.18f, 0.82f, 0.86f},  // cyan
        {0.62f, 0.42f, 0.24f},  // brown
    }};
    if (index < 0 || index >= kStockPieceColours) return Color::White();
    return colours[static_cast<std::size_t>(index)];
}

namespace {

// Loop indices are captured by value, so each drawing function keeps its own number whenever it is
// called.
void DefineStockSprites(SpriteTable& table) {
    const int p = kStockPiecePixels, t = kStockFramePixels;
    for (int i = 0; i < kStockPieceColours; ++i)
        table.Define("block_" + std::to_string(i), p, p,
                       [i](PixelCanvas& c) { DrawGem(c, PieceShape(i), StockPieceColour(i)); });

    table.Define("item_linev", p, p, [](PixelCanvas& c) { DrawLine(c, true); });
    table.Define("item_lineh", p, p, [](PixelCanvas& c) { DrawLine(c, false); });
    table.Define("item_bomb", p, p, DrawBomb);
    table.Define("item_rainbow", p, p, DrawRainbow);
    table.Define("item_butterfly", p, p, DrawButterfly);

    table.Define("tile_0", p, p, [](PixelCanvas& c) { DrawTile(c, Color(0.22f, 0.27f, 0.42f, 0.92f)); });
    table.Define("tile_1", p, p, [](PixelCanvas& c) { DrawTile(c, Color(0.29f, 0.35f, 0.53f, 0.92f)); });

    // Pivot and light side go together. The top bar stands on its bottom edge, so its last row
    // touches the cell and `innerAtStart` is false; the bottom bar hangs from its top edge and
    // passes true.
    table.Define("frame_edge_top", p, t, [](PixelCanvas& c) { DrawEdge(c, true, false); }, Pivoted({0.5f, 0}));
    table.Define("frame_edge_bottom", p, t, [](PixelCanvas& c) { DrawEdge(c, true, true); }, Pivoted({0.5f, 1}));
    table.Define("frame_edge_left", t, p, [](PixelCanvas& c) { DrawEdge(c, false, false); }, Pivoted({1, 0.5f}));
    table.Define("frame_edge_right", t, p, [](PixelCanvas& c) { DrawEdge(c, false, true); }, Pivoted({0, 0.5f}));
    // Canvas y runs down, pivots up: the corner point of "tl" is the canvas's
    // bottom-right pixel corner, which is pivot (1, 0).
    table.Define("frame_corner_tl", t, t, [](PixelCanvas& c) { DrawOuterCorner(c, {T, T}); }, Pivoted({1, 0}));
    table.Define("frame_corner_tr", t, t, [](PixelCanvas& c) { DrawOuterCorner(c, {0, T}); }, Pivoted({0, 0}));
    table.Define("frame_corner_bl", t, t, [](PixelCanvas& c) { DrawOuterCorner(c, {T, 0}); }, Pivoted({1, 1}));
    table.Define("frame_corner_br", t, t, [](PixelCanvas& c) { DrawOuterCorner(c, {0, 0}); }, Pivoted({0, 1}));
    // An inner corner lies diagonally outside the cells around it: "tl" is the turn at
    // the top-left of the empty square, so it reaches down-right from its point.
    table.Define("frame_inner_tl", t, t, [](PixelCanvas& c) { DrawInnerCorner(c, {0, 0}); }, Pivoted({0, 1}));
    table.Define("frame_inner_tr", t, t, [](PixelCanvas& c) { DrawInnerCorner(c, {T, 0}); }, Pivoted({1, 1}));
    table.Define("frame_inner_bl", t, t, [](PixelCanvas& c) { DrawInnerCorner(c, {0, T}); }, Pivoted({0, 0}));
    table.Define("frame_inner_br", t, t, [](PixelCanvas& c) { DrawInnerCorner(c, {T, T}); }, Pivoted({1, 0}));

    for (int hp = 1; hp <= kStockObstacleLevels; ++hp)
        table.Define("obstacle_" + std::to_string(hp), p, p, [hp](PixelCanvas& c) { DrawObstacle(c, hp); });

    table.Define("ui_white", 4, 4, [](PixelCanvas& c) { c.Clear(Color::White()); }, Sliced(1));
    // The 14 px corner radius and the half pixel margin fit inside the 18 px border, so stretching
    // the 12 px middle does not distort the corners.
    table.Define("ui_rounded", 48, 48,
                   [](PixelCanvas& c) { c.Fill(sdf::Box(c.centre(), {23.5f, 23.5f}, 14), Color::White()); },
                   Sliced(18));
    table.Define("ui_circle", 64, 64, [](PixelCanvas& c) { c.Fill(sdf::Circle(c.centre(), 31), Color::White()); });
    table.Define("ui_check", 48, 48, [](PixelCanvas& c) {
        // Both strokes share the point (20, 36) and the same radius, which makes the joint round.
        c.Fill(sdf::Union(sdf::Capsule({10, 25}, {20, 36}, 4), sdf::Capsule({20, 36}, {39, 12}, 4)), Color::White());
    });
    table.Define("ui_star", 64, 64, [](PixelCanvas& c) { c.Fill(sdf::Star(c.centre(), 31, 13, 5), Color::White()); });
    table.Define("ui_arrow", 48, 48,
                   [](PixelCanvas& c) { c.Fill(sdf::Polygon({{12, 6}, {42, 24}, {12, 42}}), Color::White()); });
}

}  // namespace

void AddStockSprites(SpriteTable& table) {
    // The same for every engine: drawn once for the process.
    static const SpriteTable* const stock = [] {
        // The table is deliberately kept on the heap without a delete, so no destructor runs at
        // exit while other static objects may still use it. The static's initialiser runs once,
        // even if several threads arrive together.
        auto* t = new SpriteTable;
        DefineStockSprites(*t);
        return t;
    }();
    table.AddAll(*stock);
}

}  // namespace engine
