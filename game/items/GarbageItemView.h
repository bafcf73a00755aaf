#pragma once
// The component on every garbage item in play: it rides its belt, follows the finger while held,
// flies when thrown, leaves the field as a miss, or spirals into a bin (a crate slot or the lot
// bag). Positions are local to the play field's item holder, which coincides with world space.
// A coin carries the colour symbol of the bin colour it clears while the colour-blind symbols are
// on; an item thrown into a bin not its own makes the level's right bin pulse.
#include <memory>
#include <optional>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/time/Routine.h"
#include "game/core/Belt.h"
#include "game/core/Bin.h"
#include "game/core/GarbageItem.h"
#include "game/core/ModelManagerTypes.h"

namespace engine {
class GameObject;
class SpriteRenderer;
class TrailRenderer;
class PolygonCollider2D;
}  // namespace engine
class BinView;

class GarbageItemView : public engine::Component {
  public:
    using BinTypes = ModelManagerTypes::BinTypes;

    static constexpr float ORG_SCALE = 0.65f;
    static constexpr float DRAG_SCALE = 1.1f;
    static constexpr float FLY_SCALE = 1.1f;
    static constexpr float BIN_Y_OFFSET = 1.25f;
    static constexpr float BIN_Y_OFFSET_LOT = 0.65f;
    static constexpr float MAX_ANGLE_DIFF = 80.0f;
    static constexpr float MAX_SWIPE_TIME = 0.35f;
    static constexpr float MIN_SWIPE_DISTANCE = 10.0f;
    static constexpr float TOTAL_ROTATION = 270.0f;
    static constexpr float FINAL_SIZE = 0.175f;
    static constexpr float FINAL_COLOR = 0.5f;
    // Play-field limits: an item past them has left the field.
    static constexpr float OUT_OF_BOUNDS_X = 7.2f;
    static constexpr float OUT_OF_BOUNDS_Y = 10.8f;
    // Sorting order of the item the player holds.
    static constexpr int HELD_SORTING = 600;
    // Sorting order of an item resting in the lot bag.
    static constexpr int IN_BAG_SORTING = 4;
    // A coin's colour symbol: lower left of the coin, drawn just over the item.
    static constexpr engine::Vec2 SYMBOL_POSITION{-0.45f, -0.45f};
    static constexpr float SYMBOL_SCALE = 0.5f;

    enum class ItemStatus : int32_t { OnBelt = 0, Dragging = 1, Flying = 2, InBin = 3, OutOfBounds = 4 };

    // Once, right after creation: shows the catalogue item and puts it on its belt's lane.
    void Init(std::shared_ptr<GarbageItem> garbageItem, const Belt& belt, int sorting);

    void Awake() override;
    void Update() override;
    // Reports the item as a miss and destroys it once it has left the play field. True when it did.
    bool CheckOutOfBounds();
    void EnableDisableDragIndication(bool show);

    BinTypes GetBinType() const;
    static float GetCenterOffsetY(const Bin& bin);
    // Where a throw at `bin` aims: its centre raised by GetCenterOffsetY.
    static engine::Vec2 AimPoint(const Bin& bin);

    // Touch handling, each at the pointer position of its own event (screen pixels): start
    // holding the item (offset: the press position for a press that touched no item), follow the
    // finger, end the hold away from the bins (a throw or a return to the belt), end it without a
    // release (the item goes back to its belt), throw without player input.
    void NewStartDrag(engine::Vec2 pointer, std::optional<engine::Vec2> offsetMousePosition = std::nullopt);
    void FollowPointer(engine::Vec2 pointer);
    void AttemptSwipe(engine::Vec2 pointer);
    void CancelDrag();
    void AutoSwipeMeToBin(const Bin& bin);

    // A bin accepted the item: start its flight into the crate or the lot bag.
    void ItemHitBin(BinView* binView, std::optional<engine::Vec2> contactPoint = std::nullopt);

    // Shows or hides a coin's colour symbol (nothing for other items).
    void ShowSymbol(bool show);
    engine::SpriteRenderer* Symbol() const { return m_symbol; }

    // Properties.
    engine::SpriteRenderer* SpriteRenderer() const { return m_spriteRenderer; }
    const std::shared_ptr<GarbageItem>& GarbageItemModel() const { return m_garbageItemModel; }
    engine::PolygonCollider2D* Collider() const { return m_collider; }
    std::optional<BinTypes> AutoSwipeToBinActive() const { return m_autoSwipeToBinActive; }
    ItemStatus GetItemStatus() const { return m_itemStatus; }
    void SetItemStatus(ItemStatus s) { m_itemStatus = s; }
    engine::Vec2 MoveSpeed() const { return m_moveSpeed; }
    engine::Vec2 Swipe() const { return m_swipe; }
    bool IsVertical() const { return m_isVertical; }
    float OrgStartX() const { return m_orgStartX; }
    float OrgStartY() const { return m_orgStartY; }
    int OrgSorting() const { return m_orgSorting; }
    bool DragIndicationActiveInLevel() const { return m_dragIndicationActiveInLevel; }
    engine::SpriteRenderer* DragIndication() const { return m_dragIndication; }
    engine::TrailRenderer* Trail() const { return m_trail; }
    engine::GameObject* BoostIndication() const { return m_boostIndication.Get(); }
    engine::RoutineHandle BinSpinRoutine() const { return m_binSpinRoutine; }

  private:
    engine::Routine GarbageItemToBinAnim(engine::Ref<engine::GameObject> garbageItem, BinView* binView,
                                         float entrySpeed, std::optional<engine::Vec2> contactPoint);
    engine::Routine GarbageItemToLotBagAnim(engine::Ref<engine::GameObject> garbageItem, BinView* binView,
                                            float entrySpeed, std::optional<engine::Vec2> contactPoint);
    // Brings a failed throw back onto the item's lane.
    void ReturnToBelt();
    void SetTrailLit(bool lit);

    engine::SpriteRenderer* m_dragIndication = nullptr;
    bool m_dragIndicationActiveInLevel = false;
    engine::TrailRenderer* m_trail = nullptr;
    engine::SpriteRenderer* m_spriteRenderer = nullptr;
    engine::SpriteRenderer* m_symbol = nullptr;
    std::shared_ptr<GarbageItem> m_garbageItemModel;
    engine::PolygonCollider2D* m_collider = nullptr;
    engine::Vec2 m_moveSpeed{};
    engine::Ref<engine::GameObject> m_boostIndication;
    float distance = 0;
    engine::Vec2 startDist{};
    ItemStatus m_itemStatus = ItemStatus::OnBelt;
    float m_startDragTime = 0;
    engine::Vec2 m_startDragPos{};
    // Where the hold began on the play field (the press point, or the item's place for a press
    // away from it): kept in world units, so it holds across a change of screen size.
    engine::Vec2 m_startDragWorld{};
    engine::Vec2 m_swipe{};
    engine::Vec2 m_intialMouseOffset{};
    float m_orgStartX = 0;
    float m_orgStartY = 0;
    int m_orgSorting = 0;
    std::optional<BinTypes> m_autoSwipeToBinActive;
    bool m_isVertical = false;
    engine::RoutineHandle m_binSpinRoutine;
};
