// Art drawn in code: filling a shape visits only its box, and must paint exactly what
// a visit of the whole canvas paints, for every kind of shape and combination.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/PixelCanvas.h"

using namespace engine;

namespace {

std::vector<Rgba8> Painted(const Sdf& shape) {
    PixelCanvas c(90, 70);
    c.Fill(shape, VerticalGradient(0, Color(1, 0.2f, 0.1f, 0.9f), 70, Color(0.1f, 0.3f, 1, 1)));
    return c.TakePixels();
}

TEST(PixelCanvasTest, FillingWithinTheShapesBoxPaintsWhatTheWholeCanvasWould) {
    using namespace sdf;
    const Sdf disc = Circle({30, 30}, 12);
    const Sdf flat = Ellipse({45, 35}, {40, 4});  // its distance runs ten times short
    const struct {
        std::string name;
        Sdf shape;
    } cases[] = {
        {"circle", disc},
        {"circle past the edge", Circle({85, 2}, 10)},
        {"flat ellipse", flat},
        {"rounded box", Box({45, 35}, {20, 10}, 6)},
        {"polygon", Polygon({{10, 10}, {70, 20}, {40, 60}})},
        {"star", Star({45, 35}, 25, 10, 5, 12)},
        {"capsule", Capsule({10, 60}, {80, 10}, 3)},
        {"union", Union(disc, Box({70, 50}, {8, 8}))},
        {"intersection", Intersect(disc, Circle({40, 30}, 12))},
        {"empty intersection", Intersect(Circle({10, 10}, 5), Circle({80, 60}, 5))},
        {"subtraction", Subtract(disc, Circle({34, 26}, 8))},
        {"outline", Outline(disc, 3)},
        {"outline of an ellipse", Outline(flat, 2)},
        {"outline of a thin lens", Outline(Intersect(Circle({20, 35}, 30), Circle({70, 35}, 30)), 4)},
        {"offset", Offset(Polygon({{20, 20}, {60, 25}, {40, 50}}), 6)},
        {"offset inward", Offset(disc, -4)},
        {"offset of an ellipse", Offset(flat, 5)},
    };
    for (const auto& c : cases) {
        const Sdf everywhere([&](Vec2 p) { return c.shape(p); });
        EXPECT_EQ(Painted(c.shape), Painted(everywhere)) << c.name;
    }
}

}  // namespace
