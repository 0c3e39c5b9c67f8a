// The looks of pieces, tiles and the frame that the board names (beyond the engine's
// stock pieces): the special-piece names the piece rules use, rainbow and butterfly
// pieces of each colour, the colour missions' icons, the announcing patterns, tile markers, the frame pieces
// sized for the board's frame constants, the counter digits and the book slots.
#include <array>
#include <cmath>

#include "board/BoardArt.h"
#include "board/BoardSetup.h"
#include "engine/render/StockSprites.h"

namespace board {

using namespace art;
namespace sdf = engine::sdf;

namespace {

void Alias(engine::SpriteTable& t, const std::string& name, const std::string& stock) {
    engine::SpriteRef s = t.Find(stock);
    if (!s) return;
    engine::Sprite copy = *s;
    copy.name = name;
    t.Add(std::move(copy));
}

void Rainbow(PixelCanvas& c, int colour) {
    const engine::Sdf disc = sdf::Circle(kMid, 28);
    c.Fill(sdf::Offset(disc, 2.5f), Color(0.25f, 0.25f, 0.3f));
    for (int i = 0; i < 6; ++i) {
        const float a0 = static_cast<float>(i) * 60 * engine::kDeg2Rad, a1 = static_cast<float>(i + 1) * 60 * engine::kDeg2Rad;
        c.Fill(sdf::Intersect(disc, sdf::Polygon({kMid, {kMid.x + 60 * std::sin(a0), kMid.y - 60 * std::cos(a0)},
                                                  {kMid.x + 60 * std::sin(a1), kMid.y - 60 * std::cos(a1)}})),
               engine::StockPieceColour(i));
    }
    // The centre shows the colour the rainbow stands for.
    c.Fill(sdf::Circle(kMid, 12), Color(1, 1, 1));
    if (colour >= 0) c.Fill(sdf::Circle(kMid, 9), engine::StockPieceColour(colour));
}

void Butterfly(PixelCanvas& c, Color wing, bool rainbow) {
    const Color edge{0.3f, 0.3f, 0.4f};
    const engine::Sdf wings = sdf::Union(sdf::Union(sdf::Ellipse({21, 26}, {15, 13}), sdf::Ellipse({49, 26}, {15, 13})),
                                         sdf::Union(sdf::Ellipse({24, 48}, {10, 9}), sdf::Ellipse({46, 48}, {10, 9})));
    c.Fill(sdf::Offset(wings, 2.5f), edge);
    if (rainbow) {
        for (int i = 0; i < 6; ++i)
            c.Fill(sdf::Intersect(wings, sdf::Box({35, 12.f + 8.f * static_cast<float>(i)}, {35, 4})),
                   engine::StockPieceColour(i));
    } else {
        c.Fill(wings, engine::VerticalGradient(12, Tint(wing, 0.3f), 58, Shade(wing, 0.85f)));
    }
    c.Fill(sdf::Capsule({35, 18}, {35, 56}, 4.5f), edge);
    c.Fill(sdf::Capsule({33, 17}, {27, 8}, 1.5f), edge);
    c.Fill(sdf::Capsule({37, 17}, {43, 8}, 1.5f), edge);
}

void Wing(PixelCanvas& c, Color wing, bool rainbow) {
    const engine::Sdf shape = sdf::Union(sdf::Ellipse({20, 18}, {16, 14}), sdf::Ellipse({22, 38}, {11, 9}));
    c.Fill(sdf::Offset(shape, 2), Color(0.3f, 0.3f, 0.4f));
    if (rainbow)
        for (int i = 0; i < 6; ++i)
            c.Fill(sdf::Intersect(shape, sdf::Box({20, 5.f + 8.f * static_cast<float>(i)}, {20, 4})),
                   engine::StockPieceColour(i));
    else
        c.Fill(shape, wing);
}

// Seven segments, like a kitchen timer: a b c d e f g.
void Digit(PixelCanvas& c, int d) {
    static constexpr std::array<unsigned char, 10> kSegments{0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};
    const float l = 4, r = 16, t = 4, m = 16, b = 28, w = 2.2f;
    const std::array<std::pair<Vec2, Vec2>, 7> seg{{{{l, t}, {r, t}},
                                                     {{r, t}, {r, m}},
                                                     {{r, m}, {r, b}},
                                                     {{l, b}, {r, b}},
                                                     {{l, m}, {l, b}},
                                                     {{l, t}, {l, m}},
                                                     {{l, m}, {r, m}}}};
    for (int s = 0; s < 7; ++s)
        if (kSegments[static_cast<std::size_t>(d)] & (1u << s))
            c.Fill(sdf::Capsule(seg[static_cast<std::size_t>(s)].first, seg[static_cast<std::size_t>(s)].second, w),
                   Color(1, 1, 1));
}

const Color kFrame{0.86f, 0.7f, 0.38f};
const Color kFrameDark{0.45f, 0.32f, 0.15f};

void FrameBar(PixelCanvas& c) {
    c.Clear(kFrame);
    // Lighter along the middle line: the bar reads as a raised rim whichever way it
    // runs. Its thickness is the longer native side; the board stretches the other.
    const bool acrossY = c.height() > c.width();
    const int thick = acrossY ? c.height() : c.width();
    const int along = acrossY ? c.width() : c.height();
    for (int i = 0; i < thick; ++i) {
        const float t = std::fabs((static_cast<float>(i) + 0.5f) / static_cast<float>(thick) - 0.5f) * 2;
        const Color line = Lerp(Tint(kFrame, 0.3f), kFrameDark, t * t);
        for (int k = 0; k < along; ++k) acrossY ? c.Blend(k, i, line) : c.Blend(i, k, line);
    }
}

}  // namespace

void RegisterPieceLooks(engine::SpriteTable& t) {
    // The tile: white, tinted by the board's two checkerboard colours.
    Register(t, "board_tile", kCell, kCell, [](PixelCanvas& c) {
        c.Fill(sdf::Box(kMid, {34, 34}, 6), Color(1, 1, 1));
        c.Stroke(sdf::Box(kMid, {33, 33}, 6), 1.2f, Color(0.8f, 0.8f, 0.85f));
    });

    // A colour mission's icon is the piece itself, shape and colour, so the goal reads
    // the same as the pieces that count for it.
    for (int i = 0; i < engine::kStockPieceColours; ++i)
        Alias(t, "mission - block_" + std::to_string(i), "block_" + std::to_string(i));
    Alias(t, "block_bomb", "item_bomb");
    Alias(t, "block_v_line", "item_linev");
    Alias(t, "block_h_line", "item_lineh");
    for (int i = -1; i < engine::kStockPieceColours; ++i) {
        t.Define("block_" + std::to_string(i) + "_star", kCell, kCell, [i](PixelCanvas& c) { Rainbow(c, i); });
        const Color wing = i < 0 ? Color(0.95f, 0.95f, 1) : engine::StockPieceColour(i);
        t.Define("block_" + std::to_string(i) + "_Fly", kCell, kCell,
                   [wing](PixelCanvas& c) { Butterfly(c, wing, false); });
        if (i >= 0)
            t.Define("Butterfly wing " + std::to_string(i + 1), 40, 50, [wing](PixelCanvas& c) { Wing(c, wing, false); });
    }
    t.Define("block_Fly Rainbow", kCell, kCell, [](PixelCanvas& c) { Butterfly(c, {}, true); });
    t.Define("Butterfly wing Rainbow", 40, 50, [](PixelCanvas& c) { Wing(c, {}, true); });

    // Announcing patterns: what a tap on the group would make, drawn over the piece.
    // The plain pattern and the top are empty, so setting them clears what was there.
    for (int i = -1; i < engine::kStockPieceColours; ++i) {
        const std::string n = "block_" + std::to_string(i);
        t.Define(n + "_pattern", 4, 4, [](PixelCanvas& c) { c.Clear(); });
        t.Define(n + "_top", 4, 4, [](PixelCanvas& c) { c.Clear(); });
        t.Define(n + "_line_pattern", kCell, kCell, [](PixelCanvas& c) {
            c.Fill(sdf::Union(Arrow({35, 20}, {1, 0}, 30, 6), Arrow({35, 20}, {-1, 0}, 30, 6)), Color(1, 1, 1, 0.9f));
        });
        t.Define(n + "_bomb_pattern", kCell, kCell, [](PixelCanvas& c) {
            c.Stroke(sdf::Circle(kMid, 18), 4, Color(1, 1, 1, 0.9f));
            c.Fill(sdf::Circle(kMid, 6), Color(1, 1, 1, 0.9f));
        });
        t.Define(n + "_star_pattern", kCell, kCell,
                   [](PixelCanvas& c) { c.Fill(sdf::Star(kMid, 20, 9, 5), Color(1, 1, 1, 0.9f)); });
    }

    // The colour block's pattern, tinted by the colour it is bound to.
    Register(t, "dice in color", kCell, kCell, [](PixelCanvas& c) {
        for (Vec2 p : {Vec2{22, 22}, Vec2{48, 22}, Vec2{35, 35}, Vec2{22, 48}, Vec2{48, 48}})
            c.Fill(sdf::Circle(p, 6), Color(1, 1, 1));
    });

    for (int d = 0; d < 10; ++d) Register(t, "digit_" + std::to_string(d), 20, 32, [d](PixelCanvas& c) { Digit(c, d); });
    for (int i = 0; i < engine::kStockPieceColours; ++i)
        Register(t, "book_" + std::to_string(i), 26, 34, [i](PixelCanvas& c) {
            const Color col = engine::StockPieceColour(i);
            c.Fill(sdf::Box({13, 17}, {11, 15}, 2), Shade(col, 0.55f));
            c.Fill(sdf::Box({14, 16}, {9, 13}, 2), col);
            c.Fill(sdf::Box({8, 16}, {1.5f, 13}), Shade(col, 0.7f));
        });

    // Tile markers: Start (pieces enter), End (goal pieces leave), gravity arrow. Drawn
    // pointing down or right, as the marker turns follow those rest directions.
    Register(t, "tile_marker_start", kCell, kCell, [](PixelCanvas& c) {
        c.Fill(sdf::Polygon({{20, 6}, {50, 6}, {35, 20}}), Color(0.4f, 1, 0.5f, 0.85f));
    });
    Register(t, "tile_marker_end", kCell, kCell, [](PixelCanvas& c) {
        c.Fill(sdf::Box({35, 64}, {24, 3}, 1.5f), Color(1, 0.45f, 0.35f, 0.85f));
    });
    Register(t, "tile_arrow", kCell, kCell,
             [](PixelCanvas& c) { c.Fill(Arrow(kMid, {1, 0}, 40, 9), Color(1, 1, 1, 0.75f)); });

    // The frame. The board's frame constants stretch a side piece to a cell's length
    // (17.5 times), so a side is 4 pixels along and 8 across; corners join them.
    const std::array<std::pair<const char*, bool>, 4> sides{
        {{"outline_up", true}, {"outline_down", true}, {"outline_right", false}, {"outline_left", false}}};
    for (auto [name, horizontal] : sides) Register(t, name, horizontal ? 4 : 8, horizontal ? 8 : 4, FrameBar);
    for (const char* name : {"outline_corner_ur", "outline_corner_ul", "outline_corner_dr", "outline_corner_dl"})
        Register(t, name, 16, 16, [](PixelCanvas& c) {
            c.Fill(sdf::Circle({8, 8}, 7.5f), kFrameDark);
            c.Fill(sdf::Circle({8, 8}, 5), Tint(kFrame, 0.3f));
        });
    for (const char* name : {"outline_inner_ur", "outline_inner_ul", "outline_inner_dr", "outline_inner_dl"})
        Register(t, name, 10, 10, [](PixelCanvas& c) {
            c.Fill(sdf::Circle({5, 5}, 4.8f), kFrameDark);
            c.Fill(sdf::Circle({5, 5}, 2.6f), kFrame);
        });
}

}  // namespace board
