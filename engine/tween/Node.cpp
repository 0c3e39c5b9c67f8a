/*
 * Moves a node along its own timeline and fires the callbacks it crosses. GoTo clamps the target
 * position, runs Start once the delay is over, hands the move to the subclass's Advance and ends
 * in ReachEnd. Each move raises seek, and after running user code the steps compare it through
 * Halted, so a callback that moves or kills the node stops the move that called it. TweenNode
 * turns the position into a loop and an eased fraction for Apply.
 */
#include "engine/tween/Node.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/tween/SequenceNode.h"

namespace engine::tween::detail {

Callback MakeCallback(std::function<void()> fn) {
    if (!fn) return nullptr;
    return std::make_shared<const std::function<void()>>(std::move(fn));
}

void Node::Fire(const Callback& cb, bool silent) {
    if (silent) return;
    // The callback may overwrite the very field cb refers to; this copy keeps the function alive
    // until it returns.
    const Callback keep = cb;
    if (keep) (*keep)();
}

Node& Node::Root() {
    Node* n = this;
    while (n->parent) n = n->parent;
    return *n;
}

const Node& Node::Root() const {
    const Node* n = this;
    while (n->parent) n = n->parent;
    return *n;
}

int Node::EffectiveLoops() const {
    if (duration <= 0) return 1;
    if (loops < 0) return Nested() ? 1 : -1;
    return std::max(loops, 1);
}

double Node::FullDuration() const {
    const int n = EffectiveLoops();
    if (n < 0) return std::numeric_limits<double>::infinity();
    return delay + duration * n;
}

Node::LoopPoint Node::LoopAt(double pos) const {
    const double local = pos - delay;
    if (duration <= 0) return {0, local + kTimeEpsilon >= 0 ? 1.0 : 0.0};
    if (local <= 0) return {0, 0};
    const auto k = static_cast<std::int64_t>(std::floor((local + kTimeEpsilon) / duration));
    const int n = EffectiveLoops();
    // The exact end belongs to the last loop: with 3 loops of 2 s, local 6 gives k = 3 and returns
    // loop 2 at 1.0, not loop 3 at 0.
    if (n > 0 && k >= n) return {n - 1, 1.0};
    // The epsilon can round k up just before a boundary, which makes the remainder slightly
    // negative.
    const double r = std::max(0.0, local - static_cast<double>(k) * duration);
    return {k, std::min(1.0, r / duration)};
}

std::int64_t Node::CompletedLoops(double pos) const {
    const int n = EffectiveLoops();
    if (pos + kTimeEpsilon < delay) return 0;
    if (n > 0 && pos >= FullDuration()) return n;
    if (duration <= 0) return 0;
    const auto k = static_cast<std::int64_t>(std::floor((pos - delay + kTimeEpsilon) / duration));
    return n > 0 ? std::min<std::int64_t>(k, n) : k;
}

void Node::GoTo(double to, bool silent) {
    if (Root().killed) return;
    const double full = FullDuration();
    to = std::clamp(to, 0.0, full);
    if (full - to <= kTimeEpsilon) to = full;
    const bool endNow = to >= full;
    const bool beforeStart = to + kTimeEpsilon < delay;
    // Staying put does nothing, except when a rewound node must replay, the delay has just run out
    // (a zero delay starts at position 0), or the end state differs.
    if (to == position && !rewound && (started || beforeStart) && atEnd == endNow) return;

    const std::uint64_t s = ++seek;
    const double from = position;
    position = to;
    rewound = false;
    // A rewind leaves started set, so a replay keeps the captured start values and does not fire
    // onStart again.
    if (!started) {
        if (beforeStart) return;
        started = true;
        Start();
        if (Halted(s)) return;
        Fire(onStart, silent);
        if (Halted(s)) return;
    }
    Advance(from, to, silent);
    if (Halted(s)) return;
    if (endNow && !atEnd) {
        ReachEnd(silent);
    } else if (!endNow) {
        atEnd = false;
    }
}

void Node::ReachEnd(bool silent) {
    atEnd = true;
    // A finished top-level node is dead before its callbacks run, so they can start a
    // replacement on the same target, or kill by target, without meeting it again.
    const bool topLevel = !Nested();
    if (topLevel) killed = true;
    Arrived(silent);
    Fire(onComplete, silent);
    if (topLevel) FireKill();
}

void Node::CompleteNow() {
    if (Root().killed) return;
    if (AnyTargetDead()) {
        KillSilently();
        return;
    }
    // An endless node has no final position to go to, so it is started if needed and its current
    // loop finished in place.
    if (!Infinite()) {
        GoTo(FullDuration(), false);
        return;
    }
    if (!started) {
        GoTo(delay, false);
        if (Root().killed) return;
    }
    const std::uint64_t s = ++seek;
    FinishForwardLeg();
    if (Halted(s)) return;
    ReachEnd(false);
}

void Node::FireKill() {
    FireNestedKill();
    Fire(onKill, false);
}

bool TweenNode::TargetAlive() {
    if (!OwnTargetDead()) return true;
    KillSilently();
    return false;
}

void TweenNode::Start() {
    if (TargetAlive()) Capture();
}

void TweenNode::Advance(double from, double to, bool silent) {
    if (!TargetAlive()) return;
    const std::uint64_t s = seek;
    const LoopPoint p = LoopAt(to);
    const double t = ForwardLeg(p.loop) ? p.fraction : 1 - p.fraction;
    Apply(p.loop, ease(static_cast<float>(t)));
    if (Halted(s)) return;
    Fire(onUpdate, silent);
    if (Halted(s)) return;
    // Fires once per loop boundary crossed, forward only: with 1 s loops, a move from 0.5 to 2.5
    // fires twice.
    if (to > from && onStepComplete) {
        for (auto n = CompletedLoops(to) - CompletedLoops(from); n > 0; --n) {
            Fire(onStepComplete, silent);
            if (Halted(s)) return;
        }
    }
}

void TweenNode::FinishForwardLeg() {
    if (TargetAlive()) Apply(LoopAt(position).loop, ease(1.0f));
}

void TweenNode::RewindSilently() {
    ++seek;
    position = 0;
    atEnd = false;
    // Before the start nothing was captured or applied, so there is no value to restore.
    if (!started) return;
    rewound = true;
    if (TargetAlive()) Apply(0, ease(0.0f));
}

}  // namespace engine::tween::detail
