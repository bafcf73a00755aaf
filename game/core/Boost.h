#pragma once
// A boost held in the tray: what it does and which colour item it sweeps.
#include <optional>
#include <string>
#include <string_view>

#include "game/core/ModelManagerTypes.h"

namespace game {

class Boost {
  public:
    enum class BoostTypes : int {
        Red = 0,
        Green = 1,
        Orange = 2,
        Yellow = 3,
        Purple = 4,
        BreakMachine = 5,
        WildCard = 6
    };
    static constexpr int NUM_BOOST_TYPES = 7;

    Boost(BoostTypes boostType, int internalItemIndex)
        : m_boostType(boostType), m_boostItemInternalIndex(internalItemIndex) {}

    BoostTypes BoostType() const { return m_boostType; }
    // Catalogue index of the colour item it sweeps, and whose picture is its icon.
    int BoostItemInternalIndex() const { return m_boostItemInternalIndex; }

    // The bin whose colour and catalogue give a boost its icon: the five colours map to the bin type
    // of the same number, BreakMachine and WildCard to LotBag.
    static ModelManagerTypes::BinTypes ToBinType(BoostTypes type);
    // A boost type by its enumerator name ("Red" ... "WildCard"); nothing for any other text.
    static std::optional<BoostTypes> ParseBoostType(std::string_view name);
    // A coin's catalogue name without its last four characters, read as a boost type name:
    // "RedCoin" gives Red ... "PurpleCoin" gives Purple.
    static std::optional<BoostTypes> CoinNameToBoostType(std::string_view coinName);
    // True for the values a saved slot may hold (0 ... 6).
    static bool IsValidType(int value) { return value >= 0 && value < NUM_BOOST_TYPES; }

  private:
    BoostTypes m_boostType = BoostTypes::Red;
    int m_boostItemInternalIndex = -1;
};

}  // namespace game
