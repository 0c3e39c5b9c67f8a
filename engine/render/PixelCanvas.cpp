/*
 * Turns shapes into pixels by sampling distance functions. Each shape function packs its arguments
 * into a closure and pairs it with a box worked out from the same numbers; the combining functions
 * build both from those of their operands. Fill turns the box into a range of pixels, reads the
 * distance at each pixel's centre, converts it to coverage and passes the paint's colour to Blend.
 * Distance and box must change together, because a box that is too small cuts the shape off
 * without any error.
 */
#include "engine/render/PixelCanvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// The clamp holds the nearest point between the two ends. From (0,0) to (10,0), the point (13,4)
// projects to 1.3, clamps to 1 and lies 5 from the end. A segment of no length measures to `a`
// instead of dividing by zero.
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 pa = p - a, ba = b - a;
    const float len2 = Dot(ba, ba);
    const float h = len2 > 0 ? std::clamp(Dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
    return (pa - ba * h).Length();
}

using Bounds = Sdf::Bounds;

Bounds Around(Vec2 centre, Vec2 half, float growth = 1) {
    return {centre.x - half.x, centre.y - half.y, centre.x + half.x, centre.y + half.y, growth};
}

Bounds Hull(const Bounds& a, const Bounds& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1),
            std::max(a.growth, b.growth)};
}

// Per axis, growing commutes with overlapping (even for inverted boxes), so the
// overlap of the two grown boxes is the grown overlap.
Bounds Overlap(const Bounds& a, const Bounds& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1),
            std::max(a.growth, b.growth)};
}

// A distance lowered by `by` can move the edge out by that times the growth: at growth 2, lowering
// by 3 widens the box by 6 on each side.
Bounds Widened(Bounds b, float by) {
    const float g = b.growth;
    b = b.Grown(by * g);
    b.growth = g;
    return b;
}

}  // namespace

// A quarter of the largest float leaves room to grow the box or subtract its sides without
// reaching infinity.
Sdf::Bounds Sdf::Bounds::Everywhere() {
    const float big = std::numeric_limits<float>::max() / 4;
    return {-big, -big, big, big, 1};
}

namespace sdf {

Sdf Circle(Vec2 centre, float radius) {
    return {[=](Vec2 p) { return (p - centre).Length() - radius; }, Around(centre, {radius, radius})};
}

Sdf Ellipse(Vec2 centre, Vec2 radii) {
    // Scaled circle distance: close enough to the true one for shapes this small.
    const float k = std::min(radii.x, radii.y);
    // Along the long axis the estimate is short by the ratio of the radii.
    const float growth = k > 0 ? std::max(radii.x, radii.y) / k : 1;
    // With radii 8 and 4, a point 4 pixels beyond the long end gives a length of 1.5 and so a
    // distance of 2, half the true one. The growth of 2 makes up for that in the box.
    return {[=](Vec2 p) {
                const Vec2 q{(p.x - centre.x) / radii.x, (p.y - centre.y) / radii.y};
                return (q.Length() - 1) * k;
            },
            Around(centre, radii, growth)};
}

Sdf Box(Vec2 centre, Vec2 halfSize, float radius) {
    // qx and qy measure from an inner box, smaller by the radius on each side. Outside it the
    // length rounds the corners; inside it the larger of the two gives the depth. For half sizes
    // 10 and 6 with radius 2, the centre gives -4 - 2 = -6, the distance to the nearest side.
    return {[=](Vec2 p) {
                const float qx = std::fabs(p.x - centre.x) - halfSize.x + radius;
                const float qy = std::fabs(p.y - centre.y) - halfSize.y + radius;
                const float outside = Vec2(std::max(qx, 0.0f), std::max(qy, 0.0f)).Length();
                return outside + std::min(std::max(qx, qy), 0.0f) - radius;
            },
            Around(centre, halfSize)};
}

Sdf Polygon(std::vector<Vec2> points) {
    Bounds box = Around(points.empty() ? Vec2{} : points.front(), {0, 0});
    for (const Vec2& q : points) box = Hull(box, Around(q, {0, 0}));
    return {[pts = std::move(points)](Vec2 p) {
        // Without points the loop never runs and this huge distance stays, so nothing is painted.
        float best = std::numeric_limits<float>::max();
        bool inside = false;
        const std::size_t n = pts.size();
        for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
            const Vec2 a = pts[i], b = pts[j];
            best = std::min(best, SegmentDistance(p, a, b));
            // Counts the edges crossed to the right of p; an odd count means inside. The uneven
            // comparison counts a corner shared by two edges consistently, and it rejects level
            // edges before the division by their zero height.
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
        return inside ? -best : best;
    },
            box};
}

Sdf RegularPolygon(Vec2 centre, float radius, int corners, float degrees) {
    std::vector<Vec2> pts;
    for (int i = 0; i < corners; ++i) {
        // Sine for x and minus cosine for y put angle 0 straight up and turn clockwise, as y runs
        // down.
        const float a = (degrees + 360.0f * static_cast<float>(i) / static_cast<float>(corners)) * kDeg2Rad;
        pts.push_back({centre.x + radius * std::sin(a), centre.y - radius * std::cos(a)});
    }
    return Polygon(std::move(pts));
}

Sdf Star(Vec2 centre, float outer, float inner, int points, float degrees) {
    std::vector<Vec2> pts;
    for (int i = 0; i < points * 2; ++i) {
        const float r = i % 2 == 0 ? outer : inner;
        // Outer and inner corners alternate at half the angle between points: 36 degrees apart for
        // a star of five.
        const float a = (degrees + 180.0f * static_cast<float>(i) / static_cast<float>(points)) * kDeg2Rad;
        pts.push_back({centre.x + r * std::sin(a), centre.y - r * std::cos(a)});
    }
    return Polygon(std::move(pts));
}

Sdf Capsule(Vec2 a, Vec2 b, float halfWidth) {
    return {[=](Vec2 p) { return SegmentDistance(p, a, b) - halfWidth; },
            Hull(Around(a, {halfWidth, halfWidth}), Around(b, {halfWidth, halfWidth}))};
}

Sdf Union(Sdf a, Sdf b) {
    const Bounds box = Hull(a.bounds(), b.bounds());
    return {[a = std::move(a), b = std::move(b)](Vec2 p) { return std::min(a(p), b(p)); }, box};
}

Sdf Intersect(Sdf a, Sdf b) {
    const Bounds box = Overlap(a.bounds(), b.bounds());
    return {[a = std::move(a), b = std::move(b)](Vec2 p) { return std::max(a(p), b(p)); }, box};
}

Sdf Subtract(Sdf a, Sdf cut) {
    // The result is never below a's own distance, so cutting needs no box larger than a's.
    const Bounds box = a.bounds();
    return {[a = std::move(a), cut = std::move(cut)](Vec2 p) { return std::max(a(p), -cut(p)); }, box};
}

Sdf Outline(Sdf shape, float halfWidth) {
    // Below c only where the shape is below c plus the half width.
    const Bounds box = Widened(shape.bounds(), std::max(halfWidth, 0.0f));
    return {[shape = std::move(shape), halfWidth](Vec2 p) { return std::fabs(shape(p)) - halfWidth; }, box};
}

Sdf Offset(Sdf shape, float grow) {
    // A negative `grow` shrinks the shape but keeps the old box, which still holds it.
    const Bounds box = Widened(shape.bounds(), std::max(grow, 0.0f));
    return {[shape = std::move(shape), grow](Vec2 p) { return shape(p) - grow; }, box};
}

}  // namespace sdf

