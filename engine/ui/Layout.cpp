/*
 * Measures widgets and positions children in two walks over the tree. The first walk goes from the
 * leaves up and sets fitted rectangles to their preferred size; the second goes from the root down
 * and lets each enabled group place its children inside the size it has by then. Measuring is
 * recursive: a group's preferred size asks its children, which may be groups themselves. Nothing
 * is cached, so sizes are worked out anew from the current rectangles.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Direct children that take a place in the group, in hierarchy order. Measuring and placing both
// use this list, so the space a group asks for matches the children it places.
std::vector<RectTransform*> LaidOutChildren(const GameObject& go) {
    std::vector<RectTransform*> out;
    for (Transform* child : go.transform().children()) {
        GameObject& cg = child->gameObject();
        if (!cg.activeInHierarchy()) continue;
        auto* rt = cg.GetComponent<RectTransform>();
        if (!rt) continue;
        // Only an enabled layout element can take its object out of the group; a disabled one is
        // as good as absent.
        if (const auto* e = cg.GetComponent<LayoutElement>(); e && e->enabled() && e->ignoreLayout) continue;
        out.push_back(rt);
    }
    return out;
}

// Size a child takes in its group along each axis.
Vec2 ChildSize(const LayoutGroup& g, const RectTransform& child) {
    const Vec2 pref = PreferredSizeOf(*child.gameObject());
    const Vec2 cur = child.size();
    // Each axis is chosen separately. With only the width controlled, a 100x40 child that prefers
    // 160x60 counts as 160x40.
    return {g.controlChildWidth ? pref.x : cur.x, g.controlChildHeight ? pref.y : cur.y};
}

// Puts a child's top-left corner at (x, y) below the parent's top-left, y down.
void PlaceTopLeft(RectTransform& child, float x, float y, Vec2 size) {
    const Vec2 pivot = child.pivot();
    // Each setter lays out the child's whole subtree again, so unchanged values are skipped. The
    // anchors meet in one point, which makes the size delta equal to the size.
    if (child.anchorMin() != Vec2(0, 1) || child.anchorMax() != Vec2(0, 1)) child.SetAnchors({0, 1}, {0, 1});
    if (child.sizeDelta() != size) child.SetSizeDelta(size);
    // The position is that of the pivot, with y up, hence the minus sign. A 100x40 child with a
    // centred pivot at x 10, y 20 gets (10 + 50, -20 - 20) = (60, -40).
    const Vec2 pos{x + pivot.x * size.x, -y - (1 - pivot.y) * size.y};
    if (child.anchoredPosition() != pos) child.SetAnchoredPosition(pos);
}

// Children are fitted before their parent because the parent's preferred size may be built from
// theirs.
void FitBottomUp(GameObject& go) {
    for (Transform* child : go.transform().children())
        if (child->gameObject().activeInHierarchy()) FitBottomUp(child->gameObject());
    auto* fitter = go.GetComponent<ContentSizeFitter>();
    auto* rt = go.GetComponent<RectTransform>();
    if (!fitter || !fitter->enabled() || !rt) return;
    Vec2 pref = PreferredSizeOf(go);
    // The small tolerance keeps rounding noise from triggering a new layout of the subtree on
    // every pass.
    if (fitter->fitWidth && std::fabs(rt->size().x - pref.x) > 1e-3f) rt->SetSizeWithCurrentAnchors(Axis::Horizontal, pref.x);
    if (fitter->fitHeight && std::fabs(rt->size().y - pref.y) > 1e-3f) {
        // Text wraps to the width, so its height is asked again once the width is set.
        pref = PreferredSizeOf(go);
        rt->SetSizeWithCurrentAnchors(Axis::Vertical, pref.y);
    }
}

// A group places its children before they are visited, since it may resize them and their own
// groups divide up that new size.
void ArrangeTopDown(GameObject& go) {
    if (auto* g = go.GetComponent<LayoutGroup>(); g && g->enabled()) g->Arrange();
    for (Transform* child : go.transform().children())
        if (child->gameObject().activeInHierarchy()) ArrangeTopDown(child->gameObject());
}

}  // namespace

Vec2 PreferredSizeOf(const GameObject& go) {
    const auto* rt = go.GetComponent<RectTransform>();
    Vec2 size = rt ? rt->size() : Vec2{};
    if (const auto* g = go.GetComponent<LayoutGroup>(); g && g->enabled()) {
        size = g->PreferredSize();
    } else {
        // The first live, enabled component that is a LayoutSource decides, in component order;
        // later ones are not asked. An enabled group replaces this search altogether.
        for (const auto& c : go.components())
            if (c->IsAlive() && c->enabled())
                if (const auto* src = dynamic_cast<const LayoutSource*>(c.get())) {
                    size = src->PreferredSize();
                    break;
                }
    }
    if (const auto* e = go.GetComponent<LayoutElement>(); e && e->enabled()) {
        // Overrides apply per axis, and 0 is a real value: a preferred width of 0 with height -1
        // gives zero width and keeps the measured height.
        if (e->preferredWidth >= 0) size.x = e->preferredWidth;
        if (e->preferredHeight >= 0) size.y = e->preferredHeight;
    }
    return size;
}

Vec2 LayoutGroup::PreferredSize() const {
    const auto children = LaidOutChildren(*gameObject());
    const float padX = padding.left + padding.right, padY = padding.top + padding.bottom;
    if (kind == Kind::Grid) {
        const int n = static_cast<int>(children.size());
        const auto* rt = GetComponent<RectTransform>();
        int cols = columns;
        if (cols <= 0) {
            const float inner = (rt ? rt->size().x : 0) - padX;
            // n columns need n cells but only n - 1 gaps, so one gap is added before dividing. An
            // inner width of 320 with cells of 100 and gaps of 10 gives 330 / 110 = 3. At least
            // one column remains in a narrow group, which keeps the row division below valid.
            cols = std::max(1, static_cast<int>(std::floor((inner + gridSpacing.x) / (cellSize.x + gridSpacing.x))));
        }
        // Rounds up so a part-filled row counts: 7 children in 3 columns give (7 + 2) / 3 = 3
        // rows.
        const int rows = n == 0 ? 0 : (n + cols - 1) / cols;
        const int usedCols = std::min(cols, n);
        return {padX + usedCols * cellSize.x + std::max(0, usedCols - 1) * gridSpacing.x,
                padY + rows * cellSize.y + std::max(0, rows - 1) * gridSpacing.y};
    }
    float along = 0, across = 0;
    for (const RectTransform* c : children) {
        const Vec2 s = ChildSize(*this, *c);
        along += kind == Kind::Vertical ? s.y : s.x;
        across = std::max(across, kind == Kind::Vertical ? s.x : s.y);
    }
    // The size is unsigned, so taking 1 from an empty list would wrap; the check leaves an empty
    // group with just its padding.
    if (!children.empty()) along += spacing * static_cast<float>(children.size() - 1);
    return kind == Kind::Vertical ? Vec2{padX + across, padY + along} : Vec2{padX + along, padY + across};
}

void LayoutGroup::Arrange() {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    const auto children = LaidOutChildren(*gameObject());
    const Vec2 outer = rt->size();
    const float innerW = outer.x - padding.left - padding.right;
    const float innerH = outer.y - padding.top - padding.bottom;
    // The share of the leftover space that goes before the content: 0 keeps it at the left or top
    // edge, 0.5 centres it, 1 pushes it to the far edge.
    const float fx = HorizontalFraction(childAlignment), fy = VerticalFraction(childAlignment);

    if (kind == Kind::Grid) {
        int cols = columns;
        if (cols <= 0)
            cols = std::max(1, static_cast<int>(std::floor((innerW + gridSpacing.x) / (cellSize.x + gridSpacing.x))));
        const int n = static_cast<int>(children.size());
        const int rows = n == 0 ? 0 : (n + cols - 1) / cols;
        const int usedCols = std::min(cols, n);
        const float blockW = usedCols * cellSize.x + std::max(0, usedCols - 1) * gridSpacing.x;
        const float blockH = rows * cellSize.y + std::max(0, rows - 1) * gridSpacing.y;
        // The grid is aligned as one block, so a part-filled last row starts at the block's left
        // edge and isn't aligned by itself.
        const float x0 = padding.left + (innerW - blockW) * fx, y0 = padding.top + (innerH - blockH) * fy;
        for (int i = 0; i < n; ++i) {
            // Cells fill row by row: in 3 columns, child 7 lands in column 1 of row 2, both
            // counted from 0.
            const int col = i % cols, row = i / cols;
            PlaceTopLeft(*children[static_cast<std::size_t>(i)], x0 + col * (cellSize.x + gridSpacing.x),
                         y0 + row * (cellSize.y + gridSpacing.y), cellSize);
        }
        return;
    }

    const bool vertical = kind == Kind::Vertical;
    std::vector<Vec2> sizes;
    float total = 0;
    for (RectTransform* c : children) {
        Vec2 s = ChildSize(*this, *c);
        // Expanding affects only the axis across the stack and wins over the child's preferred or
        // current size there.
        if (vertical && expandChildWidth) s.x = innerW;
        if (!vertical && expandChildHeight) s.y = innerH;
        // Sizes are gathered first because the start position depends on their total, which must
        // be known before the first child is placed.
        sizes.push_back(s);
        total += vertical ? s.y : s.x;
    }
    if (!children.empty()) total += spacing * static_cast<float>(children.size() - 1);
    // With an inner height of 300, two children 50 high and spacing 10, the total is 110; at fy
    // 0.5 the stack starts 95 below the top padding.
    float cursor = vertical ? padding.top + (innerH - total) * fy : padding.left + (innerW - total) * fx;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const Vec2 s = sizes[i];
        if (vertical) {
            PlaceTopLeft(*children[i], padding.left + (innerW - s.x) * fx, cursor, s);
            cursor += s.y + spacing;
        } else {
            PlaceTopLeft(*children[i], cursor, padding.top + (innerH - s.y) * fy, s);
            cursor += s.x + spacing;
        }
    }
}

void RunLayoutPass(RectTransform& root) {
    GameObject& go = *root.gameObject();
    // Fitting comes first because Arrange divides up the group's own size. Each walk runs once, so
    // a size that Arrange changes is not fitted again until the next call.
    FitBottomUp(go);
    ArrangeTopDown(go);
}

}  // namespace engine
