#include "game/items/SelectionView.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/core/Expect.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/items/GarbageItemView.h"

namespace game {

using engine::Vec2;

namespace {
// Lanes farther apart than this (play-field units) belong to different belts.
constexpr float BELT_GAP = 1.0f;
// The selection keeps to items inside this much of the play area (half its width and height, in
// play-field units): the belt machines at its edges hide the items they let out at first.
constexpr Vec2 FIELD_HALF{4.5f, 7.0f};
}  // namespace

bool SelectionView::Selectable(const GarbageItemView* item) {
    if (!item || item->GetItemStatus() != GarbageItemView::ItemStatus::OnBelt) return false;
    // Only what the player can see: an item still coming out of its belt's machine waits.
    const Vec2 p = item->transform().LocalPosition();
    return std::abs(p.x) <= FIELD_HALF.x && std::abs(p.y) <= FIELD_HALF.y;
}

std::vector<GarbageItemView*> SelectionView::InOrder(const std::vector<GarbageItemView*>& liveItems) {
    struct Entry {
        GarbageItemView* item;
        int axis;      // 0: a belt across the field, 1: one along it
        float lane;    // the belt's line: -y across (top first), x along (left first)
        float along;   // how far along its belt, in the belt's direction: farthest first
        size_t age;    // place in the list of items in play: the older first on a tie
        int belt = 0;  // the belt, counted in the order they are walked
    };
    std::vector<Entry> entries;
    for (size_t i = 0; i < liveItems.size(); ++i) {
        GarbageItemView* item = liveItems[i];
        if (!Selectable(item)) continue;
        const Vec2 p = item->transform().LocalPosition();
        const Vec2 v = item->MoveSpeed();
        const float speed = v.Length();
        const float along = speed > 0 ? (p.x * v.x + p.y * v.y) / speed : 0.0f;
        if (item->IsVertical())
            entries.push_back({item, 1, item->OrgStartX(), along, i});
        else
            entries.push_back({item, 0, -item->OrgStartY(), along, i});
    }
    // Items ride a belt along a lane of their own (on a belt down the field each keeps a little
    // off its middle): lanes closer than BELT_GAP are one belt.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.axis, a.lane) < std::tie(b.axis, b.lane);
    });
    std::vector<int> belt(entries.size(), 0);
    for (size_t i = 1; i < entries.size(); ++i)
        belt[i] =
            belt[i - 1] +
            (entries[i].axis != entries[i - 1].axis || entries[i].lane - entries[i - 1].lane > BELT_GAP ? 1
                                                                                                        : 0);
    for (size_t i = 0; i < entries.size(); ++i) entries[i].belt = belt[i];
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.belt < b.belt ||
               (a.belt == b.belt && (a.along > b.along || (a.along == b.along && a.age < b.age)));
    });
    std::vector<GarbageItemView*> out;
    out.reserve(entries.size());
    for (const Entry& e : entries) out.push_back(e.item);
    return out;
}

void SelectionView::Follow(const std::vector<GarbageItemView*>& liveItems, bool show) {
    GarbageItemView* selected = m_selected.Get();
    const bool stillThere =
        Selectable(selected) && std::find(liveItems.begin(), liveItems.end(), selected) != liveItems.end();
    if (!stillThere) {
        // The oldest item the keys can throw: the next to leave the field.
        selected = nullptr;
        for (GarbageItemView* item : liveItems)
            if (Selectable(item)) {
                selected = item;
                break;
            }
        m_selected = selected ? engine::Ref<GarbageItemView>(selected) : engine::Ref<GarbageItemView>{};
    }
    if (!SORTLINE_EXPECT(m_ring)) return;
    m_ring->SetEnabled(show && selected);
    if (selected) m_ring->transform().SetPosition(selected->transform().Position());
}

void SelectionView::Move(int step, const std::vector<GarbageItemView*>& liveItems) {
    const std::vector<GarbageItemView*> order = InOrder(liveItems);
    if (order.empty()) return;
    const auto at = std::find(order.begin(), order.end(), m_selected.Get());
    const int n = static_cast<int>(order.size());
    int index = at == order.end() ? (step > 0 ? -1 : 0) : static_cast<int>(at - order.begin());
    index = ((index + step) % n + n) % n;
    m_selected = engine::Ref<GarbageItemView>(order[static_cast<size_t>(index)]);
    if (m_ring) m_ring->transform().SetPosition(order[static_cast<size_t>(index)]->transform().Position());
}

void SelectionView::Update() {
    if (!m_ring || !m_ring->Enabled()) return;
    if (const GarbageItemView* item = m_selected.Get())
        m_ring->transform().SetPosition(item->transform().Position());
}

GarbageItemView* SelectionView::Selected() const {
    return m_selected.Get();
}

}  // namespace game
