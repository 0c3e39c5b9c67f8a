#pragma once
// Which object is under a screen point. Cameras are asked from the highest depth
// down, each for the colliders on layers it sees whose shape holds the point in its
// view. Within a camera the topmost hit wins: the higher sorting layer and order of the
// object's sprite renderer, then the nearer (smaller) z, then the newer object.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Camera;
class Engine;
class GameObject;
class SpriteRenderer;

struct PickFilter {
    // Only objects with one of these tags; empty takes every tag.
    std::vector<std::string> tags;
    std::uint32_t layerMask = 0xffffffffu;
    bool operator==(const PickFilter&) const = default;
};

struct PickHit {
    GameObject* object = nullptr;
    Camera* camera = nullptr;
    Vec3 world{};
    explicit operator bool() const { return object != nullptr; }
};

PickHit PickAt(Engine& engine, Vec2 screen, const PickFilter& filter = {});
// Every hit, topmost first.
std::vector<PickHit> PickAll(Engine& engine, Vec2 screen, const PickFilter& filter = {});

// A pick kept to answer the same question again without a scan of every collider: the
// release of a touch where its press was. The answer is kept only while the engine's
// scene revision stands still and the cameras and the hits' sorting read as they did.
class KeptPick {
public:
    // PickAt, remembered.
    PickHit Pick(Engine& engine, Vec2 screen, const PickFilter& filter);
    // The remembered hit when asked at the same point with the same filter and nothing
    // the pick read has changed since; nothing otherwise.
    std::optional<PickHit> Reuse(const Engine& engine, Vec2 screen, const PickFilter& filter) const;
    void Forget() { m_kept = false; }

private:
    struct CameraView {
        const Camera* camera;
        float depth;
        std::uint32_t cullingMask;
        Rect pixels;
        Vec3 world;
        bool operator==(const CameraView&) const = default;
    };
    struct Sorting {
        const SpriteRenderer* renderer;
        int layer, order;
        bool operator==(const Sorting&) const = default;
    };
    static std::vector<CameraView> ViewsOf(const Engine& engine, Vec2 screen);
    static std::vector<Sorting> SortingOf(const std::vector<PickHit>& hits);

    bool m_kept = false;
    Vec2 m_screen{};
    PickFilter m_filter;
    std::uint64_t m_revision = 0;
    std::vector<CameraView> m_cameras;
    std::vector<Sorting> m_sorting;
    PickHit m_top;
};

}  // namespace engine
