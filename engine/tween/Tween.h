#pragma once
// Tweens: values moved over time by a TweenManager, chained like
//
//   tweens.To(get, set, 1.0f, 0.3f).SetEase(Ease::OutBack).SetDelay(0.1f).OnComplete(done);
//
// The manager owns every tween, sequence and delayed call. What it hands out are
// handles: small values that stay safe after their tween has ended, when every setter
// becomes a no-op and every query reads "not active". Handles are not owners: a tween
// runs to its end whether or not anyone keeps its handle.
//
// Timing: a tween starts (reads its start value) when its delay has passed, not when
// it is created. Times set on a tween (delay, loops) take effect only before it
// starts and only while it is not nested in a sequence, whose timeline was laid out
// when the tween was added.
//
// Ending: a tween that reaches its end, or is completed (Complete(), Kill(true)), sets
// its final value and fires OnComplete once, then OnKill. Killing without completing
// leaves the value where it stands and fires only OnKill. A tween whose target life
// reads dead is dropped on the next update with no callback at all and without
// touching its target: its callbacks may well belong to the destroyed object.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/Lifetime.h"
#include "engine/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenTypes.h"

namespace engine::tween {

namespace detail {
class Node;
class SequenceNode;
}  // namespace detail

class Tween;
class Sequence;
class TweenManager;

// The controls tweens and sequences share. Setters return the handle for chaining.
template <class Self>
class TweenControls {
public:
    // Default for tweens: OutQuad. For a sequence the ease bends its whole timeline
    // (default Linear).
    Self& SetEase(Ease ease);
    Self& SetEase(const Curve& curve);
    Self& SetDelay(float seconds);
    // loops < 0 plays forever; 0 counts as 1. OnComplete fires after the last loop.
    // Incremental on a sequence plays as Restart.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Unscaled time: advances with the frame's unscaled delta.
    Self& SetUpdate(bool ignoreTimeScale);
    Self& SetId(TweenId id);
    // The key Kill(target) and IsTweening(target) match. With a life, the tween is
    // dropped silently on the next update once the life reads dead. Nested tweens may
    // carry lives too: any dead life in a sequence drops the whole sequence.
    Self& SetTarget(const void* key, LifeRef life);
    Self& SetTarget(const void* key);

    Self& OnStart(std::function<void()> fn);         // when the delay has passed
    Self& OnUpdate(std::function<void()> fn);        // after each move
    Self& OnStepComplete(std::function<void()> fn);  // at the end of every loop
    Self& OnComplete(std::function<void()> fn);
    Self& OnKill(std::function<void()> fn);

    // Playback controls act on top-level tweens only; a nested one follows its sequence.
    Self& Pause();
    Self& Play();
    // Jumps to the end and fires OnComplete once. A tween looping forever ends its
    // current loop as if playing forward: at the end value (Restart, Yoyo) or at this
    // loop's end (Incremental). A sequence runs its remaining steps and callbacks, in
    // order, on the way.
    void Complete();
    void Kill(bool complete = false);

    bool IsActive() const;
    bool IsPlaying() const;  // active and not paused (the delay counts as playing)
    // Time played, delay excluded; without loops, time within the current loop.
    float Elapsed(bool includeLoops = true) const;
    // Delay excluded; infinite when looping forever. For a sequence, its timeline.
    float Duration(bool includeLoops = true) const;

protected:
    TweenControls() = default;
    explicit TweenControls(std::weak_ptr<detail::Node> node) : m_node(std::move(node)) {}

    std::shared_ptr<detail::Node> Live() const;
    std::shared_ptr<detail::Node> TopLevel() const;
    std::shared_ptr<detail::Node> Unstarted() const;
    Self& This() { return static_cast<Self&>(*this); }

    std::weak_ptr<detail::Node> m_node;

private:
    friend class Sequence;
    friend class TweenManager;
};

class Tween : public TweenControls<Tween> {
public:
    Tween() = default;

    // The end value is an offset from the start value read when the tween starts.
    Tween& SetRelative(bool relative = true);
    // Plays from the given value to the current one. The current value is read now and
    // the target jumps to the given value at once, so it waits there through the delay.
    // Value tweens only.
    Tween& From();

private:
    friend class Sequence;
    friend class TweenManager;
    using TweenControls::TweenControls;
};

// A timeline of tweens, intervals and callbacks. Steps are added until the sequence
// starts playing or is nested in another sequence; a tween added must be fresh (not
// started, not already in a sequence). An add that does not qualify does nothing.
// Callbacks fire each time the playhead reaches them, in either direction of a yoyo.
class Sequence : public TweenControls<Sequence> {
public:
    Sequence() = default;

