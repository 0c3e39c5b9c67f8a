// The screens' own pictures: the five boosters ("Item_1" to "Item_5", the names the
// booster tables use), coins, the video mark, the gift box and the sound switches.
#include "ui/UiSprites.h"

#include "engine/render/PixelCanvas.h"
#include "engine/render/SpriteTable.h"

namespace ui {

using engine::Color;
using engine::PixelCanvas;
using engine::Vec2;
namespace sdf = engine::sdf;

namespace {

// The painters below use fixed coordinates laid out for a 96 by 96 field, so changing this size
// alone would not scale their shapes.
constexpr int kIcon = 96;
const Color kInk{0.18f, 0.12f, 0.10f, 1};

// Later shapes cover earlier ones: the head hides the upper end of the handle, and the outline
// comes last, on the same box as the head.
void Hammer(PixelCanvas& c) {
    c.Fill(sdf::Capsule({30, 80}, {58, 44}, 7), Color{0.62f, 0.40f, 0.20f, 1});
    c.Fill(sdf::Box({58, 32}, {30, 14}, 5), Color{0.55f, 0.60f, 0.68f, 1});
    c.Stroke(sdf::Box({58, 32}, {30, 14}, 5), 3, kInk);
}

// The triangles overlap the ends of the bar, so the three shapes merge into one double-headed
// arrow with its tips at x 6 and x 90.
void Line(PixelCanvas& c) {
    const Color blue{0.25f, 0.62f, 1, 1};
    c.Fill(sdf::Capsule({22, 48}, {74, 48}, 8), blue);
    c.Fill(sdf::Polygon({{6, 48}, {28, 28}, {28, 68}}), blue);
    c.Fill(sdf::Polygon({{90, 48}, {68, 28}, {68, 68}}), blue);
}

void Rainbow(PixelCanvas& c) {
    const Color ring[] = {{0.95f, 0.25f, 0.25f, 1}, {1, 0.65f, 0.15f, 1}, {1, 0.9f, 0.2f, 1},
                          {0.3f, 0.8f, 0.35f, 1},   {0.3f, 0.55f, 1, 1}, {0.65f, 0.35f, 0.9f, 1}};
    // Discs go from large to small (radii 44, 37.5, 31, 24.5, 18 and 11.5), each covering the
    // middle of the one before, so the first five stay visible as rings 6.5 wide. In the opposite
    // order the largest would hide the rest.
    for (int i = 0; i < 6; ++i) c.Fill(sdf::Circle({48, 48}, 44.0f - 6.5f * i), ring[i]);
    c.Fill(sdf::Star({48, 48}, 12, 5, 5), Color::White());
}

// Two arrows pointing opposite ways: the upper one has its tip at x 88, the lower one at x 8.
void Shuffle(PixelCanvas& c) {
    const Color green{0.3f, 0.78f, 0.4f, 1};
    c.Fill(sdf::Capsule({18, 34}, {70, 34}, 7), green);
    c.Fill(sdf::Polygon({{88, 34}, {66, 16}, {66, 52}}), green);
    c.Fill(sdf::Capsule({26, 64}, {78, 64}, 7), green);
    c.Fill(sdf::Polygon({{8, 64}, {30, 46}, {30, 82}}), green);
}

void Bomb(PixelCanvas& c) {
    c.Fill(sdf::Circle({44, 54}, 32), Color{0.16f, 0.16f, 0.22f, 1});
    // The highlight is partly transparent and blends with the dark body, so it must be painted
    // after it.
    c.Fill(sdf::Circle({34, 44}, 8), Color{1, 1, 1, 0.45f});
    c.Fill(sdf::Capsule({64, 28}, {78, 14}, 4), Color{0.75f, 0.6f, 0.4f, 1});
    c.Fill(sdf::Star({82, 11}, 10, 4, 6), Color{1, 0.75f, 0.2f, 1});
}

void Coin(PixelCanvas& c) {
    // The darker disc shows as a rim 8 wide around the lighter one, whose radius is 36.
    c.Fill(sdf::Circle({48, 48}, 44), Color{0.85f, 0.58f, 0.08f, 1});
    c.Fill(sdf::Circle({48, 48}, 36), Color{1, 0.82f, 0.25f, 1});
    c.Fill(sdf::Box({48, 48}, {7, 20}, 4), Color{0.85f, 0.58f, 0.08f, 1});
}

void Video(PixelCanvas& c) {
    c.Fill(sdf::Box({48, 48}, {42, 32}, 10), Color::White());
    c.Fill(sdf::Polygon({{38, 30}, {66, 48}, {38, 66}}), Color{0.62f, 0.32f, 0.86f, 1});
}

void Gift(PixelCanvas& c) {
    const Color red{0.9f, 0.3f, 0.3f, 1}, gold{1, 0.8f, 0.2f, 1};
    c.Fill(sdf::Box({48, 60}, {36, 28}, 4), red);
    c.Fill(sdf::Box({48, 34}, {42, 10}, 4), red);
    // Painted after both red boxes, so the band crosses the lid as well as the body.
    c.Fill(sdf::Box({48, 56}, {7, 34}), gold);
    c.Fill(sdf::Ellipse({36, 20}, {12, 8}), gold);
    c.Fill(sdf::Ellipse({60, 20}, {12, 8}), gold);
}

void Note(PixelCanvas& c) {
    c.Fill(sdf::Circle({32, 72}, 14), Color::White());
    c.Fill(sdf::Circle({70, 64}, 14), Color::White());
    c.Fill(sdf::Box({43, 44}, {3, 28}), Color::White());
    c.Fill(sdf::Box({81, 36}, {3, 28}), Color::White());
    c.Fill(sdf::Polygon({{40, 16}, {84, 8}, {84, 22}, {40, 30}}), Color::White());
}

void Speaker(PixelCanvas& c) {
    c.Fill(sdf::Box({24, 48}, {12, 14}), Color::White());
    c.Fill(sdf::Polygon({{24, 48}, {54, 18}, {54, 78}}), Color::White());
    // Limits the two circle outlines to their right-hand arcs; whole circles would run through the
    // speaker's body.
    const auto right = sdf::Box({80, 48}, {24, 40});
    c.Fill(sdf::Intersect(sdf::Outline(sdf::Circle({56, 48}, 20), 3), right), Color::White());
    c.Fill(sdf::Intersect(sdf::Outline(sdf::Circle({56, 48}, 32), 3), right), Color::White());
}

void Gear(PixelCanvas& c) {
    // The hole is taken out of the joined star and disc. Cutting the star alone would let the disc
    // fill it again.
    c.Fill(sdf::Subtract(sdf::Union(sdf::Star({48, 48}, 44, 34, 8), sdf::Circle({48, 48}, 36)), sdf::Circle({48, 48}, 14)),
           Color::White());
}

void Home(PixelCanvas& c) {
    c.Fill(sdf::Polygon({{48, 10}, {88, 46}, {8, 46}}), Color::White());
    // The door is cut out of the wall and not painted on it, so the background shows through.
    c.Fill(sdf::Subtract(sdf::Box({48, 64}, {28, 22}), sdf::Box({48, 74}, {9, 13})), Color::White());
}

}  // namespace

void RegisterUiSprites(engine::SpriteTable& t) {
    // "Item_1" stands for the whole set: once the table has it, none of the others is defined
    // either, and a repeated call changes nothing.
    if (t.Contains("Item_1")) return;
    t.Define("Item_1", kIcon, kIcon, Hammer);
    t.Define("Item_2", kIcon, kIcon, Line);
    t.Define("Item_3", kIcon, kIcon, Rainbow);
    t.Define("Item_4", kIcon, kIcon, Shuffle);
    t.Define("Item_5", kIcon, kIcon, Bomb);
    t.Define("ui_coin", kIcon, kIcon, Coin);
    t.Define("ui_video", kIcon, kIcon, Video);
    t.Define("ui_gift", kIcon, kIcon, Gift);
    t.Define("ui_music", kIcon, kIcon, Note);
    t.Define("ui_sound", kIcon, kIcon, Speaker);
    t.Define("ui_gear", kIcon, kIcon, Gear);
    t.Define("ui_home", kIcon, kIcon, Home);
}

}  // namespace ui