Paint Solid(Color c) {
    return [c](Vec2) { return c; };
}

Paint VerticalGradient(float top, Color topColor, float bottom, Color bottomColor) {
    return [=](Vec2 p) {
        // Equal ends would divide by zero, so they give the top colour throughout. Past either end
        // the nearest colour holds.
        const float t = bottom == top ? 0.0f : std::clamp((p.y - top) / (bottom - top), 0.0f, 1.0f);
        return Lerp(topColor, bottomColor, t);
    };
}

// The pixel buffer is sized from the clamped members, so they must stay declared before it; a
// negative size gives an empty canvas.
PixelCanvas::PixelCanvas(int width, int height)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_pixels(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), Color::Clear()) {}

void PixelCanvas::Clear(Color c) { std::fill(m_pixels.begin(), m_pixels.end(), c); }

void PixelCanvas::Blend(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || c.a <= 0) return;
    Color& d = m_pixels[static_cast<std::size_t>(y) * m_width + x];
    const float outA = c.a + d.a * (1 - c.a);
    if (outA <= 0) {
        d = Color::Clear();
        return;
    }
    // Colours are stored unmultiplied, so the weighted sum is divided by the resulting alpha.
    // Half-opaque over half-opaque gives alpha 0.75, with weights of two thirds for the new colour
    // and one third for the old.
    const auto mix = [&](float s, float t) { return (s * c.a + t * d.a * (1 - c.a)) / outA; };
    d = {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), outA};
}

Color PixelCanvas::Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return Color::Clear();
    return m_pixels[static_cast<std::size_t>(y) * m_width + x];
}

void PixelCanvas::Fill(const Sdf& shape, const Paint& paint) {
    // Coverage starts below a distance of one half: the box grown by that much, to
    // whole pixels, holds every pixel this can touch.
    const Sdf::Bounds& b = shape.bounds();
    const float reach = 0.5f * b.growth + 1;
    // Limits are applied while still in floats, since converting a value beyond int's range, as an
    // unbounded box would give, is undefined.
    const auto first = [&](float v) { return static_cast<int>(std::floor(std::max(v - reach, -1.0f))); };
    const auto last = [&](float v, int size) {
        return static_cast<int>(std::ceil(std::min(v + reach, static_cast<float>(size) + 1)));
    };
    const int x0 = std::max(0, first(b.x0)), x1 = std::min(m_width, last(b.x1, m_width));
    const int y0 = std::max(0, first(b.y0)), y1 = std::min(m_height, last(b.y1, m_height));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Vec2 p{x + 0.5f, y + 0.5f};
            // An edge through the pixel's centre covers half of it; half a pixel further in covers
            // it fully, half a pixel out not at all.
            const float coverage = std::clamp(0.5f - shape(p), 0.0f, 1.0f);
            if (coverage <= 0) continue;
            Color c = paint(p);
            c.a *= coverage;
            Blend(x, y, c);
        }
}

// The outline reaches equally far to both sides of the edge, so a width of 3 passes 1.5.
void PixelCanvas::Stroke(const Sdf& shape, float width, Color c) { Fill(sdf::Outline(shape, width * 0.5f), c); }

std::vector<Rgba8> PixelCanvas::TakePixels() {
    std::vector<Rgba8> out;
    out.reserve(m_pixels.size());
    for (const Color& c : m_pixels) out.push_back(ToRgba8(c));
    m_pixels.clear();
    // With the size at zero, later calls to Get and Blend fail their range checks instead of
    // indexing the emptied buffer.
    m_width = m_height = 0;
    return out;
}

}  // namespace engine
