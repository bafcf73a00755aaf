// The relaxed pace: a level plays the same items in the same order, its belts at three quarters of
// their speed and its items coming a third less often (the pace-ups of later levels on top); the
// summary marks the run, and the save keeps no best score from it, so the stars on the menu mean
// what they always meant: the relaxed best is kept apart (in the settings), opens the next level
// and shows on the menu drawn apart. The pace is the one chosen when the level loaded.
#include <ostream>
#include <string>
#include <vector>

#include "ComfortFixture.h"
#include "engine/i18n/Localization.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/LevelScore.h"
#include "game/flow/ScoringController.h"
#include "game/ui/LevelSummaryView.h"
#include "game/ui/MenuButtonView.h"
#include "game/ui/Progress.h"

using namespace game;

namespace {

class RelaxedPaceTest : public ComfortFixture {
  protected:
    struct Run {
        std::vector<std::string> items;  // the catalogue item of each creation, in order
        std::vector<float> beltSpeeds;   // the speed of the item's belt when it was created
        std::vector<float> intervals;    // the creation interval at that moment
        std::vector<float> itemSpeeds;   // how fast the item rode, units per second
        int frames = 0;                  // until the summary opened
    };

    // Plays `level` with nobody sorting: every item rides its belt off the field.
    Run PlayOut(int level, bool relaxed) {
        Run run;
        Restart();
        Settings::Current().SetRelaxedPace(relaxed);
        std::vector<engine::Ref<GarbageItemView>> watched;
        std::vector<Vec2> firstSeen;
        std::vector<int> bornAt;
        Game().OnItemsLeftChange.AddListener([&](int created, int) {
            if (created == 0) return;
            GarbageItemView* item = Items().back();
            run.items.push_back(item->GarbageItemModel()->Name());
            const size_t belt = static_cast<size_t>(created - 1) % CurrentLevel().Belts().size();
            run.beltSpeeds.push_back(CurrentLevel().Belts()[belt].BeltSpeed());
            run.intervals.push_back(CurrentLevel().ItemsCreateInterval());
            watched.emplace_back(item);
            firstSeen.push_back(Pos(item));
            bornAt.push_back(run.frames);
        });
        PlayLevel(level);
        EXPECT_EQ(Game().RelaxedRun(), relaxed);
        auto* summary = Find(ScreenTemplates::LEVEL_SUMMARY);
        for (; run.frames < 60 * 600 && !Visible(summary); ++run.frames) {
            Step();
            // Each item's ride over its first 20 frames on the belt.
            for (size_t i = run.itemSpeeds.size(); i < watched.size(); ++i) {
                GarbageItemView* item = watched[i].Get();
                if (!item) {
                    run.itemSpeeds.push_back(-1);
                    continue;
                }
                if (run.frames - bornAt[i] < 20) break;
                run.itemSpeeds.push_back(Vec2::Distance(Pos(item), firstSeen[i]) / (20 * FRAME));
            }
        }
        EXPECT_TRUE(Visible(summary)) << "level " << level << " never ended";
        return run;
    }
};

TEST_F(RelaxedPaceTest, TheSameItemsInTheSameOrderOnSlowerBelts) {
    Start();
    // Level 6 raises its pace twice while it is played; level 2 runs two belts.
    for (int level : {2, 6}) {
        const Run normal = PlayOut(level, false);
        const Run relaxed = PlayOut(level, true);
        ASSERT_FALSE(normal.items.empty());
        EXPECT_EQ(relaxed.items, normal.items) << "level " << level;
        ASSERT_EQ(relaxed.beltSpeeds.size(), normal.beltSpeeds.size());
        for (size_t i = 0; i < normal.beltSpeeds.size(); ++i) {
            EXPECT_NEAR(relaxed.beltSpeeds[i], normal.beltSpeeds[i] * Settings::RELAXED_PACE, 1e-4f)
                << "level " << level << " item " << i;
            EXPECT_NEAR(relaxed.intervals[i], normal.intervals[i] / Settings::RELAXED_PACE, 1e-4f)
                << "level " << level << " item " << i;
        }
        // The items themselves ride slower, not only the numbers in the level's record.
        ASSERT_GT(normal.itemSpeeds.size(), 2u);
        for (size_t i = 0; i < std::min(normal.itemSpeeds.size(), relaxed.itemSpeeds.size()); ++i) {
            if (normal.itemSpeeds[i] < 0 || relaxed.itemSpeeds[i] < 0) continue;
            EXPECT_NEAR(relaxed.itemSpeeds[i], normal.itemSpeeds[i] * Settings::RELAXED_PACE,
                        normal.itemSpeeds[i] * 0.02f)
                << "level " << level << " item " << i;
        }
        // The whole level takes about a third longer.
        EXPECT_GT(relaxed.frames, normal.frames * 1.25f) << "level " << level;
    }
}

struct MarkCase {
    const char* name;
    bool relaxed;
};

void PrintTo(const MarkCase& c, std::ostream* os) {
    *os << c.name;
}

class RelaxedMarkTest : public ComfortFixture, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(RelaxedMarkTest, TheSummaryMarksARelaxedRunAndTheSaveKeepsOnlyRunsAtTheLevelsPace) {
    const MarkCase& c = GetParam();
    Start();
    // A level of three green items: three hits earn its stars.
    ModelManager::Instance()->Levels().at(1).Items() = {"GRN_2", "GRN_2", "GRN_2"};
    Settings::ChangeRelaxedPace(c.relaxed);
    StartLevel(1);
    // Changed during the level, the setting waits for the next one.
    Settings::ChangeRelaxedPace(!c.relaxed);
    EXPECT_EQ(Game().RelaxedRun(), c.relaxed);
    for (int i = 0; i < 3; ++i) {
        GarbageItemView* item = Spawn("GRN_2", {0, 3});
        DropInto(item, BinOf(BinTypes::Green));
        Seconds(1);
    }
    ASSERT_GT(Game().GetScoringController()->GetScore(CurrentLevel()).TotalScore(), 0);
    Game().LevelDone();
    Step();
    const LevelSummaryView& summary = *UIController::Instance()->GetScreens().levelSummary;
    EXPECT_EQ(Visible(summary.GetParts().relaxedMark), c.relaxed);
    EXPECT_EQ(Player().LevelScores()[1] > 0, !c.relaxed);
    EXPECT_EQ(Player().LevelStars()[1] > 0, !c.relaxed);
    // The potion the level filled is the player's either way.
    EXPECT_GT(Player().CurrPotion(), 0.0f);
    // The relaxed best is kept apart, in the settings.
    const int total = Game().GetScoringController()->GetScore(CurrentLevel()).TotalScore();
    EXPECT_EQ(Settings::Current().RelaxedScores()[1], c.relaxed ? total : 0);
    EXPECT_EQ(Settings::Current().RelaxedStars()[1] > 0, c.relaxed);
    Restart();
    EXPECT_EQ(Player().LevelScores()[1] > 0, !c.relaxed);
    EXPECT_GT(Player().CurrPotion(), 0.0f);
    EXPECT_EQ(Settings::Current().RelaxedScores()[1], c.relaxed ? total : 0);
    // Either way the level opens the next one, also in the next session, and the menu shows the
    // result: a relaxed one apart from the record's (white score, faint stars).
    EXPECT_EQ(NextLevelToPlay(Player()), 2);
    MenuButtonView* button = nullptr;
    for (const auto& child : Find(ScreenTemplates::LEVELS_HOLDER)->Children())
        if ((button = child->GetComponent<MenuButtonView>())) break;
    ASSERT_NE(button, nullptr);
    const MenuButtonView::Parts& parts = button->GetParts();
    EXPECT_TRUE(parts.highScore->gameObject()->ActiveSelf());
    EXPECT_EQ(parts.highScore->GetText(), engine::Localization::FormatNumber(total));
    EXPECT_GT(button->StarsShown(), 0);
    const float alpha = parts.starsHolder->Child(0)->GetComponent<engine::UIImage>()->GetColor().a;
    EXPECT_FLOAT_EQ(alpha, c.relaxed ? MenuButtonView::RELAXED_STAR_ALPHA : 1.0f);
    EXPECT_EQ(parts.highScore->GetColor() == parts.scoreColour, !c.relaxed);
    PlayLevel(1);  // the menu, as the player reaches it (the splash covers it at start-up)
    UIController::Instance()->BackToMenuClicked();
    Step();
    EXPECT_GT(std::filesystem::file_size(Shot(std::string("menu_after_a_run_") + c.name)), 10000u);
}

// Only a better relaxed run replaces the relaxed best, and a run at the level's pace, once there
// is one, is what the menu shows.
TEST_F(RelaxedPaceTest, TheRelaxedBestKeepsTheBetterRunAndGivesWayToTheRecord) {
    Start();
    // Each run in a game of its own (the summary of the last one would take the strokes).
    auto play = [&](bool relaxed, int hits) {
        Restart();
        ModelManager::Instance()->Levels().at(1).Items() = {"GRN_2", "GRN_2", "GRN_2"};
        Settings::ChangeRelaxedPace(relaxed);
        StartLevel(1);
        for (int i = 0; i < 3; ++i) {
            GarbageItemView* item = Spawn("GRN_2", {0, 3});
            DropInto(item, i < hits ? BinOf(BinTypes::Green) : BinOf(BinTypes::Red));
            Seconds(1);
        }
        const int total = Game().GetScoringController()->GetScore(CurrentLevel()).TotalScore();
        Game().LevelDone();
        Step();
        return total;
    };
    const int best = play(true, 3);
    ASSERT_GT(best, 0);
    const int worse = play(true, 2);
    ASSERT_GT(worse, 0);
    ASSERT_LT(worse, best);
    EXPECT_EQ(Settings::Current().RelaxedScores()[1], best);
    const int paced = play(false, 2);
    ASSERT_GT(paced, 0);
    EXPECT_EQ(Player().LevelScores()[1], paced);
    EXPECT_EQ(Settings::Current().RelaxedScores()[1], best);  // still kept, apart
    Restart();
    MenuButtonView* button = nullptr;
    for (const auto& child : Find(ScreenTemplates::LEVELS_HOLDER)->Children())
        if ((button = child->GetComponent<MenuButtonView>())) break;
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetParts().highScore->GetText(), engine::Localization::FormatNumber(paced));
    EXPECT_TRUE(button->GetParts().highScore->GetColor() == button->GetParts().scoreColour);
}

INSTANTIATE_TEST_SUITE_P(Pace, RelaxedMarkTest,
                         ::testing::Values(MarkCase{"AtTheLevelsPace", false}, MarkCase{"Relaxed", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
