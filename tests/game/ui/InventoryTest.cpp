// The inventory HUD and its counters through the real scene: the potion's fill, percentage and
// count, the potion's trip on the summary with and without a rollover, and the count-up steps.
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

#include "ScreensFixture.h"
#include "engine/i18n/Localization.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/model/Settings.h"
#include "game/ui/BalanceCoinTextbox.h"
#include "game/ui/InventoryHUDView.h"

using namespace game;

namespace {

using engine::Localization;

class InventoryTest : public ScreensFixture {
  protected:
    void SetUp() override { Start(); }
    InventoryHUDView& Hud() { return *UI().GetScreens().inventoryHUD; }
    float Fill() { return Hud().GetParts().potionFill->FillAmount(); }
    std::string Percent() { return Hud().GetParts().potionText->GetText(); }
    bool CountShown() { return Hud().GetParts().numPotionsText->gameObject()->ActiveSelf(); }
    BalanceCoinTextbox& Coins() { return *Hud().CoinsText(); }
    // The counter's values, one per frame, for `seconds`.
    std::vector<int> Record(BalanceCoinTextbox& box, float seconds) {
        std::vector<int> values;
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            Frames(1);
            if (values.empty() || values.back() != box.Amount()) values.push_back(box.Amount());
        }
        return values;
    }
};

TEST_F(InventoryTest, StartUpShowsTheSavedPotionAndCoins) {
    Player().SetCurrPotion(0.455f);
    Player().SetCurrCoins(12345);
    Hud().InitInventory();
    EXPECT_NEAR(Fill(), 0.455f, 1e-5f);
    EXPECT_EQ(Percent(), Localization::FormatDecimal(45.5, 1) + "%");
    EXPECT_FALSE(CountShown());
    EXPECT_FALSE(Hud().GetParts().numPotionsIndication->ActiveSelf());
    EXPECT_EQ(Coins().TextField()->GetText(), "12" + Localization::GroupSeparator() + "345");

    Player().SetCurrPotion(2.25f);
    Hud().InitInventory();
    EXPECT_TRUE(CountShown());
    EXPECT_EQ(Hud().GetParts().numPotionsText->GetText(), "2X");
    EXPECT_FLOAT_EQ(Fill(), 0.25f);
}

TEST_F(InventoryTest, PotionPassingAWholeNumberRollsOverThenReturns) {
    Player().SetCurrPotion(1.8f);
    Hud().InitInventory();
    engine::GameObject* potion = Hud().GetParts().potionObject;
    const engine::Vec2 home = potion->transform().LocalPosition();
    Player().SetCurrPotion(2.3f);
    int done = 0;
    Hud().MoveAndFillPotion(true, 2.3f, 0, [&] { ++done; });
    EXPECT_FLOAT_EQ(Hud().FillAgainTo(), InventoryHUDView::Frac(2.3f));

    // First fill: 0.8 up to the full potion, whose last step shows it empty again.
    float highest = 0;
    for (int f = 0; f < 36 + 15; ++f) {
        Frames(1);
        highest = std::max(highest, Fill());
        if (Hud().NumPotions() == 2) break;
    }
    EXPECT_GT(highest, 0.95f);
    EXPECT_EQ(Hud().NumPotions(), 2);
    EXPECT_TRUE(CountShown());
    EXPECT_EQ(Hud().GetParts().numPotionsText->GetText(), "2X");
    EXPECT_LT(Fill(), 0.1f);
    EXPECT_EQ(potion->transform().LocalPosition(), Hud().PotionCenterPosition());
    EXPECT_NEAR(Hud().GetParts().potionScaleObject->transform().LocalScale().x, 3, 1e-4f);
    EXPECT_EQ(done, 0);

    // Second fill from empty to 0.3, then the summary's done action.
    Seconds(0.3f);
    EXPECT_NEAR(Fill(), 0.3f, 1e-4f);
    EXPECT_EQ(done, 1);
    Hud().MoveAndFillPotion(false, 0, 0, [&] { done += 10; });
    Seconds(0.4f);
    EXPECT_EQ(done, 11);
    EXPECT_EQ(potion->transform().LocalPosition(), home);
    EXPECT_NEAR(Hud().GetParts().potionScaleObject->transform().LocalScale().x, 1, 1e-4f);
    EXPECT_EQ(Hud().PotionIconPosition(), home);
}

