#include "game/items/PointerController.h"

#include "engine/physics/Collider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameContext.h"
#include "game/field/BinView.h"
#include "game/field/ManagerView.h"
#include "game/items/GarbageItemView.h"
#include "game/items/TutorialController.h"

namespace game {

using engine::Vec2;

namespace {
// The length of the keys' flick on the screen, pixels: only its direction counts for an aimed
// throw, and this is well past the least an unaimed one needs.
constexpr float KEY_FLICK_PIXELS = 200.0f;
}  // namespace

void PointerController::Connect(const GameContext& context) {
    constexpr const char* WHO = "PointerController";
    m_camera = GameContext::Require(context.camera, WHO, "camera");
    m_field = GameContext::Require(context.managerView, WHO, "ManagerView");
    m_tutorial = GameContext::Require(context.tutorialController, WHO, "TutorialController");
}

GarbageItemView* PointerController::ClosestGarbageItemView() const {
    return m_closestGarbageItemView.Get();
}

void PointerController::PointerDown(Vec2 pointer, const std::vector<GarbageItemView*>& liveItems) {
    // An item still held from a press whose release never came goes back first.
    PointerCancel();
    const Vec2 world = m_camera->ScreenToWorldPoint(pointer);

    // The cancel above keeps the reference when its item is no longer Dragging. Without this
    // reset, a press that picks nothing would leave the next release acting on the earlier item.
    m_closestGarbageItemView = {};
    GarbageItemView* closest = nullptr;
    // Starting at the limit builds it into the search: with items at 0.8 and 0.5 the bound drops
    // to 0.8, then 0.5. The strict comparison leaves out an item exactly 1.0 away and gives a tie
    // to the earlier one in the list.
    float bestDistance = PICK_DISTANCE;
    for (GarbageItemView* item : liveItems) {
        if (!item) continue;
        const float d = Vec2::Distance(item->transform().LocalPosition(), world);
        if (d < bestDistance) {
            closest = item;
            bestDistance = d;
        }
    }

    TutorialController& tutorial = *m_tutorial;
    if (closest) {
        tutorial.m_noTouchSwipeStarted = false;
        m_closestGarbageItemView = engine::Ref<GarbageItemView>(closest);
        closest->NewStartDrag(pointer);
        return;
    }

    // A press away from every item throws the oldest one with the finger's motion.
    if (!tutorial.CanNoTouchSwipe()) return;
    GarbageItemView* oldest = nullptr;
    for (GarbageItemView* item : liveItems)
        if (item) {
            oldest = item;
            break;
        }
    if (!oldest) return;
    tutorial.m_noTouchSwipeStarted = tutorial.Phase() == TutorialController::TutorialPhase::NoTouchSwipe;
    m_closestGarbageItemView = engine::Ref<GarbageItemView>(oldest);
    oldest->NewStartDrag(pointer, pointer);
}

void PointerController::PointerCancel() {
    GarbageItemView* item = m_closestGarbageItemView.Get();
    // An item already thrown or dropped is left to its flight.
    if (!item || item->GetItemStatus() != GarbageItemView::ItemStatus::Dragging) return;
    m_field->StopTrail();
    item->CancelDrag();
    m_closestGarbageItemView = {};
}

BinView* PointerController::BinUnder(GarbageItemView* item) {
    if (!item || !item->Collider()) return nullptr;
    for (engine::Collider2D* other : item->Collider()->Overlaps()) {
        if (other->IsTrigger()) continue;
        engine::GameObject* holder = other->gameObject();
        if (!holder->CompareTag(BINS_TAG)) continue;
        return holder->Parent() ? holder->Parent()->GetComponent<BinView>() : nullptr;
    }
    return nullptr;
}

void PointerController::PointerUp(Vec2 pointer, Level* level) {
    GarbageItemView* item = m_closestGarbageItemView.Get();
    if (!item) return;

    // A drop needs the item still in the hand: one a boost has thrown meanwhile flies on.
    BinView* bin = item->GetItemStatus() == GarbageItemView::ItemStatus::Dragging ? BinUnder(item) : nullptr;

    if (!bin) {
        m_field->StopTrail();
        item->AttemptSwipe(pointer, level);
        m_closestGarbageItemView = {};
        return;
    }
    item->SetItemStatus(GarbageItemView::ItemStatus::Flying);
    OnDroppedOnBin.Invoke(item, bin);
}

bool PointerController::KeyThrow(GarbageItemView* item, BinView* bin, Level* level) {
    if (!item || !bin || item->GetItemStatus() != GarbageItemView::ItemStatus::OnBelt) return false;
    // A press the pointer still holds ends first, as a new press would end it.
    PointerCancel();
    m_closestGarbageItemView = {};
    const engine::Camera& cam = *m_camera;
    const Vec2 at = item->transform().LocalPosition();
    const Vec2 aim = GarbageItemView::AimPoint(bin->GetModel());
    const Vec2 pixel = cam.WorldToScreenPoint(at);
    TutorialController& tutorial = *m_tutorial;

    if (!tutorial.CanSwipe() || (aim - at).Length() < MIN_THROW_DISTANCE || BinUnder(item) == bin) {
        item->NewStartDrag(pixel);
        m_field->StopTrail();
        item->SetItemStatus(GarbageItemView::ItemStatus::Flying);
        OnDroppedOnBin.Invoke(item, bin);
        return true;
    }

    // The flick: from the item's own place on the screen towards the aim point's, let go at once.
    const Vec2 towards = cam.WorldToScreenPoint(aim) - pixel;
    const float length = towards.Length();
    if (length <= 0) return false;
    tutorial.m_noTouchSwipeStarted = tutorial.Phase() == TutorialController::TutorialPhase::NoTouchSwipe;
    item->NewStartDrag(pixel, pixel);
    m_field->StopTrail();
    item->AttemptSwipe(pixel + towards * (KEY_FLICK_PIXELS / length), level);
    return item->GetItemStatus() == GarbageItemView::ItemStatus::Flying;
}

}  // namespace game
