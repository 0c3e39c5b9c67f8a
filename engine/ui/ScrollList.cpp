/*
 * Keeps a start and a size for each row and gives views only to rows that overlap the viewport.
 * Size changes go through Recompute, which rebuilds the starts, and then Relayout, which releases
 * views out of sight, fills rows from the pool or createRow, and places everything. Dragging, the
 * wheel and gliding all meet in SetScrollOffset, which clamps before laying out. Glide runs in
 * Update and Follow in LateUpdate, so the speed is measured after the frame's movement.
 */
#include "engine/ui/ScrollList.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ScrollList::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
    if (!GetComponent<RectMask>()) gameObject()->AddComponent<RectMask>();
    // An invisible surface, so a drag that starts between rows still moves the list.
    if (!GetComponent<Graphic>()) gameObject()->AddComponent<Image>()->color = Color::Clear();
    content();
}

RectTransform& ScrollList::content() {
    if (RectTransform* c = m_content.Get()) return *c;
    GameObject* go = CreateUiObject(engine(), "Content", gameObject());
    auto* rt = go->GetComponent<RectTransform>();
    // Stored before the layout, since Relayout returns at once while m_content is empty.
    m_content = rt;
    Relayout(true);
    return *rt;
}

float ScrollList::viewportSize() const {
    const auto* rt = GetComponent<RectTransform>();
    if (!rt) return 0;
    return direction == Direction::Vertical ? rt->size().y : rt->size().x;
}

float ScrollList::contentSize() const {
    if (m_sizes.empty()) return paddingStart + paddingEnd;
    // The last start already holds the gaps between rows, so none is added after the last one:
    // padding 10 and 20, spacing 5 and two rows of 100 give starts 10 and 115 and a size of 235.
    return m_starts.back() + m_sizes.back() + paddingEnd;
}

float ScrollList::maxScrollOffset() const { return std::max(0.0f, contentSize() - viewportSize()); }

float ScrollList::RowSize(int index) const {
    return index >= 0 && index < rowCount() ? m_sizes[static_cast<std::size_t>(index)] : 0;
}

float ScrollList::RowStart(int index) const {
    return index >= 0 && index < rowCount() ? m_starts[static_cast<std::size_t>(index)] : 0;
}

// Starts are stored sums, so a change to spacing or paddingStart reaches them only through
// SetRowCount or ResizeRow.
void ScrollList::Recompute() {
    m_starts.resize(m_sizes.size());
    float at = paddingStart;
    for (std::size_t i = 0; i < m_sizes.size(); ++i) {
        m_starts[i] = at;
        at += m_sizes[i] + spacing;
    }
}

void ScrollList::SetRowCount(int count) {
    count = std::max(count, 0);
    m_sizes.assign(static_cast<std::size_t>(count), defaultRowSize);
    if (rowSize)
        for (int i = 0; i < count; ++i) m_sizes[static_cast<std::size_t>(i)] = std::max(0.0f, rowSize(i));
    Recompute();
    m_offset = std::clamp(m_offset, 0.0f, maxScrollOffset());
    m_coast.Stop();
    Relayout(true);
}

bool ScrollList::ResizeRow(int index, float size) {
    if (index < 0 || index >= rowCount() || !std::isfinite(size)) return false;
    m_sizes[static_cast<std::size_t>(index)] = std::max(0.0f, size);
    Recompute();
    m_offset = std::clamp(m_offset, 0.0f, maxScrollOffset());
    Relayout(false);
    return true;
}

void ScrollList::ScrollTo(int index) {
    if (rowCount() == 0) return;
    index = std::clamp(index, 0, rowCount() - 1);
    m_coast.Stop();
    // The first row brings the top margin with it.
    SetScrollOffset(index == 0 ? 0 : RowStart(index));
}

void ScrollList::SetScrollOffset(float offset) {
    const float clamped = std::clamp(std::isfinite(offset) ? offset : 0.0f, 0.0f, maxScrollOffset());
    if (clamped == m_offset && m_content) return;
    m_offset = clamped;
    Relayout(false);
}

GameObject* ScrollList::ViewOfRow(int index) const {
    for (const View& v : m_views)
        if (v.index == index && v.object) return v.object.Get();
    return nullptr;
}

void ScrollList::Refresh() { Relayout(true); }