TEST_F(InventoryTest, PotionWithinOneWholeFillsOnce) {
    Player().SetCurrPotion(0.2f);
    Hud().InitInventory();
    Player().SetCurrPotion(0.6f);
    int done = 0;
    Hud().MoveAndFillPotion(true, 0.6f, 0, [&] { ++done; });
    EXPECT_FLOAT_EQ(Hud().FillAgainTo(), 0);
    Seconds(0.3f);
    EXPECT_NEAR(Fill(), 0.2f, 1e-4f);  // the fill waits for the move
    Seconds(0.35f);
    EXPECT_NEAR(Fill(), 0.6f, 1e-4f);
    EXPECT_EQ(Percent(), Localization::FormatDecimal(60.0, 1) + "%");
    EXPECT_EQ(Hud().NumPotions(), 0);
    EXPECT_FALSE(CountShown());
    EXPECT_EQ(done, 1);
}

TEST_F(InventoryTest, CountUpsStepEveryTenthOfASecondAndAddUp) {
    struct Case {
        int amount;
        float time;
        std::vector<int> values;  // shown after the start value, in order
    } cases[] = {
        {300, 0.45f, {1075, 1150, 1225, 1300}},  // 0.45 / 0.1 rounds to 4 steps of 75
        {7, 0.25f, {1004, 1007}},                // 2 steps of 3; the remainder 1 lands with the first
        {-10, 0.2f, {995, 990}},
    };
    for (const Case& c : cases) {
        Coins().SetAmount(1000);
        Coins().AddAmount(c.amount, c.time, 0);
        EXPECT_EQ(Coins().Amount(), 1000) << "the count starts on a later frame";
        std::vector<int> values = Record(Coins(), c.time + 0.3f);
        EXPECT_EQ(values, c.values) << c.amount;
    }
    Coins().SetAmount(50);
    Coins().AddAmount(0, 1, 0);
    Record(Coins(), 0.5f);
    EXPECT_EQ(Coins().Amount(), 50);
    EXPECT_EQ(Coins().TextField()->GetText(), "50");

    Coins().AddAmount(100, 0.3f, 0);
    Coins().AddAmount(45, 0.2f, 0.05f);
    Record(Coins(), 0.6f);
    EXPECT_EQ(Coins().Amount(), 195);
}

TEST_F(InventoryTest, CountersStopAtTheEndOfTheirRangeInsteadOfWrapping) {
    // A count-up over the int range, once in one step (the remainder) and once over steps.
    for (const auto& [start, amount] : {std::pair{2147483647 - 5, 100}, std::pair{2147483647 - 500, 900}}) {
        Coins().SetAmount(start);
        Coins().AddAmount(amount, 0.3f, 0);
        Record(Coins(), 0.6f);
        EXPECT_EQ(Coins().Amount(), 2147483647) << start;
    }
    Coins().SetAmount(-2147483647);
    Coins().AddAmount(-50, 0.2f, 0);
    Record(Coins(), 0.5f);
    EXPECT_EQ(Coins().Amount(), -2147483647 - 1);

    // Potions beyond the int range, or not a number at all (only a foreign record holds them):
    // the count holds at the range, and no float-to-int cast goes beyond it.
    const std::pair<float, int> potions[] = {
        {3.4e38f, 2147483647}, {std::numeric_limits<float>::infinity(), 2147483647}, {std::nanf(""), 0}};
    for (const auto& [potion, count] : potions) {
        Player().SetCurrPotion(potion);
        Hud().InitInventory();
        EXPECT_EQ(Hud().NumPotions(), count) << potion;
    }
    // The summary's potion trip to such a value: its whole potions are counted the same way.
    Player().SetCurrPotion(3.4e38f);
    Hud().InitInventory();
    Hud().MoveAndFillPotion(true, 3.4e38f, 0, nullptr);
    Seconds(0.7f);
    EXPECT_EQ(Hud().NumPotions(), 2147483647);
    EXPECT_EQ(Fill(), 0.0f);
}

