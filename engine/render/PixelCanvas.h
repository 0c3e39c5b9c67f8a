#pragma once
// Drawing into a sprite's pixels, for art made in code. Shapes are signed distance
// functions (negative inside, in pixels), so every edge gets one pixel of smoothing
// and shapes combine with Union / Subtract. Coordinates: pixels, origin at the top-left
// corner, y down, pixel centres at half steps.
#include <functional>
#include <vector>

#include "engine/Math.h"
#include "engine/render/Sprite.h"

namespace engine {

using Sdf = std::function<float(Vec2)>;

namespace sdf {
Sdf Circle(Vec2 centre, float radius);
Sdf Ellipse(Vec2 centre, Vec2 radii);
// A box with rounded corners; radius 0 gives sharp ones.
Sdf Box(Vec2 centre, Vec2 halfSize, float radius = 0);
// Any simple polygon, its points in either winding.
Sdf Polygon(std::vector<Vec2> points);
// A regular polygon with its first corner straight up, turned by `degrees`.
Sdf RegularPolygon(Vec2 centre, float radius, int corners, float degrees = 0);
Sdf Star(Vec2 centre, float outer, float inner, int points, float degrees = 0);
// A stroke from a to b with round ends.
Sdf Capsule(Vec2 a, Vec2 b, float halfWidth);
Sdf Union(Sdf a, Sdf b);
Sdf Intersect(Sdf a, Sdf b);
Sdf Subtract(Sdf a, Sdf cut);
// The band of `halfWidth` around the shape's edge.
Sdf Outline(Sdf shape, float halfWidth);
Sdf Offset(Sdf shape, float grow);
}  // namespace sdf

// Colour by position, for gradients; a plain colour is the common case.
using Paint = std::function<Color(Vec2)>;
Paint Solid(Color c);
Paint VerticalGradient(float top, Color topColor, float bottom, Color bottomColor);

class PixelCanvas {
public:
    PixelCanvas(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    Vec2 centre() const { return {m_width * 0.5f, m_height * 0.5f}; }

    void Clear(Color c = Color::Clear());
    // Paints over what is there ("over" compositing, straight alpha).
    void Fill(const Sdf& shape, const Paint& paint);
    void Fill(const Sdf& shape, Color c) { Fill(shape, Solid(c)); }
    void Stroke(const Sdf& shape, float width, Color c);
    void Blend(int x, int y, Color c);
    Color Get(int x, int y) const;

    // Hands the pixels over; the canvas is empty afterwards.
    std::vector<Rgba8> TakePixels();

private:
    int m_width, m_height;
    std::vector<Color> m_pixels;
};

}  // namespace engine
