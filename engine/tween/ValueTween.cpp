// Tweens of one value between a start and an end, and the delayed call.
#include <utility>

#include "engine/tween/TweenKinds.h"

namespace engine::tween::detail {
namespace {

// Both ends are settled once: by Capture for a plain tween, or by ApplyFrom for a From tween,
// which Capture then leaves alone.
template <class T>
class ValueTween final : public TweenNode {
public:
    ValueTween(TweenManager& m, Getter<T> get, Setter<T> set, T given)
        : TweenNode(m), m_get(std::move(get)), m_set(std::move(set)), m_given(given) {}

    void SetRelative(bool relative) override {
        if (started) return;
        m_relative = relative;
        // The start depends on the flag, so the target jumps again to the recomputed value.
        if (m_fromApplied && !OwnTargetDead()) ApplyFrom();
    }

    // A From tween shows its start value at once, during its delay too: the usual
    // "appear from" pattern keeps objects hidden until their turn.
    void MakeFrom() override {
        // A second call would read back the value the first one set and take it as the end.
        if (started || m_fromApplied || OwnTargetDead()) return;
        m_fromApplied = true;
        m_current = m_get();
        ApplyFrom();
    }

private:
    // With a current value of 10 and 3 given, it plays from 3 to 10, or from 13 to 10 when
    // relative.
    void ApplyFrom() {
        m_start = m_relative ? m_current + m_given : m_given;
        m_end = m_current;
        m_set(m_start);
    }

    void Capture() override {
        // The getter would now return the From value, losing the real end.
        if (m_fromApplied) return;
        m_start = m_get();
        m_end = m_relative ? m_start + m_given : m_given;
    }

    void Apply(std::int64_t loop, float eased) override {
        const T delta = m_end - m_start;
        // The ends are returned as stored, because start + (end - start) can miss the end by
        // rounding.
        T value = eased == 0 ? m_start : eased == 1 ? m_end : m_start + delta * eased;
        // Each finished loop adds one whole delta: from 0 to 10, halfway through loop 2, gives 5 +
        // 20 = 25.
        if (Incremental() && loop > 0) value = value + delta * static_cast<float>(loop);
        m_set(value);
    }

    Getter<T> m_get;
    Setter<T> m_set;
    T m_given;
    T m_start{};
    T m_end{};
    T m_current{};  // the value read by From(), which becomes the end
    bool m_relative = false;
    bool m_fromApplied = false;
};

// Borrows only the timing of a tween: it moves no value, and Arrived makes the call, passing
// `silent` on to Fire.
class CallNode final : public TweenNode {
public:
    CallNode(TweenManager& m, std::function<void()> call) : TweenNode(m), m_call(MakeCallback(std::move(call))) {}

private:
    void Capture() override {}
    void Apply(std::int64_t, float) override {}
    void Arrived(bool silent) override { Fire(m_call, silent); }

    Callback m_call;
};

template <class T>
std::shared_ptr<Node> Make(TweenManager& m, Getter<T> get, Setter<T> set, T end) {
    return std::make_shared<ValueTween<T>>(m, std::move(get), std::move(set), end);
}

}  // namespace

std::shared_ptr<Node> MakeValueTween(TweenManager& m, Getter<float> get, Setter<float> set, float end) {
    return Make(m, std::move(get), std::move(set), end);
}
std::shared_ptr<Node> MakeValueTween(TweenManager& m, Getter<Vec2> get, Setter<Vec2> set, Vec2 end) {
    return Make(m, std::move(get), std::move(set), end);
}
std::shared_ptr<Node> MakeValueTween(TweenManager& m, Getter<Vec3> get, Setter<Vec3> set, Vec3 end) {
    return Make(m, std::move(get), std::move(set), end);
}
std::shared_ptr<Node> MakeValueTween(TweenManager& m, Getter<Color> get, Setter<Color> set, Color end) {
    return Make(m, std::move(get), std::move(set), end);
}

std::shared_ptr<Node> MakeCall(TweenManager& m, std::function<void()> call) {
    return std::make_shared<CallNode>(m, std::move(call));
}

}  // namespace engine::tween::detail
