#pragma once
// The engine's input: keys, the pointer (the mouse in a window, injected in tests) and
// who gets each press. Events are queued as they arrive and handled at the start of
// the next frame, before any Update, so every component of a frame sees the same state.
//
// A press goes first to the widgets (when a widget is under the pointer, the whole
// press, its drag and its release are theirs) and otherwise to the gesture layer.
// Escape is the back key.
//
// Tests drive it exactly as the window does:
//     auto& input = InputSystem::Of(engine);
//     input.Tap({360, 640});   // press and release there
//     engine.Step();            // handled now
#include <array>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/Math.h"
#include "engine/input/Gestures.h"

namespace engine {

class Engine;

enum class Key { Escape, Return, Backspace, Delete, Left, Right, Up, Down, Home, End, Tab, Space, Count };

// Something that may take whole presses before the board does (the widgets).
class PointerRouter {
public:
    virtual ~PointerRouter() = default;
    // True: this press, until its release, belongs to the router.
    virtual bool TakePress(Vec2 screen) = 0;
    virtual void Move(Vec2 screen) = 0;
    virtual void Release(Vec2 screen) = 0;
    // True when the wheel turned over something of the router's.
    virtual bool Wheel(Vec2 screen, Vec2 delta) = 0;
    virtual void KeyPressed(Key key) = 0;
    virtual void TextTyped(const std::string& text) = 0;
};

class InputSystem {
public:
    explicit InputSystem(Engine& engine);
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    static InputSystem& Of(Engine& engine);

    // --- events in (logical screen pixels, origin top-left) ---
    void PointerDown(Vec2 screen);
    void PointerMove(Vec2 screen);
    void PointerUp(Vec2 screen);
    void Tap(Vec2 screen);
    // Wheel steps; y > 0 is a turn away from the player, which shows what is above.
    void Wheel(Vec2 screen, Vec2 delta);
    void KeyDown(Key key);
    void KeyUp(Key key);
    void PressKey(Key key);  // down and up
    void TypeText(std::string utf8);

    // --- state of this frame ---
    bool GetKey(Key key) const;
    bool GetKeyDown(Key key) const;
    bool GetKeyUp(Key key) const;
    // The back key (Escape) was released this frame.
    bool backKeyReleased() const { return GetKeyUp(Key::Escape); }
    Vec2 pointerPosition() const { return m_pointer; }
    bool pointerHeld() const { return m_held; }
    // The current press belongs to the widgets.
    bool pressOnUi() const { return m_pressOwner == Owner::Router; }

    GestureLayer& gestures() { return m_gestures; }
    void SetRouter(PointerRouter* router) { m_router = router; }
    PointerRouter* router() const { return m_router; }

    // Handles the queued events now; the frame loop calls it before Update.
    void BeginFrame();

private:
    struct PointerEvent {
        enum class Kind { Down, Move, Up, Wheel } kind;
        Vec2 position;
        Vec2 delta;
    };
    struct KeyEvent {
        Key key;
        bool down;
    };
    struct TextEvent {
        std::string text;
    };
    using Event = std::variant<PointerEvent, KeyEvent, TextEvent>;
    enum class Owner { None, Router, Gestures };

    void Handle(const PointerEvent& e);
    void Handle(const KeyEvent& e);

    Engine& m_engine;
    std::uint64_t m_hook = 0;
    std::vector<Event> m_queue;
    static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
    std::array<bool, kKeys> m_heldKeys{};
    std::array<bool, kKeys> m_down{};
    std::array<bool, kKeys> m_up{};
    Vec2 m_pointer{};
    bool m_held = false;
    Owner m_pressOwner = Owner::None;
    PointerRouter* m_router = nullptr;
    GestureLayer m_gestures;
};

}  // namespace engine
