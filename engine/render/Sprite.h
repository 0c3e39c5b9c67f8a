#pragma once
// A sprite: pixels in memory (RGBA, straight alpha), where its pivot is and how many
// pixels make one world unit. Sprites are plain data, so they exist without any
// window or renderer; each backend uploads a texture for one the first time it draws it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Rgba8&) const = default;
};

Rgba8 ToRgba8(Color c);
Color ToColor(Rgba8 c);

// Nine-slice margins in pixels, for images stretched without stretching their corners.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool IsZero() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
};

struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<Rgba8> pixels;  // row-major, top row first
    Vec2 pivot{0.5f, 0.5f};     // 0..1 from the bottom-left corner
    float pixelsPerUnit = 100;
    SpriteBorder border;
    // Every pixel fully covers: drawn untinted, it needs no blending. Set by MakeSprite.
    bool opaque = false;

    Vec2 WorldSize() const { return {width / pixelsPerUnit, height / pixelsPerUnit}; }
    Rgba8 At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
using SpriteRef = std::shared_ptr<const Sprite>;

// Freezes a finished sprite, noting whether it is opaque.
SpriteRef MakeSprite(Sprite sprite);

}  // namespace engine
