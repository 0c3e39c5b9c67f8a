#pragma once
// A sprite stretched over the widget's rectangle, nine-sliced by the sprite's border, or
// filled part-way (a bar or a clock hand sweep). Without a sprite it is a plain colour.
#include <string>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"

namespace engine {

class Image : public Graphic, public LayoutSource {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial360 };
    // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial90, the corner it turns around: 0 bottom-left, 1 top-left, 2 top-right,
    // 3 bottom-right. Radial360, the side it starts at: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    bool preserveAspect = false;
    SpriteRef sprite;

    void SetSprite(SpriteRef s) { sprite = std::move(s); }
    // The sprite of that name from the engine's table; none when the name is unknown.
    void SetSprite(const std::string& name);
    float fillAmount() const { return m_fillAmount; }
    // Kept within 0..1.
    void SetFillAmount(float amount);
    // Sizes the rectangle to the sprite's pixels.
    void SetNativeSize();

    Vec2 PreferredSize() const override;
    void Populate(MeshBuilder& mesh, const Affine2& toScreen, float groupAlpha) override;

private:
    float m_fillAmount = 1;
};

// The polygon of a radial fill over `r` (local space, y up) as points around the
// filled part, the first one its centre; empty when nothing shows.
std::vector<Vec2> RadialFillPolygon(Rect r, Image::FillMethod method, int origin, bool clockwise, float amount);

}  // namespace engine
