#pragma once
// Which object is under a screen point. Cameras are asked from the highest depth
// down, each for the colliders on layers it sees whose shape holds the point in its
// view. Within a camera the topmost hit wins: the higher sorting layer and order of the
// object's sprite renderer, then the nearer (smaller) z, then the newer object.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Camera;
class Engine;
class GameObject;

struct PickFilter {
    // Only objects with one of these tags; empty takes every tag.
    std::vector<std::string> tags;
    std::uint32_t layerMask = 0xffffffffu;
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

}  // namespace engine
