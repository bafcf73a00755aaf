#include "engine/ui/GridLayout.h"

#include <algorithm>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void GridLayout::Layout() {
    std::vector<RectTransform*> cells;
    for (const auto& ch : gameObject()->Children())
        if (ch->ActiveSelf() && !ch->IsDestroyed())
            if (RectTransform* r = RectOf(ch.get())) cells.push_back(r);
    if (cells.empty()) return;
    const int n = static_cast<int>(cells.size());
    const int cols = std::min(m_columns, n);
    const int rows = (n + m_columns - 1) / m_columns;
    const Vec2 step = m_cell + m_spacing;
    const float width = cols * m_cell.x + (cols - 1) * m_spacing.x;
    const float height = rows * m_cell.y + (rows - 1) * m_spacing.y;
    // Cell centres relative to the holder's centre (y up), which is where a centre anchor
    // measures from.
    for (int i = 0; i < n; ++i) {
        const int col = i % m_columns, row = i / m_columns;
        const Vec2 cellCentre{-width * 0.5f + col * step.x + m_cell.x * 0.5f,
                              height * 0.5f - row * step.y - m_cell.y * 0.5f};
        RectTransform* r = cells[i];
        r->SetFillParent(false);
        r->SetSize(m_cell);
        r->SetAnchor({0.5f, 0.5f});
        const Vec2 p = r->Pivot();
        // The anchor point is the holder's centre; the child's origin is its pivot.
        const Vec2 pivotOffset{(p.x - 0.5f) * m_cell.x, (p.y - 0.5f) * m_cell.y};
        r->SetAnchoredPosition(cellCentre + pivotOffset);
    }
}

}  // namespace engine
