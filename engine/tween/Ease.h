#pragma once
// Easing: the named curves (pure functions of t in [0, 1]) and designer curves made
// of key frames.
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::tween {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
    InElastic, OutElastic, InOutElastic,
};
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutElastic) + 1;

// t is clamped to [0, 1]; every ease gives exactly 0 at 0 and 1 at 1. Back eases
// overshoot by 1.70158. A value outside the enum evaluates as Linear.
float Evaluate(Ease ease, float t);

// Names as written in data files ("OutBack"); nullopt for an unknown name.
std::string_view EaseName(Ease ease);
std::optional<Ease> EaseFromName(std::string_view name);

// One key of a designer curve. Tangents are slopes (value per unit of time); an
// infinite tangent holds the value until the next key, as a stepped key does.
struct CurveKey {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

// A designer curve: keys joined by cubic Hermite segments. Used as an ease, its time
// span (first key to last key) is stretched over the tween and its values are taken
// as they are, so a curve may overshoot or end somewhere other than 1.
class Curve {
public:
    // A straight line from (0, 0) to (1, 1).
    Curve();

    struct Point {
        float time;
        float value;
    };

    // nullopt when there are no keys, a time or value is not finite, a tangent is NaN,
    // or the times do not strictly increase.
    static std::optional<Curve> FromKeys(std::vector<CurveKey> keys);
    // Straight lines between the points; same checks as FromKeys.
    static std::optional<Curve> FromPoints(const std::vector<Point>& points);

    // At the curve's own time; before the first key and after the last the end values hold.
    float Evaluate(float time) const;
    // t in [0, 1] spread over the curve's time span.
    float EvaluateNormalized(float t) const;

    const std::vector<CurveKey>& Keys() const { return m_keys; }

private:
    explicit Curve(std::vector<CurveKey> keys) : m_keys(std::move(keys)) {}
    std::vector<CurveKey> m_keys;
};

}  // namespace engine::tween
