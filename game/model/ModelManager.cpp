/*
 * Builds the item catalogue and the levels, restores the saved player, and answers item lookups
 * from them. Control enters through Init, whose later steps use what earlier ones stored: the
 * catalogue takes its special values from the score table, and the level reader checks its entries
 * against the catalogue. Lookups and random picks return shared pointers to the catalogue's own
 * items, not copies. The boost tray and inventory HUD are reached through optional hooks, so the
 * model also works with no view connected.
 */
#include "game/model/ModelManager.h"

#include <charconv>
#include <climits>

#include "engine/assets/Assets.h"
#include "engine/core/Random.h"
#include "engine/render/Sprite.h"
#include "game/core/GameContext.h"
#include "game/model/ItemOutlines.h"
#include "game/model/LevelReader.h"
#include "game/model/SavedGame.h"

namespace game {

ModelManager* ModelManager::Instance() {
    return GameContext::CurrentPart(&GameContext::modelManager);
}

// The user is loaded first but handed to the views last, once the catalogue and levels exist. An
// exception from a build step leaves before ReadUserData, so no hook has been called by then.
void ModelManager::Init() {
    m_user = SavedGame::LoadGame();
    BuildSpeicalItemsDictionary();
    BuildDataModel();
    BuildLevelsModel();
    ReadUserData();
}

void ModelManager::BuildSpeicalItemsDictionary() {
    static constexpr std::pair<const char*, int> SCORES[] = {
        {"Diamond", 10000}, {"SilverBar", 9000},   {"Pearls", 8000},    {"RedCoin", 100},
        {"GreenCoin", 100}, {"YellowCoin", 100},   {"OrangeCoin", 100}, {"PurpleCoin", 100},
        {"WildCard", 100},  {"BreakMachine", 100},
    };
    for (const auto& [name, score] : SCORES) m_lotBagItemsSpecialScore[name] = score;
}

void ModelManager::BuildDataModel() {
    std::vector<ItemOutlines::Picture> pictures;
    for (int t = 0; t < NUM_BIN_TYPES; ++t) {
        const auto type = static_cast<BinTypes>(t);
        std::vector<std::shared_ptr<GarbageItem>> items;
        const auto sprites = engine::SpriteAssets::LoadFolder(BinTypeName(type));
        // The internal index of a colour item equals its position in the list, which is what
        // GetItemByGroup relies on when it indexes by number.
        for (size_t i = 0; i < sprites.size(); ++i) {
            pictures.emplace_back(BinTypeName(type) + "/" + sprites[i]->name + ".png", sprites[i]);
            auto item = std::make_shared<GarbageItem>();
            item->SetSprite(sprites[i]);
            item->SetName(sprites[i]->name);
            item->SetBinType(type);
            item->SetInternalIndex(static_cast<int>(i));
            if (type == BinTypes::LotBag) {
                // Looked up with find, so a name without a score gets 0 and adds no entry to the
                // table.
                auto it = m_lotBagItemsSpecialScore.find(item->Name());
                item->SetSpecialValue(it != m_lotBagItemsSpecialScore.end() ? it->second : 0);
            }
            items.push_back(std::move(item));
        }
        m_garbageModel[type] = std::move(items);
    }
    // The items' colliders take the outlines traced ahead of time: no picture decoded for them.
    ItemOutlines::Apply(pictures);
}

void ModelManager::BuildLevelsModel() {
    BuildLevelsModelFromFile(engine::Assets::PathOf(std::string(LEVELS_RESOURCE) + ".json"));
}

void ModelManager::BuildLevelsModelFromFile(const std::filesystem::path& file) {
    // Read into a local list first: an Error thrown here leaves m_levels as it was. The levels are
    // appended, not replaced, so a second call would put another eleven behind the first.
    std::vector<Level> levels = LevelReader::ReadFile(file, *this);
    for (auto& level : levels) m_levels.push_back(std::move(level));
}

void ModelManager::BuildLevelsModel(const std::string& text, const std::string& fileName) {
    std::vector<Level> levels = LevelReader::Read(text, fileName, *this);
    for (auto& level : levels) m_levels.push_back(std::move(level));
}

void ModelManager::ReadUserData() {
    const auto& powerups = m_user.Powerups();
    const auto& indices = m_user.PowerupsIndex();
    std::vector<std::pair<Boost, int>> restored;
    for (int i = 0; i < game::User::NUM_POWER_UP_SLOTS; ++i) {
        // Values beyond the boost types come only from a foreign file; such a slot is left out.
        if (powerups[i] >= 0 && Boost::IsValidType(powerups[i])) {
            m_currBoosts.emplace_back(static_cast<Boost::BoostTypes>(powerups[i]), indices[i]);
            // The slot number travels with the boost because skipped slots make positions differ:
            // with slots 0 and 2 valid and 1 not, the second boost sits at index 1 of m_currBoosts
            // but belongs in slot 2.
            restored.emplace_back(m_currBoosts.back(), i);
        }
    }
    // Only one of the two hooks runs, so no boost enters the tray twice. The fallback passes no
    // slot and keeps just the saved order.
    if (m_placeBoostInTray) {
        for (const auto& [boost, slot] : restored) m_placeBoostInTray(boost, slot);
    } else if (m_addBoostToTray) {
        for (const auto& [boost, slot] : restored) m_addBoostToTray(boost);
    }
    if (m_initInventory) m_initInventory();
}

std::string ModelManager::GetRandomItemGroupType(std::vector<BinTypes>& possibleTypes) {
    for (auto it = possibleTypes.begin(); it != possibleTypes.end(); ++it) {
        if (*it == BinTypes::LotBag) {
            // Erasing invalidates the iterator, so the loop must end here; a further LotBag in the
            // list stays and can be picked.
            possibleTypes.erase(it);
            break;
        }
    }
    // Random::Range needs at least one candidate; a list left empty yields the lot-bag group
    // instead.
    if (possibleTypes.empty()) return BinTypeToGroup(BinTypes::LotBag);
    const int pick = engine::Random::Range(0, static_cast<int>(possibleTypes.size()));
    return BinTypeToGroup(possibleTypes[pick]);
}

std::shared_ptr<GarbageItem> ModelManager::GetItemByGroup(BinTypes binType, const std::string& subType,
                                                          int itemInternalIndex) {
    auto listIt = m_garbageModel.find(binType);
    if (listIt == m_garbageModel.end()) return nullptr;
    auto& list = listIt->second;
    if (binType != BinTypes::LotBag) {
        // A colour index outside the list gives null, so callers must check the result.
        if (itemInternalIndex < 0 || itemInternalIndex >= static_cast<int>(list.size())) return nullptr;
        return list[itemInternalIndex];
    }
    std::string name = subType;
    int index = -1;
    if (size_t sep = subType.find('_'); sep != std::string::npos) {
        name = subType.substr(0, sep);
        const size_t end = subType.find('_', sep + 1);
        // Takes the text between the first and second "_": "RedCoin_3_7" gives the name "RedCoin"
        // and the number "3".
        const std::string number =
            subType.substr(sep + 1, end == std::string::npos ? std::string::npos : end - sep - 1);
        int value = 0;
        const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
        // The whole part must be a number that fits an int: "3" gives 3, while "3x", an empty part
        // or an overflow gives -1.
        index = (ec == std::errc() && ptr == number.data() + number.size()) ? value : -1;
    }
    for (auto& item : list) {
        if (item->Name() == name) {
            // Written into the shared catalogue item, so the index lasts until the next lookup of
            // the same name, and every holder of the item sees the change.
            item->SetInternalIndex(index);
            return item;
        }
    }
    return nullptr;
}

// The type is drawn first, so items of a small group come up more often than those of a large one.
// An empty group gives null rather than another draw.
std::shared_ptr<GarbageItem> ModelManager::GetRandomItem() {
    const auto type = static_cast<BinTypes>(engine::Random::Range(0, NUM_BIN_TYPES));
    auto it = m_garbageModel.find(type);
    if (it == m_garbageModel.end() || it->second.empty()) return nullptr;
    return it->second[engine::Random::Range(0, static_cast<int>(it->second.size()))];
}

std::shared_ptr<GarbageItem> ModelManager::GetLevelItem(const std::vector<BinTypes>& currBinTypes) {
    if (currBinTypes.empty()) return nullptr;
    // A type listed twice in currBinTypes is twice as likely to be drawn.
    const BinTypes type = currBinTypes[engine::Random::Range(0, static_cast<int>(currBinTypes.size()))];
    auto it = m_garbageModel.find(type);
    if (it == m_garbageModel.end() || it->second.empty()) return nullptr;
    return it->second[engine::Random::Range(0, static_cast<int>(it->second.size()))];
}

void ModelManager::UpdateCoinsBalance(int amount) {
    // Held within what a save may hold, so a rich player's save still loads.
    const long long sum = static_cast<long long>(m_user.CurrCoins()) + amount;
    // The sum is made in long long so that it cannot overflow before the clamp. Spending more than
    // the balance stops at zero: 30 coins and an amount of -50 leave 0.
    m_user.SetCurrCoins(static_cast<int>(std::clamp<long long>(sum, 0, game::User::MAX_COINS)));
}

bool ModelManager::IsBoostItem(std::string_view name) {
    return name == "RedCoin" || name == "GreenCoin" || name == "OrangeCoin" || name == "YellowCoin" ||
           name == "PurpleCoin";
}

std::optional<Boost> ModelManager::LotBagItemCollected(const std::string& lotBagItemName,
                                                       int internalItemIndex) {
    // WildCard and BreakMachine have special scores too but are turned away here, before any
    // colour is looked up.
    if (!IsBoostItem(lotBagItemName)) return std::nullopt;
    const auto type = Boost::CoinNameToBoostType(lotBagItemName);
    if (!type) return std::nullopt;
    m_currBoosts.emplace_back(*type, internalItemIndex);
    // Returns a copy, which stays valid when m_currBoosts grows. The tray hook is not called, so
    // placing the boost is left to the caller.
    return m_currBoosts.back();
}

void ModelManager::StartFreshUser() {
    // The record is replaced before the hooks run, so a view that reads the model from its hook
    // finds the fresh user. Catalogue and levels are kept.
    m_user = game::User();
    m_currBoosts.clear();
    if (m_clearTray) m_clearTray();
    if (m_initInventory) m_initInventory();
}

void ModelManager::FillBoosts() {
    m_currBoosts.emplace_back(Boost::BoostTypes::Red, 1);
    m_currBoosts.emplace_back(Boost::BoostTypes::Green, 1);
    m_currBoosts.emplace_back(Boost::BoostTypes::Yellow, 1);
    m_currBoosts.emplace_back(Boost::BoostTypes::WildCard, 1);
    if (m_addBoostToTray)
        for (const Boost& boost : m_currBoosts) m_addBoostToTray(boost);
}

}  // namespace game
