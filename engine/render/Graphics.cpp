/*
 * Turns the object tree into a DrawList and can paint it offscreen or save it. BuildFrame first
 * settles the canvas layouts, then Collect walks the tree once and gathers sprites and canvases
 * into a Scene that lives for that frame. Each camera then sorts what it shows and emits it
 * through one shared MeshBuilder, and the remaining canvases follow on top. The clip set on the
 * builder is state shared by all the Emit functions, so each puts it back before returning.
 */
#include "engine/render/Graphics.h"

#include <algorithm>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/Affine.h"
#include "engine/render/Camera.h"
#include "engine/render/Offscreen.h"
#include "engine/render/SpriteClip.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/StockSprites.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

// The nearest clip above an object, and where its plane lies in the world.
struct ClipFrame {
    const SpriteClip* clip = nullptr;
    Affine2 world;
};

// A sprite with all it inherits from its ancestors already worked out, so cameras need not walk
// the tree again.
struct WorldSprite {
    SpriteRenderer* renderer;
    Affine2 world;
    float z;
    int layer;
    std::size_t order;  // tree order, the last tie-breaker
    ClipFrame clip;
};

struct CanvasEntry {
    Canvas* canvas;
    std::size_t order;
};

struct Scene {
    std::vector<WorldSprite> sprites;
    std::vector<CanvasEntry> canvases;
    // One counter serves sprites and canvases, so their order values can be compared with each
    // other.
    std::size_t counter = 0;
};

// Visits an object before its children and expects the caller to have checked that it is active.
// Position, turn and scale combine through the matrix, while z is a plain sum of local z values.
void Collect(GameObject& go, const Affine2& parent, float parentZ, const ClipFrame& parentClip, Scene& scene) {
    const Transform& t = go.transform();
    const Affine2 world = parent * Affine2::FromLocal(t.localPosition(), t.localEulerAngles().z, t.localScale());
    const float z = parentZ + t.localPosition().z;
    ClipFrame clip = parentClip;
    for (const auto& c : go.components()) {
        if (!c->IsAlive() || !c->enabled()) continue;
        // Returning here skips the whole subtree, along with any sprite on the canvas object
        // itself.
        if (auto* canvas = dynamic_cast<Canvas*>(c.get())) {
            // Widgets are drawn by their canvas, not as world objects.
            scene.canvases.push_back({canvas, scene.counter++});
            return;
        }
        // Clips are found in a pass of their own, so one listed after the renderer on the same
        // object still applies to it. An inner clip replaces the outer one; the two are not
        // intersected.
        if (auto* own = dynamic_cast<SpriteClip*>(c.get())) clip = {own, world};
    }
    for (const auto& c : go.components()) {
        if (!c->IsAlive() || !c->enabled()) continue;
        if (auto* r = dynamic_cast<SpriteRenderer*>(c.get()); r && r->sprite)
            scene.sprites.push_back({r, world, z, go.layer(), scene.counter++, clip});
    }
    for (Transform* child : t.children())
        if (child->gameObject().activeInHierarchy()) Collect(child->gameObject(), world, z, clip, scene);
}

Affine2 ViewOf(const Camera& cam) {
    const Rect r = cam.pixelRect();
    const Vec3 at = cam.transform().position();
    const float k = cam.unitsPerPixel();
    // Without a positive size the scale is zero, which avoids a division by zero and shrinks the
    // view to a point.
    const float s = k > 0 ? 1 / k : 0;
    return {s, 0, 0, -s, r.x + r.width / 2 - at.x * s, r.y + r.height / 2 + at.y * s};
}