// A fill that ends on a whole number (0.75 + 0.25 is exactly 1 in single precision) still counts
// the new full potion.
TEST_F(InventoryTest, PotionEndingOnAWholeNumberCountsIt) {
    Player().SetCurrPotion(0.75f);
    Hud().InitInventory();
    Player().SetCurrPotion(1.0f);
    int done = 0;
    Hud().MoveAndFillPotion(true, 1.0f, 0, [&] { ++done; });
    Seconds(1.2f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Hud().NumPotions(), 1);
    EXPECT_TRUE(CountShown());
    EXPECT_EQ(Hud().GetParts().numPotionsText->GetText(), "1X");
    EXPECT_EQ(Fill(), 0.0f);
}

// The bottle shows a small fill: the liquid drawn at 3 % has opaque rows, a thin layer at the
// bottom of the bulb, and at 50 % about half the liquid's height.
TEST_F(InventoryTest, TheBottleShowsEvenASmallFill) {
    engine::UIImage& liquid = *Hud().GetParts().potionFill;
    auto opaqueRows = [&liquid](float fill) {
        liquid.SetFillAmount(fill);
        engine::Rect local, src;
        if (!liquid.DrawnArea(local, src)) return 0;
        const engine::Image& image = *liquid.GetSprite()->image;
        int rows = 0;
        for (int y = static_cast<int>(src.y); y < static_cast<int>(src.y + src.h); ++y) {
            bool opaque = false;
            for (int x = 0; x < image.Width() && !opaque; ++x) opaque = image.Pixel(x, y)[3] >= 128;
            rows += opaque ? 1 : 0;
        }
        return rows;
    };
    const int height = liquid.GetSprite()->image->Height();
    EXPECT_GE(opaqueRows(0.03f), 3);
    EXPECT_NEAR(opaqueRows(0.5f), height / 2, 2);
    EXPECT_EQ(opaqueRows(1.0f), height);
}

// The first potion that rolls over says what it grows, once: the settings remember it, and a
// later rollover (in this run or the next) shows no hint.
TEST_F(InventoryTest, TheFirstFullPotionShowsItsHintOnce) {
    ASSERT_FALSE(Settings::Current().PotionHintShown());
    engine::GameObject* hint = Hud().GetParts().potionHint;
    Player().SetCurrPotion(0.8f);
    Hud().InitInventory();
    Player().SetCurrPotion(0.95f);
    Hud().MoveAndFillPotion(true, 0.95f, 0, nullptr);
    Seconds(1);
    EXPECT_FALSE(hint->ActiveSelf()) << "no whole potion yet";
    Player().SetCurrPotion(1.3f);
    Hud().MoveAndFillPotion(true, 1.3f, 0, nullptr);
    Seconds(1);
    EXPECT_TRUE(hint->ActiveInHierarchy());
    EXPECT_EQ(hint->FindDeep("Text")->GetComponent<engine::Text>()->GetText(),
              Localization::Get("potionHint"));
    EXPECT_TRUE(Settings::Current().PotionHintShown());
    std::ostringstream file;
    file << std::ifstream(Settings::SettingsPath()).rdbuf();
    EXPECT_TRUE(Settings::Parse(file.str())->PotionHintShown());
    // The next summary's HUD takes it away, and its rollover shows none.
    Hud().FadeInventoryHUD(true, 0);
    EXPECT_FALSE(hint->ActiveSelf());
    Player().SetCurrPotion(2.1f);
    Hud().MoveAndFillPotion(true, 2.1f, 0, nullptr);
    Seconds(1);
    EXPECT_EQ(Hud().NumPotions(), 2);
    EXPECT_FALSE(hint->ActiveSelf());
}

TEST_F(ScreensFixture, StartUpFillsTheInventoryFromTheSave) {
    User saved;
    saved.SetCurrPotion(1.25f);
    saved.SetCurrCoins(900);
    Start(saved);
    InventoryHUDView& hud = *UI().GetScreens().inventoryHUD;
    EXPECT_EQ(hud.CoinsText()->Amount(), 900);
    EXPECT_EQ(hud.NumPotions(), 1);
    EXPECT_EQ(hud.GetParts().numPotionsText->GetText(), "1X");
    EXPECT_FLOAT_EQ(hud.GetParts().potionFill->FillAmount(), 0.25f);
}

}  // namespace
