// The item catalogue, its lookups and random choices, the coin balance, boosts and start-up.
#include <gtest/gtest.h>

#include <set>

#include "ModelFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Scene.h"
#include "game/core/GameContext.h"

using namespace game;

using BinTypes = ModelManager::BinTypes;
using BoostTypes = Boost::BoostTypes;

using CatalogueTest = ModelFixture;

// The number at the front of a file name decides the place in the list, and that place is the
// index used in level files and saves. Adding a file in the middle of a folder would shift the
// meaning of later indexes.
TEST_F(CatalogueTest, FoldersBecomeListsInFileNameOrder) {
    BuildCatalogue();
    auto& model = m_model.GarbageModel();
    // Six types, with the empty purple folder counted: it keeps its key in the map, so at() finds
    // an empty list for it instead of throwing.
    ASSERT_EQ(model.size(), 6u);
    const auto& red = model.at(BinTypes::Red);
    ASSERT_EQ(red.size(), 3u);
    const char* redNames[] = {"00_Battery", "01_Phone", "02_Cable"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(red[i]->Name(), redNames[i]);
        EXPECT_EQ(red[i]->InternalIndex(), i);
        EXPECT_EQ(red[i]->BinType(), BinTypes::Red);
        // -1 marks an item that has no special score because it belongs to a colour. That differs
        // from the 0 of a lot-bag item whose name is not in the score table.
        EXPECT_EQ(red[i]->SpecialValue(), -1);
        ASSERT_NE(red[i]->Sprite(), nullptr);
        EXPECT_EQ(red[i]->Sprite()->name, redNames[i]);
    }
    EXPECT_EQ(model.at(BinTypes::Yellow).size(), 8u);
    EXPECT_TRUE(model.at(BinTypes::Purple).empty());  // an empty folder gives an empty list

    // Lot-bag items carry their special score, 0 for a name without one; order is by file name.
    std::map<std::string, int> special;
    std::vector<std::string> order;
    for (const auto& item : model.at(BinTypes::LotBag)) {
        special[item->Name()] = item->SpecialValue();
        order.push_back(item->Name());
        EXPECT_EQ(item->BinType(), BinTypes::LotBag);
    }
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_EQ(special["Diamond"], 10000);
    EXPECT_EQ(special["SilverBar"], 9000);
    EXPECT_EQ(special["Pearls"], 8000);
    EXPECT_EQ(special["PurpleCoin"], 100);
    EXPECT_EQ(special["Mystery"], 0);
    // The score table is separate from the folder: "Mystery" is read as an item but has no entry
    // here, which is why its score is 0.
    EXPECT_EQ(m_model.LotBagItemsSpecialScore().size(), 10u);
    EXPECT_EQ(m_model.LotBagItemsSpecialScore().at("BreakMachine"), 100);
}

TEST_F(CatalogueTest, ColourLookupsByIndex) {
    BuildCatalogue();
    // For a colour the name plays no part; the index alone selects, so 2 gives the third file,
    // 02_Bone.
    auto item = m_model.GetItemByGroup(BinTypes::Green, "ignored", 2);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Name(), "02_Bone");
    EXPECT_EQ(item, m_model.GarbageModel().at(BinTypes::Green)[2]);  // the catalogue's own record
    // Green has three items, so 3 is the first index beyond the end. Too large, negative or into
    // an empty list, the answer is a null pointer and not an exception, and callers have to check
    // for it.
    EXPECT_EQ(m_model.GetItemByGroup(BinTypes::Green, "", 3), nullptr);
    EXPECT_EQ(m_model.GetItemByGroup(BinTypes::Red, "", -1), nullptr);
    EXPECT_EQ(m_model.GetItemByGroup(BinTypes::Purple, "", 0), nullptr);
}

TEST_F(CatalogueTest, LotBagLookupsWriteTheIndexIntoTheSharedRecord) {
    BuildCatalogue();
    // For the lot bag it is the other way round: the name selects, the index comes from its
    // suffix, and the last argument is not used. "RedCoin_4" finds the record RedCoin and stores 4
    // in it.
    auto coin = m_model.GetItemByGroup(BinTypes::LotBag, "RedCoin_4", 0);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->Name(), "RedCoin");
    EXPECT_EQ(coin->InternalIndex(), 4);
    // Without a suffix the index becomes -1, not the 7 passed in. As `coin` points to the same
    // record, its 4 is lost too, so a caller must read the index before the next lookup of that
    // name.
    auto again = m_model.GetItemByGroup(BinTypes::LotBag, "RedCoin", 7);
    EXPECT_EQ(again, coin);
    EXPECT_EQ(coin->InternalIndex(), -1);  // the latest lookup wins, on the same record

    auto diamond = m_model.GetItemByGroup(BinTypes::LotBag, "Diamond", 3);
    ASSERT_NE(diamond, nullptr);
    EXPECT_EQ(diamond->InternalIndex(), -1);
    EXPECT_EQ(diamond->SpecialValue(), 10000);

    // Only the number after the first underscore counts, so "GreenCoin_12_3" gives 12. A suffix
    // that is no number still finds the item, with index -1.
    EXPECT_EQ(m_model.GetItemByGroup(BinTypes::LotBag, "GreenCoin_12_3", 0)->InternalIndex(), 12);
    EXPECT_EQ(m_model.GetItemByGroup(BinTypes::LotBag, "GreenCoin_x", 0)->InternalIndex(), -1);
    EXPECT_EQ(m_model.GetItemByGroup(BinTypes::LotBag, "Unicorn", 0), nullptr);
    // Names are matched with regard to case.
    EXPECT_EQ(m_model.GetItemByGroup(BinTypes::LotBag, "diamond", 0), nullptr);
}

