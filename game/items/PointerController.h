#pragma once
// The play surface's touches: a press picks the item nearest to the finger (or, away from every
// item, the oldest one, which the finger's motion then throws), the item follows the finger, and a
// release drops it on the bin under it or hands it back to the item to throw or to return to its
// belt. The tutorial's gates decide which of these it allows. One instance:
// PointerController::Instance().
//
// It is told what it needs at each event (the live items, the level with its bins) by whoever
// routes the surface's events to it, and a drop on a bin goes out as OnDroppedOnBin.
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/UIEvent.h"
#include "game/core/GameContext.h"

namespace engine {
class Camera;
}

namespace game {

class BinView;
class GarbageItemView;
class Level;
class ManagerView;
class TutorialController;

class PointerController : public GamePart<PointerController, &GameContext::pointerController> {
  public:
    // Farthest distance, in play-field units, from the press to an item it picks.
    static constexpr float PICK_DISTANCE = 1.0f;
    // Tag on the collider objects of the bins.
    static constexpr const char* BINS_TAG = "Bins";

    // Takes the camera, the play field (the finger trail) and the tutorial from the scene's context.
    void Connect(const GameContext& context);

    // The surface's pointer events, each with the screen position (pixels) of its own event: a
    // press picks its item among `liveItems` (oldest first) at the press point, a release drops
    // or throws it from there at the bins of `level` (the level being played, null before the
    // first), a cancel (the press ended without a release) sends the held item back to its belt.
    void PointerDown(engine::Vec2 pointer, const std::vector<GarbageItemView*>& liveItems);
    void PointerUp(engine::Vec2 pointer, Level* level);
    void PointerCancel();

    GarbageItemView* ClosestGarbageItemView() const;
    // The bin whose collider the item's own overlaps (the first the physics names), or none: where
    // a release would drop it.
    static BinView* BinUnder(GarbageItemView* item);

    // An item nearer than this (play-field units) to a bin's aim point cannot be thrown at it (a
    // throw needs a swipe longer than the game's least): the keys carry it there instead.
    static constexpr float MIN_THROW_DISTANCE = 1.3f;
    // The keys' throw of `item` (riding its belt) at `bin` of `level`: the throw an aimed swipe
    // makes, as if the item were pressed where it is and flicked straight at the bin's aim point
    // at once. It touches no item, so in the tutorial's last lesson it counts as a swipe away
    // from the item. An item over that bin already (where the flick's release would drop it), too
    // near it for a throw, or any item while the tutorial teaches dragging (which refuses
    // throws), is carried onto the bin instead: a drop. True when the item went.
    bool KeyThrow(GarbageItemView* item, BinView* bin, Level* level);

    // A held item was let go over a bin: the item, already flying, and the bin.
    engine::UIEvent<GarbageItemView*, BinView*> OnDroppedOnBin;

  private:
    engine::Ref<engine::Camera> m_camera;
    engine::Ref<ManagerView> m_field;
    engine::Ref<TutorialController> m_tutorial;
    engine::Ref<GarbageItemView> m_closestGarbageItemView;
};

}  // namespace game
