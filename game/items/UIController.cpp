/*
 * Registers the controller as the shared Instance and turns presses and releases on the play
 * surface into picking up and letting go of one item. A press stores the chosen item and a release
 * reads it back, so a release with nothing stored does nothing. The game, the tutorial and the
 * field are looked up through their own Instance pointers at each event and may be absent. A drop
 * on a bin goes straight to GameManager, any other release to the item itself.
 */
#include "game/items/UIController.h"

#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/field/BinView.h"
#include "game/field/ManagerView.h"
#include "game/flow/GameManager.h"
#include "game/items/GarbageItemView.h"
#include "game/items/TutorialController.h"

using engine::Vec2;

void UIController::Awake() {
    Instance = this;
}

void UIController::OnDestroy() {
    // The test keeps a controller destroyed late from wiping out the registration of one that woke
    // after it.
    if (Instance == this) Instance = nullptr;
}

GarbageItemView* UIController::ClosestGarbageItemView() const {
    return m_closestGarbageItemView.Get();
}

void UIController::PointerDown() {
    engine::Camera* cam = engine::Camera::Main(&scene());
    GameManager* game = GameManager::Instance;
    if (!cam || !game) return;
    const Vec2 pointer = engine::Input::PointerPosition();
    const Vec2 world = cam->ScreenToWorldPoint(pointer);

    m_closestGarbageItemView = {};
    GarbageItemView* closest = nullptr;
    // Doubles as the pick limit: an item at 1.2 is never closer than the starting bound, while one
    // at 0.7 is taken and lowers the bound to 0.7 for the rest.
    float bestDistance = PICK_DISTANCE;
    const std::vector<GarbageItemView*> items = game->CurrGarbageItemViews();
    for (GarbageItemView* item : items) {
        if (!item) continue;
        const float d = Vec2::Distance(item->transform().LocalPosition(), world);
        if (d < bestDistance) {
            closest = item;
            bestDistance = d;
        }
    }

    TutorialController* tutorial = TutorialController::Instance;
    if (closest) {
        // Cleared so that throwing a touched item can't pass as the tutorial's no-touch swipe.
        if (tutorial) tutorial->m_noTouchSwipeStarted = false;
        m_closestGarbageItemView = engine::Ref<GarbageItemView>(closest);
        closest->NewStartDrag();
        return;
    }

    // A press away from every item throws the oldest one with the finger's motion.
    if (tutorial && !tutorial->CanNoTouchSwipe()) return;
    // The first entry that isn't null is taken as the oldest, so this relies on the order of the
    // game's list.
    GarbageItemView* oldest = nullptr;
    for (GarbageItemView* item : items)
        if (item) {
            oldest = item;
            break;
        }
    if (!oldest) return;
    if (tutorial)
        tutorial->m_noTouchSwipeStarted =
            tutorial->Phase() == TutorialController::TutorialPhase::NoTouchSwipe;
    m_closestGarbageItemView = engine::Ref<GarbageItemView>(oldest);
    // Handing over the press point marks a press that touched no item; the pick above calls
    // without it.
    oldest->NewStartDrag(pointer);
}

void UIController::PointerUp() {
    GarbageItemView* item = m_closestGarbageItemView.Get();
    if (!item) return;

    // A drop needs the item still in the hand: one a boost has thrown meanwhile flies on.
    BinView* bin = nullptr;
    // When the item is no longer held, bin stays null and the release takes the AttemptSwipe path,
    // even over a bin.
    if (item->GetItemStatus() == GarbageItemView::ItemStatus::Dragging && item->Collider()) {
        for (engine::Collider2D* other : item->Collider()->Overlaps()) {
            // Triggers and untagged colliders are passed over, and the first tagged solid one
            // settles the search.
            if (other->IsTrigger()) continue;
            engine::GameObject* holder = other->gameObject();
            if (!holder->CompareTag(BINS_TAG)) continue;
            if (holder->Parent()) bin = holder->Parent()->GetComponent<BinView>();
            break;
        }
    }

    if (!bin) {
        if (ManagerView::Instance) ManagerView::Instance->StopTrail();
        item->AttemptSwipe();
        m_closestGarbageItemView = {};
        return;
    }
    // Ends the hold before the game handles the hit; while the item stays Flying, another release
    // can't find a bin for it again.
    item->SetItemStatus(GarbageItemView::ItemStatus::Flying);
    if (GameManager::Instance)
        GameManager::Instance->GarbageItemHitBin(item->gameObject(), bin, std::nullopt);
}
