#pragma once
// Base of every drawn widget (image, text): a colour, whether it takes the pointer, and
// the mesh it adds to a frame. The rectangle comes from the object's RectTransform.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/Affine.h"
#include "engine/render/DrawList.h"

namespace engine {

class RectTransform;

class Graphic : public Component {
public:
    Color color = Color::White();
    // Takes part in input: a pointer press on it goes to the widgets, not the board.
    bool raycastTarget = true;

    void SetColor(Color c) { color = c; }
    void SetAlpha(float a) { color.a = a; }
    // A second colour multiplied in, owned by the button or toggle that drives this
    // graphic's look, so it never fights the colour the game sets.
    Color tint = Color::White();

    RectTransform* rectTransform() const;
    // Colour as drawn: colour, tint and the alpha of the groups above.
    Color FinalColor(float groupAlpha) const;

    // Adds this graphic's shapes; `toScreen` maps its local space to screen pixels.
    virtual void Populate(MeshBuilder& mesh, const Affine2& toScreen, float groupAlpha) = 0;
    // Whether a point of local space hits it; the rectangle by default.
    virtual bool HitLocal(Vec2 local) const;
};

}  // namespace engine
