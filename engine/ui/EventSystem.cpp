/*
 * Routes pointer, wheel and key input to the components that handle it. TakePress hit-tests the
 * point, fixes the press and drag targets and opens a press; Move and Release do nothing unless
 * one is open, and all three share m_data. Keys and text bypass hit testing and go to the selected
 * object. Targets are held weakly, so one destroyed in mid-press simply gets no more events.
 */
#include "engine/ui/EventSystem.h"

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

// Every enabled component of `go` with interface T, in component order.
template <class T, class Fn>
void Each(GameObject* go, Fn fn) {
    // Null is accepted, so callers can pass an expired target or an empty search result directly.
    if (!go || !go->IsAlive()) return;
    // Goes by index and reads the size anew each turn, because a handler may add components during
    // its call and an iterator could then dangle.
    for (std::size_t i = 0; i < go->components().size(); ++i) {
        Component* c = go->components()[i].get();
        if (!c->IsAlive() || !c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<T*>(c)) fn(*h);
    }
}

}  // namespace

UiEventSystem::UiEventSystem(Engine& engine) : m_engine(engine) { InputSystem::Of(engine).SetRouter(this); }

UiEventSystem::~UiEventSystem() {
    // Unregisters only if this object is still the router, so a router set later is left in place.
    if (auto* input = m_engine.FindService<InputSystem>(); input && input->router() == this) input->SetRouter(nullptr);
}

UiEventSystem& UiEventSystem::Of(Engine& engine) { return engine.Service<UiEventSystem>(); }

std::vector<UiHit> UiEventSystem::RaycastAll(Vec2 screen) {
    // Hits are tested against rectangles, so these are brought up to date first.
    Canvas::UpdateAllLayouts(m_engine);
    std::vector<UiHit> out;
    const std::vector<Canvas*> canvases = RootCanvasesInDrawOrder(m_engine);
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        std::vector<UiHit> inCanvas;
        WalkCanvas(**it, [&](const UiVisit& v) {
            // Alpha is not tested: a fully transparent graphic still takes the press.
            if (!v.graphic->raycastTarget || !v.blocksRaycasts) return;
            if (v.clip && !v.clip->Contains(screen)) return;
            Affine2 inv;
            // A transform scaled to zero has no inverse and covers no area, so it cannot be hit.
            if (!v.toScreen.Invert(inv)) return;
            if (v.graphic->HitLocal(inv.Apply(screen))) inCanvas.push_back({v.graphic, v.graphic->gameObject()});
        });
        // Visits come in drawing order, so both levels are reversed. If canvas A draws a1, a2 and
        // then canvas B draws b1, the result is b1, a2, a1.
        out.insert(out.end(), inCanvas.rbegin(), inCanvas.rend());
    }
    return out;
}

GameObject* UiEventSystem::RaycastTop(Vec2 screen) {
    const auto hits = RaycastAll(screen);
    return hits.empty() ? nullptr : hits.front().object;
}

void UiEventSystem::SetSelected(GameObject* object) {
    if (m_selected.Is(object) && m_selected) return;
    GameObject* old = m_selected.Get();
    // Stored before the notices go out, so a handler that reads the selection already sees the new
    // one.
    m_selected = object;
    Each<ISelectHandler>(old, [](ISelectHandler& h) { h.OnDeselect(); });
    Each<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
}

