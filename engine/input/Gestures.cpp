/*
 * Turns the press, moves and release of one pointer into gesture events and hands each to the
 * registered listeners. Press opens a touch, Move makes it a drag once it passes the threshold,
 * and Release ends it and clears its state. Each event goes through Emit, which reads the start,
 * the last point and the first picked object from members, so those must be set before the call.
 * Without an accepted press, moves and releases are ignored.
 */
#include "engine/input/Gestures.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/render/Camera.h"

namespace engine {

const char* ToString(GestureType type) {
    switch (type) {
        case GestureType::TouchStart: return "TouchStart";
        case GestureType::DragStart: return "DragStart";
        case GestureType::Drag: return "Drag";
        case GestureType::DragEnd: return "DragEnd";
        case GestureType::TouchUp: return "TouchUp";
    }
    return "?";
}

const char* ToString(SwipeDirection d) {
    switch (d) {
        case SwipeDirection::None: return "None";
        case SwipeDirection::Up: return "Up";
        case SwipeDirection::Down: return "Down";
        case SwipeDirection::Left: return "Left";
        case SwipeDirection::Right: return "Right";
        case SwipeDirection::UpLeft: return "UpLeft";
        case SwipeDirection::UpRight: return "UpRight";
        case SwipeDirection::DownLeft: return "DownLeft";
        case SwipeDirection::DownRight: return "DownRight";
    }
    return "?";
}

// For example, (100, 30) is Right, as 30 is under 41.4, while (100, 50) passes both straight tests
// and is DownRight, since screen y grows downward.
SwipeDirection SwipeOf(Vec2 d) {
    if (d.x == 0 && d.y == 0) return SwipeDirection::None;
    constexpr float kTan22_5 = 0.41421356f;
    const float ax = std::fabs(d.x), ay = std::fabs(d.y);
    if (ay < ax * kTan22_5) return d.x > 0 ? SwipeDirection::Right : SwipeDirection::Left;
    if (ax < ay * kTan22_5) return d.y > 0 ? SwipeDirection::Down : SwipeDirection::Up;
    if (d.y > 0) return d.x > 0 ? SwipeDirection::DownRight : SwipeDirection::DownLeft;
    return d.x > 0 ? SwipeDirection::UpRight : SwipeDirection::UpLeft;
}

GestureLayer::ListenerId GestureLayer::AddListener(Listener fn) {
    const ListenerId id = m_nextId++;
    m_listeners.push_back({id, LifeRef(), false, std::move(fn)});
    return id;
}

GestureLayer::ListenerId GestureLayer::AddListener(const Component& owner, Listener fn) {
    const ListenerId id = m_nextId++;
    m_listeners.push_back({id, owner.Life(), true, std::move(fn)});
    return id;
}

void GestureLayer::RemoveListener(ListenerId id) {
    std::erase_if(m_listeners, [id](const Entry& e) { return e.id == id; });
}

std::size_t GestureLayer::ListenerCount() const {
    std::size_t n = 0;
    for (const Entry& e : m_listeners)
        if (!e.owned || e.owner.Alive()) ++n;
    return n;
}

void GestureLayer::Emit(GestureType type, Vec2 position, const PickHit& under) {
    Gesture g;
    g.type = type;
    g.position = position;
    g.startPosition = m_start;
    g.delta = position - m_last;
    g.picked = m_picked;
    g.current = under.object;
    // Over empty ground the hit has no camera, so the press's camera stands in, then the main one;
    // a drag there still gets a world point.
    g.camera = under.camera ? under.camera : m_pickCamera.Get();
    if (!g.camera) g.camera = Camera::Main(m_engine);
    if (Camera* cam = g.camera.Get()) g.world = cam->ScreenToWorldPoint(position);
    g.dragging = m_dragging;
    g.swipe = m_dragging ? SwipeOf(position - m_start) : SwipeDirection::None;
    // Moves on only after delta was taken from the old value. A DragEnd therefore leaves the
    // TouchUp at the same point with a zero delta.
    m_last = position;
    std::erase_if(m_listeners, [](const Entry& e) { return e.owned && !e.owner.Alive(); });
    // Listeners may add or remove listeners; the ones present now hear this event.
    const auto listeners = m_listeners;
    for (const Entry& e : listeners) {
        if (e.owned && !e.owner.Alive()) continue;
        // An earlier listener may have removed this one during the same event, so its id is looked
        // up again in the live list before the call.
        const bool stillThere =
            std::any_of(m_listeners.begin(), m_listeners.end(), [&](const Entry& x) { return x.id == e.id; });
        if (stillThere) e.fn(g);
    }
}

void GestureLayer::Press(Vec2 screen) {
    // Checked only here: a touch already begun runs on to its release even if the layer is
    // switched off meanwhile.
    if (!enabled) return;
    const PickHit hit = m_pressPick.Pick(m_engine, screen, filter);
    m_touching = true;
    m_dragging = false;
    m_start = m_last = screen;
    m_picked = hit.object;
    m_pickCamera = hit.camera;
    Emit(GestureType::TouchStart, screen, hit);
}

void GestureLayer::Move(Vec2 screen) {
    if (!m_touching) return;
    // A distance equal to the threshold already starts the drag. Once started, it stays a drag
    // even if the pointer comes back to the start.
    if (!m_dragging && (screen - m_start).Length() < dragThreshold) return;
    const PickHit hit = PickAt(m_engine, screen, filter);
    if (!m_dragging) {
        m_dragging = true;
        Emit(GestureType::DragStart, screen, hit);
        return;
    }
    Emit(GestureType::Drag, screen, hit);
}

void GestureLayer::Release(Vec2 screen) {
    if (!m_touching) return;
    // A tap usually releases where it pressed, so the press's answer is tried before a new scan.
    // An empty optional means it no longer holds; a kept hit without an object is still an answer.
    const std::optional<PickHit> kept = m_pressPick.Reuse(m_engine, screen, filter);
    const PickHit hit = kept ? *kept : PickAt(m_engine, screen, filter);
    m_pressPick.Forget();
    if (m_dragging) Emit(GestureType::DragEnd, screen, hit);
    // The release of a drag still tells its direction.
    Emit(GestureType::TouchUp, screen, hit);
    // Cleared only after the TouchUp, because Emit fills in the swipe only while this is set.
    m_dragging = false;
    m_touching = false;
    m_picked.Reset();
    m_pickCamera.Reset();
}

}  // namespace engine
