#include "game/ui/BoostsView.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/field/ManagerView.h"
#include "game/flow/GameManager.h"
#include "game/items/TutorialController.h"
#include "game/ui/BoostView.h"

namespace {
bool ValidSlot(int slot) {
    return slot >= 0 && slot < BoostsView::NUM_BOOSTS;
}
}  // namespace

std::array<BoostView*, BoostsView::NUM_BOOSTS> BoostsView::BoostViews() const {
    std::array<BoostView*, NUM_BOOSTS> out{};
    for (int i = 0; i < NUM_BOOSTS; ++i) out[static_cast<size_t>(i)] = ViewAt(i);
    return out;
}

BoostView* BoostsView::ViewAt(int slot) const {
    return ValidSlot(slot) ? m_boostViews[static_cast<size_t>(slot)].Get() : nullptr;
}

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
    if (r->ticket != ticket) return nullptr;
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
        m_reserved[static_cast<size_t>(i)].reset();
    }
}

BoostView* BoostsView::PlaceAt(int slot, const Boost& boost) {
    engine::GameObject* bg = m_boostsBG[static_cast<size_t>(slot)];
    ManagerView* mv = ManagerView::Instance;
    if (!bg || !mv || !mv->BoostTemplate()) return nullptr;
    engine::GameObject* go = scene().Instantiate(mv->BoostTemplate(), bg);
    BoostView* view = go ? go->GetComponent<BoostView>() : nullptr;
    if (!view) return nullptr;
    m_boostViews[static_cast<size_t>(slot)] = engine::Ref<BoostView>(view);
    engine::Ref<BoostsView> self(this);
    view->Init(
        boost,
        [self](int boostIndex, const Boost& b) {
            if (BoostsView* tray = self.Get()) tray->BoostClicked(boostIndex, b);
        },
        slot);
    return view;
}

void BoostsView::BoostClicked(int boostIndex, const Boost& boost) {
    if (TutorialController::Instance && TutorialController::Instance->IsInTutorial()) return;
    if (!ValidSlot(boostIndex)) return;
    BoostView* view = ViewAt(boostIndex);
    if (GameManager::Instance) GameManager::Instance->UseBoost(boost, view);
    m_boostViews[static_cast<size_t>(boostIndex)] = {};
    if (view) scene().Destroy(view->gameObject());
}
