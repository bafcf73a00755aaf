#pragma once
// Places the active children of its object (those with a RectTransform) in a grid of equal
// cells, row by row from the top-left, the whole block centred in the holder. Every placed child
// gets the cell's size and a centre anchor. Layout runs on Start and whenever it is called.
// Row lengths, when given, set how many cells each row holds (3, 4, 3 for ten), each row centred
// on its own; children beyond them go on in rows of the column count.
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class GridLayout : public Component {
  public:
    Vec2 CellSize() const { return m_cell; }
    void SetCellSize(Vec2 s) { m_cell = s; }
    Vec2 Spacing() const { return m_spacing; }
    void SetSpacing(Vec2 s) { m_spacing = s; }
    int Columns() const { return m_columns; }
    // At least 1.
    void SetColumns(int c) { m_columns = c < 1 ? 1 : c; }
    const std::vector<int>& RowLengths() const { return m_rowLengths; }
    // Lengths below 1 count as 1.
    void SetRowLengths(std::vector<int> lengths);

    void Start() override { Layout(); }
    void Layout();

  private:
    Vec2 m_cell{100, 100};
    Vec2 m_spacing{0, 0};
    int m_columns = 1;
    std::vector<int> m_rowLengths;
};

}  // namespace engine
