// The whole loop through the real scene with the pointer: splash tap (the tutorial of a first
// start), the menu, level 1 played to its end by
// dragging each item onto its bin, the summary with a star, coins paid and saved, the next level
// loaded, and the menu showing the progress. Also: a level that earns a star without beating the
// best score still saves its potion.
#include <filesystem>

#include "ScreensFixture.h"
#include "engine/ui/Image.h"
#include "game/ui/BalanceCoinTextbox.h"
#include "game/ui/CoinsCollectView.h"
#include "game/ui/InventoryHUDView.h"
#include "game/ui/LevelSummaryView.h"
#include "game/ui/MenuButtonView.h"
#include "game/ui/Progress.h"
#include "game/ui/StarView.h"

using namespace game;

namespace {

// Plays through the scene with taps and drags, then compares what the screens show with the player
// in memory and the record read back from disk. Steps that hang on animations or timers are polled
// with WaitFor, which advances the game itself, and the ASSERTs stop a test before it taps
// something that has not appeared. Both tests finish level 1 with PlayLevelByDragging; the first
// goes on through the coin payout into level 2, the second starts from a best score that the run
// must leave standing.
class LoopTest : public ScreensFixture {
  protected:
    LevelSummaryView& Summary() { return *UI().GetScreens().levelSummary; }
    template <typename Pred>
    bool WaitFor(Pred pred, float maxSeconds) {
        // The limit becomes a frame count at 60 a second, so 2 seconds allows 120 steps. The
        // condition is tested before each step, so one that already holds costs no frame.
        for (int f = 0; f < static_cast<int>(maxSeconds * 60); ++f) {
            if (pred()) return true;
            Frames(1);
        }
        // The last step may be the one that fulfils the condition, so it is tested once more.
        return pred();
    }
};

TEST_F(LoopTest, SplashLevelSummaryCoinsNextLevelAndMenu) {
    Start();
    // A first start opens with the tutorial; its menu button leads to level 1.
    Tap(Find(ScreenTemplates::START_BUTTON));
    ASSERT_EQ(Game().CurrLevelIndex(), 0);
    Frames(30);  // the HUD has faded in
    Tap(Find(ScreenTemplates::BACK_TO_MENU_BUTTON));
    Frames(1);
    Tap(Find(ScreenTemplates::LEVELS_HOLDER)->Child(0)->Find("Bin"));
    ASSERT_EQ(Game().CurrLevelIndex(), 1);
    PlayLevelByDragging();
    ASSERT_EQ(Game().GetGameStatus(), GameManager::GameStatus::AllItemsDone);

    ASSERT_TRUE(WaitFor([&] { return Visible(Summary().gameObject()); }, 2));
    const LevelSummaryView::Parts& p = Summary().GetParts();
    ASSERT_TRUE(WaitFor([&] { return p.stars[0]->Alpha() > 0.9f; }, 3.2f));
    engine::Button* normal = p.coinsCollectView->GetParts().normalCoinsButton;
    ASSERT_TRUE(WaitFor([&] { return normal->Interactable(); }, 5));
    EXPECT_FLOAT_EQ(Alpha(Find(ScreenTemplates::IN_GAME_HUD)), 0);
    EXPECT_GT(Alpha(Find(ScreenTemplates::INVENTORY_HUD)), 0.99f);

    Tap(Find(ScreenTemplates::NORMAL_COINS_BUTTON));
    Seconds(0.8f);
    EXPECT_GT(std::filesystem::file_size(Shot("coins_flying")), 10000u);
    const User saved = SavedGame::LoadGame();
    EXPECT_EQ(saved.CurrCoins(), 200);
    EXPECT_GT(saved.LevelScores()[1], 0);
    EXPECT_GE(saved.LevelStars()[1], 1);
    EXPECT_GT(saved.CurrPotion(), 0);
    EXPECT_EQ(saved, Player());

    ASSERT_TRUE(WaitFor([&] { return Game().CurrLevelIndex() == 2; }, 3));
    EXPECT_EQ(Game().GetGameStatus(), GameManager::GameStatus::Playing);
    EXPECT_FALSE(Visible(Summary().gameObject()));
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(Alpha(Find(ScreenTemplates::IN_GAME_HUD)), 1);
    EXPECT_FLOAT_EQ(Alpha(Find(ScreenTemplates::INVENTORY_HUD)), 0);
    EXPECT_EQ(UI().GetScreens().inventoryHUD->CoinsText()->Amount(), 200);

    Tap(Find(ScreenTemplates::BACK_TO_MENU_BUTTON));
    ASSERT_TRUE(Visible(Find(ScreenTemplates::MENU)));
    EXPECT_GT(std::filesystem::file_size(Shot("menu_after_level1")), 10000u);
    engine::GameObject* levels = Find(ScreenTemplates::LEVELS_HOLDER);
    const MenuButtonView::Parts& first = levels->Child(0)->GetComponent<MenuButtonView>()->GetParts();
    EXPECT_EQ(first.highScore->GetText(), FormatBalance(saved.LevelScores()[1]));
    EXPECT_EQ(levels->Child(0)->GetComponent<MenuButtonView>()->StarsShown(), saved.LevelStars()[1]);
    const MenuButtonView::Parts& second = levels->Child(1)->GetComponent<MenuButtonView>()->GetParts();
    EXPECT_TRUE(second.selected->Enabled());
    EXPECT_TRUE(second.button->Interactable());
    EXPECT_FALSE(levels->Child(2)->GetComponent<MenuButtonView>()->Button()->Interactable());
}

TEST_F(LoopTest, AStarWithoutANewBestStillSavesThePotion) {
    User best;
    best.LevelScores()[1] = 10000000;
    best.LevelStars()[1] = 3;
    Start(best);
    Tap(Find(ScreenTemplates::START_BUTTON));
    // Level 1 already has a score, so the splash tap starts level 2; the test must go back through
    // the menu to replay level 1.
    ASSERT_EQ(Game().CurrLevelIndex(), 2);
    Frames(30);
    Tap(Find(ScreenTemplates::BACK_TO_MENU_BUTTON));
    Tap(Find(ScreenTemplates::LEVELS_HOLDER)->Child(0)->Find("Bin"));
    ASSERT_EQ(Game().CurrLevelIndex(), 1);
    PlayLevelByDragging();
    ASSERT_TRUE(WaitFor([&] { return Visible(Summary().gameObject()); }, 2));
    // No coin button has been tapped yet, so the potion must be saved by the time the summary
    // shows.
    const User saved = SavedGame::LoadGame();
    EXPECT_GT(saved.CurrPotion(), 0);
    EXPECT_FLOAT_EQ(saved.CurrPotion(), Player().CurrPotion());
    EXPECT_EQ(saved.LevelScores()[1], 10000000);
}

}  // namespace
