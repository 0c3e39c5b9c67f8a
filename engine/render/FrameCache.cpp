/*
 * Compares this frame's paint steps with the last frame's, marks the cells of a coarse grid where
 * they differ, and repaints those cells or everything. Paint drives it: it gets the steps from the
 * painter, measures the unchanged prefix, has FindChanges mark cells, widens the marks around
 * steps that cannot be clipped, then runs BuildRegions and PaintRegions. PaintWhole serves when
 * there is nothing to compare with or too much changed, and is also where the still layer is
 * copied. The helpers read m_list and m_steps, which are set only while Paint runs.
 */
#include "engine/render/FrameCache.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

// More edits than this between two frames and the changed span is repainted as a whole.
constexpr int kMaxEdits = 128;
// Past this share of the picture a whole paint costs less than repainting in parts.
constexpr double kWholeShare = 0.5;

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

bool Empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }

// Exact comparison of floats is meant here: a vertex that moved by the least amount may change
// pixels, so it must count as changed.
bool SameVertex(const SDL_Vertex& a, const SDL_Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y && a.tex_coord.x == b.tex_coord.x &&
           a.tex_coord.y == b.tex_coord.y && a.color.r == b.color.r && a.color.g == b.color.g &&
           a.color.b == b.color.b && a.color.a == b.color.a;
}

}  // namespace

// The painter, renderer and surface are borrowed and must outlive the cache. The grid is sized
// once, from the surface as it is now.
FrameCache::FrameCache(Painter& painter, SDL_Renderer* renderer, SDL_Surface* target)
    : m_painter(painter), m_renderer(renderer), m_target(target) {
    // Rounded up so that a partial cell at the edge is counted: a width of 100 gives (100 + 15) /
    // 16 = 7 columns, the last one 4 pixels wide.
    m_cols = (target->w + kCell - 1) / kCell;
    m_rows = (target->h + kCell - 1) / kCell;
    m_dirty.assign(static_cast<std::size_t>(m_cols) * static_cast<std::size_t>(m_rows), 0);
}

FrameCache::~FrameCache() {
    if (m_still) SDL_FreeSurface(m_still);
}

// With m_have false the next Paint finds no common prefix, which also sets every step's age back
// to zero.
void FrameCache::Forget() {
    m_have = false;
    m_stillValid = false;
}

// Takes an index into the last frame's steps and one into this frame's. Bounds and lengths are
// compared first because they are cheap and settle most mismatches before the vertices are read.
bool FrameCache::Same(std::size_t o, std::size_t n) const {
    const PaintStep& a = m_lastSteps[o];
    const PaintStep& b = (*m_steps)[n];
    if (a.kind != b.kind || a.to - a.from != b.to - b.from || !SameRect(a.bounds, b.bounds)) return false;
    const DrawCommand& ca = m_last.commands[a.command];
    const DrawCommand& cb = m_list->commands[b.command];
    if (a.kind == PaintStep::Kind::Clear) return ca.area == cb.area && ca.color == cb.color;
    if (ca.sprite != cb.sprite || ca.clip != cb.clip) return false;
    // Vertices are compared through the indices, not by index value: a shape added earlier in the
    // list shifts the numbers of all later vertices without changing what they draw.
    const int* ia = m_last.indices.data() + ca.firstIndex + a.from;
    const int* ib = m_list->indices.data() + cb.firstIndex + b.from;
    for (std::size_t k = 0; k < a.to - a.from; ++k)
        if (!SameVertex(m_last.vertices[static_cast<std::size_t>(ia[k])], m_list->vertices[static_cast<std::size_t>(ib[k])]))
            return false;
    return true;
}

