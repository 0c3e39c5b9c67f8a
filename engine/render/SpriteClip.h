#pragma once
// Keeps the sprites under its object inside a set of rectangles in the object's own
// plane: what lies outside all of them is not drawn. A board uses it so pieces that
// enter from beyond its edge appear only once they are over its cells.
//
// The rectangles are upright in the object's space and are drawn as the upright
// screen rectangles that hold them, so they suit an object that is not turned.
// Rectangles should not overlap: a sprite across two is drawn once in each.
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class SpriteClip : public Component {
public:
    std::vector<Rect> areas;  // x, y: bottom-left corner, y up
};

// The cells of a grid as few rectangles: runs along each row, and equal runs of
// neighbouring rows joined into one. `cells[row][column]` tells the cells to cover;
// cell (column, row) is the square of side `pitch` whose bottom-left corner lies at
// `origin` + (column, row) * pitch.
std::vector<Rect> CellAreas(const std::vector<std::vector<bool>>& cells, Vec2 origin, float pitch);

}  // namespace engine
