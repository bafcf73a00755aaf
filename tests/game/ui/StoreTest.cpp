// The store, tapped through the UI's pointer routing: a table of purchases from a saved record (the
// balance, the tray slot, the record and the file right after), and what a fresh start reads back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "game/ui/BalanceCoinTextbox.h"
#include "game/ui/BoostView.h"
#include "game/ui/BoostsView.h"
#include "game/ui/InventoryHUDView.h"
#include "game/ui/Progress.h"
#include "game/ui/StoreView.h"

using namespace game;

namespace {

using BoostTypes = Boost::BoostTypes;

struct StoreCase {
    const char* name;
    int coins;                                // the saved balance
    std::vector<int> held;                    // tray slots holding a boost in the save
    std::vector<int> taps;                    // offers tapped, a tap every two frames
    std::vector<std::pair<int, int>> bought;  // each purchase: the slot it took, the boost type
    int coinsAfter;
    const char* message;  // the store's line after the last tap
};

void PrintTo(const StoreCase& c, std::ostream* os) {
    *os << c.name;
}

const int RED = static_cast<int>(BoostTypes::Red);
const int ORANGE = static_cast<int>(BoostTypes::Orange);
const int YELLOW = static_cast<int>(BoostTypes::Yellow);
const int PURPLE = static_cast<int>(BoostTypes::Purple);
const int WILD = static_cast<int>(BoostTypes::WildCard);

const StoreCase CASES[] = {
    {"enough coins: the lowest open slot", 500, {0, 2}, {RED, RED}, {{1, RED}}, 300, "storeBought"},
    {"exactly the wild card's price", 600, {}, {WILD, WILD}, {{0, WILD}}, 0, "storeBought"},
    {"one tap only selects", 500, {}, {YELLOW}, {}, 500, "storeConfirm"},
    {"two taps on two offers: the second only selects", 500, {}, {RED, ORANGE}, {}, 500, "storeConfirm"},
    {"not enough coins: refused at once", 199, {}, {RED, RED}, {}, 199, "storeNotEnoughCoins"},
    {"wild card one coin short", 599, {}, {WILD, WILD}, {}, 599, "storeNotEnoughCoins"},
    {"a full tray: refused", 5000, {0, 1, 2, 3, 4}, {PURPLE, PURPLE}, {}, 5000, "storeTrayFull"},
    {"each purchase takes its own two taps",
     1000,
     {3},
     {RED, RED, PURPLE, PURPLE},
     {{0, RED}, {1, PURPLE}},
     600,
     "storeBought"},
};

class StoreTest : public ScreensFixture, public ::testing::WithParamInterface<StoreCase> {
  protected:
    StoreView& Store() { return *Find(ScreenTemplates::STORE)->GetComponent<StoreView>(); }
    void TapOffer(int type) { Tap(Find(ScreenTemplates::STORE_OFFER + std::to_string(type))->Find("Face")); }
};

TEST_P(StoreTest, APurchaseTakesTheBalanceFillsASlotAndIsSavedAtOnce) {
    const StoreCase& c = GetParam();
    User saved;
    saved.SetCurrCoins(c.coins);
    saved.SetCurrPotion(2.5f);
    saved.LevelScores()[1] = 9000;
    for (int slot : c.held) {
        saved.Powerups()[static_cast<size_t>(slot)] = static_cast<int>(BoostTypes::Green);
        saved.PowerupsIndex()[static_cast<size_t>(slot)] = 1;
    }
    Start(saved);
    UI().SplashScreenClicked();
    Frames(2);
    UI().BackToMenuClicked();
    Frames(2);
    Tap(Find(ScreenTemplates::STORE_BUTTON));
    ASSERT_TRUE(Visible(Find(ScreenTemplates::STORE)));
    EXPECT_EQ(Store().GetParts().balance->Amount(), c.coins);

    const auto trayCount = [this] { return Store().GetParts().trayCount->GetText(); };
    EXPECT_EQ(trayCount(), std::to_string(c.held.size()) + " / 5");
    for (int offer : c.taps) TapOffer(offer);
    EXPECT_EQ(Store().MessageKey(), c.message);
    EXPECT_EQ(trayCount(), std::to_string(c.held.size() + c.bought.size()) + " / 5");
    EXPECT_EQ(Player().CurrCoins(), c.coinsAfter);
    // The HUD's counter follows at once; the store's own counts down to the balance.
    EXPECT_EQ(UI().GetScreens().inventoryHUD->CoinsText()->Amount(), c.coinsAfter);
    Seconds(StoreView::COUNT_DOWN_TIME + 0.3f);
    EXPECT_EQ(Store().GetParts().balance->Amount(), c.coinsAfter);
    std::string shot = std::string("store_") + c.name;
    for (char& ch : shot)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    EXPECT_GT(std::filesystem::file_size(Shot(shot)), 10000u);

    // The record and the tray: the new boosts in the slots they took, the others as saved.
    User expected = saved;
    expected.SetCurrCoins(c.coinsAfter);
    BoostsView& tray = *BoostsView::Instance();
    for (const auto& [slot, type] : c.bought) {
        const Boost offer = StoreView::OfferOf(static_cast<BoostTypes>(type),
                                               ModelManager::Instance()->Levels(), NextLevelToPlay(saved));
        expected.Powerups()[static_cast<size_t>(slot)] = type;
        expected.PowerupsIndex()[static_cast<size_t>(slot)] = offer.BoostItemInternalIndex();
        ASSERT_NE(tray.ViewAt(slot), nullptr) << "slot " << slot;
        EXPECT_EQ(tray.ViewAt(slot)->GetBoost().BoostType(), offer.BoostType());
    }
    EXPECT_EQ(Player(), expected);
    // The file holds it right after the taps: nothing waits for a level's best score or the exit.
    EXPECT_EQ(SavedGame::LoadGame(), c.bought.empty() ? saved : expected);

    // As if the app were killed now: a fresh start reads the balance and the tray from the file.
    engine::Scene next;
    testutil::BuildSeededGameScene(next, m_screen, 11);
    testutil::Frames(next, 20);
    ASSERT_NE(ModelManager::Instance(), nullptr);
    EXPECT_EQ(ModelManager::Instance()->User(), c.bought.empty() ? saved : expected);
    for (const auto& [slot, type] : c.bought)
        EXPECT_NE(BoostsView::Instance()->ViewAt(slot), nullptr) << "slot " << slot;
}

INSTANTIATE_TEST_SUITE_P(Purchases, StoreTest, ::testing::ValuesIn(CASES), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

// After levels 1 to 4, a boost bought in the store is of use in level 5: tapped in the tray, it
// throws level 5's most frequent item of its colour into its bin, and the slot is free again.
TEST_F(ScreensFixture, ABoostBoughtAfterLevelFourSweepsItsItemInLevelFive) {
    User saved;
    for (int level = 1; level <= 4; ++level) saved.LevelScores()[static_cast<size_t>(level)] = 50000;
    saved.SetCurrCoins(800);
    Start(saved);
    UI().SplashScreenClicked();
    Frames(2);
    UI().BackToMenuClicked();
    Frames(2);
    Tap(Find(ScreenTemplates::STORE_BUTTON));
    const std::string yellow = std::string(ScreenTemplates::STORE_OFFER) + std::to_string(YELLOW);
    Tap(Find(yellow)->Find("Face"));
    Tap(Find(yellow)->Find("Face"));
    ASSERT_EQ(Player().Powerups()[0], YELLOW);
    const int index = Player().PowerupsIndex()[0];
    // Level 5's list: the yellow item it carries most often.
    int most = 0;
    for (const std::string& entry : ModelManager::Instance()->Levels().at(5).Items())
        most += entry == "YEL_" + std::to_string(index) ? 1 : 0;
    EXPECT_GE(most, 2);
    Tap(Find(ScreenTemplates::STORE_CLOSE_BUTTON));

    ModelManager::Instance()->Levels().at(5).SetItemsCreateInterval(1.0e6f);
    UI().MenuButtonClicked(5);
    Seconds(1);
    auto wanted = testutil::SpawnStillItem(Game(), "YEL_" + std::to_string(index), {0, 2});
    auto other = testutil::SpawnStillItem(Game(), "YEL_" + std::to_string(index == 0 ? 1 : 0), {1, 2});
    BoostView* boost = BoostsView::Instance()->ViewAt(0);
    ASSERT_NE(boost, nullptr);
    Tap(boost->gameObject());
    EXPECT_EQ(wanted->GetItemStatus(), GarbageItemView::ItemStatus::Flying);
    EXPECT_EQ(other->GetItemStatus(), GarbageItemView::ItemStatus::OnBelt);
    EXPECT_EQ(Player().Powerups()[0], -1);
    Seconds(2);
    EXPECT_EQ(wanted->GetItemStatus(), GarbageItemView::ItemStatus::InBin);
}

// Each offer sweeps the item the level to play next carries most often among those its boost
// sweeps; a colour that level lacks takes the item all the levels carry most often.
TEST(StoreOffers, EachOfferSweepsTheItemTheNextLevelCarriesMostOften) {
    std::vector<Level> levels(3);
    levels[0].Items() = {"RED_6", "RED_6", "GRN_6", "PUR_5"};
    levels[1].Items() = {"RED_3", "RED_1", "GRN_2", "RED_3", "YEL_4", "ORN_0"};
    levels[2].Items() = {"RED_1", "GRN_2", "GRN_2", "RED_3", "LOT_9", "YEL_4", "ORN_1", "ORN_1"};
    struct Case {
        BoostTypes type;
        int nextLevel;
        int index;
    };
    const Case cases[] = {
        {BoostTypes::Red, 1, 3},
        {BoostTypes::Red, 2, 1},  // a tie: the lower index
        {BoostTypes::Green, 2, 2},
        {BoostTypes::Orange, 1, 0},
        {BoostTypes::Orange, 2, 1},
        // The machine breaker sweeps red items, the wild card red, green, yellow, orange and
        // lot-bag ones (level 2: index 1 three times, 2 twice ...).
        {BoostTypes::BreakMachine, 1, 3},
        {BoostTypes::WildCard, 2, 1},
        // Purple is in no level but the first: all the levels are counted.
        {BoostTypes::Purple, 2, 5},
        // A level past the list: all the levels are counted.
        {BoostTypes::Red, 9, 3},
    };
    for (const Case& c : cases) {
        const Boost offer = StoreView::OfferOf(c.type, levels, c.nextLevel);
        EXPECT_EQ(offer.BoostType(), c.type);
        EXPECT_EQ(offer.BoostItemInternalIndex(), c.index)
            << "type " << static_cast<int>(c.type) << ", next level " << c.nextLevel;
    }
    // No level carries a yellow one: the first item.
    levels.assign(1, Level());
    EXPECT_EQ(StoreView::OfferOf(BoostTypes::Yellow, levels, 0).BoostItemInternalIndex(), 0);
}

}  // namespace