// An empty optional means no clip, so the other one is returned as it is. Clips that do not meet
// give a rectangle of zero size instead: spans 0 to 10 and 20 to 30 give width max(0, 10 - 20) =
// 0.
std::optional<Rect> Intersect(const std::optional<Rect>& a, const std::optional<Rect>& b) {
    if (!a) return b;
    if (!b) return a;
    const float x0 = std::max(a->x, b->x), y0 = std::max(a->y, b->y);
    const float x1 = std::min(a->x + a->width, b->x + b->width), y1 = std::min(a->y + a->height, b->y + b->height);
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The upright screen rectangle that holds a rectangle of a plane.
Rect ScreenBounds(const Affine2& toScreen, const Rect& r) {
    // All four corners are needed, since after a turn or a flip any of them may be the outermost.
    const Vec2 p[4] = {toScreen.Apply({r.x, r.y}), toScreen.Apply({r.x + r.width, r.y}),
                       toScreen.Apply({r.x, r.y + r.height}), toScreen.Apply({r.x + r.width, r.y + r.height})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Rectangles that only share an edge do not overlap.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

void EmitSprite(MeshBuilder& mesh, const WorldSprite& w, const Affine2& view) {
    const SpriteRenderer& r = *w.renderer;
    // A flip starts at 1 and runs backwards: with flipX the left edge gets u = 1 and the right
    // edge 1 - 1 = 0.
    const Rect uv{r.flipX ? 1.0f : 0.0f, r.flipY ? 1.0f : 0.0f, r.flipX ? -1.0f : 1.0f, r.flipY ? -1.0f : 1.0f};
    const Affine2 toScreen = view * w.world;
    const Rect local = r.LocalBounds();
    if (!w.clip.clip) {
        mesh.AddRect(r.sprite, toScreen, local, uv, r.color);
        return;
    }
    // Drawn once through each clip rectangle it reaches; not at all outside them.
    const std::optional<Rect> base = mesh.clip();
    const Rect bounds = ScreenBounds(toScreen, local);
    const Affine2 clipToScreen = view * w.clip.world;
    for (const Rect& area : w.clip.clip->areas) {
        // A turned clip area takes effect as its upright bounds on the screen.
        const Rect shown = ScreenBounds(clipToScreen, area);
        if (!Overlap(shown, bounds)) continue;
        mesh.SetClip(Intersect(base, shown));
        mesh.AddRect(r.sprite, toScreen, local, uv, r.color);
    }
    mesh.SetClip(base);
}

// Each graphic is limited by its own clip within the canvas and by that of the camera.
void EmitCanvas(MeshBuilder& mesh, Canvas& canvas, const std::optional<Rect>& baseClip) {
    WalkCanvas(canvas, [&](const UiVisit& v) {
        mesh.SetClip(Intersect(v.clip, baseClip));
        v.graphic->Populate(mesh, v.toScreen, v.alpha);
    });
    mesh.SetClip(baseClip);
}

bool FullScreen(const Camera& cam) {
    return cam.viewport.x <= 0 && cam.viewport.y <= 0 && cam.viewport.width >= 1 && cam.viewport.height >= 1;
}

}  // namespace

Graphics::Graphics(Engine& engine) : m_engine(engine) {
    AddStockSprites(m_sprites);
    // Must follow AddStockSprites, which fills the set searched here.
    m_white = m_sprites.Find("ui_white");
}

Graphics::~Graphics() = default;

Graphics& Graphics::Of(Engine& engine) { return engine.Service<Graphics>(); }

void Graphics::BuildFrame(DrawList& out) {
    out.Reset();
    Canvas::UpdateAllLayouts(m_engine);

    Scene scene;
    for (GameObject* root : m_engine.RootObjects())
        if (root->activeInHierarchy()) Collect(*root, Affine2::Identity(), 0, {}, scene);

    std::vector<Camera*> cameras;
    for (Camera* c : m_engine.FindObjectsOfType<Camera>()) cameras.push_back(c);
    // Cameras with a higher depth paint later, over the others. Those of equal depth keep the
    // order in which they were found.
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });

    // The letterbox shows only where no camera clears the whole screen.
    const Vec2 screen = screenSize();
    if (std::none_of(cameras.begin(), cameras.end(), [](Camera* c) { return c->clearWithColor && FullScreen(*c); }))
        out.Clear({0, 0, screen.x, screen.y}, Color::Black());
    MeshBuilder mesh(out);

    // Marks the canvases a camera has drawn, so that the overlay pass does not draw them again.
    std::vector<bool> canvasDrawn(scene.canvases.size(), false);
    for (Camera* cam : cameras) {
        const Rect view = cam->pixelRect();
        if (cam->clearWithColor) out.Clear(view, cam->backgroundColor);
        // Leaving out a clip that would cut nothing lets neighbouring shapes share a command, as
        // commands merge only when their clips are equal.
        const std::optional<Rect> clip = FullScreen(*cam) ? std::nullopt : std::optional<Rect>(view);
        mesh.SetClip(clip);
        const Affine2 viewMap = ViewOf(*cam);

        // One list of what this camera draws, sprites and bound canvases together.
        struct Item {
            int layer, order;
            float z;
            std::size_t seq;
            // Points into scene.sprites, which no longer grows at this stage. Null marks a canvas,
            // and canvasIndex counts only then.
            const WorldSprite* sprite;
            std::size_t canvasIndex;
        };
        std::vector<Item> items;
        for (const WorldSprite& s : scene.sprites)
            if (cam->Sees(s.layer))
                items.push_back({s.renderer->sortingLayer, s.renderer->sortingOrder, s.z, s.order, &s, 0});
        for (std::size_t i = 0; i < scene.canvases.size(); ++i) {
            Canvas& c = *scene.canvases[i].canvas;
            if (c.mode == Canvas::Mode::Camera && c.camera.Is(cam) && c.camera) {
                // A canvas sorts as if at z = 0.
                items.push_back({c.sortingLayer, c.sortingOrder, 0, scene.canvases[i].order, nullptr, i});
                canvasDrawn[i] = true;
            }
        }
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            if (a.layer != b.layer) return a.layer < b.layer;
            if (a.order != b.order) return a.order < b.order;
            // Within one layer and order, greater z is painted first: a sprite at z = 5 goes under
            // one at z = 1.
            if (a.z != b.z) return a.z > b.z;
            return a.seq < b.seq;
        });
        for (const Item& it : items) {
            if (it.sprite)
                EmitSprite(mesh, *it.sprite, viewMap);
            else
                EmitCanvas(mesh, *scene.canvases[it.canvasIndex].canvas, clip);
        }
    }

    // Overlay canvases, and canvases whose camera is gone, go over everything.
    std::vector<CanvasEntry> overlays;
    // Picked by what was not drawn, not by mode, so a canvas bound to a camera outside the list
    // still appears.
    for (std::size_t i = 0; i < scene.canvases.size(); ++i)
        if (!canvasDrawn[i]) overlays.push_back(scene.canvases[i]);
    std::stable_sort(overlays.begin(), overlays.end(), [](const CanvasEntry& a, const CanvasEntry& b) {
        if (a.canvas->sortingLayer != b.canvas->sortingLayer) return a.canvas->sortingLayer < b.canvas->sortingLayer;
        if (a.canvas->sortingOrder != b.canvas->sortingOrder) return a.canvas->sortingOrder < b.canvas->sortingOrder;
        return a.order < b.order;
    });
    // The last camera's clip may still be set, and overlays cover the whole screen.
    mesh.SetClip(std::nullopt);
    for (const CanvasEntry& c : overlays) EmitCanvas(mesh, *c.canvas, std::nullopt);
}

// The target is made on the first call and reused. It stays owned by this object, and the next
// call paints over it.
Result<OffscreenTarget*> Graphics::RenderOffscreen() {
    if (!m_offscreen) {
        auto made = OffscreenTarget::Create(kScreenWidth, kScreenHeight);
        if (!made) return Result<OffscreenTarget*>::Fail(made.error());
        m_offscreen = std::move(made).value();
    }
    BuildFrame(m_frame);
    m_offscreen->Paint(m_frame);
    return m_offscreen.get();
}

// Builds and paints a new frame on each call, so the file shows the scene as it is now.
Status Graphics::CaptureFrame(const std::filesystem::path& file) {
    auto target = RenderOffscreen();
    if (!target) return Status::Fail(target.error());
    return target.value()->SavePng(file);
}

}  // namespace engine
