// The looks of every obstacle in the catalogues, drawn in code. Each kind has its own
// shape and colour, and looks that wear down show one pip per hit point left, so a
// player tells kinds and strengths apart without reading anything.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "board/BoardArt.h"
#include "board/BoardSetup.h"
#include "engine/render/StockSprites.h"

namespace board {

using namespace art;
namespace sdf = engine::sdf;

namespace {

// Colour-keyed looks take their colour from the engine's stock palette by index, the same source
// the piece looks use, so jar 3 and piece 3 match.
Color Piece(int c) { return engine::StockPieceColour(c); }

// One screen direction. The name becomes the end of a sprite name and the vector goes to the
// drawing function, so both must stay in step.
struct Dir {
    const char* name;
    Vec2 screen;  // y down
};
// Shared by the belts and the expanders. These strings are part of the registered names, so
// changing one renames sprites in both sets. The vectors have length one, and the drawing code
// multiplies them by pixel distances.
const std::array<Dir, 4> kDirs{{{"up", {0, -1}}, {"down", {0, 1}}, {"right", {1, 0}}, {"left", {-1, 0}}}};

// ------------------------------------------------------------------ tile layer

void Wall(PixelCanvas& c) {
    // The dark box is the mortar: it is painted first and stays visible wherever no brick covers
    // it. Box sizes are half extents, so 35 fills a 70 pixel cell.
    c.Fill(sdf::Box(kMid, {35, 35}, 3), Color(0.32f, 0.3f, 0.34f));
    const Color brick{0.55f, 0.52f, 0.56f};
    for (int row = 0; row < 4; ++row) {
        // Rows sit at y 9, 26.5, 44 and 61.5. A brick is 15 high, which leaves a joint of 2.5
        // between rows.
        const float y = 9 + 17.5f * static_cast<float>(row);
        // Even rows start 11 further right, about half the 23 pixel brick pitch, which gives the
        // staggered bond.
        const float shift = row % 2 ? 0 : 11;
        for (int k = -1; k < 3; ++k) {
            // Starting at k = -1 fills the left edge of the shifted rows: in row 0 that brick is
            // centred at x = -1 and its right end still shows.
            const float x = shift + 23 * static_cast<float>(k) + 11;
            // Bricks run past the cell, so each is clipped to a box two pixels smaller on every
            // side. That keeps a mortar border round the wall.
            c.Fill(sdf::Intersect(sdf::Box({x, y}, {10, 7.5f}, 2), sdf::Box(kMid, {33, 33})), brick);
        }
    }
}

// A floor cover: a coloured cell with a rim; the piece stands on its middle, so its
// strength shows as pips along the top edge.
void Floor(PixelCanvas& c, Color base, int hp, bool crackle) {
    // Stronger covers get a lower factor: 1 for one hit point, 0.87 for two, 0.74 for three. With
    // the pips this gives two signs of strength.
    const Color col = Shade(base, 1.0f - 0.13f * static_cast<float>(hp - 1));
    c.Fill(sdf::Box(kMid, {35, 35}, 5), col);
    c.Stroke(sdf::Box(kMid, {31, 31}, 4), 3, Tint(col, 0.45f));
    if (crackle)
        for (auto [a, b] : {std::pair{Vec2{6, 20}, Vec2{18, 8}}, std::pair{Vec2{52, 64}, Vec2{64, 50}},
                            std::pair{Vec2{6, 56}, Vec2{14, 64}}})
            c.Fill(sdf::Capsule(a, b, 1.2f), Tint(col, 0.7f));
    // Pips go on last, because the rim and the crackle lines would otherwise paint over them.
    Pips(c, hp, 5);
}

void Moss(PixelCanvas& c, int hp) {
    // The same scheme as the ice floor with a larger step: factor 1 at one hit point, 0.85 at two.
    const Color col = Shade(Color(0.35f, 0.62f, 0.22f), 1.0f - 0.15f * static_cast<float>(hp - 1));
    c.Fill(sdf::Box(kMid, {35, 35}, 10), col);
    // The clumps keep to the corners and edge middles, leaving the centre for the piece. The one
    // at (35, 4) lies where the pips go, so the pips must be drawn after this loop.
    for (Vec2 p : {Vec2{8, 10}, Vec2{60, 12}, Vec2{10, 60}, Vec2{61, 58}, Vec2{35, 4}, Vec2{35, 66}, Vec2{4, 35},
                   Vec2{66, 35}})
        c.Fill(sdf::Circle(p, 5), Shade(col, 0.7f));
    Pips(c, hp, 5);
}

void Paint(PixelCanvas& c) {
    // The alpha of 0.85 lets the tile underneath show through a little.
    const Color pink{0.95f, 0.35f, 0.75f, 0.85f};
    c.Fill(sdf::Box(kMid, {35, 35}, 4), pink);
    for (Vec2 p : {Vec2{8, 8}, Vec2{62, 10}, Vec2{10, 62}, Vec2{60, 60}}) c.Fill(sdf::Circle(p, 6), Tint(pink, 0.4f));
}

void Belt(PixelCanvas& c, Vec2 dir) {
    c.Fill(sdf::Box(kMid, {35, 35}, 2), Color(0.22f, 0.22f, 0.25f));
    // A quarter turn of the direction, used to spread the chevron arms. Right (1, 0) gives (0, 1)
    // and up (0, -1) gives (1, 0); the sign does not matter since both sides are drawn.
    const Vec2 side{-dir.y, dir.x};
    for (int k = -1; k <= 1; ++k) {
        // Three chevrons, 20 pixels apart along the run. For a belt going right, the middle one
        // has its tip at (41, 35) and its arms end at (31, 47) and (31, 23), so it points the way
        // the belt moves.
        const Vec2 at = kMid + dir * (20.f * static_cast<float>(k));
        const Vec2 tip = at + dir * 6;
        c.Fill(sdf::Union(sdf::Capsule(tip, at - dir * 4 + side * 12, 2.5f), sdf::Capsule(tip, at - dir * 4 - side * 12, 2.5f)),
               Color(0.95f, 0.8f, 0.2f));
    }
}

// A belt corner: an L band turning from one edge to another.
void BeltCorner(PixelCanvas& c, Vec2 a, Vec2 b) {
    // The same dark ground as the straight belt, so a corner and its neighbours read as one track.
    // The arms are 35 long and reach the cell edge; a and b may be swapped, as the shape is a
    // union of the two.
    c.Fill(sdf::Box(kMid, {35, 35}, 2), Color(0.22f, 0.22f, 0.25f));
    c.Fill(sdf::Union(sdf::Capsule(kMid, kMid + a * 35, 5), sdf::Capsule(kMid, kMid + b * 35, 5)),
           Color(0.95f, 0.8f, 0.2f));
}

// ------------------------------------------------------------------ base layer

void Treasure(PixelCanvas& c) {
    // Everything is measured from the canvas, because this one function draws the 1 by 2, 2 by 2
    // and 3 by 3 groups.
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    const Vec2 m = c.centre();
    c.Fill(sdf::Box(m, {w / 2 - 2, h / 2 - 2}, 10), Color(0.55f, 0.36f, 0.14f));
    c.Fill(sdf::Box(m, {w / 2 - 7, h / 2 - 7}, 8), engine::VerticalGradient(4, Color(1, 0.85f, 0.3f), h - 4,
                                                                           Color(0.85f, 0.6f, 0.15f)));
    // The shorter side sets the star's size so it fits a narrow group: radius 21 on a 70 by 140
    // canvas, 42 on 140 by 140.
    const float r = std::min(w, h) * 0.3f;
    c.Fill(sdf::Star(m, r, r * 0.45f, 5), Color(1, 0.97f, 0.75f));
}

// ------------------------------------------------------------------ middle layer

void Portal(PixelCanvas& c, Color col, float y) {
    // Three ellipses from wide and dark to narrow and light make the glow, so the order matters.
    // The widest reaches 8 pixels above and below y: at 62 or 8 it just touches the cell edge, and
    // any nearer it would be cut off.
    c.Fill(sdf::Ellipse({35, y}, {30, 8}), Shade(col, 0.6f));
    c.Fill(sdf::Ellipse({35, y}, {25, 5}), col);
    c.Fill(sdf::Ellipse({35, y}, {14, 2.5f}), Tint(col, 0.6f));
}

// The frame shared by the start markers. The sign is called at once, after the frame, so it lies
// on top of the band.
void Start(PixelCanvas& c, Color col, const std::function<void(PixelCanvas&)>& sign) {
    c.Stroke(sdf::Box(kMid, {32, 32}, 8), 4, col);
    sign(c);
}

// The direction changes the arrow alone; the ground and the four corner leaves are the same for
// all four expanders.
void Expand(PixelCanvas& c, Vec2 dir) {
    const Color vine{0.2f, 0.55f, 0.2f};
    c.Fill(sdf::Box(kMid, {35, 35}, 6), Color(0.55f, 0.8f, 0.4f, 0.9f));
    c.Fill(Arrow(kMid, dir, 48, 10), vine);
    for (Vec2 leaf : {Vec2{14, 14}, Vec2{56, 56}, Vec2{14, 56}, Vec2{56, 14}}) c.Fill(sdf::Ellipse(leaf, {6, 4}), vine);
}

// ------------------------------------------------------------------ piece layer: bodies

void Crate(PixelCanvas& c, Color wood, int hp) {
    // One shape serves twice: grown by 1.5 and filled dark it is the outline, then the body covers
    // all but that edge. Filling them the other way round would hide the body.
    const engine::Sdf box = sdf::Box(kMid, {30, 30}, 5);
    c.Fill(sdf::Offset(box, 1.5f), Shade(wood, 0.45f));
    c.Fill(box, engine::VerticalGradient(5, Tint(wood, 0.2f), 65, Shade(wood, 0.85f)));
    c.Stroke(sdf::Box(kMid, {22, 22}, 3), 3, Shade(wood, 0.6f));
    // The diagonal brace is clipped to the inner frame, since its rounded ends would stick out
    // past the corners.
    c.Fill(sdf::Intersect(sdf::Box(kMid, {22, 22}), sdf::Capsule({15, 15}, {55, 55}, 3)), Shade(wood, 0.6f));
    Pips(c, hp, 11);
}

// Takes no hit points and draws no pips: the stone has a single look.
void Stone(PixelCanvas& c) {
    const engine::Sdf rock = sdf::Polygon({{12, 22}, {28, 7}, {50, 9}, {63, 28}, {58, 56}, {36, 64}, {12, 55}});
    Gem(c, rock, Color(0.5f, 0.5f, 0.52f), 0.2f);
    c.Fill(sdf::Capsule({24, 30}, {34, 40}, 1.5f), Color(0.3f, 0.3f, 0.32f));
}

void Iron(PixelCanvas& c, int hp) {
    const engine::Sdf box = sdf::Box(kMid, {30, 30}, 3);
    c.Fill(sdf::Offset(box, 1.5f), Color(0.15f, 0.17f, 0.2f));
    c.Fill(box, engine::VerticalGradient(5, Color(0.75f, 0.78f, 0.82f), 65, Color(0.42f, 0.45f, 0.5f)));
    for (Vec2 p : {Vec2{12, 12}, Vec2{58, 12}, Vec2{12, 58}, Vec2{58, 58}}) c.Fill(sdf::Circle(p, 3.5f), Color(0.25f, 0.27f, 0.3f));
    c.Fill(sdf::Box(kMid, {18, 3}), Color(0.3f, 0.32f, 0.36f));
    // Height 48 puts the pips between the cross bar, which ends at y 38, and the lower rivets,
    // which begin at 54.5.
    Pips(c, hp, 48);
}

// Both states share the body, so it does not jump when the lid changes.
void OpeningBox(PixelCanvas& c, bool open) {
    const Color col{0.2f, 0.65f, 0.75f};
    c.Fill(sdf::Box({35, 42}, {28, 22}, 4), Shade(col, 0.5f));
    c.Fill(sdf::Box({35, 42}, {26, 20}, 3), col);
    if (open) {
        c.Fill(sdf::Box({35, 30}, {20, 6}, 2), Color(0.1f, 0.15f, 0.2f));
        // The raised lid is wider at its lower edge (9 to 61) than at the top (14 to 56), which
        // makes it look tipped back behind the dark opening.
        c.Fill(sdf::Polygon({{9, 20}, {61, 20}, {56, 4}, {14, 4}}), Tint(col, 0.3f));
    } else {
        c.Fill(sdf::Box({35, 18}, {30, 8}, 3), Tint(col, 0.3f));
        // The clasp spans y 20 to 32, over the seam where lid and body meet, so it has to come
        // after both.
        c.Fill(sdf::Box({35, 26}, {5, 6}, 1), Color(1, 0.85f, 0.3f));
    }
}

// The box without its crown. The crown is a sprite of its own in an open and a closed form, drawn
// on the same cell coordinates.
void CrownBox(PixelCanvas& c) {
    const Color col{0.45f, 0.2f, 0.6f};
    c.Fill(sdf::Box(kMid, {30, 30}, 5), Shade(col, 0.5f));
    c.Fill(sdf::Box(kMid, {28, 28}, 4), col);
    c.Stroke(sdf::Box(kMid, {22, 22}, 3), 2, Color(1, 0.8f, 0.3f));
}

void Crown(PixelCanvas& c, bool open) {
    const Color gold{1, 0.8f, 0.2f};
    // Negative is upwards here. Open moves the whole crown 14 pixels up: the middle point goes
    // from y 20 to 6 and the base from 46 to 32.
    const float lift = open ? -14 : 0;
    c.Fill(sdf::Polygon({{14, 46 + lift}, {14, 26 + lift}, {24, 36 + lift}, {35, 20 + lift}, {46, 36 + lift},
                         {56, 26 + lift}, {56, 46 + lift}}),
           open ? gold : Shade(gold, 0.6f));
    if (!open) c.Fill(sdf::Box({35, 52}, {24, 3}), Color(0.2f, 0.1f, 0.3f));
}

// Two hits: a sack tied shut with two pips. One hit left: the sack is torn open at the
// top, the key already half out, one pip.
void KeyBag(PixelCanvas& c, bool hit) {
    const Color sack{0.72f, 0.55f, 0.33f};
    const Color gold{1, 0.85f, 0.25f};
    const Sdf body = sdf::Circle({35, 42}, 21);
    // The whole sack is finished in this branch and returns; the torn one below shares just the
    // body circle and the colours.
    if (!hit) {
        c.Fill(sdf::Union(sdf::Offset(body, 2), sdf::Box({35, 16}, {9, 7}, 3)), Shade(sack, 0.55f));
        c.Fill(sdf::Union(body, sdf::Box({35, 16}, {7, 6}, 3)), sack);
        c.Fill(sdf::Box({35, 24}, {10, 2.5f}, 1), Color(0.45f, 0.25f, 0.12f));  // the tie
        c.Fill(sdf::Union(sdf::Circle({29, 44}, 6), sdf::Capsule({33, 44}, {46, 44}, 2.5f)), gold);
        Pips(c, 2, 62);
        return;
    }
    // The zigzag polygon spans x 14 to 56, the full width of the circle, so it takes off the
    // entire top and leaves a ragged rim. Narrower, it would leave slivers of sack at the sides.
    const Sdf torn = sdf::Subtract(body, sdf::Polygon({{14, 28}, {26, 36}, {35, 27}, {44, 37}, {56, 28}, {56, 10}, {14, 10}}));
    c.Fill(sdf::Offset(torn, 2), Shade(sack, 0.55f));
    c.Fill(torn, Tint(sack, 0.1f));
    // Painted after the sack and before the key, so the key's shaft crosses the mouth and seems to
    // rise out of it.
    c.Fill(sdf::Ellipse({35, 33}, {16, 4}), Shade(sack, 0.35f));  // the open mouth
    // The key comes out of the mouth, pointing up.
    c.Fill(sdf::Union(sdf::Circle({35, 14}, 7), sdf::Capsule({35, 18}, {35, 34}, 2.8f)), Shade(gold, 0.6f));
    // The hole in the ring shows the solid darker key painted just before, not the background,
    // because that one has no hole.
    c.Fill(sdf::Union(sdf::Subtract(sdf::Circle({35, 14}, 6), sdf::Circle({35, 14}, 2.5f)),
                      sdf::Capsule({35, 18}, {35, 34}, 2)),
           gold);
    c.Fill(sdf::Capsule({35, 27}, {40, 27}, 1.6f), gold);
    Pips(c, 1, 62);
}

void Dice(PixelCanvas& c, int hp) {
    c.Fill(sdf::Box(kMid, {29, 29}, 8), Color(0.35f, 0.35f, 0.4f));
    c.Fill(sdf::Box(kMid, {27, 27}, 7), engine::VerticalGradient(8, Color(1, 1, 1), 62, Color(0.82f, 0.82f, 0.86f)));
    // The face ends at y 62, so the pips sit across its lower edge and leave the middle free.
    Pips(c, hp, 62);
}

// The body is the same for both headings; the pale arrow alone tells them apart, so it is drawn
// last, over the spots.
void Beetle(PixelCanvas& c, Vec2 dir) {
    const Color shell{0.75f, 0.15f, 0.2f};
    c.Fill(sdf::Ellipse(kMid, {22, 25}), Shade(shell, 0.5f));
    c.Fill(sdf::Ellipse(kMid, {20, 23}), shell);
    c.Fill(sdf::Box(kMid, {1.2f, 22}), Color(0.1f, 0.05f, 0.05f));
    for (Vec2 p : {Vec2{27, 28}, Vec2{44, 40}, Vec2{26, 46}}) c.Fill(sdf::Circle(p, 4), Color(0.1f, 0.05f, 0.05f));
    c.Fill(Arrow(kMid + dir * 2, dir, 26, 7), Color(1, 1, 1, 0.9f));
}

void Crystal(PixelCanvas& c, int hp) {
    Gem(c, sdf::Polygon({{35, 6}, {58, 26}, {48, 62}, {22, 62}, {12, 26}}), Color(0.3f, 0.85f, 0.95f));
    // A faint white layer over the left half makes a facet. Its points repeat the left side of the
    // outline above, split at x = 35, so a change to one needs the same change to the other.
    c.Fill(sdf::Polygon({{35, 6}, {35, 62}, {22, 62}, {12, 26}}), Color(1, 1, 1, 0.15f));
    Pips(c, hp, 40);
}

void Virus(PixelCanvas& c) {
    const Color green{0.45f, 0.8f, 0.2f};
    for (int i = 0; i < 8; ++i) {
        // Eight spikes at 45 degree steps, starting to the right: i = 0 ends at (65, 35) and i = 2
        // at (35, 65), which is down. The knobs reach 34.5 from the centre, just inside the cell.
        const float a = static_cast<float>(i) * 45 * engine::kDeg2Rad;
        const Vec2 tip{35 + 30 * std::cos(a), 35 + 30 * std::sin(a)};
        c.Fill(sdf::Capsule(kMid, tip, 3), Shade(green, 0.6f));
        c.Fill(sdf::Circle(tip, 4.5f), Shade(green, 0.6f));
    }
    // The body follows the spikes so that it hides where they meet in the middle.
    Gem(c, sdf::Circle(kMid, 18), green);
    c.Fill(sdf::Circle({29, 38}, 3), Color(0.1f, 0.25f, 0.05f));
    c.Fill(sdf::Circle({41, 38}, 3), Color(0.1f, 0.25f, 0.05f));
}

void Acorn(PixelCanvas& c) {
    c.Fill(sdf::Ellipse({35, 42}, {17, 20}), Color(0.5f, 0.3f, 0.1f));
    c.Fill(sdf::Ellipse({35, 42}, {15, 18}), Color(0.8f, 0.55f, 0.25f));
    // The cap overlaps the top of the nut and must be painted after it.
    c.Fill(sdf::Ellipse({35, 24}, {22, 10}), Color(0.45f, 0.3f, 0.15f));
    c.Fill(sdf::Capsule({35, 14}, {40, 6}, 2.5f), Color(0.35f, 0.22f, 0.1f));
}

void Jar(PixelCanvas& c, Color col) {
    c.Fill(sdf::Union(sdf::Box({35, 42}, {22, 22}, 10), sdf::Box({35, 14}, {12, 6}, 2)), Color(0.25f, 0.25f, 0.3f));
    c.Fill(sdf::Box({35, 42}, {20, 20}, 9), Alpha(Tint(col, 0.1f), 0.95f));
    c.Fill(sdf::Box({35, 14}, {10, 4.5f}, 2), Color(0.6f, 0.45f, 0.3f));
    c.Fill(sdf::Ellipse({27, 34}, {4, 9}), Color(1, 1, 1, 0.4f));
}

// Builds on the plain crate, pips included. The badge goes on top in the middle and begins at y
// 26, clear of the pips at 11.
void ColourCrate(PixelCanvas& c, Color col, int hp) {
    Crate(c, Tint(col, 0.1f), hp);
    // The white disc leaves a ring 2.5 wide round the dot. Without it the dot would be lost
    // against wood of nearly the same colour.
    c.Fill(sdf::Circle(kMid, 9), Color(1, 1, 1, 0.9f));
    c.Fill(sdf::Circle(kMid, 6.5f), col);
}

void Escape(PixelCanvas& c, bool anywhere) {
    // A small creature that wants out: the goal piece.
    const Color fur = anywhere ? Color(0.95f, 0.75f, 0.3f) : Color(0.75f, 0.75f, 0.8f);
    c.Fill(sdf::Union(sdf::Circle({18, 16}, 9), sdf::Circle({52, 16}, 9)), Shade(fur, 0.7f));
    Gem(c, sdf::Circle({35, 38}, 25), fur, 0.2f);
    c.Fill(sdf::Circle({26, 34}, 4), Color(0.1f, 0.1f, 0.1f));
    c.Fill(sdf::Circle({44, 34}, 4), Color(0.1f, 0.1f, 0.1f));
    c.Fill(sdf::Circle({35, 46}, 4), Color(0.9f, 0.4f, 0.5f));
    // The star marks the second variant besides its fur colour, so the two can be told apart by
    // shape too.
    if (anywhere) c.Fill(sdf::Star({56, 56}, 11, 5, 5), Color(1, 1, 1));
}

void TimeBombBody(PixelCanvas& c, Color col) {
    // The fuse comes first so that the round body covers its lower end.
    c.Fill(sdf::Capsule({46, 18}, {55, 8}, 3.5f), Color(0.55f, 0.42f, 0.25f));
    Gem(c, sdf::Circle({35, 40}, 25), col, 0.3f);
    c.Fill(sdf::Circle({35, 40}, 14), Color(0.1f, 0.1f, 0.12f, 0.85f));
}

void EmptyMarker(PixelCanvas& c) {
    for (int i = 0; i < 8; ++i) {
        // One value serves all four edges: x along the top and bottom, y along the sides. Dashes
        // are 4 long on a pitch of 7, leaving gaps of 3.
        const float x = 8 + 7.f * static_cast<float>(i);
        c.Fill(sdf::Box({x, 6}, {2, 1.5f}), Color(1, 1, 1, 0.7f));
        c.Fill(sdf::Box({x, 64}, {2, 1.5f}), Color(1, 1, 1, 0.7f));
        c.Fill(sdf::Box({6, x}, {1.5f, 2}), Color(1, 1, 1, 0.7f));
        c.Fill(sdf::Box({64, x}, {1.5f, 2}), Color(1, 1, 1, 0.7f));
    }
}

// ------------------------------------------------------------------ piece layer: overlays

void IceCover(PixelCanvas& c, int hp) {
    // Thicker ice hides more: the alpha is 0.6, 0.75 and 0.9 for one to three hit points. A fourth
    // would come to 1.05, past full opacity, so more strengths need a smaller step.
    const Color ice{0.75f, 0.92f, 1, 0.45f + 0.15f * static_cast<float>(hp)};
    c.Fill(sdf::Box(kMid, {31, 31}, 6), ice);
    c.Stroke(sdf::Box(kMid, {30, 30}, 6), 2.5f, Color(1, 1, 1, 0.9f));
    c.Fill(sdf::Capsule({14, 24}, {24, 14}, 2.5f), Color(1, 1, 1, 0.8f));
    // The second glint appears from two hit points on; two and three differ by opacity and pips.
    if (hp >= 2) c.Fill(sdf::Capsule({46, 58}, {58, 46}, 2), Color(1, 1, 1, 0.7f));
    Pips(c, hp, 62);
}

void Soot(PixelCanvas& c) {
    // Four separate fills rather than one union: where the translucent circles overlap the soot
    // builds up darker, which makes it patchy.
    for (Vec2 p : {Vec2{24, 26}, Vec2{46, 24}, Vec2{30, 46}, Vec2{48, 46}})
        c.Fill(sdf::Circle(p, 17), Color(0.12f, 0.1f, 0.1f, 0.55f));
}

// A small lock in the lower corner and a band of its colour round the cell: the piece
// it holds stays in sight, and the colour that opens it reads from afar.
void Padlock(PixelCanvas& c, Color col) {
    // A dark band 4 wide under a coloured one of 2.4 leaves a thin dark edge on both sides, so the
    // colour stands out on any piece.
    c.Stroke(sdf::Box(kMid, {32, 32}, 7), 4, Color(0.15f, 0.15f, 0.2f, 0.9f));
    c.Stroke(sdf::Box(kMid, {32, 32}, 7), 2.4f, col);
    const Vec2 at{52, 52};
    // The shackle is a full ring from y 36 to 50. The lock body painted next begins at 43 and
    // hides the lower half, leaving the arch.
    c.Fill(sdf::Outline(sdf::Box({at.x, at.y - 9}, {6, 7}, 5.5f), 2.2f), Color(0.8f, 0.8f, 0.85f));
    c.Fill(sdf::Box(at, {11, 9}, 3), Color(0.15f, 0.15f, 0.2f));
    c.Fill(sdf::Box(at, {9.5f, 7.5f}, 2), col);
    c.Fill(sdf::Union(sdf::Circle({at.x, at.y - 1.5f}, 2.4f), sdf::Box({at.x, at.y + 2.5f}, {1.1f, 3})),
           Color(0.15f, 0.15f, 0.2f));
}

void Chameleon(PixelCanvas& c, Color col) {
    // A net over the piece in the colour it now has; the piece shows through.
    for (int k = 0; k < 5; ++k) {
        // Strands fall at 7, 21, 35, 49 and 63, symmetric about the middle, and the same steps
        // serve both directions.
        const float p = 7 + 14.f * static_cast<float>(k);
        c.Fill(sdf::Capsule({p, 4}, {p, 66}, 1.6f), Alpha(Shade(col, 0.6f), 0.9f));
        c.Fill(sdf::Capsule({4, p}, {66, p}, 1.6f), Alpha(Shade(col, 0.6f), 0.9f));
    }
    c.Stroke(sdf::Box(kMid, {32, 32}, 6), 3, Color(1, 1, 1, 0.9f));
}

void Bubble(PixelCanvas& c) {
    // The fill is only a quarter opaque, so the piece inside stays readable; the rim and glint
    // carry the shape.
    c.Fill(sdf::Circle(kMid, 32), Color(0.7f, 0.9f, 1, 0.25f));
    c.Stroke(sdf::Circle(kMid, 31), 2.5f, Color(0.85f, 0.95f, 1, 0.95f));
    c.Fill(sdf::Ellipse({24, 20}, {8, 5}), Color(1, 1, 1, 0.8f));
}

// Always drawn unlit. The fire is the separate fx_flame sprite, laid out on the same coordinates
// so that it sits over the wick when both are placed on one cell.
void Torch(PixelCanvas& c) {
    c.Fill(sdf::Polygon({{29, 34}, {41, 34}, {38, 66}, {32, 66}}), Color(0.5f, 0.32f, 0.15f));
    c.Fill(sdf::Box({35, 33}, {9, 4}, 2), Color(0.35f, 0.35f, 0.4f));
    c.Fill(sdf::Circle({35, 24}, 6), Color(0.3f, 0.3f, 0.35f, 0.8f));  // unlit wick
}

void Flame(PixelCanvas& c) {
    // A circle with a triangle on top makes the tongue; the smaller yellow one after it is the hot
    // core.
    c.Fill(sdf::Union(sdf::Circle({35, 26}, 9), sdf::Polygon({{27, 24}, {43, 24}, {35, 4}})), Color(1, 0.5f, 0.1f));
    c.Fill(sdf::Union(sdf::Circle({35, 27}, 5), sdf::Polygon({{31, 25}, {39, 25}, {35, 12}})), Color(1, 0.9f, 0.4f));
}

// ------------------------------------------------------------------ multi-cell boxes

void BigBox(PixelCanvas& c, Color col, int hp, bool ribbon) {
    const Vec2 m = c.centre();
    // Half the height is used for both axes, so the canvas must be square. At 140 pixels h is 70,
    // the gradient runs from 6 to 134 and the pips land at y 128.
    const float h = static_cast<float>(c.height()) / 2;
    c.Fill(sdf::Box(m, {h - 2, h - 2}, 10), Shade(col, 0.45f));
    c.Fill(sdf::Box(m, {h - 5, h - 5}, 8), engine::VerticalGradient(6, Tint(col, 0.25f), 2 * h - 6, Shade(col, 0.85f)));
    if (ribbon) {
        c.Fill(sdf::Box(m, {8, h - 5}), Color(1, 0.85f, 0.3f));
        c.Fill(sdf::Box(m, {h - 5, 8}), Color(1, 0.85f, 0.3f));
    }
    Pips(c, hp, 2 * h - 12);
}

// The 2 by 2 block: a dressed stone of four blocks that cracks further with each hit,
// with a pip per hit left.
void BigStone(PixelCanvas& c, int hp) {
    const Color stone{0.56f, 0.55f, 0.6f};
    const Vec2 m = c.centre();
    // Unlike the other big boxes, this one has fixed coordinates for a 140 pixel canvas. The dark
    // slab shows between the blocks as a joint 6 wide, from 67 to 73.
    c.Fill(sdf::Box(m, {68, 68}, 12), Shade(stone, 0.45f));
    for (Vec2 q : {Vec2{37, 37}, Vec2{103, 37}, Vec2{37, 103}, Vec2{103, 103}}) {
        // The gradient is tied to each block's own top and bottom, so all four look separately lit
        // instead of sharing one fade.
        c.Fill(sdf::Box(q, {30, 30}, 7), engine::VerticalGradient(q.y - 30, Tint(stone, 0.3f), q.y + 30, Shade(stone, 0.8f)));
        c.Fill(sdf::Box({q.x, q.y - 22}, {22, 3}, 2), Color(1, 1, 1, 0.18f));  // the lit top edge
    }
    // Cracks, more for each hit taken (three hit points when whole).
    const std::array<std::array<Vec2, 3>, 4> cracks{{{{{20, 20}, {36, 38}, {30, 56}}},
                                                    {{{118, 24}, {100, 40}, {108, 58}}},
                                                    {{{24, 120}, {42, 104}, {58, 112}}},
                                                    {{{116, 118}, {98, 100}, {84, 108}}}}};
    // Hits taken, counted from three: hp 3 gives 0, hp 2 gives 1, hp 1 gives 2. The clamp holds
    // higher values at no cracks and lower ones at two hits.
    const int taken = std::clamp(3 - hp, 0, 2);
    // Each hit adds two cracks, so 0, 2 or 4 are shown. The second bound keeps the index inside
    // the table should the clamp ever be widened.
    for (int k = 0; k < 2 * taken && k < static_cast<int>(cracks.size()); ++k) {
        const auto& p = cracks[static_cast<std::size_t>(k)];
        // The second stretch is thinner, so the crack tapers off.
        c.Fill(sdf::Union(sdf::Capsule(p[0], p[1], 2), sdf::Capsule(p[1], p[2], 1.6f)), Color(0.18f, 0.17f, 0.2f));
    }
    Pips(c, hp, 128);
}

}  // namespace

// Adds the obstacle sprites to the table under names made of a kind and its state. A trailing
// strength is the hit points left, so each loop's upper bound is the strongest look that exists
// for that kind.
void RegisterObstacleLooks(engine::SpriteTable& t) {
    // Tile layer.
    Register(t, "tile_wall", kCell, kCell, Wall);
    // The lambdas here copy the loop values they need. Captured by reference, those would dangle
    // if a picture were drawn after its loop had ended.
    for (int hp = 1; hp <= 3; ++hp)
        Register(t, "tile_ice_" + std::to_string(hp), kCell, kCell,
                 [hp](PixelCanvas& c) { Floor(c, Color(0.45f, 0.75f, 0.95f), hp, true); });
    for (int hp = 1; hp <= 2; ++hp)
        Register(t, "tile_moss_" + std::to_string(hp), kCell, kCell, [hp](PixelCanvas& c) { Moss(c, hp); });
    Register(t, "tile_paint", kCell, kCell, Paint);
    for (const Dir& d : kDirs)
        Register(t, std::string("tile_belt_") + d.name, kCell, kCell, [v = d.screen](PixelCanvas& c) { Belt(c, v); });
    // Corner k joins: 0 left and top, 1 top and right, 2 bottom and left, 3 bottom and right.
    const std::array<std::pair<Vec2, Vec2>, 4> corners{{{{-1, 0}, {0, -1}}, {{0, -1}, {1, 0}}, {{0, 1}, {-1, 0}},
                                                        {{0, 1}, {1, 0}}}};
    // The index becomes part of the name, so the order of the table above is what gives each
    // corner number its meaning.
    for (std::size_t k = 0; k < corners.size(); ++k)
        Register(t, "tile_belt_corner_" + std::to_string(k), kCell, kCell,
                 [ab = corners[k]](PixelCanvas& c) { BeltCorner(c, ab.first, ab.second); });

    // Base layer: one picture over the whole group.
    Register(t, "base_2x2", 2 * kCell, 2 * kCell, Treasure);
    // One cell wide and two tall; the width comes first.
    Register(t, "base_1x2", kCell, 2 * kCell, Treasure);
    Register(t, "base_3x3", 3 * kCell, 3 * kCell, Treasure);

    // Middle layer. Portals and goals are drawn for gravity Down and turned with it.
    Register(t, "mid_portal_in", kCell, kCell, [](PixelCanvas& c) { Portal(c, Color(0.3f, 0.5f, 1), 62); });
    Register(t, "mid_portal_out", kCell, kCell, [](PixelCanvas& c) { Portal(c, Color(1, 0.55f, 0.2f), 8); });
    Register(t, "mid_goal", kCell, kCell, [](PixelCanvas& c) {
        c.Fill(sdf::Box({35, 62}, {30, 6}, 3), Color(0.1f, 0.5f, 0.2f));
        c.Fill(Arrow({35, 58}, {0, 1}, 16, 8), Color(0.6f, 1, 0.6f));
    });
    Register(t, "mid_escape_start", kCell, kCell, [](PixelCanvas& c) {
        Start(c, Color(0.75f, 0.75f, 0.8f), [](PixelCanvas& p) { p.Fill(sdf::Circle({35, 8}, 5), Color(1, 1, 1)); });
    });
    Register(t, "mid_collect_start", kCell, kCell, [](PixelCanvas& c) {
        Start(c, Color(0.8f, 0.55f, 0.25f),
              [](PixelCanvas& p) { p.Fill(sdf::Ellipse({35, 8}, {6, 5}), Color(0.8f, 0.55f, 0.25f)); });
    });
    Register(t, "mid_bubble_start", kCell, kCell, [](PixelCanvas& c) {
        Start(c, Color(0.6f, 0.85f, 1), [](PixelCanvas& p) { p.Stroke(sdf::Circle({35, 9}, 5), 2, Color(1, 1, 1)); });
    });
    Register(t, "mid_bubble_end", kCell, kCell, [](PixelCanvas& c) {
        c.Stroke(sdf::Box(kMid, {32, 32}, 8), 4, Color(1, 0.3f, 0.3f));
        c.Fill(sdf::Union(sdf::Capsule({6, 6}, {14, 14}, 2.5f), sdf::Capsule({64, 6}, {56, 14}, 2.5f)), Color(1, 0.3f, 0.3f));
    });
    for (const Dir& d : kDirs) {
        // The upward one is raised 0.2 above its tile when placed (as the rules place
        // it); its pivot sits as far above the middle, so the art lands on its cell.
        const bool up = std::string(d.name) == "up";
        // With a 70 pixel cell the raised pivot is 0.5 + 20 / 70, about 0.786. The other three
        // keep the middle, so changing how far the upward one is raised means changing the 20 as
        // well.
        const Vec2 pivot{0.5f, up ? 0.5f + 20.0f / kC : 0.5f};
        Register(t, std::string("mid_expand_") + d.name, kCell, kCell, [v = d.screen](PixelCanvas& c) { Expand(c, v); },
                 pivot);
    }

    // Piece layer: bodies.
    for (int hp = 1; hp <= 3; ++hp)
        Register(t, "blk_crate_" + std::to_string(hp), kCell, kCell,
                 [hp](PixelCanvas& c) { Crate(c, Color(0.8f, 0.58f, 0.33f), hp); });
    Register(t, "blk_stone", kCell, kCell, Stone);
    for (int hp = 1; hp <= 2; ++hp)
        Register(t, "blk_iron_" + std::to_string(hp), kCell, kCell, [hp](PixelCanvas& c) { Iron(c, hp); });
    Register(t, "blk_openbox_open", kCell, kCell, [](PixelCanvas& c) { OpeningBox(c, true); });
    Register(t, "blk_openbox_closed", kCell, kCell, [](PixelCanvas& c) { OpeningBox(c, false); });
    Register(t, "blk_crown", kCell, kCell, CrownBox);
    Register(t, "obs_crown_open", kCell, kCell, [](PixelCanvas& c) { Crown(c, true); });
    Register(t, "obs_crown_closed", kCell, kCell, [](PixelCanvas& c) { Crown(c, false); });
    // The plain name is the bag with two hits left; "_hit" is the one with a single hit left.
    Register(t, "blk_keybag", kCell, kCell, [](PixelCanvas& c) { KeyBag(c, false); });
    Register(t, "blk_keybag_hit", kCell, kCell, [](PixelCanvas& c) { KeyBag(c, true); });
    for (int hp = 1; hp <= 3; ++hp)
        Register(t, "blk_dice_" + std::to_string(hp), kCell, kCell, [hp](PixelCanvas& c) { Dice(c, hp); });
    Register(t, "blk_beetle_right", kCell, kCell, [](PixelCanvas& c) { Beetle(c, {1, 0}); });
    Register(t, "blk_beetle_left", kCell, kCell, [](PixelCanvas& c) { Beetle(c, {-1, 0}); });
    for (int hp = 1; hp <= 2; ++hp)
        Register(t, "blk_crystal_" + std::to_string(hp), kCell, kCell, [hp](PixelCanvas& c) { Crystal(c, hp); });
    Register(t, "blk_virus", kCell, kCell, Virus);
    Register(t, "blk_acorn", kCell, kCell, Acorn);
    // In this loop c is the colour index, so the canvas parameter is called p. Each colour adds
    // six sprites: a jar, a padlock, two crates, a chameleon net and a bomb.
    for (int c = 0; c < kMaxLookColours; ++c) {
        Register(t, "blk_jar_" + std::to_string(c), kCell, kCell, [c](PixelCanvas& p) { Jar(p, Piece(c)); });
        Register(t, "blk_padlock_" + std::to_string(c), kCell, kCell, [c](PixelCanvas& p) { Padlock(p, Piece(c)); });
        // The colour comes before the strength in the name: blk_ccrate_3_2 is colour 3 with two
        // hit points.
        for (int hp = 1; hp <= 2; ++hp)
            Register(t, "blk_ccrate_" + std::to_string(c) + "_" + std::to_string(hp), kCell, kCell,
                     [c, hp](PixelCanvas& p) { ColourCrate(p, Piece(c), hp); });
        Register(t, "blk_chameleon_" + std::to_string(c), kCell, kCell, [c](PixelCanvas& p) { Chameleon(p, Piece(c)); });
        Register(t, "blk_timebomb_" + std::to_string(c), kCell, kCell, [c](PixelCanvas& p) { TimeBombBody(p, Piece(c)); });
    }
    Register(t, "blk_escape", kCell, kCell, [](PixelCanvas& c) { Escape(c, false); });
    Register(t, "blk_escape_any", kCell, kCell, [](PixelCanvas& c) { Escape(c, true); });
    Register(t, "blk_empty_marker", kCell, kCell, EmptyMarker);

    // Piece layer: overlays.
    for (int hp = 1; hp <= 3; ++hp)
        Register(t, "blk_ice_" + std::to_string(hp), kCell, kCell, [hp](PixelCanvas& c) { IceCover(c, hp); });
    Register(t, "blk_soot", kCell, kCell, Soot);
    Register(t, "blk_bubble", kCell, kCell, Bubble);
    Register(t, "blk_torch", kCell, kCell, Torch);
    Register(t, "fx_flame", kCell, kCell, Flame);

    // Multi-cell boxes: one picture over the 2 by 2 footprint.
    const int big = 2 * kCell;
    for (int hp = 1; hp <= 4; ++hp) {
        Register(t, "blk_bigbox_" + std::to_string(hp), big, big,
                 [hp](PixelCanvas& c) { BigBox(c, Color(0.8f, 0.58f, 0.33f), hp, true); });
        // Shares the drawing of the box above; the dark colour and the missing ribbon set it
        // apart.
        Register(t, "blk_bombbox_" + std::to_string(hp), big, big,
                 [hp](PixelCanvas& c) { BigBox(c, Color(0.3f, 0.3f, 0.36f), hp, false); });
    }
    for (int hp = 1; hp <= 5; ++hp)
        Register(t, "blk_bookbox_" + std::to_string(hp), big, big,
                 [hp](PixelCanvas& c) { BigBox(c, Color(0.55f, 0.35f, 0.6f), hp, false); });
    // Three strengths, matching the three hit points from which BigStone counts its cracks. A
    // fourth look would need that count raised too.
    for (int hp = 1; hp <= 3; ++hp) Register(t, "blk_bigblock_" + std::to_string(hp), big, big, [hp](PixelCanvas& c) { BigStone(c, hp); });
    Register(t, "blk_escape_big", big, big, [](PixelCanvas& c) {
        c.Fill(sdf::Box(c.centre(), {66, 66}, 16), Color(0.55f, 0.55f, 0.6f));
        c.Fill(sdf::Circle({48, 56}, 10), Color(0.1f, 0.1f, 0.1f));
        c.Fill(sdf::Circle({92, 56}, 10), Color(0.1f, 0.1f, 0.1f));
        c.Fill(sdf::Circle({70, 84}, 9), Color(0.9f, 0.4f, 0.5f));
    });
    Register(t, "obs_slot", 22, 22, [](PixelCanvas& c) {
        c.Fill(sdf::Box(c.centre(), {10, 10}, 3), Color(1, 0.9f, 0.5f));
        c.Stroke(sdf::Box(c.centre(), {9, 9}, 3), 1.5f, Color(0.5f, 0.35f, 0.1f));
    });
    // The pivot is the middle of the left edge, so scaling the bar in x keeps its left end in
    // place and moves the right one.
    Register(t, "obs_gauge", 100, 14, [](PixelCanvas& c) { c.Fill(sdf::Box(c.centre(), {49, 6}, 3), Color(1, 1, 1)); },
             {0, 0.5f});
    // Two pixels larger than the bar on every side, so a dark border remains round a full gauge.
    Register(t, "obs_gauge_back", 104, 18,
             [](PixelCanvas& c) { c.Fill(sdf::Box(c.centre(), {51, 8}, 4), Color(0.1f, 0.1f, 0.1f, 0.8f)); });
    Register(t, "obs_timer_badge", 40, 30, [](PixelCanvas& c) {
        c.Fill(sdf::Box(c.centre(), {19, 14}, 6), Color(0.1f, 0.1f, 0.12f, 0.9f));
        c.Stroke(sdf::Box(c.centre(), {18, 13}, 6), 1.5f, Color(1, 0.4f, 0.3f));
    });
    Register(t, "fx_burst", kCell, kCell, [](PixelCanvas& c) { c.Fill(sdf::Star(kMid, 32, 12, 8), Color(1, 1, 1, 0.85f)); });
}

}  // namespace board
