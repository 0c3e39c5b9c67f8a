/*
 * Computes the named easing curves and translates between enum values and names. One table,
 * indexed by the enum's numeric value, serves evaluation and both name lookups, so its rows must
 * keep the enum's order. Evaluate settles the ends before it looks up a formula, so through it the
 * formulas see t strictly between 0 and 1.
 */
#include "engine/tween/Ease.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace engine::tween {
namespace {

constexpr float kPi = 3.14159265358979323846f;
// A coefficient of the cubic, not the height of the overshoot: OutBack peaks near 1.1.
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;
// The elastic formulas multiply t by 10 before this factor, so one swing takes 0.3 of the tween;
// with 20 and the constant below it takes 0.225.
constexpr float kElastic = 2 * kPi / 3;
constexpr float kElasticInOut = 2 * kPi / 4.5f;

float Linear(float t) { return t; }

float InSine(float t) { return 1 - std::cos(t * kPi / 2); }
float OutSine(float t) { return std::sin(t * kPi / 2); }
float InOutSine(float t) { return -(std::cos(kPi * t) - 1) / 2; }

float InQuad(float t) { return t * t; }
float OutQuad(float t) { return 1 - (1 - t) * (1 - t); }
// The InOut power eases run the In curve at half size, then its mirror image; the halves meet at
// 0.5. For t = 0.75 the base is 0.5, giving 1 - 0.25 / 2 = 0.875.
float InOutQuad(float t) { return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2; }

float InCubic(float t) { return t * t * t; }
float OutCubic(float t) { return 1 - std::pow(1 - t, 3.0f); }
float InOutCubic(float t) { return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2; }

float InQuart(float t) { return t * t * t * t; }
float OutQuart(float t) { return 1 - std::pow(1 - t, 4.0f); }
float InOutQuart(float t) { return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.0f) / 2; }

// At t = 0 this would still give 2^-10, about 0.001, which is why the ends are pinned in Evaluate.
float InExpo(float t) { return std::pow(2.0f, 10 * t - 10); }
float OutExpo(float t) { return 1 - std::pow(2.0f, -10 * t); }
float InOutExpo(float t) {
    return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
}

float InCirc(float t) { return 1 - std::sqrt(1 - t * t); }
float OutCirc(float t) { return std::sqrt(1 - (t - 1) * (t - 1)); }
float InOutCirc(float t) {
    // The split at 0.5 keeps both square roots real: 1 - 4t² would turn negative beyond it.
    return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                    : (std::sqrt(1 - std::pow(-2 * t + 2, 2.0f)) + 1) / 2;
}

float InBack(float t) { return (kBack + 1) * t * t * t - kBack * t * t; }
// InBack turned half round: u runs from -1 to 0, and the result equals 1 - InBack(1 - t).
float OutBack(float t) {
    const float u = t - 1;
    return 1 + (kBack + 1) * u * u * u + kBack * u * u;
}
float InOutBack(float t) {
    if (t < 0.5f) return (4 * t * t * ((kBackInOut + 1) * 2 * t - kBackInOut)) / 2;
    const float u = 2 * t - 2;
    return (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2) / 2;
}

// Four parabolas of equal steepness, each shifted to its own lowest point and raised so that
// neighbours meet at 1. For t = 0.5 the second applies: t becomes about -0.0455, giving 0.0156 +
// 0.75 = 0.7656.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
float InBounce(float t) { return 1 - OutBounce(1 - t); }
// Each half is a full bounce at half size: t = 0.25 gives (1 - OutBounce(0.5)) / 2, about 0.117.
float InOutBounce(float t) {
    return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
}

float InElastic(float t) { return -std::pow(2.0f, 10 * t - 10) * std::sin((10 * t - 10.75f) * kElastic); }
float OutElastic(float t) { return std::pow(2.0f, -10 * t) * std::sin((10 * t - 0.75f) * kElastic) + 1; }
float InOutElastic(float t) {
    // At t = 0.5 the sine is -1, so both branches give 0.5 and the halves join.
    const float s = std::sin((20 * t - 11.125f) * kElasticInOut);
    return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * s) / 2 : (std::pow(2.0f, -20 * t + 10) * s) / 2 + 1;
}

// A row of the table below. An ease inserted into the enum without its row shifts the later ones
// and leaves the last fn null.
struct Entry {
    std::string_view name;
    float (*fn)(float);
};

// In the order of the enum.
constexpr std::array<Entry, kEaseCount> kEases{{
    {"Linear", Linear},
    {"InSine", InSine}, {"OutSine", OutSine}, {"InOutSine", InOutSine},
    {"InQuad", InQuad}, {"OutQuad", OutQuad}, {"InOutQuad", InOutQuad},
    {"InCubic", InCubic}, {"OutCubic", OutCubic}, {"InOutCubic", InOutCubic},
    {"InQuart", InQuart}, {"OutQuart", OutQuart}, {"InOutQuart", InOutQuart},
    {"InExpo", InExpo}, {"OutExpo", OutExpo}, {"InOutExpo", InOutExpo},
    {"InCirc", InCirc}, {"OutCirc", OutCirc}, {"InOutCirc", InOutCirc},
    {"InBack", InBack}, {"OutBack", OutBack}, {"InOutBack", InOutBack},
    {"InBounce", InBounce}, {"OutBounce", OutBounce}, {"InOutBounce", InOutBounce},
    {"InElastic", InElastic}, {"OutElastic", OutElastic}, {"InOutElastic", InOutElastic},
}};

// A negative enum value turns into a huge index here, so the single bound check refuses it too.
const Entry* Find(Ease ease) {
    const auto i = static_cast<std::size_t>(ease);
    return i < kEases.size() ? &kEases[i] : nullptr;
}

}  // namespace

// NaN fails the first test and gives 0.
float Evaluate(Ease ease, float t) {
    // Pinned here rather than in each formula: several (expo, elastic) only approach
    // their end values, and a tween must land exactly on its end value.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    const Entry* e = Find(ease);
    return e ? e->fn(t) : t;
}

// A value outside the enum gives an empty view.
std::string_view EaseName(Ease ease) {
    const Entry* e = Find(ease);
    return e ? e->name : std::string_view();
}

// The match is exact, case included; the row's index is the enum value.
std::optional<Ease> EaseFromName(std::string_view name) {
    for (std::size_t i = 0; i < kEases.size(); ++i) {
        if (kEases[i].name == name) return static_cast<Ease>(i);
    }
    return std::nullopt;
}

}  // namespace engine::tween
