// The hidden multi-tap button: its series of clicks in game time, and the developer panel that the
// menu title's button opens.
#include <filesystem>

#include "ScreensFixture.h"
#include "game/field/ManagerView.h"
#include "game/ui/HiddenButtonView.h"

using namespace game;

namespace {

TEST(HiddenButtonView, FiresOnlyForAFullSeriesWithinItsTime) {
    struct Case {
        const char* what;
        int numClicks;
        std::vector<float> gaps;  // seconds before each click
        int fired;
        // Clicks counted towards a series that is still open. Firing sets it back to 0, and a
        // click that comes too late counts as the first of a new series, so it leaves 1.
        int counterAfter;
    } cases[] = {
        {"five quick clicks fire once", 5, {0, 0.5f, 0.5f, 0.5f, 0.5f}, 1, 0},
        {"a sixth right after starts a new series", 5, {0, 0.5f, 0.5f, 0.5f, 0.5f, 0.1f}, 1, 1},
        {"four, a pause, one more: starts again", 5, {0, 0.2f, 0.2f, 0.2f, 3.5f}, 0, 1},
        {"first and fifth 2.9 s apart still fire", 5, {0, 1, 1, 0.5f, 0.4f}, 1, 0},
        {"one click each with NUM_CLICKS 1", 1, {0, 0.1f, 0.1f}, 3, 0},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        engine::Scene scene;
        auto* hidden = scene.Create("Button")->AddComponent<HiddenButtonView>();
        hidden->NUM_CLICKS = c.numClicks;
        int fired = 0;
        hidden->myActionEvent.AddListener([&] { ++fired; });
        for (float gap : c.gaps) {
            // Adding 0.5 rounds to the nearest frame, so a product just under a whole number does
            // not lose one: 0.5 s is 30 frames, and a gap of 0 steps none.
            testutil::StepFrames(scene, static_cast<int>(gap * 60 + 0.5f));
            hidden->ButtonClicked();
        }
        EXPECT_EQ(fired, c.fired) << c.what;
        EXPECT_EQ(hidden->Counter(), c.counterAfter) << c.what;
        EXPECT_EQ(log.Count("Envoking Action"), c.fired) << c.what;
        EXPECT_EQ(log.Count("Hidden Button CLicked"), static_cast<int>(c.gaps.size())) << c.what;
    }
}

TEST_F(ScreensFixture, FiveTapsOnTheMenuTitleOpenTheDeveloperPanel) {
    Start();
    UI().SplashScreenClicked();
    Frames(20);
    UI().BackToMenuClicked();
    Frames(2);
    engine::GameObject* panel = Find(ScreenTemplates::DEV_PANEL);
    // One tap short of the series, so the fifth tap alone accounts for the panel opening.
    for (int i = 0; i < 4; ++i) Tap(Find(ScreenTemplates::TITLE_BUTTON));
    EXPECT_FALSE(Visible(panel));
    Tap(Find(ScreenTemplates::TITLE_BUTTON));
    ASSERT_TRUE(Visible(panel));
    EXPECT_GT(std::filesystem::file_size(Shot("developer_panel")), 10000u);

    const size_t boosts = ModelManager::Instance()->CurrBoosts().size();
    Tap(panel->FindDeep("FillBoosts"));
    EXPECT_EQ(ModelManager::Instance()->CurrBoosts().size(), boosts + 4);
    EXPECT_FALSE(Visible(panel));

    // Filling the boosts closed the panel, so it takes a full new series to open it again.
    for (int i = 0; i < 5; ++i) Tap(Find(ScreenTemplates::TITLE_BUTTON));
    Tap(panel->FindDeep("DebugMode"));
    EXPECT_TRUE(ManagerView::Instance()->DebugMode());
    EXPECT_TRUE(Visible(Find(ScreenTemplates::FRAME_TIME)));
    Frames(40);
    EXPECT_GT(std::filesystem::file_size(Shot("frame_time")), 10000u);

    // The save must exist first, or its absence after the tap would prove nothing.
    ASSERT_TRUE(SavedGame::SaveGame(Player()));
    for (int i = 0; i < 5; ++i) Tap(Find(ScreenTemplates::TITLE_BUTTON));
    Tap(panel->FindDeep("DeleteSave"));
    EXPECT_FALSE(std::filesystem::exists(SavedGame::SavePath()));
}

}  // namespace