// Gives half-open ranges, c1 and r1 being one past the last cell. An area with x = 10 and w = 10
// covers pixels 10 to 19, so c0 = 0 and c1 = 19 / 16 + 1 = 2. The outputs are left unset when it
// returns false.
bool FrameCache::CellsOf(const SDL_Rect& r, int& c0, int& r0, int& c1, int& r1) const {
    if (Empty(r)) return false;
    const int x0 = std::max(0, r.x), y0 = std::max(0, r.y);
    const int x1 = std::min(m_target->w, r.x + r.w), y1 = std::min(m_target->h, r.y + r.h);
    if (x1 <= x0 || y1 <= y0) return false;
    c0 = x0 / kCell;
    r0 = y0 / kCell;
    c1 = (x1 - 1) / kCell + 1;
    r1 = (y1 - 1) / kCell + 1;
    return true;
}

void FrameCache::Mark(const SDL_Rect& area) {
    int c0, r0, c1, r1;
    if (!CellsOf(area, c0, r0, c1, r1)) return;
    for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c) {
            std::uint8_t& cell = m_dirty[static_cast<std::size_t>(r) * static_cast<std::size_t>(m_cols) + static_cast<std::size_t>(c)];
            // Counts a cell only the first time it is marked, so m_dirtyCount stays the number of
            // marked cells however much the areas overlap.
            m_dirtyCount += cell == 0;
            cell = 1;
        }
}

bool FrameCache::Touches(const SDL_Rect& area) const {
    int c0, r0, c1, r1;
    if (!CellsOf(area, c0, r0, c1, r1)) return false;
    for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c)
            if (m_dirty[static_cast<std::size_t>(r) * static_cast<std::size_t>(m_cols) + static_cast<std::size_t>(c)])
                return true;
    return false;
}

// An area wholly off the picture counts as covered, since there is nothing of it to repaint.
bool FrameCache::Covered(const SDL_Rect& area) const {
    int c0, r0, c1, r1;
    if (!CellsOf(area, c0, r0, c1, r1)) return true;
    for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c)
            if (!m_dirty[static_cast<std::size_t>(r) * static_cast<std::size_t>(m_cols) + static_cast<std::size_t>(c)])
                return false;
    return true;
}

// The shortest edit between the last frame's steps [oldFrom, oldTo) and this frame's
// [newFrom, newTo) (the greedy search for the fewest insertions and deletions), marking
// the area of every step it inserts or deletes. False when it needs more than kMaxEdits.
bool FrameCache::MarkEdits(std::size_t oldFrom, std::size_t oldTo, std::size_t newFrom, std::size_t newTo) {
    // Let x be the old steps consumed and y the new ones, with diagonal k = x - y. m_v holds the
    // furthest x reached on each diagonal, and a round d visits those reachable with d edits.
    const int n = static_cast<int>(oldTo - oldFrom), m = static_cast<int>(newTo - newFrom);
    const int maxD = std::min(n + m, kMaxEdits);
    // Diagonals can be negative, so they are stored shifted by off. The spare slot at each end
    // lets k - 1 and k + 1 be read at the outermost diagonals.
    const int off = maxD + 1;
    const int width = 2 * maxD + 3;
    m_v.assign(static_cast<std::size_t>(width), 0);
    m_trace.clear();
    int found = -1;
    for (int d = 0; d <= maxD && found < 0; ++d) {
        // Saved before the round changes it, so row d of the trace holds the result of round d -
        // 1, which the walk back needs.
        m_trace.insert(m_trace.end(), m_v.begin(), m_v.end());
        for (int k = -d; k <= d; k += 2) {
            // Down inserts a new step and keeps x; otherwise an old step is deleted and x grows by
            // one. The neighbour that got further wins.
            const bool down = k == -d || (k != d && m_v[static_cast<std::size_t>(off + k - 1)] < m_v[static_cast<std::size_t>(off + k + 1)]);
            int x = down ? m_v[static_cast<std::size_t>(off + k + 1)] : m_v[static_cast<std::size_t>(off + k - 1)] + 1;
            int y = x - k;
            while (x < n && y < m && Same(oldFrom + static_cast<std::size_t>(x), newFrom + static_cast<std::size_t>(y))) {
                ++x;
                ++y;
            }
            m_v[static_cast<std::size_t>(off + k)] = x;
            if (x >= n && y >= m) {
                found = d;
                break;
            }
        }
    }
    if (found < 0) return false;
    // Walks back from the end, making the same choice at each d as the search did. With one old
    // step and no new ones, found is 1 and k is 1, so the move is a deletion and old step 0 is
    // marked.
    int x = n, y = m;
    for (int d = found; d > 0; --d) {
        const int* v = m_trace.data() + static_cast<std::size_t>(d) * static_cast<std::size_t>(width);
        const int k = x - y;
        const bool down = k == -d || (k != d && v[off + k - 1] < v[off + k + 1]);
        const int prevK = down ? k + 1 : k - 1;
        const int prevX = v[off + prevK], prevY = prevX - prevK;
        // An inserted step is marked where it is now, a deleted one where it was. Matched steps on
        // the diagonals are not marked.
        if (down)
            Mark((*m_steps)[newFrom + static_cast<std::size_t>(prevY)].bounds);
        else
            Mark(m_lastSteps[oldFrom + static_cast<std::size_t>(prevX)].bounds);
        x = prevX;
        y = prevY;
    }
    return true;
}

