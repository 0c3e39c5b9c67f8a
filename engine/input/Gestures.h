#pragma once
// The touch-gesture layer: what a press on the board does, as events with the object
// the touch began on and the object under the pointer now.
//
//   tap:   TouchStart, TouchUp
//   drag:  TouchStart, DragStart (once the pointer has moved dragThreshold pixels),
//          Drag for each move, DragEnd, TouchUp
//
// Objects are found by PickAt through the cameras, limited to `filter`.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Lifetime.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/input/Picking.h"

namespace engine {

class Camera;
class Component;
class GameObject;

enum class GestureType { TouchStart, DragStart, Drag, DragEnd, TouchUp };
enum class SwipeDirection { None, Up, Down, Left, Right, UpLeft, UpRight, DownLeft, DownRight };

const char* ToString(GestureType type);
const char* ToString(SwipeDirection direction);
// The direction of a screen-space move in eight sectors of 45 degrees: straight when
// the smaller axis is under tan(22.5 degrees) of the larger, else diagonal; up is toward
// the top of the screen.
SwipeDirection SwipeOf(Vec2 screenDelta);

struct Gesture {
    GestureType type = GestureType::TouchStart;
    Vec2 position{};       // screen pixels
    Vec2 startPosition{};  // where the touch began
    Vec2 delta{};          // since the previous event of this touch
    Weak<GameObject> picked;   // under the pointer when the touch began
    Weak<GameObject> current;  // under the pointer now
    Weak<Camera> camera;       // through which `current` (else `picked`) was found
    Vec3 world{};              // the pointer in that camera's world; zero without one
    // From the start to now, from DragStart to the TouchUp that ends the drag; None for
    // a touch that never became a drag.
    SwipeDirection swipe = SwipeDirection::None;
    bool dragging = false;
};

class GestureLayer {
public:
    using Listener = std::function<void(const Gesture&)>;
    using ListenerId = std::uint64_t;

    explicit GestureLayer(Engine& engine) : m_engine(engine) {}

    float dragThreshold = 10;  // screen pixels
    PickFilter filter;
    // Off: presses on the board do nothing (a popup is up, a turn is running).
    bool enabled = true;

    ListenerId AddListener(Listener fn);
    // Dropped on its own once `owner` is destroyed.
    ListenerId AddListener(const Component& owner, Listener fn);
    void RemoveListener(ListenerId id);
    std::size_t ListenerCount() const;

    bool touching() const { return m_touching; }

    // Called by the InputSystem with the presses the widgets did not take.
    void Press(Vec2 screen);
    void Move(Vec2 screen);
    void Release(Vec2 screen);

private:
    void Emit(GestureType type, Vec2 position, const PickHit& under);

    struct Entry {
        ListenerId id;
        LifeRef owner;
        bool owned;
        Listener fn;
    };
    Engine& m_engine;
    std::vector<Entry> m_listeners;
    ListenerId m_nextId = 1;
    bool m_touching = false;
    bool m_dragging = false;
    Vec2 m_start{};
    Vec2 m_last{};
    Weak<GameObject> m_picked;
    Weak<Camera> m_pickCamera;
    // The press's pick, answered again by a release where the press was.
    KeptPick m_pressPick;
};

}  // namespace engine
