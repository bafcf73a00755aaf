#pragma once
// The store, opened from the menu: coins buy boosts for the tray. It offers the seven boost types,
// each at its price; a tap on an offer selects it, a second tap on the same offer buys it, so
// nothing is bought by a stray touch. A bought boost goes into the tray as a caught coin's does:
// the lowest open slot, or nothing when the tray is full (the store says so). The player's record
// (coins, tray slots) is saved at once, and the balance counts down with the summary's counter.
//
// Each offer sweeps the catalogue item that the level to play next carries most often among those
// it can sweep (its picture shows which), so a boost bought now is of use in the coming level.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/Boost.h"

namespace engine {
class Button;
class GameObject;
class Text;
class UIImage;
}  // namespace engine

namespace game {

struct GameContext;
class BalanceCoinTextbox;
class InventoryHUDView;
class Level;
class ModelManager;
class SoundsController;

class StoreView : public engine::Component {
  public:
    static constexpr int NUM_OFFERS = Boost::NUM_BOOST_TYPES;
    // Coins per boost, by boost type (the five colours, the machine breaker, the wild card).
    static constexpr std::array<int, NUM_OFFERS> PRICES{200, 200, 200, 200, 200, 200, 600};
    // Seconds the balance takes to count down after a purchase.
    static constexpr float COUNT_DOWN_TIME = 0.5f;

    // What a tap on an offer did.
    enum class Outcome { Selected, Bought, NotEnoughCoins, TrayFull };

    struct Offer {
        engine::Button* button = nullptr;
        engine::UIImage* icon = nullptr;
        engine::Text* price = nullptr;
        engine::GameObject* selected = nullptr;  // the highlight of the chosen offer
    };
    struct Parts {
        std::array<Offer, NUM_OFFERS> offers{};
        BalanceCoinTextbox* balance = nullptr;
        engine::Text* message = nullptr;
        engine::Text* trayCount = nullptr;
        engine::Button* closeButton = nullptr;
    };
    void SetParts(const Parts& parts) { m_parts = parts; }
    const Parts& GetParts() const { return m_parts; }
    // Takes the data model, the inventory HUD (its coin counter follows a purchase) and the sounds.
    void Connect(const GameContext& context, InventoryHUDView* inventory);

    void Show();
    void Hide();
    bool Visible() const;

    // The offer of boost type `type` was tapped: selects it, or buys it when it was selected.
    Outcome OfferClicked(int type);
    // The term key of the line under the offers ("" when it shows nothing).
    const std::string& MessageKey() const { return m_messageKey; }

    static int Price(Boost::BoostTypes type) { return PRICES[static_cast<size_t>(type)]; }
    // The boost an offer sells: its type and the index of the item it sweeps, the one that level
    // `nextLevel` of `levels` carries most often (the lowest index on a tie); when that level has
    // none it can sweep, the one all the levels carry most often; index 0 when none has any.
    static Boost OfferOf(Boost::BoostTypes type, const std::vector<Level>& levels, int nextLevel);
    // Refreshes the offers' icons, prices and the tray count from the player's record.
    void Refresh();
    // The line and the prices in the language in use (checked each frame while shown).
    void LanguageChanged();
    void Update() override;

  private:
    Outcome Buy(int type);
    Boost OfferNow(Boost::BoostTypes type) const;
    void Say(const std::string& key);
    void Select(int type);

    engine::Ref<ModelManager> m_model;
    engine::Ref<InventoryHUDView> m_inventory;
    engine::Ref<SoundsController> m_sounds;
    Parts m_parts;
    int m_selected = -1;
    std::string m_messageKey;
    std::string m_shownLanguage;
};

}  // namespace game
