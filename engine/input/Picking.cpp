/*
 * Finds the objects under a screen point by testing colliders through each camera, and can keep
 * the answer for a later question at the same point. PickAll gathers and ranks the hits camera by
 * camera, and PickAt takes the first of them. KeptPick stores the top hit with a snapshot of what
 * the ranking read; Reuse returns it only if that snapshot still matches. Pick must come before
 * Reuse, and Forget drops the answer.
 */
#include "engine/input/Picking.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/input/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

namespace {

bool Passes(const GameObject& go, const PickFilter& f) {
    // The range test comes first because shifting a 32-bit mask by a negative amount or by 32 or
    // more is undefined. A mask of 4, for example, lets only layer 2 through.
    if (go.layer() < 0 || go.layer() >= 32 || !((f.layerMask >> go.layer()) & 1u)) return false;
    if (f.tags.empty()) return true;
    return std::find(f.tags.begin(), f.tags.end(), go.tag()) != f.tags.end();
}

}  // namespace

std::vector<PickHit> PickAll(Engine& engine, Vec2 screen, const PickFilter& filter) {
    std::vector<Camera*> cameras = engine.FindObjectsOfType<Camera>();
    // Cameras of equal depth keep the order in which the engine listed them.
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth > b->depth; });
    const std::vector<Collider2D*> colliders = engine.FindObjectsOfType<Collider2D>();

    std::vector<PickHit> out;
    for (Camera* cam : cameras) {
        if (!cam->pixelRect().Contains(screen)) continue;
        const Vec3 world = cam->ScreenToWorldPoint(screen);
        struct Ranked {
            PickHit hit;
            int layer, order;
            float z;
            std::uint64_t id;
        };
        std::vector<Ranked> hits;
        for (Collider2D* c : colliders) {
            GameObject& go = *c->gameObject();
            if (!cam->Sees(go.layer()) || !Passes(go, filter) || !c->OverlapPoint({world.x, world.y})) continue;
            // An object seen through several cameras is listed once, with the first camera that
            // hit it.
            if (std::any_of(out.begin(), out.end(), [&](const PickHit& h) { return h.object == &go; })) continue;
            // An object with several colliders under the point also counts once.
            if (std::any_of(hits.begin(), hits.end(), [&](const Ranked& r) { return r.hit.object == &go; })) continue;
            const SpriteRenderer* sr = go.GetComponent<SpriteRenderer>();
            // x and y are the pointer's place in the camera's world, but z is the object's.
            hits.push_back({{&go, cam, {world.x, world.y, go.transform().position().z}},
                            sr ? sr->sortingLayer : 0, sr ? sr->sortingOrder : 0, go.transform().position().z,
                            go.InstanceId()});
        }
        // Each key counts only when those before it tie: layer 1 with order 0 beats layer 0 with
        // order 5, whatever their z. The id settles full ties, so the result does not hang on the
        // order of the scan.
        std::stable_sort(hits.begin(), hits.end(), [](const Ranked& a, const Ranked& b) {
            if (a.layer != b.layer) return a.layer > b.layer;
            if (a.order != b.order) return a.order > b.order;
            if (a.z != b.z) return a.z < b.z;
            return a.id > b.id;
        });
        for (const Ranked& r : hits) out.push_back(r.hit);
    }
    return out;
}

PickHit PickAt(Engine& engine, Vec2 screen, const PickFilter& filter) {
    auto all = PickAll(engine, screen, filter);
    return all.empty() ? PickHit{} : all.front();
}

// Camera settings and sorting are plain fields that move no revision, so they are
// compared here: every camera's (its rectangle and the point in its world cover its
// size, position and the screen) and the sorting of every object that was hit (the
// ranking is among those only; which objects are hit follows the revision).
std::vector<KeptPick::CameraView> KeptPick::ViewsOf(const Engine& engine, Vec2 screen) {
    std::vector<CameraView> out;
    for (const Camera* cam : engine.FindObjectsOfType<Camera>())
        out.push_back({cam, cam->depth, cam->cullingMask, cam->pixelRect(), cam->ScreenToWorldPoint(screen)});
    return out;
}

std::vector<KeptPick::Sorting> KeptPick::SortingOf(const std::vector<PickHit>& hits) {
    std::vector<Sorting> out;
    out.reserve(hits.size());
    for (const PickHit& h : hits) {
        const SpriteRenderer* sr = h.object->GetComponent<SpriteRenderer>();
        out.push_back({sr, sr ? sr->sortingLayer : 0, sr ? sr->sortingOrder : 0});
    }
    return out;
}

PickHit KeptPick::Pick(Engine& engine, Vec2 screen, const PickFilter& filter) {
    // All hits are needed, not just the top one: a covered object whose order goes from 0 to 5
    // would overtake a top hit at 3, so the sorting of each is stored.
    const std::vector<PickHit> all = PickAll(engine, screen, filter);
    m_kept = true;
    m_screen = screen;
    m_filter = filter;
    m_revision = engine.sceneRevision();
    m_cameras = ViewsOf(engine, screen);
    m_sorting = SortingOf(all);
    m_top = all.empty() ? PickHit{} : all.front();
    return m_top;
}

std::optional<PickHit> KeptPick::Reuse(const Engine& engine, Vec2 screen, const PickFilter& filter) const {
    // The revision must be compared before anything follows the stored renderer pointers, as they
    // are only known to be valid while it stands still.
    if (!m_kept || !(screen == m_screen) || engine.sceneRevision() != m_revision || !(filter == m_filter))
        return std::nullopt;
    // With the revision unchanged no hit object has died, so the pointers still hold.
    if (ViewsOf(engine, screen) != m_cameras) return std::nullopt;
    for (const Sorting& s : m_sorting) {
        const int layer = s.renderer ? s.renderer->sortingLayer : 0, order = s.renderer ? s.renderer->sortingOrder : 0;
        if (layer != s.layer || order != s.order) return std::nullopt;
    }
    // May be an empty hit, which says that the press found nothing, unlike the empty optional
    // returned above.
    return m_top;
}

}  // namespace engine