// Only the middle, between the common prefix and the common suffix, is examined. The suffix stops
// at the prefix, so no step is counted in both.
void FrameCache::FindChanges() {
    const std::size_t nOld = m_lastSteps.size(), nNew = m_steps->size();
    std::size_t suffix = 0;
    while (m_prefix + suffix < nOld && m_prefix + suffix < nNew && Same(nOld - 1 - suffix, nNew - 1 - suffix)) ++suffix;
    const std::size_t oldTo = nOld - suffix, newTo = nNew - suffix;
    if (oldTo - m_prefix == newTo - m_prefix) {
        // As many steps as before: most often the same ones, some of them moved.
        for (std::size_t i = m_prefix; i < oldTo; ++i)
            if (!Same(i, i)) {
                // Both places need repainting: the old one to uncover what lay beneath, the new
                // one to show the step.
                Mark(m_lastSteps[i].bounds);
                Mark((*m_steps)[i].bounds);
            }
        return;
    }
    if (MarkEdits(m_prefix, oldTo, m_prefix, newTo)) return;
    // Too many edits to trace: everything in the middle is marked, old and new, which may repaint
    // more than needed but misses nothing.
    for (std::size_t i = m_prefix; i < oldTo; ++i) Mark(m_lastSteps[i].bounds);
    for (std::size_t i = m_prefix; i < newTo; ++i) Mark((*m_steps)[i].bounds);
}

// The marked cells as rectangles that do not overlap: runs along each row of cells,
// a run joined to the one above it when both span the same columns.
void FrameCache::BuildRegions() {
    m_regions.clear();
    m_open.clear();
    for (int r = 0; r < m_rows; ++r) {
        m_nextOpen.clear();
        const std::uint8_t* row = m_dirty.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(m_cols);
        for (int c = 0; c < m_cols;) {
            if (!row[c]) {
                ++c;
                continue;
            }
            int end = c;
            while (end < m_cols && row[end]) ++end;
            const SDL_Rect run{c * kCell, r * kCell, (end - c) * kCell, kCell};
            // An index equal to the size means no region above matches. m_open lists only regions
            // that reach the row just above, so a gap of one row starts a new region. Columns 2 to
            // 4 marked in two successive rows give x = 32, w = 48, h = 32.
            std::size_t at = m_regions.size();
            for (std::size_t i : m_open)
                if (m_regions[i].x == run.x && m_regions[i].w == run.w) at = i;
            if (at == m_regions.size())
                m_regions.push_back(run);
            else
                m_regions[at].h += kCell;
            m_nextOpen.push_back(at);
            c = end;
        }
        m_open.swap(m_nextOpen);
    }
    // Trimmed only after joining, because runs are matched and stacked in whole cells. Restore
    // then never copies past the edge of the surface.
    for (SDL_Rect& a : m_regions) {
        a.w = std::min(a.w, m_target->w - a.x);
        a.h = std::min(a.h, m_target->h - a.y);
    }
}

