#pragma once
// The item that keyboard and controller play act on, and the gold ring drawn around it (LOOK's gold,
// the ring of the level buttons' highlight). It starts as the oldest item on the field and stays on an item
// until that one is thrown, lost or picked up by the pointer; then the oldest again. The player moves it
// through the items in an order that can be followed on the screen: belt by belt (top to bottom, then left to
// right), and on each belt the item farthest along first.
//
// It is told the items in play (oldest first) by whoever reads the keys, as the pointer handling
// is; it keeps only a weak handle on the item it is on.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class GarbageItemView;

class SelectionView : public engine::Component {
  public:
    // Sorting order of the ring: over items on the belts, under a held one.
    static constexpr int RING_SORTING = 30;
    // The ring's scale: its picture is three units across, the ring about 1.3.
    static constexpr float RING_SCALE = 0.44f;

    // The ring's picture, set by its template.
    void SetRing(engine::SpriteRenderer* ring) { m_ring = ring; }
    // Keeps the ring on its item once the items have moved (the ring's object comes after the
    // play field in the scene).
    void Update() override;

    // Keeps the selection on an item of `liveItems` that the keys can throw (the oldest when the
    // one it was on is gone) and the ring on it; `show` draws the ring (while keys are in use).
    void Follow(const std::vector<GarbageItemView*>& liveItems, bool show);
    // Moves the selection `step` places along the order (1 the next, -1 the one before; it wraps).
    void Move(int step, const std::vector<GarbageItemView*>& liveItems);
    GarbageItemView* Selected() const;
    // The items the keys can throw, in the order the selection moves through them.
    static std::vector<GarbageItemView*> InOrder(const std::vector<GarbageItemView*>& liveItems);
    // Whether the keys can throw `item` now: riding its belt, inside the play area.
    static bool Selectable(const GarbageItemView* item);

  private:
    engine::SpriteRenderer* m_ring = nullptr;
    engine::Ref<GarbageItemView> m_selected;
};

}  // namespace game
