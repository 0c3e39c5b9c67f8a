/*
 * Turns anchors, pivot, anchored position and size delta into a size and a local position on the
 * object's transform. Setters store their values and then call Apply, which places this rectangle
 * and after it the ones below, since a child is computed from its parent's finished size. The
 * position last written is remembered, so a move made directly on the transform is recognised as a
 * difference and added to the anchored position. Screen queries go through the outermost canvas.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <limits>

#include "engine/Engine.h"
#include "engine/render/Affine.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
}  // namespace

void ApplyRectsBelow(Transform& node) {
    for (Transform* child : node.children()) {
        // A child with a rectangle carries on downwards in its own Apply, so the walk stops there;
        // going on would lay out its subtree twice.
        if (auto* rt = child->gameObject().GetComponent<RectTransform>())
            rt->Apply();
        else
            ApplyRectsBelow(*child);
    }
}

GameObject* CreateUiObject(Engine& engine, std::string name, GameObject* parent) {
    GameObject* go = engine.CreateObject(std::move(name), parent);
    go->AddComponent<RectTransform>();
    return go;
}

Vec2 RectTransform::anchoredPosition() const {
    // A move of the transform since the last layout counts as a move of the pivot.
    if (!m_applied) return m_anchoredPosition;
    const Vec3 lp = transform().localPosition();
    return m_anchoredPosition + Vec2(lp.x - m_appliedLocal.x, lp.y - m_appliedLocal.y);
}

// Distance of the lower-left corner from the lower-left anchor. With anchored x 10, size delta 100
// and a centred pivot it is 10 - 50 = -40, and offsetMax gives 10 + 50 = 60.
Vec2 RectTransform::offsetMin() const { return anchoredPosition() - Mul(m_sizeDelta, m_pivot); }

Vec2 RectTransform::offsetMax() const { return anchoredPosition() + Mul(m_sizeDelta, Vec2(1, 1) - m_pivot); }

void RectTransform::SetAnchorMin(Vec2 v) {
    m_anchorMin = v;
    Apply();
}

void RectTransform::SetAnchorMax(Vec2 v) {
    m_anchorMax = v;
    Apply();
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    m_anchorMin = min;
    m_anchorMax = max;
    Apply();
}

void RectTransform::SetPivot(Vec2 v) {
    m_pivot = v;
    Apply();
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
    m_anchoredPosition = v;
    m_applied = false;  // the new value wins over any move of the transform
    Apply();
}

void RectTransform::SetSizeDelta(Vec2 v) {
    m_sizeDelta = v;
    Apply();
}

void RectTransform::SetOffsetMin(Vec2 v) {
    // The opposite edge is read before the size delta changes, because it is computed from it;
    // read afterwards, that edge would move too.
    const Vec2 max = offsetMax();
    m_sizeDelta = max - v;
    SetAnchoredPosition(v + Mul(m_sizeDelta, m_pivot));
}

void RectTransform::SetOffsetMax(Vec2 v) {
    const Vec2 min = offsetMin();
    m_sizeDelta = v - min;
    SetAnchoredPosition(min + Mul(m_sizeDelta, m_pivot));
}

void RectTransform::Stretch() {
    m_anchorMin = {0, 0};
    m_anchorMax = {1, 1};
    m_sizeDelta = {0, 0};
    SetAnchoredPosition({0, 0});
}

void RectTransform::AnchorAt(Vec2 point, Vec2 anchoredPosition) {
    // The size is taken before the anchors change. Once they meet in one point their span is zero,
    // so the old size becomes the size delta as it is.
    const Vec2 keep = size();
    m_anchorMin = m_anchorMax = m_pivot = point;
    m_sizeDelta = keep;
    SetAnchoredPosition(anchoredPosition);
}

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

Vec2 RectTransform::ParentSize() const {
    const RectTransform* p = parentRect();
    return p ? p->size() : Vec2{};
}

// The size from the last Apply, not one computed on the spot, so it follows a change of the parent
// only once this rectangle is applied again.
Vec2 RectTransform::size() const { return m_size; }

Rect RectTransform::rect() const { return {-m_pivot.x * m_size.x, -m_pivot.y * m_size.y, m_size.x, m_size.y}; }

void RectTransform::SetSize(Vec2 s) {
    const Vec2 parent = ParentSize();
    // Reverses the sum in ApplySelf. Under a parent 400 wide with anchors at 0 and 1, a width of
    // 300 needs a delta of 300 - 400 = -100.
    m_sizeDelta = s - Mul(parent, m_anchorMax - m_anchorMin);
    Apply();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float s) {
    // Starts from the current size so that the other axis keeps its value through SetSize.
    Vec2 want = size();
    (axis == Axis::Horizontal ? want.x : want.y) = s;
    SetSize(want);
}

// Reads the parent's stored size, so the parent must have been applied first, as the top-down walk
// in Apply ensures.
void RectTransform::ApplySelf() {
    const Vec3 lp = transform().localPosition();
    // A direct move of the transform is taken in here, before the position is overwritten below.
    // After SetAnchoredPosition the flag is off, so the difference is dropped.
    if (m_applied) m_anchoredPosition += Vec2(lp.x - m_appliedLocal.x, lp.y - m_appliedLocal.y);
    const Vec2 ps = ParentSize();
    const RectTransform* p = parentRect();
    const Vec2 parentOrigin = p ? Vec2(-p->m_pivot.x * ps.x, -p->m_pivot.y * ps.y) : Vec2{};
    const Vec2 span = Mul(ps, m_anchorMax - m_anchorMin);
    m_size = span + m_sizeDelta;
    const Vec2 anchorLow = parentOrigin + Mul(ps, m_anchorMin);
    // Under a parent 400 wide with a centred pivot, the origin is -200. Anchors at 0.25 and 0.75
    // give a span of 200 and a low anchor at -100; with a centred pivot and anchored x 10 the
    // result is -100 + 100 + 10 = 10.
    const Vec2 local = anchorLow + Mul(span, m_pivot) + m_anchoredPosition;
    // Only x and y are laid out; the depth set on the transform is kept.
    transform().SetLocalPosition({local.x, local.y, lp.z});
    m_appliedLocal = local;
    m_applied = true;
}

void RectTransform::Apply() {
    // Without a live object the setters still store their values, but nothing is placed.
    if (!IsAlive() || !gameObject()) return;
    ApplySelf();
    ApplyRectsBelow(transform());
}

Canvas* RectTransform::rootCanvas() const {
    Canvas* found = nullptr;
    // The walk goes on to the root after a match, so with nested canvases the last one found is
    // the outermost.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
    return found;
}

void RectTransform::GetScreenCorners(Vec2 out[4]) const {
    Canvas* canvas = rootCanvas();
    const Rect r = rect();
    const Vec2 local[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    const Affine2 m = canvas ? canvas->LocalToScreen(transform()) : Affine2{0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) out[i] = m.Apply(local[i]);
}

Rect RectTransform::ScreenBounds() const {
    Vec2 c[4];
    GetScreenCorners(c);
    // Starts from reversed extremes so the first corner replaces all four. Taking the minimum and
    // maximum also gives an upright box around a rotated rectangle.
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    for (const Vec2& p : c) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Vec2 RectTransform::LocalToScreen(Vec2 local) const {
    Canvas* canvas = rootCanvas();
    return canvas ? canvas->LocalToScreen(transform()).Apply(local) : Vec2{};
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    Canvas* canvas = rootCanvas();
    if (!canvas) return false;
    Affine2 inv;
    // A transform that can't be inverted, such as one scaled to zero, has no area on screen and
    // contains no point.
    if (!canvas->LocalToScreen(transform()).Invert(inv)) return false;
    const Vec2 p = inv.Apply(screen);
    const Rect r = rect();
    // Tested in local space, so a rotated or scaled widget is matched by its real shape and not
    // its screen bounds. Points on the edges count as inside.
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

}  // namespace engine