// Copies row by row, each surface with its own pitch, at four bytes a pixel. The area must already
// lie inside the picture.
void FrameCache::Restore(const SDL_Rect& a) {
    const std::size_t bytes = static_cast<std::size_t>(a.w) * 4;
    for (int y = a.y; y < a.y + a.h; ++y)
        std::memcpy(static_cast<std::uint8_t*>(m_target->pixels) + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_target->pitch) +
                        static_cast<std::size_t>(a.x) * 4,
                    static_cast<const std::uint8_t*>(m_still->pixels) + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_still->pitch) +
                        static_cast<std::size_t>(a.x) * 4,
                    bytes);
}

// The picture is copied just before step snapshotAt is drawn, so it holds exactly the steps before
// that one. A value above the step count means no copy.
void FrameCache::PaintWhole(std::size_t snapshotAt) {
    const std::size_t n = m_steps->size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i == snapshotAt) {
            // SDL may hold back queued drawing, so it is flushed before the pixels are read.
            SDL_RenderFlush(m_renderer);
            std::memcpy(m_still->pixels, m_target->pixels,
                        static_cast<std::size_t>(m_target->pitch) * static_cast<std::size_t>(m_target->h));
        }
        m_painter.Draw(i);
    }
    // The loop never reaches n, so a layer that holds every step is copied here. This happens when
    // steps fell off the end of the list: five last time, the first four left now.
    if (snapshotAt == n) {
        SDL_RenderFlush(m_renderer);
        std::memcpy(m_still->pixels, m_target->pixels,
                    static_cast<std::size_t>(m_target->pitch) * static_cast<std::size_t>(m_target->h));
    }
}

void FrameCache::PaintRegions(std::size_t from) {
    // Queued drawing must land before Restore writes to the pixels directly, or it would later
    // paint over them.
    SDL_RenderFlush(m_renderer);
    // With no still layer, from is 0 and the first step clears each region instead.
    if (from > 0)
        for (const SDL_Rect& r : m_regions) Restore(r);
    const std::vector<PaintStep>& steps = *m_steps;
    for (std::size_t i = from; i < steps.size(); ++i) {
        const SDL_Rect& b = steps[i].bounds;
        if (Empty(b)) continue;
        if (!steps[i].clipExact) {
            // Its whole area is among the regions (see Paint), so drawn whole it
            // changes nothing outside them.
            if (Touches(b)) m_painter.Draw(i);
            continue;
        }
        // The regions do not overlap, so a translucent step is blended once at each pixel.
        for (const SDL_Rect& r : m_regions)
            if (SDL_HasIntersection(&b, &r)) m_painter.Draw(i, &r);
    }
}

