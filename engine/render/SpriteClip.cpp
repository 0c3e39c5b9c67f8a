/*
 * Covers the set cells with rectangles in one pass over the rows. `open` holds the runs that reach
 * the previous row; a run with the same columns extends one of them, and the others move to
 * `done`. Rows may differ in length.
 */
#include "engine/render/SpriteClip.h"

#include <cstddef>

namespace engine {

std::vector<Rect> CellAreas(const std::vector<std::vector<bool>>& cells, Vec2 origin, float pitch) {
    struct Run {
        std::size_t from, to;  // columns, `to` past the end
        std::size_t row, rows;
    };
    std::vector<Run> done, open;
    for (std::size_t r = 0; r < cells.size(); ++r) {
        std::vector<Run> next;
        const std::vector<bool>& row = cells[r];
        for (std::size_t c = 0; c < row.size();) {
            if (!row[c]) {
                ++c;
                continue;
            }
            std::size_t end = c;
            while (end < row.size() && row[end]) ++end;
            Run run{c, end, r, 1};
            // The same run on the row below grows upward instead of starting anew.
            for (auto it = open.begin(); it != open.end(); ++it)
                if (it->from == c && it->to == end) {
                    run = *it;
                    ++run.rows;
                    open.erase(it);
                    break;
                }
            next.push_back(run);
            c = end;
        }
        // Runs left in `open` found no match in this row and can't grow further. Matched ones were
        // erased above, or they would be output twice. Rows 110, 110, 010 give a 2 by 2 rectangle,
        // then a single cell above its right column.
        done.insert(done.end(), open.begin(), open.end());
        open = std::move(next);
    }
    done.insert(done.end(), open.begin(), open.end());
    std::vector<Rect> out;
    out.reserve(done.size());
    for (const Run& run : done)
        out.push_back({origin.x + static_cast<float>(run.from) * pitch, origin.y + static_cast<float>(run.row) * pitch,
                       static_cast<float>(run.to - run.from) * pitch, static_cast<float>(run.rows) * pitch});
    return out;
}

}  // namespace engine
