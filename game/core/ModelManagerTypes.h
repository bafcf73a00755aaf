#pragma once
// The bin types and their three-letter group codes. ModelManager owns them (ModelManager::BinTypes);
// they live in this base so the shared records can name them without pulling in the data model.
#include <optional>
#include <string>
#include <string_view>

namespace game {

class ModelManagerTypes {
  public:
    enum class BinTypes : int { Red = 0, Green = 1, Orange = 2, Yellow = 3, Purple = 4, LotBag = 5 };
    static constexpr int NUM_BIN_TYPES = 6;

    // "RED", "GRN", "ORN", "YEL", "PUR" give their colour; every other text (also "LOT", also a
    // colour code in lower case) gives LotBag. Exact, case-sensitive comparison of the whole text.
    static BinTypes GroupToBinType(std::string_view code);
    // The group code of a bin type: "RED", "GRN", "ORN", "YEL", "PUR", "LOT".
    static std::string BinTypeToGroup(BinTypes type);
    // The enumerator name, which is also the name of the type's picture folder ("Red" ... "LotBag").
    static std::string BinTypeName(BinTypes type);
    static bool IsColour(BinTypes type) { return type != BinTypes::LotBag; }
    // The colour a coin belongs to: "RedCoin" gives Red ... "PurpleCoin" gives Purple; nothing for
    // any other name.
    static std::optional<BinTypes> CoinNameToBinType(std::string_view coinName);
};

}  // namespace game
