#pragma once
// Owner of the game's data for the whole run: the item catalogue with its lookups and random
// choices, the special scores of the lot-bag items, the levels, the player's record and the boosts
// collected. One a game scene (held by the scene, which enters it in its context), reachable as
// ModelManager::Instance().
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Ref.h"
#include "game/core/Boost.h"
#include "game/core/GarbageItem.h"
#include "game/core/Level.h"
#include "game/core/ModelManagerTypes.h"
#include "game/core/User.h"

namespace game {

// An Object, so that the scene's parts can hold it as a Ref like any other part.
class ModelManager : public engine::Object, public ModelManagerTypes {
  public:
    // The data model of the scene being run, or null.
    static ModelManager* Instance();

    // The resource holding the levels.
    static constexpr const char* LEVELS_RESOURCE = "Data/levels";

    using Catalogue = std::map<BinTypes, std::vector<std::shared_ptr<GarbageItem>>>;

    ModelManager() = default;
    ~ModelManager() override = default;
    ModelManager(const ModelManager&) = delete;
    ModelManager& operator=(const ModelManager&) = delete;

    // Start-up, in this order: load the saved user, the special scores, the catalogue, the levels,
    // then restore the saved boosts into the tray and fill the inventory HUD. A malformed level file
    // throws LevelReader::Error; a missing picture folder throws engine::AssetError.
    void Init();
    void BuildSpeicalItemsDictionary();
    void BuildDataModel();
    // Reads the levels from the game's resource "Data/levels".
    void BuildLevelsModel();
    // Reads the levels from a levels file (a regular file of a bounded size).
    void BuildLevelsModelFromFile(const std::filesystem::path& file);
    // Reads the levels from the given text; `fileName` names it in error messages.
    void BuildLevelsModel(const std::string& text, const std::string& fileName);
    // Restores the saved tray: every saved boost goes back into the slot it was saved in, so the
    // player's slot arrays and the tray agree (using a boost clears the entry of its own slot).
    void ReadUserData();

    // A random colour code among `possibleTypes` (a level's bin types). Removes the first LotBag from
    // the caller's list first, so the list has one LotBag fewer after each call. The list must not be
    // empty once that LotBag is gone.
    std::string GetRandomItemGroupType(std::vector<BinTypes>& possibleTypes);
    // A colour bin type gives its catalogue item `itemInternalIndex` (subType unused). LotBag splits
    // `subType` at "_": the name is the first part and the index the number after it (-1 when there
    // is none); the first lot-bag item of that name gets the index written into it and is returned.
    // Nothing when there is no such item.
    std::shared_ptr<GarbageItem> GetItemByGroup(BinTypes binType, const std::string& subType,
                                                int itemInternalIndex);
    // A random bin type among all six, then a random item of it.
    std::shared_ptr<GarbageItem> GetRandomItem();
    // A random type among `currBinTypes`, then a random item of it.
    std::shared_ptr<GarbageItem> GetLevelItem(const std::vector<BinTypes>& currBinTypes);
    // Adds to the coin balance (saturating at the int range); nothing is saved here.
    void UpdateCoinsBalance(int amount);

    // True exactly for the five coin names.
    static bool IsBoostItem(std::string_view lotBagItemName);
    // A coin caught in the lot bag becomes a boost of its colour with the given index, appended to
    // the collected boosts; nothing for any other name.
    std::optional<Boost> LotBagItemCollected(const std::string& lotBagItemName, int internalItemIndex);
    // Development aid: adds four boosts and puts every collected boost into the tray.
    void FillBoosts();

    // Connections to the boost tray and the inventory HUD, made by those views. Unset hooks are skipped.
    // AddBoostToTray puts a boost into the tray's first open slot; PlaceBoostInTray into a given
    // slot, and is what restores the saved tray when it is set.
    void SetAddBoostToTray(std::function<void(const Boost&)> addBoost) {
        m_addBoostToTray = std::move(addBoost);
    }
    void SetPlaceBoostInTray(std::function<void(const Boost&, int slot)> placeBoost) {
        m_placeBoostInTray = std::move(placeBoost);
    }
    void SetInitInventory(std::function<void()> initInventory) { m_initInventory = std::move(initInventory); }
    // Empties the tray of every boost (and every slot kept for a boost on its way).
    void SetClearTray(std::function<void()> clearTray) { m_clearTray = std::move(clearTray); }

    // After the save file was deleted: the run goes on as a first start would, with the fresh
    // user (no scores, stars, coins, potion or boosts), an empty tray and the inventory HUD showing
    // it. Nothing of the old record is left in memory for a later save to write back.
    void StartFreshUser();

    std::vector<Boost>& CurrBoosts() { return m_currBoosts; }
    const std::map<std::string, int>& LotBagItemsSpecialScore() const { return m_lotBagItemsSpecialScore; }
    Catalogue& GarbageModel() { return m_garbageModel; }
    const Catalogue& GarbageModel() const { return m_garbageModel; }
    std::vector<Level>& Levels() { return m_levels; }
    const std::vector<Level>& Levels() const { return m_levels; }
    game::User& User() { return m_user; }
    const game::User& User() const { return m_user; }

  private:
    std::vector<Boost> m_currBoosts;
    std::map<std::string, int> m_lotBagItemsSpecialScore;
    Catalogue m_garbageModel;
    std::vector<Level> m_levels;
    game::User m_user;

    std::function<void(const Boost&)> m_addBoostToTray;
    std::function<void(const Boost&, int)> m_placeBoostInTray;
    std::function<void()> m_initInventory;
    std::function<void()> m_clearTray;
};

}  // namespace game
