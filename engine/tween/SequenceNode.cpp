#include "engine/tween/SequenceNode.h"

#include <algorithm>
#include <limits>

namespace engine::tween::detail {

SequenceNode::SequenceNode(TweenManager& owner) : Node(owner) { ease.ease = Ease::Linear; }

SequenceNode::~SequenceNode() {
    // A handle may still lock a child after its sequence is gone; it must read as ended.
    for (Item& item : m_items) {
        if (!item.child) continue;
        item.child->parent = nullptr;
        item.child->killed = true;
    }
}

bool SequenceNode::Accepts(const Node& child) const {
    return !Locked() && &child != this && child.manager == manager && !child.killed &&
           !child.Nested() && !child.started && child.position == 0;
}

void SequenceNode::Place(double at, std::shared_ptr<Node> child) {
    child->parent = this;
    const double length = child->FullDuration();
    m_items.push_back({at, length, std::move(child), nullptr, false});
    duration = std::max(duration, at + length);
    m_lastStart = at;
}

void SequenceNode::Prepend(std::shared_ptr<Node> child) {
    child->parent = this;
    Shift(child->FullDuration());
    Place(0, std::move(child));
}

void SequenceNode::AppendInterval(double seconds) {
    m_lastStart = duration;
    duration += seconds;
}

void SequenceNode::InsertCallback(double at, Callback callback) {
    m_items.push_back({at, 0, nullptr, std::move(callback), false});
    duration = std::max(duration, at);
    m_lastStart = at;
}

void SequenceNode::Shift(double by) {
    for (Item& item : m_items) item.start += by;
    m_lastStart += by;
    duration += by;
}

bool SequenceNode::AnyTargetDead() const {
    if (OwnTargetDead()) return true;
    return std::any_of(m_items.begin(), m_items.end(),
                       [](const Item& item) { return item.child && item.child->AnyTargetDead(); });
}

void SequenceNode::Start() {
    m_events.clear();
    m_events.push_back(0);
    m_events.push_back(duration);
    for (const Item& item : m_items) {
        m_events.push_back(item.start);
        if (item.child) m_events.push_back(item.start + item.length);
    }
    std::sort(m_events.begin(), m_events.end());
    m_events.erase(std::unique(m_events.begin(), m_events.end()), m_events.end());
    m_leg = 0;
    m_time = 0;
    m_fresh = true;
}

void SequenceNode::Advance(double /*from*/, double to, bool silent) {
    // The playhead keeps its own state rather than trusting `from`: a callback may have
    // moved it (Complete from inside the sequence) while an outer move was under way.
    const std::uint64_t s = seek;
    if (to + kTimeEpsilon < delay) {
        if (!RewindItems()) return;
        m_leg = 0;
        m_time = 0;
        m_fresh = true;
        return;
    }
    const LoopPoint p = LoopAt(to);
    const bool finished = to >= FullDuration();
    const double legTime = ForwardLeg(p.loop) ? p.fraction : 1 - p.fraction;
    // At the very end the playhead goes to the end of the last leg whatever the ease
    // says there (a designer curve need not end at 1), so every last callback fires.
    double target = duration > 0 ? std::clamp(duration * ease(static_cast<float>(legTime)), 0.0, duration) : 0.0;
    if (finished) target = ForwardLeg(p.loop) ? duration : 0.0;
    const bool restarts = loopType != LoopType::Yoyo;

    while (m_leg < p.loop) {
        if (!MoveTimeline(ForwardLeg(m_leg) ? duration : 0, silent)) return;
        Fire(onStepComplete, silent);
        if (Halted(s)) return;
        ++m_leg;
        if (restarts) {
            if (!RewindItems()) return;
            m_fresh = true;
        }
    }
    while (m_leg > p.loop) {
        if (!MoveTimeline(ForwardLeg(m_leg) ? 0 : duration, silent)) return;
        --m_leg;
        if (restarts && !FastForwardItems()) return;
        m_fresh = false;
    }
    if (!MoveTimeline(target, silent)) return;
    if (finished) {
        Fire(onStepComplete, silent);
        if (Halted(s)) return;
    }
    Fire(onUpdate, silent);
}

void SequenceNode::FinishForwardLeg() { MoveTimeline(duration, false); }

bool SequenceNode::MoveTimeline(double target, bool silent) {
    if (target > m_time || (target == m_time && (m_fresh || m_partial))) {
        return StepForward(m_time, target, m_fresh, silent);
    }
    m_partial.reset();
    if (target < m_time) return StepBackward(m_time, target, silent);
    return true;
}

bool SequenceNode::StepForward(double from, double to, bool first, bool silent) {
    if (m_partial) {
        const PartialStep p = *m_partial;
        m_partial.reset();
        if (!StepItems(p.from, p.to, p.first, p.pass, p.next, silent)) return false;
        if (p.to >= to) return true;
        from = p.to;
        first = false;
    }
    for (;;) {
        // The first step of a fresh leg stays at `from` to fire what sits exactly there.
        const double next = first ? from : std::min(to, NextEvent(from));
        m_time = next;
        m_fresh = false;
        if (!StepItems(from, next, first, 0, 0, silent)) return false;
        if (next >= to) return true;
        from = next;
        first = false;
    }
}

// Two passes over the items: first the children already under way catch up to
// `next` (a callback at that time sees them there, and one ending now completes
// before anything starts); then what happens exactly at `next`, in the order it was
// added, so a callback added before a tween at the same time runs before the tween
// reads its start value.
bool SequenceNode::StepItems(double from, double next, bool first, int pass, std::size_t begin, bool silent) {
    const std::uint64_t s = seek;
    for (; pass < 2; ++pass, begin = 0) {
        for (std::size_t i = begin; i < m_items.size(); ++i) {
            Item& item = m_items[i];
            if (item.child) {
                const bool due = pass == 0 ? item.start < next : item.start == next;
                if (!due) continue;
                m_partial = PartialStep{i + 1, pass, from, next, first};
                item.touched = true;
                item.child->GoTo(std::min(next - item.start, item.length), silent);
            } else {
                const bool hit = first ? item.start == next : (item.start > from && item.start <= next);
                if (pass == 0 || !hit) continue;
                m_partial = PartialStep{i + 1, pass, from, next, first};
                Fire(item.callback, silent);
            }
            if (Halted(s)) return false;
        }
    }
    m_partial.reset();
    return true;
}

bool SequenceNode::StepBackward(double from, double to, bool silent) {
    const std::uint64_t s = seek;
    for (;;) {
        const double next = std::max(to, PreviousEvent(from));
        m_time = next;
        for (std::size_t i = m_items.size(); i-- > 0;) {
            Item& item = m_items[i];
            if (item.child) {
                if (!item.touched) continue;
                if (next < item.start) {
                    item.touched = false;
                    item.child->RewindSilently();
                } else {
                    item.child->GoTo(std::min(next - item.start, item.length), silent);
                }
            } else {
                if (!(item.start >= next && item.start < from)) continue;
                Fire(item.callback, silent);
            }
            if (Halted(s)) return false;
        }
        if (next <= to) return true;
        from = next;
    }
}

bool SequenceNode::RewindItems() {
    m_partial.reset();
    // Latest first, so when two children set the same value the earliest one's start
    // value is what remains.
    for (std::size_t i = m_items.size(); i-- > 0;) {
        Item& item = m_items[i];
        if (!item.child || !item.touched) continue;
        item.touched = false;
        item.child->RewindSilently();
        if (Root().killed) return false;
    }
    m_time = 0;
    return true;
}

bool SequenceNode::FastForwardItems() {
    m_partial.reset();
    for (Item& item : m_items) {
        if (!item.child) continue;
        item.touched = true;
        item.child->GoTo(item.length, true);
        if (Root().killed) return false;
    }
    m_time = duration;
    return true;
}

void SequenceNode::RewindSilently() {
    ++seek;
    position = 0;
    atEnd = false;
    if (!started) return;
    rewound = true;
    if (!RewindItems()) return;
    m_leg = 0;
    m_fresh = true;
}

double SequenceNode::NextEvent(double after) const {
    const auto it = std::upper_bound(m_events.begin(), m_events.end(), after);
    return it == m_events.end() ? std::numeric_limits<double>::infinity() : *it;
}

double SequenceNode::PreviousEvent(double before) const {
    const auto it = std::lower_bound(m_events.begin(), m_events.end(), before);
    return it == m_events.begin() ? -std::numeric_limits<double>::infinity() : *std::prev(it);
}

void SequenceNode::FireNestedKill() {
    for (Item& item : m_items) {
        if (item.child) item.child->FireKill();
    }
}

}  // namespace engine::tween::detail