TEST_F(CatalogueTest, RandomGroupRemovesOneLotBagPerCall) {
    std::vector<BinTypes> types{BinTypes::Red, BinTypes::LotBag, BinTypes::Purple};
    std::set<std::string> seen;
    // The catalogue is not built here, because the draw works on the list of types alone. This
    // first call removes the lot bag before it picks, so "LOT" must not turn up in `seen`.
    seen.insert(m_model.GetRandomItemGroupType(types));
    EXPECT_EQ(types, (std::vector<BinTypes>{BinTypes::Red, BinTypes::Purple}));
    // With two types left, 200 draws all but rule out that one of them is missed by chance. An
    // empty purple folder does not keep "PUR" from being drawn.
    for (int i = 0; i < 200; ++i) seen.insert(m_model.GetRandomItemGroupType(types));
    EXPECT_EQ(seen, (std::set<std::string>{"RED", "PUR"}));

    // Two lot bags: the first call removes only one, so the pick may still meet the other.
    bool metLotBag = false;
    for (int attempt = 0; attempt < 200 && !metLotBag; ++attempt) {
        // The list is made afresh for each attempt, since the call takes an entry out of it. After
        // one removal green and one lot bag remain, so either code may come back, and the loop
        // ends at the first "LOT".
        std::vector<BinTypes> two{BinTypes::LotBag, BinTypes::Green, BinTypes::LotBag};
        const std::string first = m_model.GetRandomItemGroupType(two);
        EXPECT_EQ(two.size(), 2u);
        EXPECT_TRUE(first == "GRN" || first == "LOT") << first;
        metLotBag = first == "LOT";
    }
    EXPECT_TRUE(metLotBag);
}

TEST_F(CatalogueTest, RandomItemsComeFromTheGivenTypes) {
    BuildCatalogue();
    std::set<BinTypes> levelTypes;
    for (int i = 0; i < 200; ++i) {
        // Both folders hold items, so a draw from these two types must always give one.
        auto item = m_model.GetLevelItem({BinTypes::Red, BinTypes::Yellow});
        ASSERT_NE(item, nullptr);
        levelTypes.insert(item->BinType());
    }
    EXPECT_EQ(levelTypes, (std::set<BinTypes>{BinTypes::Red, BinTypes::Yellow}));
    // With no types to choose from the result is null.
    EXPECT_EQ(m_model.GetLevelItem({}), nullptr);

    std::set<BinTypes> anyTypes;
    // A draw may give no item, so null results are skipped. Purple has nothing to offer, which
    // leaves five of the six types to be seen.
    for (int i = 0; i < 400; ++i)
        if (auto item = m_model.GetRandomItem()) anyTypes.insert(item->BinType());
    EXPECT_EQ(anyTypes.size(), 5u);  // every type but the empty purple folder
}

TEST_F(CatalogueTest, CoinBalanceChangesInMemoryOnly) {
    m_model.User().SetCurrCoins(50);
    // The amount is added to the balance, 50 + 200 = 250. The data folder is a fresh one, so a
    // save file found afterwards could only have come from this call.
    m_model.UpdateCoinsBalance(200);
    EXPECT_EQ(m_model.User().CurrCoins(), 250);
    EXPECT_FALSE(std::filesystem::exists(SavedGame::SavePath()));

    // Saturates at what a save may hold, instead of wrapping.
    m_model.UpdateCoinsBalance(INT_MAX);
    // 250 + INT_MAX does not fit an int, so the sum has to be limited before it can overflow.
    EXPECT_EQ(m_model.User().CurrCoins(), User::MAX_COINS);
    // An empty text means that no value is out of range, so the capped balance can still be saved.
    EXPECT_EQ(SavedGame::ValuesOutOfRange(m_model.User()), "");
}

