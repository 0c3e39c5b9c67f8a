#pragma once
// Drawing helpers shared by the board's procedural looks. Pixels at 100 per world
// unit; a cell is 70 pixels, so the board's 0.7 pitch fits one look per cell.
#include <string>

#include "engine/Math.h"
#include "engine/render/PixelCanvas.h"
#include "engine/render/SpriteTable.h"

namespace board::art {

using engine::Color;
using engine::PixelCanvas;
using engine::Sdf;
using engine::Vec2;

inline constexpr int kCell = 70;
inline constexpr float kC = 70;
inline const Vec2 kMid{35, 35};
// Colours that have their own obstacle looks (the most a level can use).
inline constexpr int kMaxLookColours = 9;

inline Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
inline Color Tint(Color c, float k) { return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a}; }
inline Color Alpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

// Outline, body lit from above and a gloss spot.
inline void Gem(PixelCanvas& c, const Sdf& shape, Color base, float gloss = 0.35f) {
    c.Fill(engine::sdf::Offset(shape, 2.5f), Shade(base, 0.45f));
    c.Fill(shape, engine::VerticalGradient(6, Tint(base, 0.3f), static_cast<float>(c.height()) - 6, Shade(base, 0.8f)));
    if (gloss > 0) {
        const Vec2 m = c.centre();
        c.Fill(engine::sdf::Intersect(shape, engine::sdf::Ellipse({m.x - 8, m.y - 13}, {12, 6})), Color(1, 1, 1, gloss));
    }
}

// One pip per hit point along the bottom edge, so the strength reads without colour.
inline void Pips(PixelCanvas& c, int count, float y = 60, Color fill = Color(1, 0.96f, 0.85f)) {
    const float spacing = 10;
    const float start = c.centre().x - spacing * static_cast<float>(count - 1) / 2;
    for (int i = 0; i < count; ++i) {
        const Vec2 at{start + spacing * static_cast<float>(i), y};
        c.Fill(engine::sdf::Circle(at, 4), Color(0.1f, 0.08f, 0.05f, 0.9f));
        c.Fill(engine::sdf::Circle(at, 2.7f), fill);
    }
}

// An arrow pointing along (dx, dy) in screen terms (y down), centred at `at`.
inline Sdf Arrow(Vec2 at, Vec2 dir, float length, float width) {
    using namespace engine::sdf;
    const Vec2 side{-dir.y, dir.x};
    const Vec2 tip = at + dir * (length / 2);
    const Vec2 back = at - dir * (length / 2);
    const Vec2 headBase = tip - dir * (width * 1.2f);
    return Union(Capsule(back, headBase, width * 0.28f),
                 Polygon({tip, headBase + side * width, headBase - side * width}));
}

// A look, drawn the first time it is shown (a scene that builds the board draws none).
inline void Register(engine::SpriteTable& t, const std::string& name, int w, int h, const engine::SpriteArt& art,
                     Vec2 pivot = {0.5f, 0.5f}) {
    engine::SpriteOptions o;
    o.pivot = pivot;
    t.Define(name, w, h, art, o);
}

}  // namespace board::art
