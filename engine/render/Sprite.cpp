#include "engine/render/Sprite.h"

#include <algorithm>


namespace engine {

namespace {
// Every pixel of the art passes here, so no library rounding call; NaN reads as 0.
std::uint8_t ToByte(float v) {
    const float c = v > 0 ? (v < 1 ? v : 1) : 0;
    return static_cast<std::uint8_t>(c * 255.0f + 0.5f);
}
}  // namespace

Rgba8 ToRgba8(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

Color ToColor(Rgba8 c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

SpriteRef MakeSprite(Sprite sprite) {
    sprite.opaque = !sprite.pixels.empty() &&
                    std::all_of(sprite.pixels.begin(), sprite.pixels.end(), [](Rgba8 p) { return p.a == 255; });
    return std::make_shared<const Sprite>(std::move(sprite));
}

}  // namespace engine
