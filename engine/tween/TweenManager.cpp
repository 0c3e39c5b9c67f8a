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

bool ValidTime(float seconds) { return std::isfinite(seconds) && seconds >= 0; }

double FrameStep(float dt) { return dt > 0 && std::isfinite(dt) ? static_cast<double>(dt) : 0.0; }

}  // namespace

TweenManager::TweenManager(std::uint64_t seed) : m_random(seed) {}

TweenManager::~TweenManager() {
    ++m_busy;
    auto nodes = std::move(m_nodes);
    m_nodes.clear();
    nodes.clear();
}

Tween TweenManager::Adopt(std::shared_ptr<Node> node, float duration) {
    node->duration = duration;
    m_nodes.push_back(node);
    return Tween(node);
}

bool TweenManager::Running(const Node& node) const {
    return !node.killed && !node.Nested() && !node.AnyTargetDead();
}

void TweenManager::Update(float scaledDt, float unscaledDt) {
    BusyScope busy(*this);
    const double scaled = FrameStep(scaledDt);
    const double unscaled = FrameStep(unscaledDt);
    // Only the nodes there when the update began; m_nodes may grow meanwhile.
    const std::size_t count = m_nodes.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::shared_ptr<Node> node = m_nodes[i];
        if (node->killed || node->Nested() || node->paused) continue;
        if (node->AnyTargetDead()) {
            node->KillSilently();
            continue;
        }
        node->GoTo(node->position + (node->ignoreTimeScale ? unscaled : scaled), false);
    }
}

void TweenManager::KillNode(const std::shared_ptr<Node>& node, bool complete) {
    BusyScope busy(*this);
    if (node->killed || node->Nested()) return;
    if (complete) {
        node->CompleteNow();
        return;
    }
    node->killed = true;
    node->FireKill();
}

template <class Match>
int TweenManager::KillMatching(Match match, bool complete) {
    BusyScope busy(*this);
    int killed = 0;
    const std::size_t count = m_nodes.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::shared_ptr<Node> node = m_nodes[i];
        if (node->killed || node->Nested() || !match(*node)) continue;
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
    return KillMatching([target](const Node& n) { return n.target == target; }, complete);
}

int TweenManager::KillById(const TweenId& id, bool complete) {
    if (id.Empty()) return 0;
    return KillMatching([&id](const Node& n) { return n.id == id; }, complete);
}

bool TweenManager::IsTweening(const void* target) const {
    if (!target) return false;
    return std::any_of(m_nodes.begin(), m_nodes.end(),
                       [&](const auto& n) { return n->target == target && Running(*n); });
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
    for (auto& n : m_nodes) (gone(n) ? dropped : kept).push_back(std::move(n));
    m_nodes = std::move(kept);
    // Destroying a node destroys its callbacks and what they captured, which may call
    // back in; m_nodes is already consistent by then.
    ++m_busy;
    dropped.clear();
    --m_busy;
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
    return Adopt(detail::MakeValueTween(*this, [from] { return from; }, std::move(onValue), to), duration);
}

Tween TweenManager::DelayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale) {
    if (!fn || !ValidTime(delay)) return {};
    Tween t = Adopt(detail::MakeCall(*this, std::move(fn)), delay);
    return t.SetUpdate(ignoreTimeScale);
}

Sequence TweenManager::CreateSequence() {
    auto node = std::make_shared<detail::SequenceNode>(*this);
    m_nodes.push_back(node);
    return Sequence(node);
}

}  // namespace engine::tween