void FrameCache::Paint(const DrawList& list, float scale) {
    m_painter.Begin(list, scale);
    const std::vector<PaintStep>& steps = m_painter.steps();
    m_list = &list;
    m_steps = &steps;
    const std::size_t n = steps.size();

    // Painted over nothing it depends on: its first step clears the whole picture.
    const bool selfContained = n > 0 && steps[0].kind == PaintStep::Kind::Clear && steps[0].bounds.x <= 0 &&
                               steps[0].bounds.y <= 0 && steps[0].bounds.x + steps[0].bounds.w >= m_target->w &&
                               steps[0].bounds.y + steps[0].bounds.h >= m_target->h;
    // A new scale maps the same list to other pixels, so the last frame is then no use for
    // comparison.
    const bool continues = m_have && scale == m_lastScale;
    m_prefix = 0;
    if (continues)
        while (m_prefix < n && m_prefix < m_lastSteps.size() && Same(m_prefix, m_prefix)) ++m_prefix;

    m_nextAge.assign(n, 0);
    std::size_t stillFor = 0;  // leading steps unchanged for kStillFrames
    for (std::size_t i = 0; i < n; ++i) {
        // Ages stop at kStillFrames. Steps past the prefix keep the zero they were given, so any
        // change before a step starts its count again.
        if (i < m_prefix && i < m_age.size()) m_nextAge[i] = std::min(m_age[i] + 1, kStillFrames);
        if (stillFor == i && m_nextAge[i] >= kStillFrames) ++stillFor;
    }
    // The layer is good only while each step it holds lies in the unchanged prefix.
    if (!continues || !selfContained || m_prefix < m_stillSteps) m_stillValid = false;
    ++m_sinceStill;
    // The layer is taken again only when something changed: a picture of a frame at
    // rest would serve nothing until a change, which then finds it stale.
    const bool changed = !continues || m_prefix < n || m_prefix < m_lastSteps.size();
    // An existing layer is replaced only by one that holds more steps, and not sooner than
    // kStillFrames after the last attempt.
    const bool rebuild = selfContained && changed && stillFor > 0 && m_sinceStill >= kStillFrames &&
                         (!m_stillValid || stillFor > m_stillSteps);

    m_report = {};
    bool whole = !continues || !selfContained || rebuild;
    std::size_t from = 0;
    if (!whole) {
        std::fill(m_dirty.begin(), m_dirty.end(), 0);
        m_dirtyCount = 0;
        FindChanges();
        // Marked changes all lie at or after m_prefix, which a valid layer does not exceed, so
        // drawing may start from the layer.
        from = m_stillValid ? m_stillSteps : 0;
        // A step that clipping would change is repainted whole, and so is whatever it
        // reaches, until the regions hold all of every such step they touch.
        for (bool grew = m_dirtyCount > 0; grew;) {
            // A step widened late can reach one already passed over, hence another full pass. It
            // ends because each pass that grows marks at least one new cell and none is unmarked.
            grew = false;
            for (std::size_t i = from; i < n; ++i)
                if (!steps[i].clipExact && Touches(steps[i].bounds) && !Covered(steps[i].bounds)) {
                    Mark(steps[i].bounds);
                    grew = true;
                }
        }
        // Of 100 cells, 50 marked are still repainted in parts; 51 make it a whole paint.
        whole = static_cast<double>(m_dirtyCount) > kWholeShare * static_cast<double>(m_dirty.size());
    }

    if (whole) {
        std::size_t snapshotAt = n + 1;
        if (rebuild) {
            if (!m_still)
                m_still = SDL_CreateRGBSurfaceWithFormat(0, m_target->w, m_target->h, 32, m_target->format->format);
            // Reset even if the surface could not be made, so a failed attempt is not repeated
            // every frame.
            m_sinceStill = 0;
            // The copy takes all rows in one block, which needs equal pitches.
            if (m_still && m_still->pitch == m_target->pitch) {
                snapshotAt = stillFor;
                m_stillSteps = stillFor;
                m_stillValid = true;
            }
        }
        PaintWhole(snapshotAt);
        m_report.whole = true;
    } else {
        BuildRegions();
        PaintRegions(from);
        m_report.whole = false;
        m_report.regions = m_regions.size();
        for (const SDL_Rect& r : m_regions) m_report.pixels += static_cast<long long>(r.w) * r.h;
    }
    m_report.stillSteps = m_stillValid ? m_stillSteps : 0;
    m_painter.End();

    // Copied because the caller may refill its list before the next frame.
    m_last = list;
    m_lastSteps = steps;
    m_age.swap(m_nextAge);
    m_lastScale = scale;
    m_have = true;
    // These point at things owned by others and are not kept past the call.
    m_list = nullptr;
    m_steps = nullptr;
}

}  // namespace engine