    Sequence& Append(const Tween& tween);
    // At the same time as the step added last (tween, interval or callback).
    Sequence& Join(const Tween& tween);
    Sequence& Insert(float atTime, const Tween& tween);
    // At the start, pushing everything already there later.
    Sequence& Prepend(const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float atTime, std::function<void()> fn);

    // For nesting this sequence in another.
    operator Tween() const { return Tween(m_node); }

private:
    friend class TweenManager;
    using TweenControls::TweenControls;
    std::shared_ptr<detail::SequenceNode> Open() const;
    Sequence& Add(const Tween& tween, int where, float atTime);
};

extern template class TweenControls<Tween>;
extern template class TweenControls<Sequence>;

// Owns and runs every tween. The frame loop calls Update once per frame. Callbacks
// may create, kill and complete tweens (their own included) during Update; tweens
// created during an update start advancing on the next one.
//
// Builders with invalid arguments (a negative or non-finite duration, an empty
// getter or setter, a path without points) create nothing and return an inactive
// handle.
class TweenManager {
public:
    // The seed drives the shake generator; equal seeds replay equal shakes.
    explicit TweenManager(std::uint64_t seed = 0);
    // Drops everything without firing callbacks.
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Advances running tweens in creation order.
    void Update(float scaledDt, float unscaledDt);

    Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration);
    Tween To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 endValue, float duration);
    Tween To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 endValue, float duration);
    Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue, float duration);

    // Oscillates around the start value and ends exactly on it. vibrato: half swings
    // over the duration; elasticity in [0, 1]: how far the swings back go past the start.
    Tween Punch(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 punch, float duration,
                int vibrato = 10, float elasticity = 1);
    // Random moves (per axis up to `strength`) dying down to the start value, where it
    // ends exactly. vibrato: shakes per second; randomness: degrees each shake may turn
    // away from straight back, in [0, 180].
    Tween Shake(std::function<Vec3()> getter, std::function<void(Vec3)> setter, float duration, Vec3 strength,
                int vibrato = 10, float randomness = 90);
    // From the start value through the points, at constant speed along the path.
    // SetRelative makes the points offsets from the start value.
    Tween Path(std::function<Vec3()> getter, std::function<void(Vec3)> setter, std::vector<Vec3> points,
               float duration, PathType type = PathType::Linear);
    // A float that exists only in the callback.
    Tween Virtual(float from, float to, float duration, std::function<void(float)> onValue);
    // Calls fn once `delay` has passed; Complete() and Kill(true) call it at once.
    Tween DelayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale = false);
    Sequence CreateSequence();

    // Each returns how many top-level tweens it ended. Only top-level tweens are
    // matched: a nested tween goes with its sequence. A null target and an empty id
    // match nothing. Tweens created by the callbacks these fire are left running.
    int KillAll(bool complete = false);
    int Kill(const void* target, bool complete = false);
    int KillById(const TweenId& id, bool complete = false);

    bool IsTweening(const void* target) const;
    int TotalPlaying() const;  // active and not paused
    int Count() const;         // active: running, paused or waiting out a delay

private:
    template <class>
    friend class TweenControls;
    friend class Sequence;

    class BusyScope;

    Tween Adopt(std::shared_ptr<detail::Node> node, float duration);
    bool Running(const detail::Node& node) const;
    void KillNode(detail::Node& node, bool complete);
    template <class Match>
    int KillMatching(Match match, bool complete);
    void Compact();
    // Keeps the index by target in step with a node's key.
    void Retarget(detail::Node& node, const void* key);
    void Unindex(detail::Node& node);

    std::vector<std::shared_ptr<detail::Node>> m_nodes;  // top level, in creation order
    // Nodes of m_nodes by their target key, each list in creation order: the game kills
    // by target many times a turn, and a scan of every node per kill dominated a frame.
    std::unordered_map<const void*, std::vector<detail::Node*>> m_byTarget;
    std::uint64_t m_nextSerial = 0;
    int m_busy = 0;  // nodes are only dropped from m_nodes when nothing is iterating them
    std::uint64_t m_random;
};

}  // namespace engine::tween
