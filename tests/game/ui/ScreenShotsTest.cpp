// Pictures of every screen state on a phone, a tall phone and a tablet: splash, menu, the quit
// question over each, a running level with its HUD, and the summary at its stars, its potion and
// its coins panel. Each picture
// is drawn by the headless renderer; SORTLINE_SHOTS=DIR keeps copies to look at.
#include <filesystem>

#include "ScreensFixture.h"
#include "game/ui/LevelSummaryView.h"
#include "game/ui/QuitPanel.h"

using namespace game;

namespace {

class ScreenShotsTest : public ScreensFixture, public ::testing::WithParamInterface<engine::Vec2> {};

TEST_P(ScreenShotsTest, EveryStateIsDrawn) {
    const engine::Vec2 size = GetParam();
    Start(std::nullopt, size);
    const std::string tag =
        std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y));
    std::vector<std::filesystem::path> shots;
    shots.push_back(Shot("splash_" + tag));
    auto* quit = Find(ScreenTemplates::QUIT_PANEL)->GetComponent<QuitPanel>();
    quit->Show();
    shots.push_back(Shot("quit_splash_" + tag));
    quit->Hide();
    Tap(Find(ScreenTemplates::START_BUTTON));
    Seconds(3);
    shots.push_back(Shot("level_" + tag));
    Tap(Find(ScreenTemplates::BACK_TO_MENU_BUTTON));
    shots.push_back(Shot("menu_" + tag));
    quit->Show();
    quit->MoveFocus();
    shots.push_back(Shot("quit_menu_" + tag));
    quit->Hide();

    Tap(Find(ScreenTemplates::LEVELS_HOLDER)->Child(0)->Find("Bin"));
    Seconds(1);
    LevelScore score;
    score.SetRecycleScore(9000);
    score.SetLotBagScore(1200);
    score.SetSaveAllItemsScore(1500);
    score.SetLongestComboScore(800);
    score.SetPerfectGameScore(2000);
    score.SetTotalAndBaseScores(6000, 10000);
    Player().SetCurrPotion(0.62f);
    UI().FadeGameHUD(false);
    UI().GetScreens().levelSummary->Init(score, {});
    Seconds(2.9f);
    shots.push_back(Shot("summary_stars_" + tag));
    Seconds(0.6f);
    shots.push_back(Shot("summary_potion_" + tag));
    Seconds(1.0f);
    shots.push_back(Shot("summary_coins_" + tag));
    for (const auto& shot : shots) {
        ASSERT_TRUE(std::filesystem::exists(shot)) << shot;
        EXPECT_GT(std::filesystem::file_size(shot), 10000u) << shot;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenShotsTest,
                         ::testing::Values(engine::Vec2{1080, 1920}, engine::Vec2{1080, 2340},
                                           engine::Vec2{1536, 2048}),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param.x)) + "x" +
                                    std::to_string(static_cast<int>(info.param.y));
                         });

}  // namespace
