#include "board/GameIcon.h"

#include "board/BoardArt.h"
#include "engine/render/StockSprites.h"

namespace board {

using namespace art;
namespace sdf = engine::sdf;

engine::PixelCanvas DrawGameIcon(int size) {
    PixelCanvas c(size, size);
    // Laid out on 64 units, scaled to the size asked: the same picture at every size.
    const float u = static_cast<float>(size) / 64;
    auto at = [u](float x, float y) { return Vec2{x * u, y * u}; };
    const Color board{0.16f, 0.22f, 0.44f};
    const engine::Sdf tile = sdf::Box(at(32, 32), at(31, 31), 11 * u);
    c.Fill(tile, engine::VerticalGradient(0, Tint(board, 0.25f), 64 * u, Shade(board, 0.7f)));
    c.Stroke(tile, 1.5f * u, Shade(board, 0.5f));
    // A pair ready to clear (two of one colour) beside two others, as a board reads.
    const int colours[4] = {0, 0, 2, 3};
    const Vec2 centres[4] = {{20, 20}, {44, 20}, {20, 44}, {44, 44}};
    for (int k = 0; k < 4; ++k) {
        const Color base = engine::StockPieceColour(colours[k]);
        const Vec2 m = at(centres[k].x, centres[k].y);
        const engine::Sdf piece = sdf::Box(m, at(10, 10), 4.5f * u);
        c.Fill(sdf::Offset(piece, 1.4f * u), Shade(base, 0.45f));
        c.Fill(piece, engine::VerticalGradient(m.y - 10 * u, Tint(base, 0.3f), m.y + 10 * u, Shade(base, 0.8f)));
        c.Fill(sdf::Intersect(piece, sdf::Ellipse({m.x - 3 * u, m.y - 5 * u}, at(5, 2.5f))), Color(1, 1, 1, 0.4f));
    }
    return c;
}

}  // namespace board
