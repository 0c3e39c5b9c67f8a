// Punch and shake: offsets around the start value that die down and end exactly on it.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/tween/TweenKinds.h"

namespace engine::tween::detail {
namespace {

// An oscillation of `vibrato` half waves, shrinking linearly to nothing; the swings
// back past the start are scaled by the elasticity.
class PunchTween final : public TweenNode {
public:
    PunchTween(TweenManager& m, Getter<Vec3> get, Setter<Vec3> set, Vec3 punch, int vibrato, float elasticity)
        : TweenNode(m),
          m_get(std::move(get)),
          m_set(std::move(set)),
          m_punch(punch),
          m_vibrato(std::max(vibrato, 1)),
          m_elasticity(std::clamp(elasticity, 0.0f, 1.0f)) {}

private:
    void Capture() override { m_start = m_get(); }

    void Apply(std::int64_t, float eased) override {
        const float t = std::clamp(eased, 0.0f, 1.0f);
        if (t >= 1) {
            m_set(m_start);
            return;
        }
        float wave = std::sin(kPi * static_cast<float>(m_vibrato) * t);
        if (wave < 0) wave *= m_elasticity;
        m_set(m_start + m_punch * (wave * (1 - t)));
    }

    Getter<Vec3> m_get;
    Setter<Vec3> m_set;
    Vec3 m_punch;
    int m_vibrato;
    float m_elasticity;
    Vec3 m_start;
};

// Straight moves between shake points: the start, `vibrato` shakes a second whose
// strength falls off linearly, and the start again. Each shake heads roughly
// opposite the previous one, turned by up to `randomness` degrees.
class ShakeTween final : public TweenNode {
public:
    ShakeTween(TweenManager& m, Getter<Vec3> get, Setter<Vec3> set, std::vector<Vec3> offsets)
        : TweenNode(m), m_get(std::move(get)), m_set(std::move(set)), m_offsets(std::move(offsets)) {}

private:
    void Capture() override { m_start = m_get(); }

    void Apply(std::int64_t, float eased) override {
        const float t = std::clamp(eased, 0.0f, 1.0f);
        if (t <= 0 || t >= 1) {
            m_set(m_start);
            return;
        }
        const float at = t * static_cast<float>(m_offsets.size() - 1);
        const auto i = std::min(static_cast<std::size_t>(at), m_offsets.size() - 2);
        m_set(m_start + Lerp(m_offsets[i], m_offsets[i + 1], at - static_cast<float>(i)));
    }

    Getter<Vec3> m_get;
    Setter<Vec3> m_set;
    std::vector<Vec3> m_offsets;  // first and last are zero
    Vec3 m_start;
};

std::vector<Vec3> ShakeOffsets(float duration, Vec3 strength, int vibrato, float randomness,
                               std::uint64_t seed) {
    const int shakes = std::max(1, static_cast<int>(std::lround(static_cast<float>(vibrato) * duration)));
    const float spread = std::clamp(randomness, 0.0f, 180.0f) * kDeg2Rad;
    std::uint64_t state = seed;
    float angle = RandomUnit(state) * 2 * kPi;
    std::vector<Vec3> offsets{Vec3::Zero()};
    for (int i = 0; i < shakes; ++i) {
        if (i > 0) angle += kPi + (RandomUnit(state) * 2 - 1) * spread;
        const float z = RandomUnit(state) * 2 - 1;
        const float falloff = 1 - static_cast<float>(i) / static_cast<float>(shakes);
        offsets.push_back(Scale(strength, Vec3(std::cos(angle), std::sin(angle), z)) * falloff);
    }
    offsets.push_back(Vec3::Zero());
    return offsets;
}

}  // namespace

std::uint64_t NextRandom(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float RandomUnit(std::uint64_t& state) {
    return static_cast<float>(NextRandom(state) >> 40) * (1.0f / 16777216.0f);
}

std::shared_ptr<Node> MakePunch(TweenManager& m, Getter<Vec3> get, Setter<Vec3> set, Vec3 punch,
                                int vibrato, float elasticity) {
    return std::make_shared<PunchTween>(m, std::move(get), std::move(set), punch, vibrato, elasticity);
}

std::shared_ptr<Node> MakeShake(TweenManager& m, Getter<Vec3> get, Setter<Vec3> set, float duration,
                                Vec3 strength, int vibrato, float randomness, std::uint64_t seed) {
    return std::make_shared<ShakeTween>(m, std::move(get), std::move(set),
                                        ShakeOffsets(duration, strength, vibrato, randomness, seed));
}

}  // namespace engine::tween::detail
