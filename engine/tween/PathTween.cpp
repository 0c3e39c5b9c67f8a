// A move through waypoints at constant speed: the eased fraction is a fraction of the
// path's length, not of its waypoints.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/tween/TweenKinds.h"

namespace engine::tween::detail {
namespace {

// Samples per curved segment for the length table; straight segments need none.
constexpr int kCurveSamples = 64;

// Capture fixes the waypoints and measures them into m_samples; Apply then looks up each eased
// fraction there by distance and evaluates the path at the parameter found.
class PathTween final : public TweenNode {
public:
    PathTween(TweenManager& m, Getter<Vec3> get, Setter<Vec3> set, std::vector<Vec3> points, PathType type)
        : TweenNode(m), m_get(std::move(get)), m_set(std::move(set)), m_given(std::move(points)), m_type(type) {}

    void SetRelative(bool relative) override {
        // Capture reads the flag once, so a change after the start could no longer affect the
        // points.
        if (!started) m_relative = relative;
    }

private:
    struct Sample {
        double param;  // segment index + position in the segment
        double distance;
    };

    // The path starts wherever the target is when the tween starts.
    void Capture() override {
        const Vec3 start = m_get();
        m_points.assign(1, start);
        // Relative points are all offsets from the start, not from one another: start x = 1 with
        // offsets 1 and 2 gives 2 and 3.
        for (const Vec3& p : m_given) m_points.push_back(m_relative ? start + p : p);
        BuildLengths();
    }

    // Adds up chord lengths into a table that rises in both param and distance. Straight segments
    // of length 3 and 1 give (0, 0), (1, 3), (2, 4).
    void BuildLengths() {
        m_samples.assign(1, Sample{0, 0});
        const int segments = static_cast<int>(m_points.size()) - 1;
        const int steps = m_type == PathType::Linear ? 1 : kCurveSamples;
        Vec3 last = m_points.front();
        double distance = 0;
        for (int s = 0; s < segments; ++s) {
            for (int i = 1; i <= steps; ++i) {
                const double param = s + static_cast<double>(i) / steps;
                const Vec3 p = At(param);
                distance += (p - last).Length();
                last = p;
                m_samples.push_back({param, distance});
            }
        }
    }

    Vec3 At(double param) const {
        const int last = static_cast<int>(m_points.size()) - 1;
        // The final param equals the last index, which has no following point; the clamp keeps it
        // in the last segment with u = 1.
        const int i = std::clamp(static_cast<int>(std::floor(param)), 0, last - 1);
        const auto u = static_cast<float>(param - i);
        const Vec3 p1 = m_points[i];
        const Vec3 p2 = m_points[i + 1];
        if (m_type == PathType::Linear) return Lerp(p1, p2, u);
        // Uniform Catmull-Rom; the end points stand in for the missing outer controls.
        const Vec3 p0 = m_points[std::max(i - 1, 0)];
        const Vec3 p3 = m_points[std::min(i + 2, last)];
        const float u2 = u * u;
        const float u3 = u2 * u;
        return (p1 * 2 + (p2 - p0) * u + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * u2 +
                (p1 * 3 - p0 - p2 * 3 + p3) * u3) * 0.5f;
    }

    Vec3 AtFraction(float t) const {
        const double total = m_samples.back().distance;
        if (t >= 1) return m_points.back();
        // With no waypoints given, the total is zero and only the start exists; returning here
        // keeps At, which needs two points, from being called.
        if (t <= 0 || total <= 0) return m_points.front();
        const double d = t * total;
        // Here d lies above 0 and below the total, so the search finds a sample and never the
        // first one, which makes std::prev valid.
        const auto it = std::lower_bound(m_samples.begin(), m_samples.end(), d,
                                         [](const Sample& s, double v) { return s.distance < v; });
        const Sample& b = *it;
        const Sample& a = *std::prev(it);
        const double span = b.distance - a.distance;
        // Interpolates param by distance within the sample pair: with the table (0, 0), (1, 3),
        // (2, 4), t = 0.875 gives d = 3.5 and param 1.5.
        const double param = span > 0 ? a.param + (b.param - a.param) * (d - a.distance) / span : b.param;
        return At(param);
    }

    void Apply(std::int64_t loop, float eased) override {
        // An ease that overshoots is held at the path's ends, since there is no path beyond them.
        Vec3 value = AtFraction(std::clamp(eased, 0.0f, 1.0f));
        // Each later loop is shifted by the start-to-end vector, so it begins where the previous
        // one ended: a path from 0 to 4 runs from 8 to 12 in loop 2.
        if (Incremental() && loop > 0) value += (m_points.back() - m_points.front()) * static_cast<float>(loop);
        m_set(value);
    }

    Getter<Vec3> m_get;
    Setter<Vec3> m_set;
    // Kept as passed in, because the start value they may be relative to is known only in Capture.
    std::vector<Vec3> m_given;
    PathType m_type;
    bool m_relative = false;
    std::vector<Vec3> m_points;  // start first
    std::vector<Sample> m_samples;
};

}  // namespace

std::shared_ptr<Node> MakePath(TweenManager& m, Getter<Vec3> get, Setter<Vec3> set,
                               std::vector<Vec3> points, PathType type) {
    return std::make_shared<PathTween>(m, std::move(get), std::move(set), std::move(points), type);
}

}  // namespace engine::tween::detail
