/*
 * Translates boost types to bin types, and text to boost types; coin names are cut down and then
 * go through the same name table as plain type names.
 */
#include "game/core/Boost.h"

namespace game {

using BinTypes = ModelManagerTypes::BinTypes;

BinTypes Boost::ToBinType(BoostTypes type) {
    switch (type) {
        case BoostTypes::Red:
            return BinTypes::Red;
        case BoostTypes::Green:
            return BinTypes::Green;
        case BoostTypes::Orange:
            return BinTypes::Orange;
        case BoostTypes::Yellow:
            return BinTypes::Yellow;
        case BoostTypes::Purple:
            return BinTypes::Purple;
        case BoostTypes::BreakMachine:
        case BoostTypes::WildCard:
            return BinTypes::LotBag;
    }
    // Reached only by a value cast from a number outside the enumerators.
    return BinTypes::LotBag;
}

std::optional<Boost::BoostTypes> Boost::ParseBoostType(std::string_view name) {
    static constexpr std::pair<std::string_view, BoostTypes> NAMES[] = {
        {"Red", BoostTypes::Red},           {"Green", BoostTypes::Green},
        {"Orange", BoostTypes::Orange},     {"Yellow", BoostTypes::Yellow},
        {"Purple", BoostTypes::Purple},     {"BreakMachine", BoostTypes::BreakMachine},
        {"WildCard", BoostTypes::WildCard},
    };
    // The match is exact and case-sensitive, so "red" finds nothing.
    for (const auto& [n, t] : NAMES)
        if (n == name) return t;
    return std::nullopt;
}

std::optional<Boost::BoostTypes> Boost::CoinNameToBoostType(std::string_view coinName) {
    // Without this check the unsigned subtraction below would wrap for short names; exactly four
    // characters leave an empty name, which matches no type.
    if (coinName.size() < 4) return std::nullopt;
    return ParseBoostType(coinName.substr(0, coinName.size() - 4));
}

}  // namespace game
