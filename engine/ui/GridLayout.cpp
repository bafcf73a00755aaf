#include "engine/ui/GridLayout.h"

#include <algorithm>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void GridLayout::SetRowLengths(std::vector<int> lengths) {
    for (int& l : lengths) l = std::max(1, l);
    m_rowLengths = std::move(lengths);
}

void GridLayout::Layout() {
    std::vector<RectTransform*> cells;
    for (const auto& ch : gameObject()->Children())
        if (ch->ActiveSelf() && !ch->IsDestroyed())
            if (RectTransform* r = RectOf(ch.get())) cells.push_back(r);
    if (cells.empty()) return;
    const int n = static_cast<int>(cells.size());
    // Cells per row: the given lengths, then rows of the column count.
    std::vector<int> rowLengths;
    for (int placed = 0, k = 0; placed < n; ++k) {
        const int len =
            k < static_cast<int>(m_rowLengths.size()) ? m_rowLengths[static_cast<size_t>(k)] : m_columns;
        rowLengths.push_back(std::min(len, n - placed));
        placed += len;
    }
    const bool centreRows = !m_rowLengths.empty();
    int widest = 0;
    for (int len : rowLengths) widest = std::max(widest, len);
    const int rows = static_cast<int>(rowLengths.size());
    const Vec2 step = m_cell + m_spacing;
    const float width = widest * m_cell.x + (widest - 1) * m_spacing.x;
    const float height = rows * m_cell.y + (rows - 1) * m_spacing.y;
    // Cell centres relative to the holder's centre (y up), which is where a centre anchor
    // measures from.
    int i = 0;
    for (int row = 0; row < rows; ++row) {
        const int len = rowLengths[static_cast<size_t>(row)];
        const float rowWidth = len * m_cell.x + (len - 1) * m_spacing.x;
        const float left = centreRows ? -rowWidth * 0.5f : -width * 0.5f;
        for (int col = 0; col < len; ++col, ++i) {
            const Vec2 cellCentre{left + col * step.x + m_cell.x * 0.5f,
                                  height * 0.5f - row * step.y - m_cell.y * 0.5f};
            RectTransform* r = cells[static_cast<size_t>(i)];
            r->SetFillParent(false);
            r->SetSize(m_cell);
            r->SetAnchor({0.5f, 0.5f});
            const Vec2 p = r->Pivot();
            // The anchor point is the holder's centre; the child's origin is its pivot.
            const Vec2 pivotOffset{(p.x - 0.5f) * m_cell.x, (p.y - 0.5f) * m_cell.y};
            r->SetAnchoredPosition(cellCentre + pivotOffset);
        }
    }
}

}  // namespace engine
