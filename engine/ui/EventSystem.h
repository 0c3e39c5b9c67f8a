#pragma once
// Pointer and keys for widgets. A press is tested against the graphics that take input
// (topmost first: overlay canvases by sorting order, then canvases bound to cameras by
// the camera's depth); when one is hit, the press belongs to the widgets and the board
// never hears of it, even when nothing under it reacts (a popup's backdrop).
//
// Handlers are components that implement the interfaces below; the event goes to the
// nearest object, from the one hit up through its parents, that has a handler for it.
// A click is raised on release when the pointer is still over the pressed object and
// no drag started. A drag starts once the pointer moves dragThreshold pixels, on the
// nearest drag handler (a scroll list), and ends the chance of a click.
// Selection: a press selects the nearest selectable handler above the hit (an input
// field) and deselects the one before; keys and typed text go to the selected one.
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/input/Input.h"

namespace engine {

class Engine;
class GameObject;
class Graphic;

struct PointerData {
    Vec2 position{};
    Vec2 pressPosition{};
    Vec2 delta{};  // since the previous event of this press
    Vec2 scrollDelta{};
    Weak<GameObject> pressed;  // the object that took the press
    bool dragging = false;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerData& data) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerData& data) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerData& data) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnBeginDrag(PointerData& data) = 0;
    virtual void OnDrag(PointerData& data) = 0;
    virtual void OnEndDrag(PointerData& data) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerData& data) = 0;
};
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
    virtual void OnDeselect() = 0;
    virtual void OnKey(Key key) = 0;
    virtual void OnText(const std::string& text) = 0;
};

struct UiHit {
    Graphic* graphic = nullptr;
    GameObject* object = nullptr;
};

class UiEventSystem final : public PointerRouter {
public:
    explicit UiEventSystem(Engine& engine);
    ~UiEventSystem() override;
    UiEventSystem(const UiEventSystem&) = delete;
    UiEventSystem& operator=(const UiEventSystem&) = delete;

    static UiEventSystem& Of(Engine& engine);

    float dragThreshold = 10;

    // Every graphic under the point that takes input, topmost first.
    std::vector<UiHit> RaycastAll(Vec2 screen);
    GameObject* RaycastTop(Vec2 screen);
    bool IsPointerOverUi(Vec2 screen) { return RaycastTop(screen) != nullptr; }

    GameObject* selected() const { return m_selected.Get(); }
    void SetSelected(GameObject* object);

    bool TakePress(Vec2 screen) override;
    void Move(Vec2 screen) override;
    void Release(Vec2 screen) override;
    bool Wheel(Vec2 screen, Vec2 delta) override;
    void KeyPressed(Key key) override;
    void TextTyped(const std::string& text) override;

private:
    Engine& m_engine;
    PointerData m_data;
    bool m_pressActive = false;
    bool m_eligibleForClick = false;
    Weak<GameObject> m_pressTarget;  // down/up/click handler
    Weak<GameObject> m_dragTarget;
    Weak<GameObject> m_selected;
};

// The nearest object from `start` up with a component of interface T, and that component.
template <class T>
T* FindHandler(GameObject* start, GameObject** owner = nullptr);

}  // namespace engine

#include "engine/GameObject.h"

namespace engine {

template <class T>
T* FindHandler(GameObject* start, GameObject** owner) {
    for (Transform* t = start ? &start->transform() : nullptr; t; t = t->parent()) {
        GameObject& go = t->gameObject();
        for (const auto& c : go.components()) {
            if (!c->IsAlive() || !c->isActiveAndEnabled()) continue;
            if (auto* h = dynamic_cast<T*>(c.get())) {
                if (owner) *owner = &go;
                return h;
            }
        }
    }
    return nullptr;
}

}  // namespace engine
