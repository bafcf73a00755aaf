#pragma once
// The boost tray: five slots on the in-game screen, each empty or holding one boost as a button.
// Boosts enter at start-up from the saved game (each into the slot it was saved in) and during
// play when a coin lands in the lot bag: its slot is reserved at once, while the comet flies, and
// filled when the comet arrives. A tap uses the boost and frees its slot. Slot i of the tray is
// slot i of the player's Powerups and PowerupsIndex arrays, which the tray and the game flow keep
// in step. One instance: BoostsView::Instance().
#include <array>
#include <optional>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/Boost.h"
#include "game/core/GameContext.h"

namespace engine {
class GameObject;
}

namespace game {

class BinView;
class BoostHintView;
class BoostView;
class GameManager;
class ManagerView;
class ModelManager;
class SoundsController;
class TutorialController;
class EffectsView;

class BoostsView : public GamePart<BoostsView, &GameContext::boostsView> {
  public:
    static constexpr int NUM_BOOSTS = 5;
    using SlotObjects = std::array<engine::GameObject*, NUM_BOOSTS>;

    // Takes the game flow, the data model, the play field (the button template), the tutorial,
    // the screens and the sounds from the scene's context, and takes the boosts the game flow
    // collects.
    void Connect(const GameContext& context);

    // The slot backgrounds, in slot order; a boost's button is parented to its slot.
    const SlotObjects& BoostsBG() const { return m_boostsBG; }
    void SetBoostsBG(const SlotObjects& slots) { m_boostsBG = slots; }
    // The hint that says what a boost does, shown when the player first earns one (part of the
    // tray's own objects).
    void SetHint(BoostHintView* hint) { m_hint = hint; }
    BoostHintView* Hint() const { return m_hint; }
    // The boost in each slot, or null.
    std::array<BoostView*, NUM_BOOSTS> BoostViews() const;
    BoostView* ViewAt(int slot) const;

    // The lowest slot that neither holds a boost nor waits for one, or -1 when there is none.
    int GetOpenSlotIndex() const;
    // Puts a boost into the lowest open slot; its view, or null when the tray is full.
    BoostView* AddBoost(const Boost& boost);
    // Puts a boost into `slot` when that slot is open; its view, or null.
    BoostView* AddBoostAt(int slot, const Boost& boost);

    // Keeps open slot `slot` for `boost`, whose comet is on its way; the ticket that fills it.
    // Returns 0 (no ticket) when the slot is not open.
    int ReserveSlot(int slot, const Boost& boost);
    bool IsReserved(int slot) const;
    // The comet of `ticket` arrived: its boost takes the slot kept for it. Null when that
    // reservation is gone (already filled by LandReservedBoosts).
    BoostView* FillReservedSlot(int slot, int ticket);
    // Every boost still on its way takes its slot now, without the flight (a level ends or the
    // player leaves while a comet flies, and the comet goes with the level's screen objects).
    void LandReservedBoosts();
    // Empties every slot: the boosts' buttons go, and no slot is kept for a boost on its way any
    // more (its comet then lands nothing). The player's record is not touched here.
    void RemoveAllBoosts();

    // A coin caught in the lot bag `fromBin` (may be null) became `boost`: it is recorded in the
    // next open slot of the player's record (saved at once), the slot is kept for it, and a comet
    // flies it from the bag to the slot. Nothing when the tray is full.
    void BoostCollected(const Boost& boost, BinView* fromBin);
    // The comet of a collected boost arrived at slot `slot`: the boost takes its place there.
    void BoostArrived(int slot, int ticket);

    // What every boost button calls on a tap: uses the boost, plays the boost effect over its
    // slot and frees the slot; true when it did. Ignored while the tutorial runs. A boost with
    // nothing on the field to catch is not spent: its button shakes, and it stays in the tray and
    // in the player's record.
    bool BoostClicked(int boostIndex, const Boost& boost);
    // Whether using `boost` now would send at least one item of the field into its bin: a live
    // item of a colour the boost sweeps, of the boost's catalogue item, in a level that has that
    // colour's bin, and not already on its way into that bin.
    bool HasSomethingToCatch(const Boost& boost) const;

  private:
    struct Reservation {
        Boost boost;
        int ticket;
    };
    BoostView* PlaceAt(int slot, const Boost& boost);

    engine::Ref<GameManager> m_game;
    engine::Ref<ModelManager> m_model;
    engine::Ref<ManagerView> m_field;
    engine::Ref<TutorialController> m_tutorial;
    engine::Ref<EffectsView> m_effects;
    engine::Ref<SoundsController> m_sounds;
    SlotObjects m_boostsBG{};
    BoostHintView* m_hint = nullptr;
    std::array<engine::Ref<BoostView>, NUM_BOOSTS> m_boostViews{};
    std::array<std::optional<Reservation>, NUM_BOOSTS> m_reserved{};
    int m_nextTicket = 1;
};

}  // namespace game
