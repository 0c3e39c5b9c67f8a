#pragma once
// Internal: a timeline of nested nodes and callbacks. Its playhead walks from event
// to event (a child's start or end, a callback), so one long frame plays every step
// in order, hands each one's leftover time to the next, and never skips a callback.
#include <cstdint>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "engine/tween/Node.h"

namespace engine::tween::detail {

class SequenceNode final : public Node {
public:
    explicit SequenceNode(TweenManager& owner);
    ~SequenceNode() override;

    // Items can be added until the sequence starts or is nested in another one.
    bool Locked() const { return started || Nested() || !Active(); }
    // A child must be a fresh top-level node of the same manager.
    bool Accepts(const Node& child) const;

    void Append(std::shared_ptr<Node> child) { Place(duration, std::move(child)); }
    void Join(std::shared_ptr<Node> child) { Place(m_lastStart, std::move(child)); }
    void Insert(double at, std::shared_ptr<Node> child) { Place(at, std::move(child)); }
    void Prepend(std::shared_ptr<Node> child);
    void AppendInterval(double seconds);
    void PrependInterval(double seconds) { Shift(seconds); }
    void InsertCallback(double at, Callback callback);
    void AppendCallback(Callback callback) { InsertCallback(duration, std::move(callback)); }

    bool AnyTargetDead() const override;
    void RewindSilently() override;

private:
    struct Item {
        double start = 0;
        double length = 0;
        std::shared_ptr<Node> child;  // or
        Callback callback;
        bool touched = false;  // moved by the playhead since the last rewind
    };

    void Place(double at, std::shared_ptr<Node> child);
    void Shift(double by);

    void Start() override;
    void Advance(double from, double to, bool silent) override;
    void FinishForwardLeg() override;
    void FireNestedKill() override;

    // Each returns false once halted by a callback.
    bool MoveTimeline(double target, bool silent);
    bool StepForward(double from, double to, bool first, bool silent);
    bool StepItems(double from, double next, bool first, int pass, std::size_t begin, bool silent);
    bool StepBackward(double from, double to, bool silent);
    bool RewindItems();
    bool FastForwardItems();
    double NextEvent(double after) const;
    double PreviousEvent(double before) const;

    std::vector<Item> m_items;
    std::vector<double> m_events;  // sorted, built when the sequence starts
    double m_lastStart = 0;        // where Join places its child

    // Playhead.
    std::int64_t m_leg = 0;
    double m_time = 0;
    bool m_fresh = true;  // at the start of a leg whose events at m_time have not fired

    // A forward step cut short by one of its own callbacks moving the sequence (Complete
    // from inside it): the move that took over finishes the step's remaining items
    // first, so items sharing a time still fire once each and in order.
    struct PartialStep {
        std::size_t next;
        int pass;
        double from;
        double to;
        bool first;
    };
    std::optional<PartialStep> m_partial;
};

}  // namespace engine::tween::detail
