#pragma once
// Internal: builders of the concrete tween nodes. Each returns the node with its
// duration and payload set; the manager adopts it. Arguments are checked by the
// manager before these run.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/tween/Node.h"

namespace engine::tween::detail {

template <class T>
using Getter = std::function<T()>;
template <class T>
using Setter = std::function<void(T)>;

std::shared_ptr<Node> MakeValueTween(TweenManager& m, Getter<float> get, Setter<float> set, float end);
std::shared_ptr<Node> MakeValueTween(TweenManager& m, Getter<Vec2> get, Setter<Vec2> set, Vec2 end);
std::shared_ptr<Node> MakeValueTween(TweenManager& m, Getter<Vec3> get, Setter<Vec3> set, Vec3 end);
std::shared_ptr<Node> MakeValueTween(TweenManager& m, Getter<Color> get, Setter<Color> set, Color end);

std::shared_ptr<Node> MakePunch(TweenManager& m, Getter<Vec3> get, Setter<Vec3> set, Vec3 punch,
                                int vibrato, float elasticity);
// The shake's offsets are drawn from `seed` up front, so a shake replays identically.
std::shared_ptr<Node> MakeShake(TweenManager& m, Getter<Vec3> get, Setter<Vec3> set, float duration,
                                Vec3 strength, int vibrato, float randomness, std::uint64_t seed);
std::shared_ptr<Node> MakePath(TweenManager& m, Getter<Vec3> get, Setter<Vec3> set,
                               std::vector<Vec3> points, PathType type);
// Fires `call` when it completes (before OnComplete).
std::shared_ptr<Node> MakeCall(TweenManager& m, std::function<void()> call);

// SplitMix64: small, fast and the same on every standard library.
std::uint64_t NextRandom(std::uint64_t& state);
float RandomUnit(std::uint64_t& state);  // [0, 1)

}  // namespace engine::tween::detail
