#include "game/ui/StoreView.h"

#include <charconv>
#include <map>
#include <string_view>

#include "engine/i18n/Localization.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundsController.h"
#include "game/core/GameContext.h"
#include "game/core/Level.h"
#include "game/field/ManagerView.h"
#include "game/model/ModelManager.h"
#include "game/model/SavedGame.h"
#include "game/ui/BalanceCoinTextbox.h"
#include "game/ui/BoostView.h"
#include "game/ui/BoostsView.h"
#include "game/ui/InventoryHUDView.h"
#include "game/ui/Progress.h"

namespace game {

using BinTypes = ModelManagerTypes::BinTypes;
using BoostTypes = Boost::BoostTypes;

namespace {

// A price the player can pay shows in the text colour, one out of reach in the red of a mistake.
const engine::Color AFFORDABLE = engine::Color::Bytes(30, 30, 35, 255);
const engine::Color OUT_OF_REACH = engine::Color::Bytes(200, 30, 20, 255);

// The bins a boost of `type` sweeps (as the game flow applies it).
std::vector<BinTypes> SweptBins(BoostTypes type) {
    switch (type) {
        case BoostTypes::BreakMachine:
            return {BinTypes::Red};
        case BoostTypes::WildCard:
            return {BinTypes::Red, BinTypes::Green, BinTypes::Yellow, BinTypes::Orange, BinTypes::LotBag};
        default:
            return {static_cast<BinTypes>(static_cast<int>(type))};
    }
}

}  // namespace

void StoreView::Connect(const GameContext& context, InventoryHUDView* inventory) {
    m_model = GameContext::Require(context.modelManager, "StoreView", "ModelManager");
    m_sounds = GameContext::Require(context.soundsController, "StoreView", "SoundsController");
    m_inventory = inventory;
}

namespace {

// How many items of `level`'s list each index of the bins in `bins` would sweep.
void CountSwept(const Level& level, const std::vector<BinTypes>& bins, std::map<int, int>& swept) {
    for (const std::string& entry : level.Items()) {
        const size_t bar = entry.find('_');
        if (bar == std::string::npos) continue;
        const BinTypes bin = ModelManagerTypes::GroupToBinType(std::string_view(entry).substr(0, bar));
        bool counts = false;
        for (BinTypes b : bins) counts = counts || b == bin;
        int index = 0;
        const char* first = entry.data() + bar + 1;
        const char* last = entry.data() + entry.size();
        if (!counts || std::from_chars(first, last, index).ptr != last) continue;
        ++swept[index];
    }
}

}  // namespace

Boost StoreView::OfferOf(BoostTypes type, const std::vector<Level>& levels, int nextLevel) {
    const std::vector<BinTypes> bins = SweptBins(type);
    std::map<int, int> swept;
    if (nextLevel >= 0 && static_cast<size_t>(nextLevel) < levels.size())
        CountSwept(levels[static_cast<size_t>(nextLevel)], bins, swept);
    if (swept.empty())
        for (const Level& level : levels) CountSwept(level, bins, swept);
    int best = 0, bestCount = 0;
    for (const auto& [index, count] : swept)
        if (count > bestCount) best = index, bestCount = count;
    return Boost(type, best);
}

Boost StoreView::OfferNow(BoostTypes type) const {
    return OfferOf(type, m_model->Levels(), NextLevelToPlay(m_model->User()));
}

void StoreView::Show() {
    gameObject()->SetActive(true);
    m_selected = -1;
    Say("storeHint");
    if (m_parts.balance) m_parts.balance->SetAmount(m_model->User().CurrCoins());
    Refresh();
}

void StoreView::Hide() {
    gameObject()->SetActive(false);
    m_selected = -1;
}

bool StoreView::Visible() const {
    return gameObject()->ActiveInHierarchy();
}

void StoreView::Refresh() {
    const int coins = m_model->User().CurrCoins();
    for (int i = 0; i < NUM_OFFERS; ++i) {
        const Offer& offer = m_parts.offers[static_cast<size_t>(i)];
        const auto type = static_cast<BoostTypes>(i);
        if (offer.icon) {
            const Boost boost = OfferNow(type);
            // As the tray shows it: the colours take their bin's tint, the other two stay as drawn.
            offer.icon->SetColor(ManagerView::GetBinSplashSprayColor(i));
            offer.icon->SetSprite(BoostView::IconOf(boost, *m_model));
        }
        if (offer.price) {
            offer.price->SetText(FormatBalance(Price(type)));
            offer.price->SetColor(coins >= Price(type) ? AFFORDABLE : OUT_OF_REACH);
        }
        if (offer.selected) offer.selected->SetActive(i == m_selected);
    }
    if (m_parts.trayCount) {
        // The slots the tray holds or keeps for a boost on its way: what a purchase would find.
        int held = 0;
        if (const BoostsView* tray = GameContext::Of(scene()).boostsView.Get())
            for (int i = 0; i < BoostsView::NUM_BOOSTS; ++i)
                held += tray->ViewAt(i) || tray->IsReserved(i) ? 1 : 0;
        m_parts.trayCount->SetText(std::to_string(held) + " / " + std::to_string(BoostsView::NUM_BOOSTS));
    }
}

void StoreView::Update() {
    if (m_shownLanguage != engine::Localization::Language()) LanguageChanged();
}

void StoreView::LanguageChanged() {
    Say(m_messageKey);
    Refresh();
}

void StoreView::Say(const std::string& key) {
    m_messageKey = key;
    m_shownLanguage = engine::Localization::Language();
    if (m_parts.message) m_parts.message->SetText(key.empty() ? "" : engine::Localization::Get(key));
}

void StoreView::Select(int type) {
    m_selected = type;
    Refresh();
}

StoreView::Outcome StoreView::OfferClicked(int type) {
    if (type < 0 || type >= NUM_OFFERS) return Outcome::Selected;
    const auto boostType = static_cast<BoostTypes>(type);
    BoostsView* tray = GameContext::Of(scene()).boostsView.Get();
    // The refusals come at the first tap already: nothing is selected that could not be bought.
    if (m_model->User().CurrCoins() < Price(boostType)) {
        Select(-1);
        Say("storeNotEnoughCoins");
        return Outcome::NotEnoughCoins;
    }
    if (!tray || tray->GetOpenSlotIndex() < 0) {
        Select(-1);
        Say("storeTrayFull");
        return Outcome::TrayFull;
    }
    if (m_selected != type) {
        Select(type);
        Say("storeConfirm");
        return Outcome::Selected;
    }
    return Buy(type);
}

StoreView::Outcome StoreView::Buy(int type) {
    const auto boostType = static_cast<BoostTypes>(type);
    const int price = Price(boostType);
    BoostsView* tray = GameContext::Of(scene()).boostsView.Get();
    const int slot = tray ? tray->GetOpenSlotIndex() : -1;
    const Boost boost = OfferNow(boostType);
    // The tray takes it as it takes a caught coin's boost: the lowest open slot.
    if (slot < 0 || !tray->AddBoostAt(slot, boost)) {
        Select(-1);
        Say("storeTrayFull");
        return Outcome::TrayFull;
    }
    User& user = m_model->User();
    user.SetCurrCoins(user.CurrCoins() - price);
    user.Powerups()[static_cast<size_t>(slot)] = type;
    user.PowerupsIndex()[static_cast<size_t>(slot)] = boost.BoostItemInternalIndex();
    m_model->CurrBoosts().push_back(boost);
    // Saved at once, like a caught boost: the purchase survives the app being closed right after.
    SavedGame::SaveGame(user);
    if (m_parts.balance) m_parts.balance->AddAmount(-price, COUNT_DOWN_TIME, 0);
    if (InventoryHUDView* inventory = m_inventory.Get())
        if (BalanceCoinTextbox* coins = inventory->CoinsText()) coins->SetAmount(user.CurrCoins());
    m_sounds->PlayBoostColected();
    Select(-1);
    Say("storeBought");
    return Outcome::Bought;
}

}  // namespace game
