/*
 * Runs the tray of boost buttons, from the moment a boost is earned to the tap that spends it. An
 * earned boost is written to the player's record and reserves a slot, a comet flies to that slot,
 * and its arrival turns the reservation into a button. A tap comes back here through the action
 * given to that button, which spends the boost only if the field holds something for it. A slot is
 * open when it has neither a button nor a reservation, and Connect has to run before boosts are
 * placed, collected or tapped.
 */
#include "game/ui/BoostsView.h"

#include <algorithm>
#include <vector>

#include "engine/core/Expect.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/audio/SoundsController.h"
#include "game/core/GameContext.h"
#include "game/field/BinView.h"
#include "game/field/ManagerView.h"
#include "game/flow/GameManager.h"
#include "game/items/GarbageItemView.h"
#include "game/items/TutorialController.h"
#include "game/model/ModelManager.h"
#include "game/model/SavedGame.h"
#include "game/ui/BoostHintView.h"
#include "game/ui/BoostView.h"
#include "game/ui/EffectsView.h"

namespace game {

namespace {
bool ValidSlot(int slot) {
    return slot >= 0 && slot < BoostsView::NUM_BOOSTS;
}
}  // namespace

void BoostsView::Connect(const GameContext& context) {
    constexpr const char* WHO = "BoostsView";
    m_game = GameContext::Require(context.gameManager, WHO, "GameManager");
    m_model = GameContext::Require(context.modelManager, WHO, "ModelManager");
    m_field = GameContext::Require(context.managerView, WHO, "ManagerView");
    m_tutorial = GameContext::Require(context.tutorialController, WHO, "TutorialController");
    m_effects = GameContext::Require(context.effectsView, WHO, "EffectsView");
    m_sounds = GameContext::Require(context.soundsController, WHO, "SoundsController");
    engine::Ref<BoostsView> self(this);
    // A level reset does not wait for comets: boosts still on their way get their buttons now, and
    // a hint left on screen fades.
    m_game->OnLevelReset.AddListener([self] {
        if (BoostsView* tray = self.Get()) {
            tray->LandReservedBoosts();
            if (tray->m_hint) tray->m_hint->Hide();
        }
    });
    m_game->OnBoostCollected.AddListener([self](const Boost& boost, BinView* fromBin) {
        if (BoostsView* tray = self.Get()) tray->BoostCollected(boost, fromBin);
    });
}

std::array<BoostView*, BoostsView::NUM_BOOSTS> BoostsView::BoostViews() const {
    std::array<BoostView*, NUM_BOOSTS> out{};
    for (int i = 0; i < NUM_BOOSTS; ++i) out[static_cast<size_t>(i)] = ViewAt(i);
    return out;
}

BoostView* BoostsView::ViewAt(int slot) const {
    return ValidSlot(slot) ? m_boostViews[static_cast<size_t>(slot)].Get() : nullptr;
}

// The lowest open slot, or -1 when the tray is full. Reserved slots count as taken, so two boosts
// earned close together cannot be sent to the same place.
int BoostsView::GetOpenSlotIndex() const {
    for (int i = 0; i < NUM_BOOSTS; ++i)
        if (!ViewAt(i) && !IsReserved(i)) return i;
    return -1;
}

BoostView* BoostsView::AddBoost(const Boost& boost) {
    const int slot = GetOpenSlotIndex();
    return slot < 0 ? nullptr : PlaceAt(slot, boost);
}

BoostView* BoostsView::AddBoostAt(int slot, const Boost& boost) {
    if (!ValidSlot(slot) || ViewAt(slot) || IsReserved(slot)) return nullptr;
    return PlaceAt(slot, boost);
}

// Returns the ticket that FillReservedSlot will ask for, or 0 when the slot is out of range or
// taken.
int BoostsView::ReserveSlot(int slot, const Boost& boost) {
    if (!ValidSlot(slot) || ViewAt(slot) || IsReserved(slot)) return 0;
    const int ticket = m_nextTicket++;
    m_reserved[static_cast<size_t>(slot)] = Reservation{boost, ticket};
    return ticket;
}

bool BoostsView::IsReserved(int slot) const {
    return ValidSlot(slot) && m_reserved[static_cast<size_t>(slot)].has_value();
}

BoostView* BoostsView::FillReservedSlot(int slot, int ticket) {
    if (!IsReserved(slot)) return nullptr;
    std::optional<Reservation>& r = m_reserved[static_cast<size_t>(slot)];
    // The slot may have changed hands since the comet left. Say ticket 5 was landed early by a
    // reset, its boost was used, and the slot was reserved again under ticket 6: the late comet
    // with ticket 5 must not land the newer boost.
    if (r->ticket != ticket) return nullptr;
    // Copied first, because the reset destroys the reservation that holds it.
    const Boost boost = r->boost;
    r.reset();
    return PlaceAt(slot, boost);
}

void BoostsView::LandReservedBoosts() {
    for (int i = 0; i < NUM_BOOSTS; ++i)
        if (IsReserved(i)) FillReservedSlot(i, m_reserved[static_cast<size_t>(i)]->ticket);
}

void BoostsView::RemoveAllBoosts() {
    for (int i = 0; i < NUM_BOOSTS; ++i) {
        if (BoostView* view = ViewAt(i)) scene().Destroy(view->gameObject());
        m_boostViews[static_cast<size_t>(i)] = {};
        // Dropping the reservation too means a comet still in the air finds nothing to place when
        // it arrives.
        m_reserved[static_cast<size_t>(i)].reset();
    }
}

// Does not check the slot itself: callers make sure it is valid, empty and no longer reserved.
// Returns null, with the slot still open, when the background, the template or its BoostView is
// absent.
BoostView* BoostsView::PlaceAt(int slot, const Boost& boost) {
    engine::GameObject* bg = m_boostsBG[static_cast<size_t>(slot)];
    if (!SORTLINE_EXPECT(bg && m_field->BoostTemplate())) return nullptr;
    engine::GameObject* go = scene().Instantiate(m_field->BoostTemplate(), bg);
    BoostView* view = go ? go->GetComponent<BoostView>() : nullptr;
    if (!SORTLINE_EXPECT(view)) return nullptr;
    m_boostViews[static_cast<size_t>(slot)] = engine::Ref<BoostView>(view);
    engine::Ref<BoostsView> self(this);
    view->Init(
        boost,
        [self](int boostIndex, const Boost& b) {
            BoostsView* tray = self.Get();
            return tray && tray->BoostClicked(boostIndex, b);
        },
        slot);
    return view;
}

// The result goes back to BoostView::ButtonClicked: false keeps the button armed for another tap,
// true makes it forget its action.
bool BoostsView::BoostClicked(int boostIndex, const Boost& boost) {
    if (m_tutorial->IsInTutorial()) return false;
    if (!ValidSlot(boostIndex)) return false;
    BoostView* view = ViewAt(boostIndex);
    if (!HasSomethingToCatch(boost)) {
        if (view) view->NothingToCatch();
        return false;
    }
    m_game->UseBoost(boost, view ? view->BoostIndex() : -1);
    // The effect is given the button's view, so it has to start before the button is destroyed
    // below.
    if (view) m_effects->PlayBoostEffect(view);
    if (m_hint) m_hint->Hide();  // the player has found out what a boost does
    // Emptied by hand, so the slot is open at once, whenever the destroyed object really goes.
    m_boostViews[static_cast<size_t>(boostIndex)] = {};
    if (view) scene().Destroy(view->gameObject());
    return true;
}

// True as soon as one belt item matches. The item must be of a swept type that has a bin in this
// level, and carry the boost's own item index.
bool BoostsView::HasSomethingToCatch(const Boost& boost) const {
    using BinTypes = ModelManagerTypes::BinTypes;
    const Level* level = m_game->CurrLevel();
    if (!level) return false;
    // The colours each boost sweeps, as GameManager::UseBoost sweeps them.
    std::vector<BinTypes> swept;
    switch (boost.BoostType()) {
        case Boost::BoostTypes::Red:
        case Boost::BoostTypes::BreakMachine:
            swept = {BinTypes::Red};
            break;
        case Boost::BoostTypes::Green:
            swept = {BinTypes::Green};
            break;
        case Boost::BoostTypes::Orange:
            swept = {BinTypes::Orange};
            break;
        case Boost::BoostTypes::Yellow:
            swept = {BinTypes::Yellow};
            break;
        case Boost::BoostTypes::Purple:
            swept = {BinTypes::Purple};
            break;
        case Boost::BoostTypes::WildCard:
            swept = {BinTypes::Red, BinTypes::Green, BinTypes::Yellow, BinTypes::Orange, BinTypes::LotBag};
            break;
    }
    for (BinTypes type : swept) {
        const bool hasBin = std::any_of(level->Bins().begin(), level->Bins().end(),
                                        [type](const Bin& b) { return b.BinType() == type; });
        if (!hasBin) continue;
        for (GarbageItemView* item : m_game->GetBeltItems(type)) {
            if (item->GarbageItemModel()->InternalIndex() != boost.BoostItemInternalIndex()) continue;
            // An item already flying to this same bin gains nothing from the boost, so it does not
            // count; one flying towards a different bin still does.
            const bool alreadyOnItsWay = item->GetItemStatus() == GarbageItemView::ItemStatus::Flying &&
                                         item->AutoSwipeToBinActive() == type;
            if (!alreadyOnItsWay) return true;
        }
    }
    return false;
}

void BoostsView::BoostCollected(const Boost& boost, BinView* fromBin) {
    const int slot = GetOpenSlotIndex();
    // With a full tray the boost is dropped: nothing is recorded and no comet flies.
    if (slot == -1) return;
    // The slot is the boost's from now on: in the player's record (saved at once, so a restart
    // keeps it) and in the tray, so the next coin gets the next open slot.
    User& user = m_model->User();
    user.Powerups()[static_cast<size_t>(slot)] = static_cast<int>(boost.BoostType());
    user.PowerupsIndex()[static_cast<size_t>(slot)] = boost.BoostItemInternalIndex();
    SavedGame::SaveGame(user);
    const int ticket = ReserveSlot(slot, boost);
    engine::Ref<BoostsView> self(this);
    auto arrived = [self, slot, ticket] {
        if (BoostsView* tray = self.Get()) tray->BoostArrived(slot, ticket);
    };
    engine::GameObject* target = m_boostsBG[static_cast<size_t>(slot)];
    // Without a bin to start from or a slot object to fly to, the boost lands immediately instead
    // of waiting for a comet.
    if (fromBin && target)
        m_effects->PlayComet(fromBin->gameObject(), target, 1, nullptr, 0, 0, arrived, 3);
    else
        arrived();
}

void BoostsView::BoostArrived(int slot, int ticket) {
    BoostView* view = FillReservedSlot(slot, ticket);
    // The boost effect at the slot rings the boost chime itself; ringing it here as well would
    // start the same clip twice in one frame, one sound at twice its level (past full scale).
    if (view)
        m_effects->PlayBoostEffect(view);
    else
        m_sounds->PlayBoostColected();
    // Only a boost that lands here can bring up the hint; those placed by AddBoost, AddBoostAt or
    // a level reset do not pass this way.
    if (view && m_hint) m_hint->BoostEarned(slot);
}

}  // namespace game
