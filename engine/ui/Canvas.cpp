/*
 * Turns a tree of game objects into a flat series of graphic visits, each with its screen
 * transform, group state and clip rectangle. WalkCanvas seeds the state from the screen size, and
 * Walk hands every child its own copy, so settings flow down but not sideways.
 * RootCanvasesInDrawOrder decides which canvases are walked and in what order, for drawing and,
 * reversed, for hit tests. Rectangles must be current before a walk, because masks read them, so
 * callers run UpdateLayout first.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

Affine2 LocalOf(const Transform& t) { return Affine2::FromLocal(t.localPosition(), t.localEulerAngles().z, t.localScale()); }

// No clip so far means b alone. Rectangles that do not meet give an empty rectangle, not nullopt:
// x spans 0..10 and 20..30 give x 20 and width 0. That keeps "masked away" apart from "not
// masked".
std::optional<Rect> Intersect(const std::optional<Rect>& a, Rect b) {
    if (!a) return b;
    const float x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
    const float x1 = std::min(a->x + a->width, b.x + b.width), y1 = std::min(a->y + a->height, b.y + b.height);
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// All four corners are mapped because a rotation or the y flip can make any of them the extreme
// one. A rotated mask therefore clips to its upright bounding box, not to its slanted shape.
Rect ScreenBoundsOf(const Affine2& m, Rect r) {
    const Vec2 c[4] = {m.Apply({r.x, r.y}), m.Apply({r.x, r.y + r.height}), m.Apply({r.x + r.width, r.y}),
                       m.Apply({r.x + r.width, r.y + r.height})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec2& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

struct WalkState {
    Affine2 toScreen;
    float alpha = 1;
    bool interactable = true;
    bool blocks = true;
    std::optional<Rect> clip;
};

// Must be applied from the top of the tree down, since ignoreParentGroups throws away what was
// gathered so far. Otherwise alphas multiply, so 0.5 inside 0.5 gives 0.25, and one false flag
// switches off the whole subtree. A disabled group changes nothing.
void ApplyGroup(const GameObject& go, WalkState& s) {
    const CanvasGroup* g = go.GetComponent<CanvasGroup>();
    if (!g || !g->enabled()) return;
    if (g->ignoreParentGroups) {
        s.alpha = g->alpha;
        s.interactable = g->interactable;
        s.blocks = g->blocksRaycasts;
    } else {
        s.alpha *= g->alpha;
        s.interactable = s.interactable && g->interactable;
        s.blocks = s.blocks && g->blocksRaycasts;
    }
}

// The state is taken by value: changes made here reach this object and its descendants, never its
// siblings.
void Walk(GameObject& go, WalkState s, const std::function<void(const UiVisit&)>& visit) {
    ApplyGroup(go, s);
    for (const auto& c : go.components()) {
        if (!c->IsAlive() || !c->enabled()) continue;
        if (auto* g = dynamic_cast<Graphic*>(c.get()))
            visit(UiVisit{g, s.toScreen, s.alpha, s.interactable, s.blocks, s.clip});
    }
    // Comes after the object's own graphics were visited, so a mask clips its children but not the
    // graphic beside it. Nested masks narrow the same rectangle further.
    if (const RectMask* mask = go.GetComponent<RectMask>(); mask && mask->enabled())
        if (const RectTransform* rt = go.GetComponent<RectTransform>())
            s.clip = Intersect(s.clip, ScreenBoundsOf(s.toScreen, rt->rect()));
    for (Transform* child : go.transform().children()) {
        GameObject& cg = child->gameObject();
        if (!cg.activeInHierarchy()) continue;
        WalkState cs = s;
        // The parent's matrix stands on the left, so a point goes through the child's local
        // transform first.
        cs.toScreen = s.toScreen * LocalOf(*child);
        Walk(cg, cs, visit);
    }
}

}  // namespace

void Canvas::Awake() {
    // Widgets take the pointer from the moment there is a canvas.
    UiEventSystem::Of(engine());
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
    UpdateLayout();
}

RectTransform& Canvas::rectTransform() {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) rt = gameObject()->AddComponent<RectTransform>();
    return *rt;
}

// The search starts at the parent, so the canvas does not find itself.
bool Canvas::IsRoot() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

// On an 800 by 600 screen, canvas (0, 0) lands on (400, 300) and canvas (400, 300) on the top
// right corner, (800, 0).
Affine2 Canvas::CanvasToScreen() const {
    const Vec2 s = Graphics::Of(engine()).screenSize();
    // Canvas y runs up from the middle of the screen; screen y runs down from the top.
    return {1, 0, 0, -1, s.x / 2, s.y / 2};
}

// Stops before the canvas's own transform, just as WalkCanvas starts without it, so both give the
// same matrix for a node. The node must be below this canvas; otherwise the loop runs on to the
// top of the tree.
Affine2 Canvas::LocalToScreen(const Transform& node) const {
    Affine2 m = Affine2::Identity();
    for (const Transform* t = &node; t && t != &transform(); t = t->parent()) m = LocalOf(*t) * m;
    return CanvasToScreen() * m;
}

Vec2 Canvas::ScreenToCanvas(Vec2 screen) const {
    Affine2 inv;
    // The result needs no check: scales of 1 and -1 can be inverted at any screen size.
    CanvasToScreen().Invert(inv);
    return inv.Apply(screen);
}

void Canvas::UpdateLayout() {
    if (!IsAlive() || !gameObject()) return;
    RectTransform& rt = rectTransform();
    const Vec2 s = Graphics::Of(engine()).screenSize();
    // Each setter runs only when its value differs, so a canvas that already fits the screen is
    // not written again on every pass. The canvas gets its size before the layout pass over its
    // tree.
    if (rt.anchorMin() != Vec2(0.5f, 0.5f) || rt.anchorMax() != Vec2(0.5f, 0.5f)) rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    if (rt.pivot() != Vec2(0.5f, 0.5f)) rt.SetPivot({0.5f, 0.5f});
    if (rt.sizeDelta() != s) rt.SetSizeDelta(s);
    rt.Apply();
    RunLayoutPass(rt);
}

void Canvas::UpdateAllLayouts(Engine& engine) {
    for (Canvas* c : engine.FindObjectsOfType<Canvas>())
        if (c->IsRoot()) c->UpdateLayout();
}

void WalkCanvas(Canvas& canvas, const std::function<void(const UiVisit&)>& visit) {
    GameObject& root = *canvas.gameObject();
    if (!root.activeInHierarchy() || !canvas.enabled()) return;
    WalkState s;
    s.toScreen = canvas.CanvasToScreen();
    Walk(root, s, visit);
}

namespace {

void CollectCanvases(GameObject& go, std::vector<Canvas*>& out) {
    if (auto* c = go.GetComponent<Canvas>(); c && c->enabled()) {
        out.push_back(c);
        // The walk of this canvas also visits canvases nested in it; listing those too would visit
        // their graphics twice.
        return;
    }
    for (Transform* child : go.transform().children())
        if (child->gameObject().activeInHierarchy()) CollectCanvases(child->gameObject(), out);
}

}  // namespace

std::vector<Canvas*> RootCanvasesInDrawOrder(Engine& engine) {
    std::vector<Canvas*> inTree;
    for (GameObject* root : engine.RootObjects())
        if (root->activeInHierarchy()) CollectCanvases(*root, inTree);
    struct Ranked {
        Canvas* canvas;
        bool overlay;
        float depth;
        std::size_t order;
    };
    std::vector<Ranked> ranked;
    for (std::size_t i = 0; i < inTree.size(); ++i) {
        Canvas* c = inTree[i];
        Camera* cam = c->mode == Canvas::Mode::Camera ? c->camera.Get() : nullptr;
        // A canvas in camera mode whose camera is missing or inactive is ranked as an overlay.
        // Depth is then 0, so overlays compare equal on depth and are ordered by layer and order.
        const bool bound = cam && cam->isActiveAndEnabled();
        ranked.push_back({c, !bound, bound ? cam->depth : 0.0f, i});
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        // Overlay is compared before everything else: an overlay with sorting order -5 still comes
        // after a camera canvas with order 100.
        if (a.overlay != b.overlay) return !a.overlay;
        if (a.depth != b.depth) return a.depth < b.depth;
        if (a.canvas->sortingLayer != b.canvas->sortingLayer) return a.canvas->sortingLayer < b.canvas->sortingLayer;
        if (a.canvas->sortingOrder != b.canvas->sortingOrder) return a.canvas->sortingOrder < b.canvas->sortingOrder;
        return a.order < b.order;
    });
    std::vector<Canvas*> out;
    for (const Ranked& r : ranked) out.push_back(r.canvas);
    return out;
}

UiContext UiContextOf(const GameObject& object) {
    std::vector<const GameObject*> chain;
    for (const Transform* t = &object.transform(); t; t = t->parent()) chain.push_back(&t->gameObject());
    WalkState s;
    // The chain was gathered from the object upward, so it is applied in reverse to give
    // ApplyGroup its top-down order.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) ApplyGroup(**it, s);
    return {s.alpha, s.interactable, s.blocks};
}

}  // namespace engine
