/*
 * Builds nodes, steps them on each Update and ends them on request, all over one list kept in
 * creation order. Builders check their arguments, then Adopt numbers the new node and lists it.
 * Ending a node leaves it in the list, so loops and plain pointers stay valid while callbacks run;
 * when the outermost BusyScope closes, Compact drops killed and nested nodes. The index by target
 * holds raw pointers to the same nodes, so a node must leave it before being destroyed.
 */
#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/tween/SequenceNode.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenKinds.h"

namespace engine::tween {

using detail::Node;

// While any call that can run callbacks is under way, ended nodes stay in m_nodes:
// callbacks may be iterating it, or running inside the node being ended.
class TweenManager::BusyScope {
public:
    // A count, not a flag, because scopes nest: a Kill called from an Update callback goes from 1
    // to 2 and back to 1, so nothing is dropped until Update itself returns.
    explicit BusyScope(TweenManager& m) : m_manager(m) { ++m_manager.m_busy; }
    ~BusyScope() {
        if (--m_manager.m_busy == 0) m_manager.Compact();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    TweenManager& m_manager;
};

namespace {

// Zero passes; negative, infinite and NaN times do not.
bool ValidTime(float seconds) { return std::isfinite(seconds) && seconds >= 0; }

// A negative, NaN or infinite frame time becomes 0, so it can neither rewind a node nor push its
// position to infinity.
double FrameStep(float dt) { return dt > 0 && std::isfinite(dt) ? static_cast<double>(dt) : 0.0; }

}  // namespace

TweenManager::TweenManager(std::uint64_t seed) : m_random(seed) {}

TweenManager::~TweenManager() {
    // Never lowered again: captured objects destroyed below may call back in, and their scopes
    // must not reach zero and start a compaction.
    ++m_busy;
    m_byTarget.clear();
    // Nodes die from a local list, so such calls find the manager already empty.
    auto nodes = std::move(m_nodes);
    m_nodes.clear();
    nodes.clear();
}

Tween TweenManager::Adopt(std::shared_ptr<Node> node, float duration) {
    node->duration = duration;
    // Serials rise in list order, which lets Kill recover creation order from the index alone.
    node->serial = m_nextSerial++;
    m_nodes.push_back(node);
    return Tween(node);
}

// A node whose target is dead stops counting at once, even before an update drops it.
bool TweenManager::Running(const Node& node) const {
    return !node.killed && !node.Nested() && !node.AnyTargetDead();
}

void TweenManager::Update(float scaledDt, float unscaledDt) {
    BusyScope busy(*this);
    const double scaled = FrameStep(scaledDt);
    const double unscaled = FrameStep(unscaledDt);
    // Only the nodes there when the update began; m_nodes may grow meanwhile.
    const std::size_t count = m_nodes.size();
    // The busy scope keeps every node in m_nodes alive, so a plain pointer will do.
    for (std::size_t i = 0; i < count; ++i) {
        // Indexed afresh each turn, since a callback that creates a tween can reallocate the
        // vector.
        Node* node = m_nodes[i].get();
        // Tested at the node's own turn, as callbacks of earlier nodes may have killed, nested or
        // paused it.
        if (node->killed || node->Nested() || node->paused) continue;
        if (node->AnyTargetDead()) {
            node->KillSilently();
            continue;
        }
        // GoTo takes a position, not a step: from 0.4, with deltas of 0.1 scaled and 0.2 unscaled,
        // the target is 0.5 or 0.6.
        node->GoTo(node->position + (node->ignoreTimeScale ? unscaled : scaled), false);
    }
}

void TweenManager::KillNode(Node& node, bool complete) {
    BusyScope busy(*this);
    if (node.killed || node.Nested()) return;
    if (complete) {
        node.CompleteNow();
        return;
    }
    // Marked before the callback runs, so a kill of the same node from inside it returns early
    // instead of firing twice.
    node.killed = true;
    node.FireKill();
}

template <class Match>
int TweenManager::KillMatching(Match match, bool complete) {
    BusyScope busy(*this);
    int killed = 0;
    // Fixed up front, so tweens appended by the callbacks are not visited. The scope above also
    // keeps KillNode's own scope from compacting and shifting the indices.
    const std::size_t count = m_nodes.size();
    for (std::size_t i = 0; i < count; ++i) {
        Node& node = *m_nodes[i];
        // KillNode repeats the first two tests; they are needed here so that only nodes really
        // ended are counted.
        if (node.killed || node.Nested() || !match(node)) continue;
        KillNode(node, complete);
        ++killed;
    }
    return killed;
}

int TweenManager::KillAll(bool complete) {
    return KillMatching([](const Node&) { return true; }, complete);
}

int TweenManager::Kill(const void* target, bool complete) {
    if (!target) return 0;
    BusyScope busy(*this);
    // As a scan of m_nodes in creation order would: the nodes there when the call began,
    // each matched when its turn comes (callbacks may retarget or kill later ones).
    const std::uint64_t limit = m_nextSerial;
    std::uint64_t done = 0;  // serials below this have had their turn
    int killed = 0;
    for (;;) {
        Node* next = nullptr;
        // Looked up again each round because a callback may retarget nodes and so change or erase
        // this list. The lowest serial is searched for since Retarget appends: a list can hold 5
        // before 2. With a limit of 10, the rounds take 2, then 5, and skip a node numbered 10
        // made meanwhile.
        if (auto it = m_byTarget.find(target); it != m_byTarget.end())
            for (Node* n : it->second)
                if (n->serial >= done && n->serial < limit && !n->killed && !n->Nested() &&
                    (!next || n->serial < next->serial))
                    next = n;
        if (!next) return killed;
        // Moved on before the kill, so no node gets a second turn and the loop must end.
        done = next->serial + 1;
        KillNode(*next, complete);
        ++killed;
    }
}

int TweenManager::KillById(const TweenId& id, bool complete) {
    // Two empty ids compare equal, so without this an empty id would match nodes that have none.
    if (id.Empty()) return 0;
    return KillMatching([&id](const Node& n) { return n.id == id; }, complete);
}

bool TweenManager::IsTweening(const void* target) const {
    if (!target) return false;
    const auto it = m_byTarget.find(target);
    // The index keeps killed nodes until compaction, hence the filter.
    return it != m_byTarget.end() &&
           std::any_of(it->second.begin(), it->second.end(), [&](const Node* n) { return Running(*n); });
}

int TweenManager::TotalPlaying() const {
    return static_cast<int>(std::count_if(m_nodes.begin(), m_nodes.end(),
                                          [&](const auto& n) { return Running(*n) && !n->paused; }));
}

int TweenManager::Count() const {
    return static_cast<int>(
        std::count_if(m_nodes.begin(), m_nodes.end(), [&](const auto& n) { return Running(*n); }));
}

void TweenManager::Compact() {
    const auto gone = [](const std::shared_ptr<Node>& n) { return n->killed || n->Nested(); };
    if (std::none_of(m_nodes.begin(), m_nodes.end(), gone)) return;
    std::vector<std::shared_ptr<Node>> kept;
    std::vector<std::shared_ptr<Node>> dropped;
    kept.reserve(m_nodes.size());
    // Both lists keep their order, so the survivors stay in creation order. A nested node only
    // loses this list's share of it; its sequence holds another.
    for (auto& n : m_nodes) (gone(n) ? dropped : kept).push_back(std::move(n));
    m_nodes = std::move(kept);
    for (const auto& n : dropped) Unindex(*n);
    // Destroying a node destroys its callbacks and what they captured, which may call
    // back in; m_nodes is already consistent by then.
    ++m_busy;
    dropped.clear();
    --m_busy;
}

void TweenManager::Retarget(Node& node, const void* key) {
    if (node.target == key) return;
    // Must come before the key changes, since the old key is how the node's list is found.
    Unindex(node);
    node.target = key;
    // A nested node leaves m_nodes at the next compaction and is never matched.
    if (key && !node.Nested()) m_byTarget[key].push_back(&node);
}

void TweenManager::Unindex(Node& node) {
    if (!node.target) return;
    auto it = m_byTarget.find(node.target);
    // Normal for a nested node given a new key, which was never indexed under it.
    if (it == m_byTarget.end()) return;
    std::erase(it->second, &node);
    if (it->second.empty()) m_byTarget.erase(it);
}

Tween TweenManager::To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                       float duration) {
    if (!getter || !setter || !ValidTime(duration)) return {};
    return Adopt(detail::MakeValueTween(*this, std::move(getter), std::move(setter), endValue), duration);
}

Tween TweenManager::To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 endValue,
                       float duration) {
    if (!getter || !setter || !ValidTime(duration)) return {};
    return Adopt(detail::MakeValueTween(*this, std::move(getter), std::move(setter), endValue), duration);
}

