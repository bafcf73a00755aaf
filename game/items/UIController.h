#pragma once
// The screen controller. This part handles the play surface's touches: a press picks the item
// nearest to the finger (or, away from every item, the oldest one), a release drops it on the bin
// under it or hands it back to the item to throw or return to its belt.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class GarbageItemView;

class UIController : public engine::Component {
  public:
    static inline UIController* Instance = nullptr;

    // Farthest distance, in play-field units, from the press to an item it picks.
    static constexpr float PICK_DISTANCE = 1.0f;
    // Tag on the collider objects of the bins.
    static constexpr const char* BINS_TAG = "Bins";

    void Awake() override;
    void OnDestroy() override;

    // Bound to the play surface's pointer-down and pointer-up events; both read the pointer's
    // screen position themselves.
    void PointerDown();
    void PointerUp();

    GarbageItemView* ClosestGarbageItemView() const;

  private:
    engine::Ref<GarbageItemView> m_closestGarbageItemView;
};
