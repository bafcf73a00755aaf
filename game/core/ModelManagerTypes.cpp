/*
 * Converts bin types to and from the short texts that stand for them: group codes, names and coin
 * names. Each lookup is an exact comparison without shared state, and a type turned into its group
 * code and back comes out the same.
 */
#include "game/core/ModelManagerTypes.h"

namespace game {

using BinTypes = ModelManagerTypes::BinTypes;

BinTypes ModelManagerTypes::GroupToBinType(std::string_view code) {
    if (code == "RED") return BinTypes::Red;
    if (code == "GRN") return BinTypes::Green;
    if (code == "ORN") return BinTypes::Orange;
    if (code == "YEL") return BinTypes::Yellow;
    if (code == "PUR") return BinTypes::Purple;
    // "LOT" has no test of its own: it ends here along with empty and unknown text, so a caller
    // cannot tell a mistyped code from a real lot bag.
    return BinTypes::LotBag;
}

std::string ModelManagerTypes::BinTypeToGroup(BinTypes type) {
    switch (type) {
        case BinTypes::Red:
            return "RED";
        case BinTypes::Green:
            return "GRN";
        case BinTypes::Orange:
            return "ORN";
        case BinTypes::Yellow:
            return "YEL";
        case BinTypes::Purple:
            return "PUR";
        case BinTypes::LotBag:
            return "LOT";
    }
    // Reached only by a value outside the enumerators, such as 6 cast to BinTypes.
    return "LOT";
}

std::string ModelManagerTypes::BinTypeName(BinTypes type) {
    switch (type) {
        case BinTypes::Red:
            return "Red";
        case BinTypes::Green:
            return "Green";
        case BinTypes::Orange:
            return "Orange";
        case BinTypes::Yellow:
            return "Yellow";
        case BinTypes::Purple:
            return "Purple";
        case BinTypes::LotBag:
            return "LotBag";
    }
    return "LotBag";
}

std::optional<BinTypes> ModelManagerTypes::CoinNameToBinType(std::string_view coinName) {
    if (coinName == "RedCoin") return BinTypes::Red;
    if (coinName == "GreenCoin") return BinTypes::Green;
    if (coinName == "YellowCoin") return BinTypes::Yellow;
    if (coinName == "OrangeCoin") return BinTypes::Orange;
    if (coinName == "PurpleCoin") return BinTypes::Purple;
    // No fallback to LotBag here, unlike GroupToBinType: the caller must check for an empty
    // result.
    return std::nullopt;
}

}  // namespace game
