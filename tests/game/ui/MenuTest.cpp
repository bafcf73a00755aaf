// The splash and the level-select menu through the real scene: which level buttons are open,
// locked and highlighted for a saved progress, what the splash tap starts (the tutorial for a
// record with nothing in it yet), the menu's buttons.
#include <filesystem>
#include <vector>

#include "ScreensFixture.h"
#include "engine/i18n/Localization.h"
#include "engine/ui/Image.h"
#include "game/scene/MenuScreen.h"
#include "game/scene/ScreenKit.h"
#include "game/ui/BalanceCoinTextbox.h"
#include "game/ui/BoostsView.h"
#include "game/ui/InventoryHUDView.h"
#include "game/ui/MenuButtonView.h"
#include "game/ui/SettingsPanel.h"

using namespace game;

namespace {

struct MenuCase {
    const char* name;
    std::vector<std::pair<int, int>> scores;  // (level, score); each scored level gets 2 stars
    int nextLevel;                            // open up to here, highlighted unless scored
    bool highlightShown;
    int splashLevel = -1;  // what the splash tap starts when not nextLevel (a first start: the tutorial)
};

// GoogleTest finds this overload through the argument's namespace and shows the case's name in its
// messages instead of the raw bytes.
void PrintTo(const MenuCase& c, std::ostream* os) {
    *os << c.name;
}

class MenuTest : public ScreensFixture, public ::testing::WithParamInterface<MenuCase> {
  protected:
    // Keeps the holder's child order, which the test reads as level order: element 0 is level 1.
    // Children without a MenuButtonView are left out, so the size check counts level buttons
    // alone.
    std::vector<MenuButtonView*> Buttons() {
        std::vector<MenuButtonView*> out;
        for (const auto& child : Find(ScreenTemplates::LEVELS_HOLDER)->Children())
            if (auto* v = child->GetComponent<MenuButtonView>()) out.push_back(v);
        return out;
    }
};

TEST_P(MenuTest, LocksHighlightAndSplashTapFollowTheSavedScores) {
    const MenuCase& c = GetParam();
    User saved;
    for (auto [level, score] : c.scores) {
        saved.LevelScores()[static_cast<size_t>(level)] = score;
        saved.LevelStars()[static_cast<size_t>(level)] = score > 0 ? 2 : 0;
    }
    Start(saved);
    EXPECT_TRUE(Visible(Find(ScreenTemplates::SPLASH)));
    const std::vector<MenuButtonView*> buttons = Buttons();
    ASSERT_EQ(buttons.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        const MenuButtonView::Parts& p = buttons[static_cast<size_t>(i)]->GetParts();
        const bool open = i + 1 <= c.nextLevel;
        const int score = saved.LevelScores()[static_cast<size_t>(i + 1)];
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(p.lockImage->ActiveSelf(), !open);
        EXPECT_EQ(p.levelIndex->gameObject()->ActiveSelf(), open);
        EXPECT_EQ(p.levelIndex->GetText(), std::to_string(i + 1));
        EXPECT_EQ(p.button->Interactable(), open);
        EXPECT_EQ(p.bin->GetSprite(), open ? p.binUnLocked : p.binLocked);
        EXPECT_EQ(p.selected->Enabled(), i + 1 == c.nextLevel && c.highlightShown);
        EXPECT_EQ(p.highScore->gameObject()->ActiveSelf(), score >= 1);
        if (score >= 1) {
            // Grouped as every score is (English here).
            EXPECT_EQ(p.highScore->GetText(), engine::Localization::FormatNumber(score));
        }
        EXPECT_EQ(buttons[static_cast<size_t>(i)]->StarsShown(), score >= 1 ? 2 : 0);
    }
    Tap(Find(ScreenTemplates::START_BUTTON));
    EXPECT_FALSE(Visible(Find(ScreenTemplates::SPLASH)));
    EXPECT_EQ(Game().CurrLevelIndex(), c.splashLevel >= 0 ? c.splashLevel : c.nextLevel);
    EXPECT_EQ(Game().GetGameStatus(), GameManager::GameStatus::Playing);
}

INSTANTIATE_TEST_SUITE_P(
    Progress, MenuTest,
    ::testing::Values(MenuCase{"Fresh", {}, 1, true, 0},
                      MenuCase{"ThreeScored", {{1, 9000}, {2, 8000}, {3, 7000}}, 4, true},
                      MenuCase{"ZeroDoesNotOpen", {{1, 0}}, 1, true, 0},
                      MenuCase{"GapCountsHighest", {{1, 500}, {5, 1}}, 6, true},
                      MenuCase{
                          "AllScored",
                          {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1}},
                          10,
                          false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreensFixture, MenuButtonsTutorialAndBackToMenu) {
    User saved;
    // One score on level 1 opens levels 1 and 2, so level 5, Child(4), serves below as the locked
    // button and Child(0) as the open one.
    saved.LevelScores()[1] = 4000;
    saved.LevelStars()[1] = 1;
    Start(saved);
    Tap(Find(ScreenTemplates::START_BUTTON));
    ASSERT_EQ(Game().CurrLevelIndex(), 2);
    Frames(30);

    // The HUD's back-to-menu button: the menu shows, the game is reset, the field emptied.
    Tap(Find(ScreenTemplates::BACK_TO_MENU_BUTTON));
    Frames(1);
    EXPECT_TRUE(Visible(Find(ScreenTemplates::MENU)));
    EXPECT_EQ(Game().GetGameStatus(), GameManager::GameStatus::Init);
    EXPECT_EQ(Game().NumCurrGarbageItemViews(), 0u);
    EXPECT_EQ(m_parts.playField->ChildCount(), 0u);

    // A locked level's button takes no tap.
    engine::GameObject* holder = Find(ScreenTemplates::LEVELS_HOLDER);
    Tap(holder->Child(4)->Find("Bin"));
    EXPECT_TRUE(Visible(Find(ScreenTemplates::MENU)));
    EXPECT_EQ(Game().GetGameStatus(), GameManager::GameStatus::Init);

    // An open one starts its level and hides the menu.
    Tap(holder->Child(0)->Find("Bin"));
    EXPECT_FALSE(Visible(Find(ScreenTemplates::MENU)));
    EXPECT_EQ(Game().CurrLevelIndex(), 1);

    Frames(30);
    Tap(Find(ScreenTemplates::BACK_TO_MENU_BUTTON));
    Tap(Find(ScreenTemplates::TUTORIAL_BUTTON));
    // The tutorial is level index 0, below the ten levels of the menu.
    EXPECT_EQ(Game().CurrLevelIndex(), 0);
    EXPECT_FALSE(Visible(Find(ScreenTemplates::MENU)));
}

// The tutorial button is as wide as its words in the language in use, and follows a change of
// language made on the menu's settings panel: German's longer words widen it, English narrows it
// again, and the words keep their size.
TEST_F(ScreensFixture, TheTutorialButtonFollowsItsWordsWhenTheLanguageChanges) {
    Start();
    UI().SplashScreenClicked();
    Frames(2);
    UI().BackToMenuClicked();
    Frames(2);
    engine::GameObject* button = Find(ScreenTemplates::TUTORIAL_BUTTON);
    ASSERT_NE(button, nullptr);
    auto* caption = button->Find("Label")->GetComponent<engine::Text>();
    auto* settings = Find(ScreenTemplates::SETTINGS_PANEL)->GetComponent<SettingsPanel>();
    auto width = [&] { return engine::RectOf(button)->Size().x; };
    const float english = width();
    EXPECT_EQ(caption->FitScale(), 1.0f);
    settings->Show();
    settings->LanguageClicked(1);  // Deutsch
    Frames(2);
    EXPECT_EQ(caption->GetText(), "So wird gespielt");
    EXPECT_GT(width(), english + 50);
    EXPECT_LE(width(), MenuScreen::TUTORIAL_MAX_WIDTH);
    EXPECT_GE(caption->FitScale(), 0.85f);
    // The caption's box stays inside the widened face.
    EXPECT_LT(engine::RectOf(caption->gameObject())->Size().x, width() - 2 * ScreenKit::LABEL_MARGIN_X);
    settings->LanguageClicked(0);  // English
    Frames(2);
    EXPECT_FLOAT_EQ(width(), english);
    settings->Hide();
}

TEST_F(ScreensFixture, DeleteSaveStartsAfreshAndStaysDeletedThroughLeavingAndRestart) {
    User saved;
    saved.LevelScores()[1] = 4000;
    saved.LevelStars()[1] = 2;
    saved.LevelScores()[2] = 2500;
    saved.LevelStars()[2] = 1;
    saved.SetCurrCoins(350);
    saved.SetCurrPotion(1.5f);
    // This boost is what fills tray slot 0. The check right after Start proves it is there, so the
    // empty slot after the delete means something.
    saved.Powerups()[0] = static_cast<int>(Boost::BoostTypes::Green);
    saved.PowerupsIndex()[0] = 1;
    Start(saved);
    // The reference is used again after the delete, so the test relies on the tray object itself
    // living through the reset.
    BoostsView& tray = *BoostsView::Instance();
    ASSERT_NE(tray.ViewAt(0), nullptr);
    UI().SplashScreenClicked();
    Frames(20);
    UI().BackToMenuClicked();
    Frames(2);
    // Looks the button up anew at each call, so no pointer is held across the delete. The argument
    // counts from 0: button(2) is level 3, open at first because levels 1 and 2 are scored.
    auto button = [this](int i) {
        return Find(ScreenTemplates::LEVELS_HOLDER)
            ->Child(static_cast<size_t>(i))
            ->GetComponent<MenuButtonView>();
    };
    ASSERT_EQ(button(0)->StarsShown(), 2);
    ASSERT_TRUE(button(2)->Button()->Interactable());
    EXPECT_GT(std::filesystem::file_size(Shot("menu_before_delete_save")), 10000u);

    // The developer panel's delete-save, reached as a developer does: five taps on the title.
    for (int i = 0; i < 5; ++i) Tap(Find(ScreenTemplates::TITLE_BUTTON));
    Tap(Find(ScreenTemplates::DEV_PANEL)->FindDeep("DeleteSave"));
    // The missing file is checked here, ahead of the app events below, which may write one again.
    EXPECT_FALSE(std::filesystem::exists(SavedGame::SavePath()));

    // The run goes on as a first start: the record, the tray, the inventory and the menu.
    EXPECT_EQ(Player(), User());
    EXPECT_TRUE(ModelManager::Instance()->CurrBoosts().empty());
    // The model is checked straight after the tap, the views only after two frames.
    Frames(2);
    EXPECT_EQ(tray.ViewAt(0), nullptr);
    EXPECT_EQ(UI().GetScreens().inventoryHUD->CoinsText()->Amount(), 0);
    EXPECT_EQ(UI().GetScreens().inventoryHUD->NumPotions(), 0);
    EXPECT_EQ(button(0)->StarsShown(), 0);
    EXPECT_FALSE(button(0)->GetParts().highScore->gameObject()->ActiveSelf());
    EXPECT_TRUE(button(0)->Button()->Interactable());
    EXPECT_FALSE(button(1)->Button()->Interactable());
    EXPECT_FALSE(button(2)->Button()->Interactable());
    EXPECT_GT(std::filesystem::file_size(Shot("menu_after_delete_save")), 10000u);

    // Losing focus, going to the background and quitting save the fresh record, never the old one.
    m_scene.SendAppEvent(engine::AppEvent::WillEnterBackground);
    m_scene.SendAppEvent(engine::AppEvent::Quit);
    // An old record still held somewhere and written on the way out would show here, with its 350
    // coins and two scores.
    EXPECT_EQ(SavedGame::LoadGame(), User());

    // The next start loads the fresh player.
    engine::Scene next;
    testutil::BuildSeededGameScene(next, m_screen, 11);
    testutil::Frames(next, 20);
    ASSERT_NE(ModelManager::Instance(), nullptr);
    EXPECT_EQ(ModelManager::Instance()->User(), User());
}

TEST_F(ScreensFixture, BackToMenuRightAfterTheLastItemEndsNoLevel) {
    Start();
    Level& level = ModelManager::Instance()->Levels().at(2);
    // One item lets a single drag finish the level. The list and the count are set together so
    // that they agree, and before LoadLevel(2) starts the level.
    level.Items().assign(1, "RED_0");
    level.SetNumItems(1);
    Tap(Find(ScreenTemplates::START_BUTTON));
    Game().LoadLevel(2);
    for (int f = 0; f < 60 * 10 && Game().CurrGarbageItemViews().empty(); ++f) Frames(1);
    ASSERT_FALSE(Game().CurrGarbageItemViews().empty());
    Seconds(1);
    // Fetched after the extra second, so the pointer comes from the list as it is when the drag
    // begins.
    GarbageItemView* item = Game().CurrGarbageItemViews().front();
    DragOnto(item, BinOf(ModelManagerTypes::BinTypes::Red));
    // Polls frame by frame and stops as soon as the level is done, so the tap on back-to-menu
    // lands before the summary has had time to open.
    for (int f = 0; f < 60 * 3 && Game().GetGameStatus() != GameManager::GameStatus::AllItemsDone; ++f)
        Frames(1);
    ASSERT_EQ(Game().GetGameStatus(), GameManager::GameStatus::AllItemsDone);
    Tap(Find(ScreenTemplates::BACK_TO_MENU_BUTTON));
    // LoopTest expects the summary within 2 seconds of the last item, so 6 seconds leave ample
    // time for one still pending to appear wrongly.
    Seconds(6);
    EXPECT_TRUE(Visible(Find(ScreenTemplates::MENU)));
    EXPECT_FALSE(Visible(Find(ScreenTemplates::LEVEL_SUMMARY)));
    EXPECT_EQ(Game().GetGameStatus(), GameManager::GameStatus::Init);
    // Leaving resets the status but keeps the level index; the unfinished ending records no score.
    EXPECT_EQ(Game().CurrLevelIndex(), 2);
    EXPECT_EQ(Player().LevelScores()[2], 0);
}

}  // namespace
