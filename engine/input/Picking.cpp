#include "engine/input/Picking.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/input/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

namespace {

bool Passes(const GameObject& go, const PickFilter& f) {
    if (go.layer() < 0 || go.layer() >= 32 || !((f.layerMask >> go.layer()) & 1u)) return false;
    if (f.tags.empty()) return true;
    return std::find(f.tags.begin(), f.tags.end(), go.tag()) != f.tags.end();
}

}  // namespace

std::vector<PickHit> PickAll(Engine& engine, Vec2 screen, const PickFilter& filter) {
    std::vector<Camera*> cameras = engine.FindObjectsOfType<Camera>();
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
            if (std::any_of(out.begin(), out.end(), [&](const PickHit& h) { return h.object == &go; })) continue;
            if (std::any_of(hits.begin(), hits.end(), [&](const Ranked& r) { return r.hit.object == &go; })) continue;
            const SpriteRenderer* sr = go.GetComponent<SpriteRenderer>();
            hits.push_back({{&go, cam, {world.x, world.y, go.transform().position().z}},
                            sr ? sr->sortingLayer : 0, sr ? sr->sortingOrder : 0, go.transform().position().z,
                            go.InstanceId()});
        }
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

}  // namespace engine
