#pragma once
// A scrolling list that only has views for the rows in sight. The game supplies the
// rows through three callbacks: how big a row is, how to make a view, how to show a
// row in a view. Views that scroll out are kept and handed to rows that scroll in, so
// a view must be ready to show any row (bindRow is called every time it gets one).
//
// Sizes are along the scroll axis (height for a vertical list); a row's size can
// change at any time (an opening header) and the rows after it move at once.
// The player drags the list (with inertia) or turns the mouse wheel over it.
#include <functional>
#include <vector>

#include "engine/ui/ScrollCoast.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/EventSystem.h"

namespace engine {

class RectTransform;

class ScrollList : public Component, public IDragHandler, public IScrollHandler {
public:
    enum class Direction { Vertical, Horizontal };
    Direction direction = Direction::Vertical;
    float spacing = 0;
    float paddingStart = 0;  // before the first row (top, or left)
    float paddingEnd = 0;
    float defaultRowSize = 100;
    bool inertia = true;
    // Share of the speed kept after one second of coasting.
    float decelerationRate = 0.135f;
    float wheelStep = 60;

    // Makes a view for a row; the list puts it under its content.
    std::function<GameObject*(int index)> createRow;
    std::function<void(GameObject& view, int index)> bindRow;
    // A row's size when the count is set; defaultRowSize without it.
    std::function<float(int index)> rowSize;

    // Sizes every row anew and binds every view again; keeps the offset where it can.
    void SetRowCount(int count);
    int rowCount() const { return static_cast<int>(m_sizes.size()); }
    float RowSize(int index) const;
    float RowStart(int index) const;
    // Changes one row's size and moves the rows after it; false when out of range.
    bool ResizeRow(int index, float size);
    // Puts the row's start at the start of the view, at once (as far as the ends allow;
    // for the first row, the margin before it shows too).
    void ScrollTo(int index);
    float scrollOffset() const { return m_offset; }
    void SetScrollOffset(float offset);
    float maxScrollOffset() const;
    float viewportSize() const;
    float contentSize() const;
    // The view showing a row, or null when the row is not in sight.
    GameObject* ViewOfRow(int index) const;
    bool IsRowVisible(int index) const { return ViewOfRow(index) != nullptr; }
    // Binds every view in sight again.
    void Refresh();
    RectTransform& content();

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
    void Relayout(bool rebindAll);
    void Recompute();
    // How far a pointer move scrolls: content follows the finger.
    float Along(Vec2 move) const { return direction == Direction::Vertical ? -move.y : -move.x; }

    std::vector<float> m_sizes;
    std::vector<float> m_starts;
    struct View {
        Weak<GameObject> object;
        int index;
    };
    std::vector<View> m_views;
    std::vector<Weak<GameObject>> m_pool;
    Weak<RectTransform> m_content;
    float m_offset = 0;
    ScrollCoast m_coast;
    bool m_dragging = false;
    float m_dragStartOffset = 0;
    float m_lastViewport = -1;
};

}  // namespace engine
