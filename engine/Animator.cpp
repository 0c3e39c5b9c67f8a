/*
 * Carries a named state through its clip's time and calls listeners for the timed events passed on
 * the way. Play pins the current controller in m_playingController and restarts the clock. Update
 * then feeds frame time to Advance, which cuts it into spans of clip time, and Raise calls the
 * listeners for one span. m_raisedUpTo carries the end of the last span from frame to frame.
 * Listeners may call Play from inside Raise, so m_playCount tells a walk in progress that its
 * state was replaced.
 */
#include "engine/Animator.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {

namespace {
// A looping clip far shorter than a frame must not spin a frame forever.
constexpr int kMaxLoopsPerFrame = 64;
// Frame times add up in float steps; a time this close counts as reached, so 15
// frames of 1/60 s reach an event at 0.25 s.
constexpr float kTimeEpsilon = 1e-5f;
}  // namespace

AnimatorController AnimatorController::FromClips(std::string name, std::vector<AnimationClip> clips,
                                                 std::string defaultState) {
    AnimatorController c;
    c.name = std::move(name);
    // Reads the clip names, so it must run before the clips are moved away.
    for (const AnimationClip& clip : clips) c.states.push_back({clip.name, clip.name});
    c.clips = std::move(clips);
    c.defaultState = std::move(defaultState);
    return c;
}

const AnimatorState* AnimatorController::FindState(std::string_view stateName) const {
    for (const AnimatorState& s : states)
        if (s.name == stateName) return &s;
    return nullptr;
}

const AnimationClip* AnimatorController::FindClip(std::string_view clipName) const {
    for (const AnimationClip& c : clips)
        if (c.name == clipName) return &c;
    return nullptr;
}

void Animator::SetController(AnimatorControllerRef controller) { m_controller = std::move(controller); }

const std::vector<AnimationClip>& Animator::clips() const {
    static const std::vector<AnimationClip> kNone;
    return m_controller ? m_controller->clips : kNone;
}

bool Animator::Play(std::string_view stateName) {
    const AnimatorState* state = m_controller ? m_controller->FindState(stateName) : nullptr;
    if (!state) {
        Log::Warning("animator on '", gameObject() ? gameObject()->name() : std::string("?"), "' has no state '",
                     stateName, "'");
        return false;
    }
    m_playingController = m_controller;
    m_stateName = state->name;
    // m_clip points into the clips of m_playingController, so that reference is set first and
    // keeps the pointer valid after a SetController.
    m_clip = state->clip.empty() ? nullptr : m_playingController->FindClip(state->clip);
    m_time = 0;
    // Below 0 so that an event at time 0 lies inside the first span.
    m_raisedUpTo = -1;
    m_playFrame = gameObject() ? engine().time().frameCount : -1;
    ++m_playCount;
    return true;
}

bool Animator::isPlaying() const {
    if (m_stateName.empty() || !m_clip) return false;
    if (m_clip->loop && m_clip->length > 0) return true;
    // The end has the same tolerance as the events. A looping clip of length 0 lands here too and
    // counts as ended.
    return m_time + kTimeEpsilon < m_clip->length;
}

Animator::ListenerId Animator::AddEventListener(EventListener listener) {
    const ListenerId id = m_nextListener++;
    m_listeners.push_back({id, std::move(listener)});
    return id;
}

void Animator::RemoveEventListener(ListenerId id) {
    std::erase_if(m_listeners, [id](const Listener& l) { return l.id == id; });
}

void Animator::OnEnable() {
    if (m_controller && !m_controller->defaultState.empty()) Play(m_controller->defaultState);
}

void Animator::Update() {
    const FrameTime& t = engine().time();
    Advance(t.frameCount == m_playFrame ? 0.0f : t.deltaTime);
}

void Animator::Advance(float seconds) {
    if (m_stateName.empty()) return;
    const float before = m_time;
    m_time += std::max(seconds, 0.0f);
    if (!m_clip) return;
    const float length = m_clip->length;
    if (!m_clip->loop || length <= 0) {
        // m_time runs on past the end while upTo stops at the length, so once the end is reached
        // nothing more is raised. With length 0, upTo is 0, still above -1, and events at 0 are
        // raised once.
        const float upTo = std::min(m_time, length);
        if (upTo > m_raisedUpTo) {
            const float after = m_raisedUpTo;
            m_raisedUpTo = upTo;
            Raise(after, upTo);
        }
        return;
    }
    // Position inside the current loop, walked across each loop end.
    float pos = std::max(m_raisedUpTo, 0.0f);
    // With length 1, a position of 0.9 and a step of 0.3, end is 1.2: the first pass raises (0.9,
    // 1] and leaves 0.2, the second raises (-1, 0.2]. If the pass limit is hit, the time left is
    // dropped and the next frame begins at the loop's start.
    float left = m_time - before;
    for (int loops = 0; loops < kMaxLoopsPerFrame; ++loops) {
        const float end = pos + left;
        if (end + kTimeEpsilon < length) {
            const float after = m_raisedUpTo;
            // Stored before Raise, because a listener's Play resets this field and a later write
            // would undo that.
            m_raisedUpTo = end;
            Raise(after, end);
            return;
        }
        const float after = m_raisedUpTo;
        m_raisedUpTo = -1;
        if (!Raise(after, length)) return;
        left = end - length;
        pos = 0;
    }
}

bool Animator::Raise(float after, float upTo) {
    if (!m_clip || m_listeners.empty()) return true;
    std::vector<const AnimationEvent*> due;
    // Both bounds shift by the same tolerance, so adjoining spans neither repeat nor skip an
    // event. One at 0.25 is raised by a span ending at 0.249995 and left out of the span starting
    // there.
    for (const AnimationEvent& e : m_clip->events)
        if (e.time > after + kTimeEpsilon && e.time <= upTo + kTimeEpsilon) due.push_back(&e);
    std::stable_sort(due.begin(), due.end(), [](auto* a, auto* b) { return a->time < b->time; });
    const std::uint64_t play = m_playCount;
    // The clip belongs to m_playingController, which a listener's Play may replace:
    // keep it alive for this walk.
    const AnimatorControllerRef keep = m_playingController;
    for (const AnimationEvent* e : due) {
        // Walks a copy of the ids, so listeners may come and go meanwhile; one added during an
        // event first hears the next event.
        const auto ids = [this] {
            std::vector<ListenerId> out;
            for (const Listener& l : m_listeners) out.push_back(l.id);
            return out;
        }();
        for (ListenerId id : ids) {
            auto it = std::find_if(m_listeners.begin(), m_listeners.end(), [id](const Listener& l) { return l.id == id; });
            if (it == m_listeners.end()) continue;  // removed by an earlier listener
            // Copied because the listener may remove itself, which would destroy the function
            // while it runs.
            const EventListener fn = it->fn;
            fn(*e);
            // Compares the count, not the name, since playing the same state again also ends this
            // walk.
            if (!IsAlive() || m_playCount != play) return false;
        }
    }
    return true;
}

}  // namespace engine