TEST_F(CatalogueTest, CoinsBecomeBoostsOtherItemsDoNot) {
    // The name must match exactly: another case or an index suffix makes it an ordinary item. A
    // caller holding "RedCoin_1" has to split off the suffix first.
    for (const char* name : {"RedCoin", "GreenCoin", "OrangeCoin", "YellowCoin", "PurpleCoin"})
        EXPECT_TRUE(ModelManager::IsBoostItem(name)) << name;
    for (const char* name : {"Diamond", "Pearls", "SilverBar", "WildCard", "redcoin", "RedCoin_1", ""})
        EXPECT_FALSE(ModelManager::IsBoostItem(name)) << name;

    EXPECT_FALSE(m_model.LotBagItemCollected("Diamond", 2).has_value());
    auto boost = m_model.LotBagItemCollected("OrangeCoin", 3);
    ASSERT_TRUE(boost.has_value());
    EXPECT_EQ(boost->BoostType(), BoostTypes::Orange);
    EXPECT_EQ(boost->BoostItemInternalIndex(), 3);
    // Collecting a coin both returns the boost and adds it to the model's list. The Diamond before
    // it left no entry, so the size is 1.
    ASSERT_EQ(m_model.CurrBoosts().size(), 1u);
    EXPECT_EQ(m_model.CurrBoosts()[0].BoostType(), BoostTypes::Orange);
}

TEST_F(CatalogueTest, SavedSlotsComeBackInOrderAndTheTrayIsFilled) {
    User& user = m_model.User();
    // The two arrays belong together slot by slot: the first holds the boost type as a number, the
    // second the item index, and -1 marks an empty slot. Slot 1 is thus type 3 with index 2, a
    // yellow boost.
    user.Powerups() = {-1, 3, -1, 6, -1};
    user.PowerupsIndex() = {-1, 2, -1, 1, -1};
    std::vector<std::pair<BoostTypes, int>> tray;
    int inventoryInits = 0;
    // The callbacks have to be set before ReadUserData, which reports each filled slot through
    // them.
    m_model.SetAddBoostToTray(
        [&](const Boost& b) { tray.emplace_back(b.BoostType(), b.BoostItemInternalIndex()); });
    m_model.SetInitInventory([&] { ++inventoryInits; });

    m_model.ReadUserData();
    const std::vector<std::pair<BoostTypes, int>> expected{{BoostTypes::Yellow, 2},
                                                           {BoostTypes::WildCard, 1}};
    EXPECT_EQ(tray, expected);
    EXPECT_EQ(m_model.CurrBoosts().size(), 2u);
    EXPECT_EQ(inventoryInits, 1);
    EXPECT_EQ(user.Powerups(), (User::SlotArray{-1, 3, -1, 6, -1}));  // the saved arrays keep their values

    // Cleared so that the list shows only what FillBoosts reports: the two boosts already held
    // once more, then red, green, yellow and wild card with index 1, six in all.
    tray.clear();
    m_model.FillBoosts();
    const std::vector<std::pair<BoostTypes, int>> filled{{BoostTypes::Yellow, 2}, {BoostTypes::WildCard, 1},
                                                         {BoostTypes::Red, 1},    {BoostTypes::Green, 1},
                                                         {BoostTypes::Yellow, 1}, {BoostTypes::WildCard, 1}};
    EXPECT_EQ(tray, filled);
    EXPECT_EQ(user.Powerups(), (User::SlotArray{-1, 3, -1, 6, -1}));  // FillBoosts writes no slot
}

TEST_F(CatalogueTest, InitLoadsTheUserThenCatalogueLevelsAndTray) {
    User saved;
    saved.LevelScores()[2] = 4000;
    saved.Powerups()[0] = 1;
    saved.PowerupsIndex()[0] = 2;
    // The save must be written before Init, which reads it from the folder set in SetUp.
    ASSERT_TRUE(SavedGame::SaveGame(saved));

    std::vector<int> tray;
    m_model.SetAddBoostToTray([&](const Boost& b) {
        // The tray is filled last, when catalogue and levels are there for its icons.
        EXPECT_EQ(m_model.Levels().size(), 11u);
        EXPECT_NE(m_model.GetItemByGroup(Boost::ToBinType(b.BoostType()), "", b.BoostItemInternalIndex()),
                  nullptr);
        tray.push_back(static_cast<int>(b.BoostType()));
    });
    engine::LogCapture log;
    // Nothing is built by hand here: Init has to load the user, the catalogue and the levels
    // itself, and only then call the tray callback.
    m_model.Init();
    EXPECT_EQ(log.Count("Game Loaded"), 1);
    EXPECT_EQ(m_model.User(), saved);
    EXPECT_EQ(m_model.Levels().size(), 11u);
    EXPECT_EQ(m_model.Levels()[2].Items(),
              (std::vector<std::string>{"RED_0", "Diamond", "GRN_2", "RedCoin_2", "RED_1"}));
    // A single entry of value 1, the saved red boost: Init hands over the saved slots but does not
    // add the further boosts that FillBoosts would.
    EXPECT_EQ(tray, std::vector<int>{1});
    // A model of its own belongs to no scene; Instance() is the model of the scene being run.
    EXPECT_EQ(ModelManager::Instance(), nullptr);
    engine::Scene scene;
    // The context holds a plain pointer to the fixture's model. The scene is local to the test and
    // goes first, so the pointer stays valid as long as the scene exists.
    GameContext::Of(scene).modelManager = &m_model;
    EXPECT_EQ(ModelManager::Instance(), &m_model);
}