Tween TweenManager::To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 endValue,
                       float duration) {
    if (!getter || !setter || !ValidTime(duration)) return {};
    return Adopt(detail::MakeValueTween(*this, std::move(getter), std::move(setter), endValue), duration);
}

Tween TweenManager::To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue,
                       float duration) {
    if (!getter || !setter || !ValidTime(duration)) return {};
    return Adopt(detail::MakeValueTween(*this, std::move(getter), std::move(setter), endValue), duration);
}

Tween TweenManager::Punch(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 punch,
                          float duration, int vibrato, float elasticity) {
    if (!getter || !setter || !ValidTime(duration)) return {};
    return Adopt(detail::MakePunch(*this, std::move(getter), std::move(setter), punch, vibrato, elasticity),
                 duration);
}

Tween TweenManager::Shake(std::function<Vec3()> getter, std::function<void(Vec3)> setter, float duration,
                          Vec3 strength, int vibrato, float randomness) {
    if (!getter || !setter || !ValidTime(duration)) return {};
    // Drawn only once the arguments pass, so a rejected call does not shift the shakes that
    // follow.
    const std::uint64_t seed = detail::NextRandom(m_random);
    return Adopt(detail::MakeShake(*this, std::move(getter), std::move(setter), duration, strength, vibrato,
                                   randomness, seed),
                 duration);
}

Tween TweenManager::Path(std::function<Vec3()> getter, std::function<void(Vec3)> setter,
                         std::vector<Vec3> points, float duration, PathType type) {
    if (!getter || !setter || !ValidTime(duration) || points.empty()) return {};
    return Adopt(detail::MakePath(*this, std::move(getter), std::move(setter), std::move(points), type), duration);
}

Tween TweenManager::Virtual(float from, float to, float duration, std::function<void(float)> onValue) {
    if (!onValue || !ValidTime(duration)) return {};
    // The constant getter makes `from` the start value whenever it is read.
    return Adopt(detail::MakeValueTween(*this, [from] { return from; }, std::move(onValue), to), duration);
}

Tween TweenManager::DelayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale) {
    if (!fn || !ValidTime(delay)) return {};
    // The delay is the node's duration, so the call fires on arrival at its end.
    Tween t = Adopt(detail::MakeCall(*this, std::move(fn)), delay);
    return t.SetUpdate(ignoreTimeScale);
}

// Sets no duration, unlike Adopt: a sequence's length comes from its steps.
Sequence TweenManager::CreateSequence() {
    auto node = std::make_shared<detail::SequenceNode>(*this);
    node->serial = m_nextSerial++;
    m_nodes.push_back(node);
    return Sequence(node);
}

}  // namespace engine::tween
