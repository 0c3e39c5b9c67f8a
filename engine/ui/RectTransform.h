#pragma once
// The rectangle of a widget, placed in its parent's rectangle by anchors (fractions of
// the parent), a pivot (fraction of its own size), an anchored position (of the pivot
// from the anchors' reference point) and a size delta (its size minus the anchors'
// span). Units are canvas pixels, y up.
//
// It drives the object's local position, so everything that reads the transform sees
// the laid-out place; a move of the transform itself (a tween) is taken into the
// anchored position at the next layout.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Canvas;

enum class Axis { Horizontal = 0, Vertical = 1 };

class RectTransform : public Component {
public:
    Vec2 anchorMin() const { return m_anchorMin; }
    Vec2 anchorMax() const { return m_anchorMax; }
    Vec2 pivot() const { return m_pivot; }
    Vec2 anchoredPosition() const;
    Vec2 sizeDelta() const { return m_sizeDelta; }
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;

    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    void SetSizeDelta(Vec2 v);
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    // Fills the parent: anchors at its corners, zero offsets.
    void Stretch();
    // Anchors and pivot at one point of the parent (0..1), keeping the current size.
    void AnchorAt(Vec2 point, Vec2 anchoredPosition = {});

    // The laid-out size, and the rectangle in local space (the pivot at the origin).
    Vec2 size() const;
    Rect rect() const;
    void SetSize(Vec2 size);
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    RectTransform* parentRect() const;
    // The outermost canvas this widget is under, or null.
    Canvas* rootCanvas() const;
    // Corners bottom-left, top-left, top-right, bottom-right in screen pixels; through
    // its canvas (zeros when it is under none).
    void GetScreenCorners(Vec2 out[4]) const;
    Rect ScreenBounds() const;
    // A point of this rectangle's local space (the pivot is the origin) on the screen;
    // with a camera's ScreenToWorldPoint it gives where a widget is in the world.
    Vec2 LocalToScreen(Vec2 local = {}) const;
    bool ContainsScreenPoint(Vec2 screen) const;

    // Places this rectangle and the ones under it in their parents now.
    void Apply();

private:
    void ApplySelf();
    Vec2 ParentSize() const;

    Vec2 m_anchorMin{0.5f, 0.5f};
    Vec2 m_anchorMax{0.5f, 0.5f};
    Vec2 m_pivot{0.5f, 0.5f};
    Vec2 m_anchoredPosition{};
    Vec2 m_sizeDelta{100, 100};
    Vec2 m_size{100, 100};
    // Where Apply last put the transform, to see a move made behind its back.
    Vec2 m_appliedLocal{};
    bool m_applied = false;
};

// A scene object with a rectangle, under `parent` when given.
GameObject* CreateUiObject(Engine& engine, std::string name, GameObject* parent = nullptr);

// Applies the rectangles under `node`, stepping through children that have none.
void ApplyRectsBelow(Transform& node);

}  // namespace engine