bool UiEventSystem::TakePress(Vec2 screen) {
    GameObject* top = RaycastTop(screen);
    if (!top) {
        // A press that misses the widgets clears the selection and is refused, leaving it to the
        // caller.
        SetSelected(nullptr);
        return false;
    }
    m_data = PointerData{};
    m_data.position = m_data.pressPosition = screen;
    GameObject* pressOwner = nullptr;
    // An object with a down handler wins, even if a click handler sits nearer to the hit; the
    // click handler is looked up only when there is none.
    if (!FindHandler<IPointerDownHandler>(top, &pressOwner)) FindHandler<IPointerClickHandler>(top, &pressOwner);
    GameObject* selectOwner = nullptr;
    FindHandler<ISelectHandler>(top, &selectOwner);
    GameObject* dragOwner = nullptr;
    FindHandler<IDragHandler>(top, &dragOwner);
    m_pressTarget = pressOwner;
    m_dragTarget = dragOwner;
    m_data.pressed = pressOwner;
    m_pressActive = true;
    m_eligibleForClick = true;
    // With no select handler above the hit, selectOwner is null and this deselects. The press
    // state is complete before any handler is called.
    SetSelected(selectOwner);
    Each<IPointerDownHandler>(pressOwner, [&](IPointerDownHandler& h) { h.OnPointerDown(m_data); });
    return true;
}

void UiEventSystem::Move(Vec2 screen) {
    if (!m_pressActive) return;
    m_data.delta = screen - m_data.position;
    m_data.position = screen;
    if (!m_data.dragging) {
        // Measured from the press position, so slow movement adds up: with a threshold of 10, an
        // offset of (6, 8) has length 10 and starts the drag.
        if (!m_dragTarget || (screen - m_data.pressPosition).Length() < dragThreshold) return;
        m_data.dragging = true;
        m_eligibleForClick = false;
        // The drag takes over from a press on something else (a button in a list):
        // that one is released now and will not be clicked.
        if (m_pressTarget && !m_pressTarget.Is(m_dragTarget.Get())) {
            Each<IPointerUpHandler>(m_pressTarget.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(m_data); });
            m_pressTarget.Reset();
        }
        Each<IDragHandler>(m_dragTarget.Get(), [&](IDragHandler& h) { h.OnBeginDrag(m_data); });
        // The move that starts the drag sends OnBeginDrag only; OnDrag follows from the next move.
        return;
    }
    Each<IDragHandler>(m_dragTarget.Get(), [&](IDragHandler& h) { h.OnDrag(m_data); });
}

void UiEventSystem::Release(Vec2 screen) {
    if (!m_pressActive) return;
    m_data.delta = screen - m_data.position;
    m_data.position = screen;
    // Closed before the handlers run, so a nested Release does nothing.
    m_pressActive = false;
    GameObject* press = m_pressTarget.Get();
    Each<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(m_data); });
    if (press && m_eligibleForClick) {
        GameObject* clickOwner = nullptr;
        // Hit-tests again at the release point. Another graphic counts if its nearest click
        // handler is the pressed object, such as a label inside a button.
        FindHandler<IPointerClickHandler>(RaycastTop(screen), &clickOwner);
        if (clickOwner == press)
            Each<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(m_data); });
    }
    if (m_data.dragging)
        Each<IDragHandler>(m_dragTarget.Get(), [&](IDragHandler& h) { h.OnEndDrag(m_data); });
    m_pressTarget.Reset();
    m_dragTarget.Reset();
    m_data.dragging = false;
}

bool UiEventSystem::Wheel(Vec2 screen, Vec2 delta) {
    GameObject* top = RaycastTop(screen);
    if (!top) return false;
    GameObject* owner = nullptr;
    FindHandler<IScrollHandler>(top, &owner);
    // Uses its own data, so a wheel turn during a press leaves that press untouched.
    PointerData data;
    data.position = screen;
    data.scrollDelta = delta;
    Each<IScrollHandler>(owner, [&](IScrollHandler& h) { h.OnScroll(data); });
    // The wheel counts as taken even when nothing under the pointer scrolls.
    return true;
}

void UiEventSystem::KeyPressed(Key key) {
    Each<ISelectHandler>(m_selected.Get(), [&](ISelectHandler& h) { h.OnKey(key); });
}

void UiEventSystem::TextTyped(const std::string& text) {
    Each<ISelectHandler>(m_selected.Get(), [&](ISelectHandler& h) { h.OnText(text); });
}

}  // namespace engine
