/*
 * Queues pointer, key and text events as they arrive and plays them back in order when BeginFrame
 * runs, before the frame's updates. Each press gets one owner, the router if it takes it and
 * otherwise the gesture layer, and its moves and release follow that owner. Key state is kept as a
 * held flag plus down and up flags that last one frame.
 */
#include "engine/input/Input.h"

#include "engine/Engine.h"

namespace engine {

namespace {
std::size_t Index(Key k) { return static_cast<std::size_t>(k); }
}  // namespace

InputSystem::InputSystem(Engine& engine) : m_engine(engine), m_gestures(engine) {
    // The hook captures this object, so the destructor has to remove it.
    m_hook = m_engine.AddHook(Engine::Phase::BeforeUpdate, [this] { BeginFrame(); });
}

InputSystem::~InputSystem() { m_engine.RemoveHook(m_hook); }

InputSystem& InputSystem::Of(Engine& engine) { return engine.Service<InputSystem>(); }

void InputSystem::PointerDown(Vec2 screen) { m_queue.push_back(PointerEvent{PointerEvent::Kind::Down, screen, {}}); }

void InputSystem::PointerMove(Vec2 screen) { m_queue.push_back(PointerEvent{PointerEvent::Kind::Move, screen, {}}); }

void InputSystem::PointerUp(Vec2 screen) { m_queue.push_back(PointerEvent{PointerEvent::Kind::Up, screen, {}}); }

void InputSystem::Tap(Vec2 screen) {
    PointerDown(screen);
    PointerUp(screen);
}

void InputSystem::Wheel(Vec2 screen, Vec2 delta) {
    m_queue.push_back(PointerEvent{PointerEvent::Kind::Wheel, screen, delta});
}

void InputSystem::KeyDown(Key key) { m_queue.push_back(KeyEvent{key, true}); }

void InputSystem::KeyUp(Key key) { m_queue.push_back(KeyEvent{key, false}); }

void InputSystem::PressKey(Key key) {
    KeyDown(key);
    KeyUp(key);
}

void InputSystem::TypeText(std::string utf8) { m_queue.push_back(TextEvent{std::move(utf8)}); }

// Key::Count is the size of the arrays, so using it as an index would read one past the end.
bool InputSystem::GetKey(Key key) const { return key != Key::Count && m_heldKeys[Index(key)]; }

bool InputSystem::GetKeyDown(Key key) const { return key != Key::Count && m_down[Index(key)]; }

bool InputSystem::GetKeyUp(Key key) const { return key != Key::Count && m_up[Index(key)]; }

void InputSystem::BeginFrame() {
    // Only the one-frame flags are cleared; held keys carry over until their release is handled.
    m_down.fill(false);
    m_up.fill(false);
    // Handlers may queue more (a test's listener tapping again): those wait a frame.
    std::vector<Event> events = std::move(m_queue);
    m_queue.clear();
    for (const Event& e : events) {
        if (const auto* p = std::get_if<PointerEvent>(&e))
            Handle(*p);
        else if (const auto* k = std::get_if<KeyEvent>(&e))
            Handle(*k);
        else if (m_router)
            m_router->TextTyped(std::get<TextEvent>(e).text);
    }
}

void InputSystem::Handle(const KeyEvent& e) {
    if (e.key == Key::Count) return;
    const std::size_t i = Index(e.key);
    if (e.down) {
        // A repeated down for a held key sets no new down flag, yet the router still hears it
        // below. A down and up in one frame leave both flags set and the key not held.
        if (!m_heldKeys[i]) m_down[i] = true;
        m_heldKeys[i] = true;
        if (m_router) m_router->KeyPressed(e.key);
    } else if (m_heldKeys[i]) {
        m_heldKeys[i] = false;
        m_up[i] = true;
    }
}

void InputSystem::Handle(const PointerEvent& e) {
    switch (e.kind) {
        case PointerEvent::Kind::Down:
            // A press that never saw its release (the window lost the mouse) ends first.
            if (m_held) Handle(PointerEvent{PointerEvent::Kind::Up, m_pointer, {}});
            m_pointer = e.position;
            m_held = true;
            // The router is asked first, and the gesture layer sees only the presses it declines.
            if (m_router && m_router->TakePress(e.position)) {
                m_pressOwner = Owner::Router;
            } else {
                m_pressOwner = Owner::Gestures;
                m_gestures.Press(e.position);
            }
            break;
        case PointerEvent::Kind::Move:
            m_pointer = e.position;
            if (!m_held) break;
            // If the router is taken away in the middle of its press, the moves are dropped and
            // not passed to the gesture layer, which saw no press.
            if (m_pressOwner == Owner::Router && m_router)
                m_router->Move(e.position);
            else if (m_pressOwner == Owner::Gestures)
                m_gestures.Move(e.position);
            break;
        case PointerEvent::Kind::Up:
            m_pointer = e.position;
            if (!m_held) break;
            // Cleared before the release is passed on, so handlers already read the pointer as up.
            // The owner is cleared after it, so they can still tell whose press it was.
            m_held = false;
            if (m_pressOwner == Owner::Router && m_router)
                m_router->Release(e.position);
            else if (m_pressOwner == Owner::Gestures)
                m_gestures.Release(e.position);
            m_pressOwner = Owner::None;
            break;
        case PointerEvent::Kind::Wheel:
            // The wheel goes to the router whoever owns the press, and leaves the stored pointer
            // position as it was.
            if (m_router) m_router->Wheel(e.position, e.delta);
            break;
    }
}

}  // namespace engine
