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

// A shape: its signed distance and a box it reaches no further than. Fill visits only
// the box, so a small shape on a large canvas costs what its own pixels cost.
//
// The box is kept with a growth factor: every point where the distance is below c
// lies within the box grown by c times the factor (1 for true distances; more for
// shapes whose distance is an estimate that runs short, such as an ellipse's).
class Sdf {
public:
    using Distance = std::function<float(Vec2)>;
    struct Bounds {
        float x0, y0, x1, y1;  // may be inverted: an empty box that growing can open
        float growth = 1;
        static Bounds Everywhere();
        Bounds Grown(float by) const { return {x0 - by, y0 - by, x1 + by, y1 + by, growth}; }
    };

    Sdf() : Sdf([](Vec2) { return 1.0f; }) {}
    // A shape of unknown extent: filling it visits the whole canvas.
    explicit Sdf(Distance distance) : Sdf(std::move(distance), Bounds::Everywhere()) {}
    Sdf(Distance distance, Bounds bounds) : m_distance(std::move(distance)), m_bounds(bounds) {}

    float operator()(Vec2 p) const { return m_distance(p); }
    const Bounds& bounds() const { return m_bounds; }

private:
    Distance m_distance;
    Bounds m_bounds;
};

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
