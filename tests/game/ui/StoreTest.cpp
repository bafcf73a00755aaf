// The store, tapped through the UI's pointer routing: a table of purchases from a saved record (the
// balance, the tray slot, the record and the file right after), and what a fresh start reads back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "game/ui/BalanceCoinTextbox.h"
#include "game/ui/BoostView.h"
#include "game/ui/BoostsView.h"
#include "game/ui/InventoryHUDView.h"
#include "game/ui/StoreView.h"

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

    for (int offer : c.taps) TapOffer(offer);
    EXPECT_EQ(Store().MessageKey(), c.message);
    EXPECT_EQ(Player().CurrCoins(), c.coinsAfter);
    // The HUD's counter follows at once; the store's own counts down to the balance.
    EXPECT_EQ(UI().GetScreens().inventoryHUD->CoinsText()->Amount(), c.coinsAfter);
    Seconds(StoreView::COUNT_DOWN_TIME + 0.3f);
    EXPECT_EQ(Store().GetParts().balance->Amount(), c.coinsAfter);

    // The record and the tray: the new boosts in the slots they took, the others as saved.
    User expected = saved;
    expected.SetCurrCoins(c.coinsAfter);
    BoostsView& tray = *BoostsView::Instance();
    for (const auto& [slot, type] : c.bought) {
        const Boost offer =
            StoreView::OfferOf(static_cast<BoostTypes>(type), ModelManager::Instance()->Levels());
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

// Each offer sweeps the item the levels carry most often among those its boost sweeps.
TEST(StoreOffers, EachOfferSweepsTheItemTheLevelsCarryMostOften) {
    std::vector<Level> levels(2);
    levels[0].Items() = {"RED_3", "RED_1", "GRN_2", "RED_3", "YEL_4", "ORN_0"};
    levels[1].Items() = {"RED_1", "GRN_2", "GRN_2", "RED_3", "LOT_9", "PUR_7", "YEL_4"};
    EXPECT_EQ(StoreView::OfferOf(BoostTypes::Red, levels).BoostItemInternalIndex(), 3);
    EXPECT_EQ(StoreView::OfferOf(BoostTypes::Green, levels).BoostItemInternalIndex(), 2);
    EXPECT_EQ(StoreView::OfferOf(BoostTypes::Purple, levels).BoostItemInternalIndex(), 7);
    // The machine breaker sweeps red items, the wild card red, green, yellow, orange and lot-bag ones.
    EXPECT_EQ(StoreView::OfferOf(BoostTypes::BreakMachine, levels).BoostItemInternalIndex(), 3);
    EXPECT_EQ(StoreView::OfferOf(BoostTypes::WildCard, levels).BoostItemInternalIndex(), 2);
    // A colour no level carries: the first item.
    levels[0].Items() = {"RED_3"};
    levels[1].Items().clear();
    EXPECT_EQ(StoreView::OfferOf(BoostTypes::Orange, levels).BoostItemInternalIndex(), 0);
    EXPECT_EQ(StoreView::OfferOf(BoostTypes::Orange, levels).BoostType(), BoostTypes::Orange);
}

}  // namespace
