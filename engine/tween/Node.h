#pragma once
// Internal timing core shared by tweens, sequences and delayed calls. Game code
// reaches these only through the handles in Tween.h.
//
// A node's position is its own time since it was created, delay included, so its
// whole state (started or not, which loop, how far into it) follows from one number.
// The manager moves top-level nodes forward by the frame's time; a sequence moves its
// children to wherever its timeline says, forward or back.
//
// Callbacks are user code that may kill, complete or move the very node that calls
// them. Every step that runs one checks Halted() afterwards and stops when the node
// was moved by someone else in the meantime or its tree was killed.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "engine/Lifetime.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenTypes.h"

namespace engine::tween {
class TweenManager;
}

namespace engine::tween::detail {

// Shared so that a callback which replaces itself, or ends its own tween, keeps
// running on a live copy.
using Callback = std::shared_ptr<const std::function<void()>>;
Callback MakeCallback(std::function<void()> fn);  // null for an empty function

// Frame times add up in float steps; a boundary this close counts as reached, so
// three frames of 0.1 s finish a 0.3 s tween.
inline constexpr double kTimeEpsilon = 1e-6;

struct EaseSpec {
    Ease ease = Ease::OutQuad;
    std::optional<Curve> curve;
    float operator()(float t) const { return curve ? curve->EvaluateNormalized(t) : Evaluate(ease, t); }
};

class SequenceNode;

class Node {
public:
    explicit Node(TweenManager& owner) : manager(&owner) {}
    virtual ~Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Settings.
    TweenManager* manager;
    SequenceNode* parent = nullptr;  // set once the node is nested in a sequence
    double delay = 0;
    double duration = 0;  // one loop; for a sequence, its timeline
    int loops = 1;        // negative: forever
    LoopType loopType = LoopType::Restart;
    EaseSpec ease;
    bool ignoreTimeScale = false;
    TweenId id;
    const void* target = nullptr;  // set through TweenManager::Retarget, which indexes it
    std::uint64_t serial = 0;      // creation order among the manager's nodes
    LifeRef life;
    bool hasLife = false;
    Callback onStart, onUpdate, onStepComplete, onComplete, onKill;

    // State.
    double position = 0;
    bool started = false;
    bool atEnd = false;
    bool killed = false;
    bool paused = false;
    bool rewound = false;    // put back before its start by its sequence; the next move replays
    std::uint64_t seek = 0;  // bumped on every move

    bool Nested() const { return parent != nullptr; }
    Node& Root();
    const Node& Root() const;
    bool Active() const { return !Root().killed; }
    // Loops that will actually play: a zero-length node plays once, and a nested one
    // asked to loop forever plays once, since its sequence has to end.
    int EffectiveLoops() const;
    bool Infinite() const { return EffectiveLoops() < 0; }
    double FullDuration() const;  // delay included; infinite when looping forever
    bool OwnTargetDead() const { return hasLife && !life.Alive(); }
    virtual bool AnyTargetDead() const { return OwnTargetDead(); }

    // Moves to a position (clamped to [0, FullDuration()]) and fires what it crosses.
    // silent: set values only, no callbacks (a sequence rewinding for its next loop).
    void GoTo(double to, bool silent);
    // Jumps to the end and fires OnComplete (then OnKill for a top-level node). A node
    // looping forever ends its current loop as if it were playing forward.
    void CompleteNow();
    // Stops the whole tree without a callback and without touching any target.
    void KillSilently() { Root().killed = true; }
    // OnKill of the nested nodes first, then this node's own.
    void FireKill();
    // Back to the state before it started, values included, without callbacks.
    virtual void RewindSilently() = 0;

    virtual void SetRelative(bool) {}
    virtual void MakeFrom() {}

protected:
    struct LoopPoint {
        std::int64_t loop;
        double fraction;  // of the loop's duration, before easing
    };
    LoopPoint LoopAt(double pos) const;
    std::int64_t CompletedLoops(double pos) const;
    bool ForwardLeg(std::int64_t loop) const { return !(loopType == LoopType::Yoyo && loop % 2 == 1); }
    bool Halted(std::uint64_t seekAtEntry) const { return Root().killed || seek != seekAtEntry; }
    static void Fire(const Callback& cb, bool silent);

    virtual void Start() = 0;  // the delay is over: capture start values
    virtual void Advance(double from, double to, bool silent) = 0;
    virtual void FinishForwardLeg() = 0;
    virtual void Arrived(bool /*silent*/) {}
    virtual void FireNestedKill() {}

private:
    void ReachEnd(bool silent);
};

// A node that sets one value from an eased fraction: every tween except sequences.
class TweenNode : public Node {
public:
    using Node::Node;
    void RewindSilently() override;

protected:
    virtual void Capture() = 0;
    // eased: the ease applied to the loop's fraction (yoyo legs already mirrored).
    virtual void Apply(std::int64_t loop, float eased) = 0;
    bool Incremental() const { return loopType == LoopType::Incremental; }

    void Start() override;
    void Advance(double from, double to, bool silent) override;
    void FinishForwardLeg() override;

private:
    // False, and the whole tree stopped, once the target is gone.
    bool TargetAlive();
};

}  // namespace engine::tween::detail
