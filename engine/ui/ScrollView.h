#pragma once
// A vertical scrolling viewport over one content rectangle whose height something else
// decides (a layout group with a fitter, typically): the player drags it or turns the
// mouse wheel over it, it coasts after a flick, and it never scrolls past either end.
// For short lists whose rows all exist up front; long lists recycle theirs (ScrollList).
//
// The content is kept anchored to the viewport's top, as wide as the viewport; the
// offset is how far it is scrolled up.
#include "engine/ui/ScrollCoast.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/EventSystem.h"

namespace engine {

class RectTransform;

class ScrollView : public Component, public IDragHandler, public IScrollHandler {
public:
    bool inertia = true;
    // Share of the speed kept after one second of coasting.
    float decelerationRate = 0.135f;
    float wheelStep = 60;

    // The content: a child the view makes when none is given.
    RectTransform& content();
    void SetContent(RectTransform& content);

    float scrollOffset() const { return m_offset; }
    float maxScrollOffset() const;
    void SetScrollOffset(float offset);

    void OnBeginDrag(PointerData& data) override;
    void OnDrag(PointerData& data) override;
    void OnEndDrag(PointerData& data) override;
    void OnScroll(PointerData& data) override;

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    void Place();

    Weak<RectTransform> m_content;
    float m_offset = 0;
    ScrollCoast m_coast;
    float m_dragStartOffset = 0;
    bool m_dragging = false;
};

}  // namespace engine