void ScrollList::Relayout(bool rebindAll) {
    RectTransform* content = m_content.Get();
    if (!content) return;
    const bool vertical = direction == Direction::Vertical;
    const float view = viewportSize();
    m_lastViewport = view;

    // Rows in sight: they overlap [offset, offset + view).
    int first = 0, last = -1;
    // With no rows or no viewport the range stays 0 to -1, so every view is released and none is
    // made.
    if (!m_sizes.empty() && view > 0) {
        // Finds the first start past the offset and steps back one. With no padding, rows of 100
        // and spacing 5, offset 102 gives row 0; that row ends at 100, so the check below moves on
        // to row 1.
        const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), m_offset);
        first = std::max(0, static_cast<int>(it - m_starts.begin()) - 1);
        if (RowStart(first) + RowSize(first) <= m_offset && first + 1 < rowCount()) ++first;
        last = first;
        while (last + 1 < rowCount() && RowStart(last + 1) < m_offset + view) ++last;
    }

    std::vector<View> keep;
    for (View& v : m_views) {
        if (!v.object) continue;
        if (v.index >= first && v.index <= last && v.index < rowCount()) {
            keep.push_back(v);
        } else {
            // Released before the rows are filled, so a row scrolling in can take a view that just
            // left.
            v.object->SetActive(false);
            m_pool.push_back(v.object);
        }
    }
    m_views = std::move(keep);
    // Destroyed views must go, because the pool's last entry is used below without a null test.
    std::erase_if(m_pool, [](const Weak<GameObject>& w) { return !w; });

    for (int i = first; i <= last; ++i) {
        View* have = nullptr;
        for (View& v : m_views)
            if (v.index == i) have = &v;
        if (have) {
            if (rebindAll && bindRow) bindRow(*have->object, i);
            continue;
        }
        GameObject* go = nullptr;
        if (!m_pool.empty()) {
            go = m_pool.back().Get();
            m_pool.pop_back();
            go->SetActive(true);
        } else if (createRow) {
            go = createRow(i);
            // A row refused here stays without a view and is asked for again at the next layout.
            if (!go) continue;
            go->transform().SetParent(&content->transform(), false);
            if (!go->GetComponent<RectTransform>()) go->AddComponent<RectTransform>();
        } else {
            continue;
        }
        m_views.push_back({go, i});
        if (bindRow) bindRow(*go, i);
    }

    // Places: rows are laid along the content, which moves by the offset.
    if (vertical) {
        // Local y points up while rows run down: a positive offset lifts the content, and row
        // starts are negated below.
        content->SetAnchors({0, 1}, {1, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({0, contentSize()});
        content->SetAnchoredPosition({0, m_offset});
    } else {
        content->SetAnchors({0, 0}, {0, 1});
        content->SetPivot({0, 0.5f});
        content->SetSizeDelta({contentSize(), 0});
        content->SetAnchoredPosition({-m_offset, 0});
    }
    for (const View& v : m_views) {
        auto* rt = v.object->GetComponent<RectTransform>();
        if (!rt) continue;
        if (vertical) {
            rt->SetAnchors({0, 1}, {1, 1});
            rt->SetPivot({0.5f, 1});
            rt->SetSizeDelta({0, RowSize(v.index)});
            rt->SetAnchoredPosition({0, -RowStart(v.index)});
        } else {
            rt->SetAnchors({0, 0}, {0, 1});
            rt->SetPivot({0, 0.5f});
            rt->SetSizeDelta({RowSize(v.index), 0});
            rt->SetAnchoredPosition({RowStart(v.index), 0});
        }
    }
}

void ScrollList::OnBeginDrag(PointerData&) {
    m_dragging = true;
    m_coast.Stop();
    m_dragStartOffset = m_offset;
}

void ScrollList::OnDrag(PointerData& data) {
    if (!m_dragging) return;
    // Measured from the press instead of the last event, so clamping at an end loses no distance
    // and the content stays under the finger on the way back.
    SetScrollOffset(m_dragStartOffset + Along(data.position - data.pressPosition));
}

void ScrollList::OnEndDrag(PointerData&) {
    m_dragging = false;
    if (!inertia) m_coast.Stop();
}

void ScrollList::OnScroll(PointerData& data) {
    m_coast.Stop();
    const float turn = direction == Direction::Vertical ? data.scrollDelta.y : -data.scrollDelta.x;
    SetScrollOffset(m_offset - turn * wheelStep);
}

void ScrollList::Update() {
    // Returning the clamped offset lets Glide see that an end stopped the move.
    m_coast.Glide(m_offset, engine().time().unscaledDeltaTime, decelerationRate, m_dragging, [this](float to) {
        SetScrollOffset(to);
        return m_offset;
    });
}

void ScrollList::LateUpdate() {
    // Runs without a drag too, which keeps the previous offset current for the first speed of the
    // next drag.
    m_coast.Follow(m_offset, engine().time().unscaledDeltaTime, m_dragging);
    if (viewportSize() != m_lastViewport) Relayout(false);
}

void ScrollList::OnDisable() {
    // A drag left on would keep gliding blocked after the list is enabled again.
    m_dragging = false;
    m_coast.Stop();
}

}  // namespace engine
