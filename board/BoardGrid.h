#pragma once
// The grids of a map, [row][column] with row 0 at the bottom, and a rebindable view
// of one: the current map's grids are that map's own grids, not copies.
#include <cstddef>
#include <vector>

#include "engine/Object.h"

namespace board {

template <class T>
using Grid = std::vector<std::vector<engine::Weak<T>>>;

template <class T>
Grid<T> MakeGrid(int rows, int columns) {
    return Grid<T>(static_cast<std::size_t>(rows < 0 ? 0 : rows),
                   std::vector<engine::Weak<T>>(static_cast<std::size_t>(columns < 0 ? 0 : columns)));
}

template <class T>
class GridRef {
public:
    GridRef() = default;
    explicit GridRef(Grid<T>& grid) : m_grid(&grid) {}

    std::vector<engine::Weak<T>>& operator[](std::size_t row) const { return (*m_grid)[row]; }
    std::size_t size() const { return m_grid ? m_grid->size() : 0; }
    bool Is(const Grid<T>& grid) const { return m_grid == &grid; }
    Grid<T>& grid() const { return *m_grid; }

private:
    Grid<T>* m_grid = nullptr;
};

}  // namespace board
