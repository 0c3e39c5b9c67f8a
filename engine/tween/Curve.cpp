/*
 * Builds designer curves from keys or points and evaluates them as cubic Hermite segments.
 * FromPoints works out tangents and then passes its keys through FromKeys, so a curve from either
 * has at least one key and strictly increasing, finite times. Evaluate relies on that: it reads
 * the first and last key and divides by the gap between neighbours without testing either.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace engine::tween {

Curve::Curve() : m_keys{{0, 0, 1, 1}, {1, 1, 1, 1}} {}

std::optional<Curve> Curve::FromKeys(std::vector<CurveKey> keys) {
    if (keys.empty()) return std::nullopt;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const CurveKey& k = keys[i];
        if (!std::isfinite(k.time) || !std::isfinite(k.value)) return std::nullopt;
        // Infinite tangents pass, since Evaluate treats them as steps.
        if (std::isnan(k.inTangent) || std::isnan(k.outTangent)) return std::nullopt;
        if (i > 0 && !(k.time > keys[i - 1].time)) return std::nullopt;
    }
    return Curve(std::move(keys));
}

std::optional<Curve> Curve::FromPoints(const std::vector<Point>& points) {
    // With each tangent equal to the slope of its own segment, the Hermite segments
    // are exactly straight.
    std::vector<CurveKey> keys;
    keys.reserve(points.size());
    for (const Point& p : points) keys.push_back({p.time, p.value, 0, 0});
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const float dt = keys[i].time - keys[i - 1].time;
        // Tested before the division below; the negated form also refuses a NaN gap.
        if (!(dt > 0)) return std::nullopt;
        const float slope = (keys[i].value - keys[i - 1].value) / dt;
        keys[i - 1].outTangent = slope;
        keys[i].inTangent = slope;
    }
    return FromKeys(std::move(keys));
}

float Curve::Evaluate(float time) const {
    // The negated test also sends a NaN time to the first value.
    if (m_keys.size() == 1 || !(time > m_keys.front().time)) return m_keys.front().value;
    if (time >= m_keys.back().time) return m_keys.back().value;
    // Finds the first key strictly later than time, so a time exactly on a key starts the segment
    // leaving that key. The ends returned above, so both neighbours exist.
    const auto next = std::upper_bound(m_keys.begin(), m_keys.end(), time,
                                       [](float t, const CurveKey& k) { return t < k.time; });
    const CurveKey& a = *std::prev(next);
    const CurveKey& b = *next;
    // Either side being infinite steps the whole segment; the formula below would give infinity or
    // NaN.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    const float dt = b.time - a.time;
    const float s = (time - a.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Hermite weights for the two values and two tangents. Tangents are per unit of time, hence
    // the factor dt below. On the default curve at s = 0.5: 0 + 0.125 + 0.5 - 0.125 = 0.5.
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

// With keys from time 2 to 6, t = 0.25 evaluates at 3.
float Curve::EvaluateNormalized(float t) const {
    const float first = m_keys.front().time;
    const float last = m_keys.back().time;
    return Evaluate(first + (last - first) * std::clamp(t, 0.0f, 1.0f));
}

}  // namespace engine::tween
