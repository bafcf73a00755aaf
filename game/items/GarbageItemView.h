#pragma once
// The component on every garbage item in play: it rides its belt, follows the finger while held,
// flies when thrown, leaves the field as a miss, or spirals into a bin (a crate slot or the lot
// bag). Positions are local to the play field's item holder, which coincides with world space.
// A coin carries the colour symbol of the bin colour it clears while the colour-blind symbols are
// on; an item thrown into a bin not its own makes the level's right bin pulse. It tells the game
// flow of its leaving the field and of its throw through OnOutOfBounds and OnThrown.
#include <memory>
#include <optional>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/time/Routine.h"
#include "engine/ui/UIEvent.h"
#include "game/core/Belt.h"
#include "game/core/Bin.h"
#include "game/core/GarbageItem.h"
#include "game/core/ModelManagerTypes.h"

namespace engine {
class GameObject;
class SpriteRenderer;
class TrailRenderer;
class PolygonCollider2D;
class Transform;
}  // namespace engine

namespace game {

class BinView;
class Level;
class ManagerView;
class ModelManager;
class SoundsController;
class TutorialController;

class GarbageItemView : public engine::Component {
  public:
    using BinTypes = ModelManagerTypes::BinTypes;

    // Children of the item's template, found by name.
    static constexpr const char* DRAG_INDICATION = "DragIndication";
    static constexpr const char* ITEM_TRAIL = "Trail";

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

    // Once, right after creation: shows the catalogue item and puts it on its belt's lane. The
    // play field, the data model, the sounds and the tutorial come from the scene's context.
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
    // finger, end the hold away from the bins (a throw at a bin of `level`, or a return to the
    // belt), end it without a release (the item goes back to its belt), throw without player input.
    void NewStartDrag(engine::Vec2 pointer, std::optional<engine::Vec2> offsetMousePosition = std::nullopt);
    void FollowPointer(engine::Vec2 pointer);
    void AttemptSwipe(engine::Vec2 pointer, Level* level);
    void CancelDrag();
    void AutoSwipeMeToBin(const Bin& bin);

    // A bin accepted the item: start its flight into the crate or the lot bag.
    void ItemHitBin(BinView* binView, std::optional<engine::Vec2> contactPoint = std::nullopt);

    // The spiral of a flight into a bin: three quarters of a turn anticlockwise about `centre`
    // (TOTAL_ROTATION degrees from `startAngle`, radians) while the radius closes in from
    // `startRadius`, over `time` seconds. A colour-bin flight keeps to `radiusFit` of its radius
    // once it has glided in (so it stays over its own bin) and stays flat; a lot-bag flight comes
    // to rest `radiusChange` off the centre, is drawn raised by `offset` and greys as it sinks.
    struct Flight {
        engine::Vec2 centre{};
        engine::Vec2 offset{};
        float startAngle = 0;
        float startRadius = 0;
        float time = 0;
        float radiusFit = 1;
        float radiusChange = 0;
        bool greys = false;
        bool flat = false;
    };
    // Where a flight is at `progress` (0 at its start, 1 at its end).
    static engine::Vec2 FlightPoint(const Flight& flight, float progress);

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

    // The item left the play field (it is destroyed at the end of the frame).
    engine::UIEvent<GarbageItemView*> OnOutOfBounds;
    // A throw went ahead: the item flies and is no longer one of the items in play.
    engine::UIEvent<GarbageItemView*> OnThrown;

  private:
    // Moves the item (its transform `t`) along `flight`, one step a frame, and shrinks it.
    engine::Routine Spiral(engine::Transform& t, Flight flight);
    engine::Routine GarbageItemToBinAnim(engine::Ref<engine::GameObject> garbageItem, BinView* binView,
                                         float entrySpeed, std::optional<engine::Vec2> contactPoint);
    engine::Routine GarbageItemToLotBagAnim(engine::Ref<engine::GameObject> garbageItem, BinView* binView,
                                            float entrySpeed, std::optional<engine::Vec2> contactPoint);
    // Brings a failed throw back onto the item's lane.
    void ReturnToBelt();
    void SetTrailLit(bool lit);

    engine::Ref<ManagerView> m_field;
    engine::Ref<ModelManager> m_model;
    engine::Ref<SoundsController> m_sounds;
    engine::Ref<TutorialController> m_tutorial;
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
};

}  // namespace game
