/*
 * Moves one content rectangle inside a masked viewport by its anchored y. Every change of offset
 * goes through SetScrollOffset, which clamps to the content's present height and calls Place;
 * drag, wheel and glide differ only in the offset they ask for. Glide uses the velocity in Update,
 * and Follow measures it in LateUpdate after the frame's movement.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ScrollView::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
    if (!GetComponent<RectMask>()) gameObject()->AddComponent<RectMask>();
    // An invisible surface, so a drag that starts between rows still moves the list.
    if (!GetComponent<Graphic>()) gameObject()->AddComponent<Image>()->color = Color::Clear();
}

RectTransform& ScrollView::content() {
    if (RectTransform* c = m_content.Get()) return *c;
    GameObject* go = CreateUiObject(engine(), "Content", gameObject());
    SetContent(*go->GetComponent<RectTransform>());
    return *m_content.Get();
}

void ScrollView::SetContent(RectTransform& content) {
    m_content = &content;
    content.SetAnchors({0, 1}, {1, 1});
    content.SetPivot({0.5f, 1});
    // With the anchors stretched across, a width delta of 0 means the viewport's full width; the
    // height is kept.
    content.SetSizeDelta({0, content.size().y});
    Place();
}

float ScrollView::maxScrollOffset() const {
    const auto* view = GetComponent<RectTransform>();
    const RectTransform* c = m_content.Get();
    if (!view || !c) return 0;
    // Content 900 high in a viewport of 600 scrolls 300; shorter content gives 0.
    return std::max(0.0f, c->size().y - view->size().y);
}

void ScrollView::SetScrollOffset(float offset) {
    m_offset = std::clamp(std::isfinite(offset) ? offset : 0.0f, 0.0f, maxScrollOffset());
    Place();
}

void ScrollView::Place() {
    // Written only on a difference, so content that has not moved is left untouched.
    if (RectTransform* c = m_content.Get())
        if (c->anchoredPosition() != Vec2(0, m_offset)) c->SetAnchoredPosition({0, m_offset});
}

void ScrollView::OnBeginDrag(PointerData&) {
    m_dragging = true;
    m_coast.Stop();
    m_dragStartOffset = m_offset;
}

void ScrollView::OnDrag(PointerData& data) {
    // The content follows the finger (screen y grows downwards): a finger moving up
    // scrolls further down the list.
    if (m_dragging) SetScrollOffset(m_dragStartOffset - (data.position.y - data.pressPosition.y));
}

void ScrollView::OnEndDrag(PointerData&) {
    m_dragging = false;
    if (!inertia) m_coast.Stop();
}

void ScrollView::OnScroll(PointerData& data) {
    m_coast.Stop();
    SetScrollOffset(m_offset - data.scrollDelta.y * wheelStep);
}

void ScrollView::Update() {
    m_coast.Glide(m_offset, engine().time().unscaledDeltaTime, decelerationRate, m_dragging, [this](float to) {
        SetScrollOffset(to);
        // The clamped offset tells Glide when an end was met.
        return m_offset;
    });
}

void ScrollView::LateUpdate() {
    m_coast.Follow(m_offset, engine().time().unscaledDeltaTime, m_dragging);
    // The content may have shrunk (a new layout) under a scrolled view.
    if (m_offset > maxScrollOffset()) SetScrollOffset(m_offset);
}

void ScrollView::OnDisable() {
    // Otherwise a drag cut short would still block gliding when the view is enabled again.
    m_dragging = false;
    m_coast.Stop();
}

}  // namespace engine
