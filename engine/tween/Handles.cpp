// The handles game code holds. Every call first checks that the tween still runs,
// so a handle outliving its tween is harmless.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/tween/SequenceNode.h"
#include "engine/tween/Tween.h"

namespace engine::tween {

using detail::Node;

// Locking the weak reference keeps the node alive for the length of the call, even if a callback
// drops the last other owner. Null means gone or no longer active; the setters then do nothing and
// still return the handle, so chains go on working.
template <class Self>
std::shared_ptr<Node> TweenControls<Self>::Live() const {
    auto node = m_node.lock();
    if (!node || !node->Active()) return nullptr;
    return node;
}

// Null for a tween nested in a sequence, so Pause, Play, Complete and Kill have no effect on it
// through its own handle.
template <class Self>
std::shared_ptr<Node> TweenControls<Self>::TopLevel() const {
    auto node = Live();
    return node && !node->Nested() ? node : nullptr;
}

// Guards the delay and the loop count, which can be changed only before the start and outside a
// sequence.
template <class Self>
std::shared_ptr<Node> TweenControls<Self>::Unstarted() const {
    auto node = TopLevel();
    return node && !node->started ? node : nullptr;
}

template <class Self>
Self& TweenControls<Self>::SetEase(Ease ease) {
    if (auto n = Live()) {
        n->ease.ease = ease;
        // Drops a curve set earlier, leaving just the named ease.
        n->ease.curve.reset();
    }
    return This();
}

template <class Self>
Self& TweenControls<Self>::SetEase(const Curve& curve) {
    // The named ease stays stored beside the curve.
    if (auto n = Live()) n->ease.curve = curve;
    return This();
}

template <class Self>
Self& TweenControls<Self>::SetDelay(float seconds) {
    // A negative delay becomes 0; NaN or infinity leaves the old delay in place.
    if (auto n = Unstarted(); n && std::isfinite(seconds)) n->delay = std::max(0.0f, seconds);
    return This();
}

template <class Self>
Self& TweenControls<Self>::SetLoops(int loops, LoopType type) {
    if (auto n = Unstarted()) {
        n->loops = loops;
        n->loopType = type;
    }
    return This();
}

template <class Self>
Self& TweenControls<Self>::SetUpdate(bool ignoreTimeScale) {
    if (auto n = Live()) n->ignoreTimeScale = ignoreTimeScale;
    return This();
}

template <class Self>
Self& TweenControls<Self>::SetId(TweenId id) {
    if (auto n = Live()) n->id = std::move(id);
    return This();
}

// The key is changed through the manager rather than on the node directly; the life reference is
// then stored with the flag that says there is one.
template <class Self>
Self& TweenControls<Self>::SetTarget(const void* key, LifeRef life) {
    if (auto n = Live()) {
        n->manager->Retarget(*n, key);
        n->life = std::move(life);
        n->hasLife = true;
    }
    return This();
}

template <class Self>
Self& TweenControls<Self>::SetTarget(const void* key) {
    if (auto n = Live()) {
        n->manager->Retarget(*n, key);
        // Clears what the other overload may have stored, so an earlier life does not stay
        // attached to the new key.
        n->life = LifeRef();
        n->hasLife = false;
    }
    return This();
}

template <class Self>
Self& TweenControls<Self>::OnStart(std::function<void()> fn) {
    // Assigned, not added: a second call replaces the first callback. The four setters below work
    // the same way.
    if (auto n = Live()) n->onStart = detail::MakeCallback(std::move(fn));
    return This();
}

template <class Self>
Self& TweenControls<Self>::OnUpdate(std::function<void()> fn) {
    if (auto n = Live()) n->onUpdate = detail::MakeCallback(std::move(fn));
    return This();
}

template <class Self>
Self& TweenControls<Self>::OnStepComplete(std::function<void()> fn) {
    if (auto n = Live()) n->onStepComplete = detail::MakeCallback(std::move(fn));
    return This();
}

template <class Self>
Self& TweenControls<Self>::OnComplete(std::function<void()> fn) {
    if (auto n = Live()) n->onComplete = detail::MakeCallback(std::move(fn));
    return This();
}

template <class Self>
Self& TweenControls<Self>::OnKill(std::function<void()> fn) {
    if (auto n = Live()) n->onKill = detail::MakeCallback(std::move(fn));
    return This();
}

template <class Self>
Self& TweenControls<Self>::Pause() {
    if (auto n = TopLevel()) n->paused = true;
    return This();
}

template <class Self>
Self& TweenControls<Self>::Play() {
    if (auto n = TopLevel()) n->paused = false;
    return This();
}

// The same as Kill(true).
template <class Self>
void TweenControls<Self>::Complete() {
    if (auto n = TopLevel()) n->manager->KillNode(*n, true);
}

template <class Self>
void TweenControls<Self>::Kill(bool complete) {
    if (auto n = TopLevel()) n->manager->KillNode(*n, complete);
}

template <class Self>
bool TweenControls<Self>::IsActive() const {
    return Live() != nullptr;
}

template <class Self>
bool TweenControls<Self>::IsPlaying() const {
    const auto n = Live();
    // Pause reaches only top-level nodes, so a nested tween is judged by the paused flag of its
    // root.
    return n && !n->Root().paused;
}

template <class Self>
float TweenControls<Self>::Elapsed(bool includeLoops) const {
    const auto n = Live();
    if (!n) return 0;
    // The position counts the delay, so it is taken off; while the delay runs the result is 0.
    const double played = std::max(0.0, n->position - n->delay);
    // A zero duration must leave here, as fmod by zero gives NaN.
    if (includeLoops || n->duration <= 0) return static_cast<float>(played);
    const double inLoop = std::fmod(played, n->duration);
    // A loop's exact end reads as the full duration, not 0. With delay 1 and duration 2, position
    // 4 gives 1, while position 5 gives 2.
    return static_cast<float>(inLoop == 0 && played > 0 ? n->duration : inLoop);
}

template <class Self>
float TweenControls<Self>::Duration(bool includeLoops) const {
    const auto n = Live();
    if (!n) return 0;
    if (!includeLoops) return static_cast<float>(n->duration);
    // Answered before the multiplication, which needs a finite loop count. A duration of 2 with 3
    // effective loops gives 6; the delay is not included.
    if (n->Infinite()) return std::numeric_limits<float>::infinity();
    return static_cast<float>(n->duration * n->EffectiveLoops());
}

// The member templates are defined in this source file, so other sources can link only to the
// handle types instantiated here. A new handle type needs its own line.
template class TweenControls<Tween>;
template class TweenControls<Sequence>;

Tween& Tween::SetRelative(bool relative) {
    if (auto n = Live()) n->SetRelative(relative);
    return *this;
}

Tween& Tween::From() {
    if (auto n = Live()) n->MakeFrom();
    return *this;
}

// The cast is unchecked: a Sequence handle must hold a SequenceNode or nothing. Unlike Live, this
// asks whether the sequence is locked, not whether it is active; once locked, additions are
// ignored.
std::shared_ptr<detail::SequenceNode> Sequence::Open() const {
    auto node = std::static_pointer_cast<detail::SequenceNode>(m_node.lock());
    return node && !node->Locked() ? node : nullptr;
}

namespace {
enum Where { kAppend, kJoin, kInsert, kPrepend };
}

// The shared path of Append, Join, Insert and Prepend. Everything is checked before the switch, so
// a refused tween leaves the sequence as it was. Only kInsert uses atTime; the others pass 0.
Sequence& Sequence::Add(const Tween& tween, int where, float atTime) {
    const auto seq = Open();
    auto child = tween.m_node.lock();
    if (!seq || !child || !seq->Accepts(*child) || !std::isfinite(atTime)) return *this;
    switch (where) {
        case kAppend: seq->Append(std::move(child)); break;
        case kJoin: seq->Join(std::move(child)); break;
        // A negative time is moved to the sequence's start.
        case kInsert: seq->Insert(std::max(0.0f, atTime), std::move(child)); break;
        default: seq->Prepend(std::move(child)); break;
    }
    return *this;
}

Sequence& Sequence::Append(const Tween& tween) { return Add(tween, kAppend, 0); }
Sequence& Sequence::Join(const Tween& tween) { return Add(tween, kJoin, 0); }
Sequence& Sequence::Insert(float atTime, const Tween& tween) { return Add(tween, kInsert, atTime); }
Sequence& Sequence::Prepend(const Tween& tween) { return Add(tween, kPrepend, 0); }

// A negative interval is ignored, not clamped as Insert does with its time; 0 is accepted.
Sequence& Sequence::AppendInterval(float seconds) {
    if (auto seq = Open(); seq && std::isfinite(seconds) && seconds >= 0) seq->AppendInterval(seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (auto seq = Open(); seq && std::isfinite(seconds) && seconds >= 0) seq->PrependInterval(seconds);
    return *this;
}

// An empty function is ignored, so no callback is added for it.
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    if (auto seq = Open(); seq && fn) seq->AppendCallback(detail::MakeCallback(std::move(fn)));
    return *this;
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> fn) {
    if (auto seq = Open(); seq && fn && std::isfinite(atTime)) {
        // A time of -1 places the callback at 0; NaN or infinity was refused above.
        seq->InsertCallback(std::max(0.0f, atTime), detail::MakeCallback(std::move(fn)));
    }
    return *this;
}

}  // namespace engine::tween
