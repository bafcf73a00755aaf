// The game flow through the real scene: start-up, creation ticks, pace increases, hits and misses,
// the end of a level with its stars and save, and the choice of the next level.

#include <algorithm>

#include "FlowFixture.h"
#include "engine/i18n/Localization.h"
#include "game/field/ManagerView.h"
#include "game/items/TutorialController.h"
#include "game/ui/UIController.h"

using namespace game;

using FlowTest = FlowFixture;

TEST_F(FlowTest, StartUpReadsTheModelAndWaitsForTheFirstLevel) {
    const auto& lines = m_log.Lines();
    // Gives a line's position in the log, or the log's size if it is missing. The counts below
    // prove two of the lines present; a missing width line would get the size and fail the second
    // order check.
    const auto at = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) - lines.begin();
    };
    ASSERT_EQ(m_log.Count("ManagerView Starts up"), 1);
    ASSERT_EQ(m_log.Count("AfterInit"), 1);
    EXPECT_LT(at("ManagerView Starts up"), at("Width Pixel: 1080"));
    EXPECT_LT(at("Width Pixel: 1080"), at("AfterInit"));
    EXPECT_EQ(GameManager::Instance(), &Game());
    EXPECT_NE(UIController::Instance(), nullptr);
    EXPECT_NE(TutorialController::Instance(), nullptr);
    EXPECT_EQ(Game().GetGameStatus(), Status::Init);
    EXPECT_EQ(Game().CurrLevel(), nullptr);
    // 5 s without a level: time passing in Init must not create items.
    Step(20);
    EXPECT_EQ(Game().ItemsCreated(), 0);
}

TEST_F(FlowTest, LoadLevelBuildsTheFieldAndStoresTheMaximumScore) {
    std::vector<int> levelChanges;
    std::vector<std::pair<int, int>> itemsLeft;
    // The listeners go in before LoadLevel because the load itself fires both events; added later,
    // they would record nothing of it.
    Game().OnLevelChange.AddListener([&](int i) { levelChanges.push_back(i); });
    Game().OnItemsLeftChange.AddListener([&](int c, int n) { itemsLeft.emplace_back(c, n); });

    Game().LoadLevel(1);
    // Worked out again with the same level and index, so the check holds for whatever items the
    // level data lists.
    const int expectedMax = Scoring().GetMaxScoreLevel(LevelAt(1), 1);
    EXPECT_EQ(LevelAt(1).MaxScore(), expectedMax);
    EXPECT_EQ(m_log.Count("Max Score:  " + std::to_string(expectedMax)), 1);
    EXPECT_EQ(Game().CurrLevel(), &LevelAt(1));
    EXPECT_EQ(Game().GetGameStatus(), Status::Playing);
    EXPECT_EQ(levelChanges, std::vector<int>{1});
    // Exactly one event is expected from the load: nothing created yet, out of the level's full
    // item count.
    EXPECT_EQ(itemsLeft, (std::vector<std::pair<int, int>>{{0, LevelAt(1).NumItems()}}));
    EXPECT_EQ(m_instructions, std::vector<std::string>{engine::Localization::Get("swipeToRecycle")});
    EXPECT_EQ(Bins().size(), LevelAt(1).Bins().size());
}

// The counter starts empty at the load, so the first item is due at 3.0 s, not at once. Eleven
// frames of 0.25 s give 2.75 s and no item; the twelfth completes the interval. The item's object
// is named after its model plus its place in the creation order, here 0, and hangs under the play
// field.
TEST_F(FlowTest, FirstItemComesOneFullIntervalAfterTheStart) {
    ShapeLevel(2, 5, 3.0f);
    Game().LoadLevel(2);
    Step(11);  // 2.75 s
    EXPECT_EQ(Game().ItemsCreated(), 0);
    Step(1);  // 3.0 s
    ASSERT_EQ(Game().ItemsCreated(), 1);
    GarbageItemView* item = Oldest();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->gameObject()->Name(), item->GarbageItemModel()->Name() + "_0");
    EXPECT_EQ(item->gameObject()->Parent(), m_parts.playField);
}

TEST_F(FlowTest, LongFrameRunsOneTickOnly) {
    ShapeLevel(2, 5, 3.0f);
    Game().LoadLevel(2);
    // A 7 s frame covers two intervals of 3 s, yet one tick runs and takes one interval off: 7 - 3
    // = 4 s stay in the counter. The rest is kept, not dropped, so the next frame stands at 4.25 s
    // and creates the second item straight away.
    Step(1, 7.0f);
    EXPECT_EQ(Game().ItemsCreated(), 1);
    EXPECT_FLOAT_EQ(Game().TimeCounter(), 4.0f);
    Step(1);
    EXPECT_EQ(Game().ItemsCreated(), 2);
}

// One tick serves both belts, so 1 s gives two items. The second tick creates the third item and
// has none left for the other belt, so the status becomes ItemsDone in that same tick. With one
// item per tick, as in the next test, this takes one tick more.
TEST_F(FlowTest, TwoBeltsWithAnOddCountEndOnTheSecondBelt) {
    ASSERT_EQ(LevelAt(4).Belts().size(), 2u);
    ShapeLevel(4, 3, 1.0f);
    Game().LoadLevel(4);
    Step(4);
    EXPECT_EQ(Game().ItemsCreated(), 2);
    EXPECT_EQ(Game().GetGameStatus(), Status::Playing);
    Step(4);
    EXPECT_EQ(Game().ItemsCreated(), 3);
    EXPECT_EQ(Game().GetGameStatus(), Status::ItemsDone);
    EXPECT_EQ(m_log.Count("All Level Items Created"), 1);
}

// Follows the end of a level step by step: items at 1.0 s and 2.0 s, ItemsDone at 3.0 s,
// AllItemsDone one frame later, then a pause before the summary. Losing the last item is not
// enough to end the level; a further tick first has to find that nothing is left to create.
TEST_F(FlowTest, LevelEndsOneTickAfterTheLastItemThenWaits) {
    ShapeLevel(2, 2, 1.0f);
    Game().LoadLevel(2);
    for (int k = 0; k < 2; ++k) {
        Step(4);
        GarbageItemView* item = Oldest();
        ASSERT_NE(item, nullptr);
        // Reporting the loss takes the item off the manager's list, and the test then destroys the
        // object itself. An item left on the list would keep the status from reaching AllItemsDone
        // below.
        Game().GarbageItemHitOutOfBounds(item);
        m_scene.Destroy(item->gameObject());
    }
    EXPECT_EQ(Game().GetGameStatus(), Status::Playing);
    Step(4);  // 3.0 s: the tick that finds every item created
    EXPECT_EQ(Game().GetGameStatus(), Status::ItemsDone);
    Step(1);  // 3.25 s: the list is empty
    EXPECT_EQ(Game().GetGameStatus(), Status::AllItemsDone);
    EXPECT_EQ(m_log.Count("All Items Done"), 1);
    // AllItemsDone was reached at 3.25 s. The summary is still absent 1.0 s later and present 1.5
    // s later, so these two checks bracket the pause instead of fixing it to one frame.
    Step(4);  // 4.25 s
    EXPECT_TRUE(m_summaries.empty());
    Step(2);  // 4.75 s
    ASSERT_EQ(m_summaries.size(), 1u);
    EXPECT_EQ(Scoring().NumOutOfBoundsItems(), 2);
}

TEST_F(FlowTest, PaceRisesAtHalfAndThreeQuartersFromLevelFive) {
    struct Case {
        int level, items;
        std::vector<int> speedUpsAfter;  // item counts after which the pace rose
    };
    // Level 4 never speeds up. In level 5, 40 items give rises at 20 and 30. With 30 items half is
    // 15, but three quarters is 22.5, which no item count equals, so just one rise is expected.
    const Case cases[] = {{4, 40, {}}, {5, 40, {20, 30}}, {5, 30, {15}}};
    std::vector<int> seen;
    // Takes the place of the fixture's recorder and notes how many items existed when the text
    // came up. Other instruction texts, such as those shown at the load, are passed over.
    Game().GetHooks().showInstructions = [&](const std::string& text, float) {
        if (text == engine::Localization::Get("speedIncreased")) seen.push_back(Game().ItemsCreated());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", " + std::to_string(c.items) + " items");
        // Sets the interval back to 3 s for each case, which matters for level 5: it runs twice,
        // and the first run has raised its pace.
        ShapeLevel(c.level, c.items, 3.0f);
        Level& level = LevelAt(c.level);
        float interval = 3.0f;
        seen.clear();
        Game().LoadLevel(c.level);
        // The pace the level starts at (a level played again starts at its own pace).
        std::vector<float> speeds;
        // Read after LoadLevel on purpose: before it, the second run of level 5 could still see
        // the belt speeds raised by the first.
        for (const Belt& b : level.Belts()) speeds.push_back(b.BeltSpeed());
        EXPECT_FLOAT_EQ(level.ItemsCreateInterval(), interval);
        while (Game().ItemsCreated() < c.items) Step(1, 3.0f);
        EXPECT_EQ(seen, c.speedUpsAfter);
        for (size_t i = 0; i < c.speedUpsAfter.size(); ++i) {
            // Each rise works on the current value, so two of them compound: the interval goes
            // 3.0, 2.7, 2.43 and a belt ends at 1.1 * 1.1 = 1.21 times its speed. Taking both
            // steps from the starting value would give 2.4 and 1.2.
            interval = interval - interval * 0.1f;
            for (float& s : speeds) s = s * 1.1f;
        }
        EXPECT_FLOAT_EQ(level.ItemsCreateInterval(), interval);
        for (size_t b = 0; b < speeds.size(); ++b)
            EXPECT_FLOAT_EQ(level.Belts()[b].BeltSpeed(), speeds[b]) << b;
    }
}

// The two belts run in opposite directions, shown by the sign of their speed. Growth is a
// multiplication, so -2.0 becomes -2.2 and 1.6 becomes 1.76; adding a fixed amount would slow the
// first belt. The interval shrinks by a tenth, from 3.0 to 2.7 s.
TEST_F(FlowTest, SpeedIncreaseGrowsEveryBeltsSpeedKeepingItsSign) {
    Game().LoadLevel(5);
    Level& level = LevelAt(5);
    ASSERT_LT(level.Belts()[0].BeltSpeed(), 0.0f);
    ASSERT_GT(level.Belts()[1].BeltSpeed(), 0.0f);
    Game().IncreaseSpeed(0.1f, 0.1f);
    EXPECT_FLOAT_EQ(level.Belts()[0].BeltSpeed(), -2.0f * 1.1f);
    EXPECT_FLOAT_EQ(level.Belts()[1].BeltSpeed(), 1.6f * 1.1f);
    EXPECT_FLOAT_EQ(level.ItemsCreateInterval(), 3.0f - 3.0f * 0.1f);
    EXPECT_EQ(m_instructions.back(), engine::Localization::Get("speedIncreased"));
}

TEST_F(FlowTest, ALevelPlayedAgainStartsAtItsOwnPaceNotTheRaisedOne) {
    Level& level = LevelAt(5);
    const float interval = level.ItemsCreateInterval();
    // Taken before the first load, so these are the level's own values from the model. Every round
    // is compared with them, not with the round before, so a small drift cannot build up unseen.
    const float speeds[2] = {level.Belts()[0].BeltSpeed(), level.Belts()[1].BeltSpeed()};
    for (int round = 0; round < 3; ++round) {
        Game().LoadLevel(5);
        EXPECT_FLOAT_EQ(level.ItemsCreateInterval(), interval) << round;
        EXPECT_FLOAT_EQ(level.Belts()[0].BeltSpeed(), speeds[0]) << round;
        EXPECT_FLOAT_EQ(level.Belts()[1].BeltSpeed(), speeds[1]) << round;
        // Both speed-ups of a level, as at half and three quarters of its items.
        Game().IncreaseSpeed(0.1f, 0.1f);
        Game().IncreaseSpeed(0.1f, 0.1f);
        EXPECT_LT(level.ItemsCreateInterval(), interval);
        // Leaves level 5 while its pace is raised, so the next round comes back to it from another
        // level. The raised values must not survive that detour.
        Game().LoadLevel(4);
    }
}

// Checks how an entry's text picks an item. A colour prefix picks the bin type and the number
// after it the catalogue index, with 0 when there is no number. A lot-bag entry is found by name,
// and its number becomes the item's internal index. An index beyond the catalogue yields no item
// but still counts as created.
TEST_F(FlowTest, EntriesGiveTheirCatalogueItems) {
    struct Case {
        std::string entry;
        BinTypes type;
        int index;         // catalogue index of a colour item; -1: none exists, the entry is skipped
        std::string name;  // a lot-bag item's name
    };
    const Case cases[] = {{"GRN_2", BinTypes::Green, 2, ""},
                          {"RED", BinTypes::Red, 0, ""},
                          {"YEL_10", BinTypes::Yellow, -1, ""},  // yellow has eight items
                          {"Diamond", BinTypes::LotBag, 0, "Diamond"},
                          {"RedCoin_1", BinTypes::LotBag, 0, "RedCoin"}};
    Level& level = LevelAt(3);
    // Filled by hand because ShapeLevel repeats a single entry; the item count has to follow the
    // list here too.
    level.Items().clear();
    for (const Case& c : cases) level.Items().push_back(c.entry);
    level.SetNumItems(static_cast<int>(level.Items().size()));
    level.SetItemsCreateInterval(1.0f);
    Game().LoadLevel(3);
    // Four frames make one 1 s tick, so there is one tick for each entry, including the one that
    // is skipped.
    Step(4 * static_cast<int>(std::size(cases)));
    EXPECT_EQ(Game().ItemsCreated(), static_cast<int>(std::size(cases)));
    EXPECT_EQ(m_log.Count("No catalogue item for entry YEL_10"), 1);
    const auto items = Game().CurrGarbageItemViews();
    ASSERT_EQ(items.size(), std::size(cases) - 1);
    const auto& catalogue = ModelManager::Instance()->GarbageModel();
    size_t k = 0;
    for (size_t entry = 0; entry < std::size(cases); ++entry) {
        const Case& c = cases[entry];
        // A skipped entry has no view, so k stays where it is while entry moves on. After YEL_10
        // they differ by one: Diamond is entry 3 but view 2.
        if (c.index < 0) continue;
        SCOPED_TRACE(c.entry);
        const GarbageItem& model = *items[k++]->GarbageItemModel();
        EXPECT_EQ(model.BinType(), c.type);
        const std::string name =
            c.name.empty() ? catalogue.at(c.type).at(static_cast<size_t>(c.index))->Name() : c.name;
        EXPECT_EQ(model.Name(), name);
        // The object's number is the entry's place in the level, not the view's place in the list,
        // so the skipped entry leaves a gap: the names end in _0, _1, _3 and _4.
        EXPECT_EQ(items[k - 1]->gameObject()->Name(), name + "_" + std::to_string(entry));
    }
    EXPECT_EQ(items.back()->GarbageItemModel()->InternalIndex(), 1);  // the coin's index
}

TEST_F(FlowTest, DragIndicationGoesToTheOldestItem) {
    ShapeLevel(2, 3, 1.0f);
    Game().LoadLevel(2);
    Step(8);
    // A copy of the list, so items[1] still means the second item after the first has left the
    // manager's own list.
    auto items = Game().CurrGarbageItemViews();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[0]->DragIndicationActiveInLevel());
    EXPECT_FALSE(items[1]->DragIndicationActiveInLevel());
    // The indication has to move within this call: no frame runs between the loss and the check.
    Game().GarbageItemHitOutOfBounds(items[0]);
    EXPECT_TRUE(items[1]->DragIndicationActiveInLevel());
}

TEST_F(FlowTest, HeldOrAutoSwipingItemsAreIgnoredByOtherBins) {
    ShapeLevel(2, 2, 1.0f);
    Game().LoadLevel(2);
    Step(8);
    auto items = Game().CurrGarbageItemViews();
    ASSERT_EQ(items.size(), 2u);
    BinView* red = BinOf(BinTypes::Red);
    BinView* green = BinOf(BinTypes::Green);
    ASSERT_TRUE(red && green);

    // While the player holds an item, touching a bin does nothing, even if it is the right bin, as
    // here. The item goes back to OnBelt afterwards so that the boost finds both items in their
    // normal state.
    items[0]->SetItemStatus(GarbageItemView::ItemStatus::Dragging);
    Game().GarbageItemHitBin(items[0]->gameObject(), red);
    EXPECT_EQ(Game().NumCurrGarbageItemViews(), 2u);
    items[0]->SetItemStatus(GarbageItemView::ItemStatus::OnBelt);

    // Boost sweep: every live red item 0 flies at the red bin, and only the red bin takes it.
    Game().BoostAllItems(BinTypes::Red, 0);
    ASSERT_EQ(items[1]->AutoSwipeToBinActive(), BinTypes::Red);
    // Flying over the green bin must neither remove the item nor count as a wrong hit. The red bin
    // then takes it as the first correct hit, worth 1000.
    Game().GarbageItemHitBin(items[1]->gameObject(), green);
    EXPECT_EQ(Game().NumCurrGarbageItemViews(), 2u);
    EXPECT_EQ(Scoring().CurrGameScore(), 0);
    Game().GarbageItemHitBin(items[1]->gameObject(), red);
    EXPECT_EQ(Game().NumCurrGarbageItemViews(), 1u);
    EXPECT_EQ(Scoring().CurrGameScore(), 1000);
}

TEST_F(FlowTest, HitsRaiseTheRunningScore) {
    std::vector<int> scores;
    // Added before the load because the load's reset reports the leading 0. The hits then add
    // 1000, 2 * 1000 and, with the third in the same bin counting double, 3 * 1000 * 2 = 6000,
    // which makes 9000.
    Game().OnScoreChange.AddListener([&](int s) { scores.push_back(s); });
    ShapeLevel(2, 3, 1.0f);
    Game().LoadLevel(2);
    Step(12);
    BinView* red = BinOf(BinTypes::Red);
    ASSERT_NE(red, nullptr);
    for (GarbageItemView* item : Game().CurrGarbageItemViews())
        Game().GarbageItemHitBin(item->gameObject(), red);
    EXPECT_EQ(scores, (std::vector<int>{0, 1000, 3000, 9000}));
    EXPECT_EQ(Game().NumCurrGarbageItemViews(), 0u);
}

namespace {
// Scores `hits` correct red hits straight into the scoring rules.
void ScoreRedHits(ScoringController& scoring, int hits) {
    // Goes round the belts and item views: created items and the manager's list are untouched,
    // only the score changes. Hits build one run, so from a fresh level five of them add 28000,
    // not 5000.
    GarbageItem red;
    red.SetBinType(ModelManagerTypes::BinTypes::Red);
    for (int i = 0; i < hits; ++i) scoring.ScoreBin(ModelManagerTypes::BinTypes::Red, red);
}
}  // namespace

TEST_F(FlowTest, LevelDoneGivesStarsPotionAndSavesANewBest) {
    Game().LoadLevel(1);
    ScoreRedHits(Scoring(), 5);
    // Read before LevelDone, which adds the level's organic matter divided by 100. Five red hits
    // collect 1.25, so the potion grows by 0.0125.
    const float potion = Player().CurrPotion();
    Game().LevelDone();
    ASSERT_EQ(m_summaries.size(), 1u);
    const LevelScore& s = m_summaries[0];
    const int stars = ScoringController::NumStars(s.TotalScore(), Scoring().GetMaxScoreLevel(LevelAt(1), 1));
    EXPECT_EQ(stars, 3);
    EXPECT_EQ(Player().LevelScores()[1], s.TotalScore());
    EXPECT_EQ(Player().LevelStars()[1], 3);
    EXPECT_FLOAT_EQ(Player().CurrPotion(), potion + 1.25f / 100.0f);
    EXPECT_EQ(m_log.Count("Game Saved"), 1);
    // Loads the save again, so the best score is shown to be in the stored data and not just in
    // the running player.
    EXPECT_EQ(SavedGame::LoadGame().LevelScores()[1], s.TotalScore());
}

// A best score is kept and saved even when it earns no star, but no potion is given then. Only a
// higher total replaces it: repeating the same single hit gives the same total, so neither the
// stars nor the save count may change.
TEST_F(FlowTest, NewBestWithoutStarsIsStoredEqualBestIsNot) {
    Game().LoadLevel(6);
    ScoreRedHits(Scoring(), 1);
    Game().LevelDone();
    ASSERT_EQ(m_summaries.size(), 1u);
    const int total = m_summaries[0].TotalScore();
    EXPECT_GT(total, 0);
    EXPECT_EQ(Player().LevelScores()[6], total);
    EXPECT_EQ(Player().LevelStars()[6], 0);
    EXPECT_FLOAT_EQ(Player().CurrPotion(), 0.0f);
    EXPECT_EQ(m_log.Count("Game Saved"), 1);

    Player().LevelStars()[6] = 2;  // a marker: an equal score must not overwrite it
    Game().LoadLevel(6);
    ScoreRedHits(Scoring(), 1);
    Game().LevelDone();
    EXPECT_EQ(m_summaries.back().TotalScore(), total);
    EXPECT_EQ(Player().LevelStars()[6], 2);
    EXPECT_EQ(m_log.Count("Game Saved"), 1);
}

TEST_F(FlowTest, ClosingTheSummaryChoosesTheNextLevel) {
    struct Case {
        int level;
        bool earnStar;
        int next;
    };
    // The model has levels 0 to 10. A star in level 3 leads to 4; one in the last level wraps
    // round to 1, not to the tutorial at 0; without a star the same level is played again.
    const Case cases[] = {{3, true, 4}, {10, true, 1}, {3, false, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Game().LoadLevel(c.level);
        const int maxScore = Scoring().GetMaxScoreLevel(LevelAt(c.level), c.level);
        // Adds one hit at a time until the level's total would earn a star, whatever its maximum
        // is. GetScore works the total out without ending the level. A case without a star skips
        // the loop and ends on a score of 0.
        while (c.earnStar &&
               ScoringController::NumStars(Scoring().GetScore(LevelAt(c.level)).TotalScore(), maxScore) == 0)
            ScoreRedHits(Scoring(), 1);
        Game().LevelDone();
        ASSERT_TRUE(m_summaryDone);
        // Stands for the player closing the summary; the next level is loaded inside this call, so
        // no frame is needed before the checks.
        m_summaryDone();
        EXPECT_EQ(Game().CurrLevelIndex(), c.next);
        EXPECT_EQ(Game().GetGameStatus(), Status::Playing);
    }
}

TEST_F(FlowTest, TheTutorialLevelCreatesNothingByItself) {
    Game().LoadLevel(0);
    // 10 s pass, and the level neither creates an item nor counts as finished for lack of items.
    Step(40);
    EXPECT_EQ(Game().ItemsCreated(), 0);
    EXPECT_EQ(Game().GetGameStatus(), Status::Playing);
}

TEST_F(FlowTest, BackToMenuStopsTheCreationTicks) {
    ShapeLevel(2, 5, 1.0f);
    Game().LoadLevel(2);
    Step(4);
    ASSERT_EQ(Game().ItemsCreated(), 1);
    // Clears the list and the created count as well as the status. At one item per second the 5 s
    // that follow would show any tick still running, and the empty list must not pass for a
    // finished level and bring up a summary.
    Game().Reset();
    EXPECT_EQ(Game().GetGameStatus(), Status::Init);
    EXPECT_EQ(Game().NumCurrGarbageItemViews(), 0u);
    Step(20);
    EXPECT_EQ(Game().ItemsCreated(), 0);
    EXPECT_TRUE(m_summaries.empty());
}

TEST_F(FlowTest, DevelopmentKeysActOnReleaseOnlyInDebugMode) {
    int boostEffects = 0;
    Game().GetHooks().playBoostEffectSlot0 = [&] { ++boostEffects; };
    // The key is injected before the frame that should see it, and BeginFrame then closes that
    // input. The effect count of 1 at the end depends on this: a release still visible in later
    // frames would fire the boost again.
    auto release = [this](engine::Key key) {
        engine::Input::InjectKeyUp(key);
        Step(1);
        engine::Input::BeginFrame();
    };
    // The entry is RED_1 because key A sends off red items with catalogue index 1. Each release
    // also runs a 0.25 s frame, so the whole test lasts 3 s; the level cannot end by itself in
    // that time, and the one summary seen comes from key S.
    ShapeLevel(2, 3, 1.0f, "RED_1");
    Game().LoadLevel(2);
    Step(4);
    ASSERT_NE(Oldest(), nullptr);

    // A player's start: every key does nothing.
    ASSERT_FALSE(ManagerView::Instance()->DebugMode());
    for (engine::Key key : {engine::Key::T, engine::Key::A, engine::Key::S, engine::Key::M}) release(key);
    EXPECT_EQ(boostEffects, 0);
    EXPECT_EQ(Oldest()->AutoSwipeToBinActive(), std::nullopt);
    EXPECT_TRUE(m_summaries.empty());
    EXPECT_FALSE(ManagerView::Instance()->MakingLevelSnaps());

    // Debug mode (the developer panel's, or --dev).
    ManagerView::Instance()->DebugModeEnabled();
    release(engine::Key::T);
    EXPECT_EQ(boostEffects, 1);
    release(engine::Key::A);  // red items with catalogue index 1 fly at the red bin
    EXPECT_EQ(Oldest()->AutoSwipeToBinActive(), BinTypes::Red);
    release(engine::Key::S);  // the summary on a fixed sample, with nothing to do when it closes
    ASSERT_EQ(m_summaries.size(), 1u);
    // Adds up to 522000. The sample's total lies far above its maximum of 100000, so the summary's
    // score is not held to the maximum.
    EXPECT_EQ(m_summaries[0].TotalScore(), 200000 + 170000 + 25000 + 10000 + 117000);
    EXPECT_EQ(m_summaries[0].LevelBaseScore(), 200000);
    EXPECT_EQ(m_summaries[0].MaxScore(), 100000);
    EXPECT_FLOAT_EQ(m_summaries[0].OrganicMatter(), 6.5f);
    EXPECT_FALSE(m_summaryDone);
    release(engine::Key::M);
    EXPECT_TRUE(ManagerView::Instance()->MakingLevelSnaps());
    EXPECT_EQ(ManagerView::Instance()->LevelSnapsFolder(), m_data.Path() / "snaps");
    EXPECT_EQ(boostEffects, 1);
}

// Does without the fixture because it needs two scenes with different options. Each scene lives
// for one pass of the loop and is gone before the next is built, so Instance() belongs to the
// scene under test.
TEST(GameSceneTest, TheDevOptionStartsInDebugMode) {
    testutil::TempDir data;
    SavedGame::SetDataFolder(data.Path());
    engine::LogCapture quiet;
    for (const bool dev : {false, true}) {
        engine::Scene scene;
        GameSceneOptions options;
        options.debugMode = dev;
        testutil::BuildSeededGameScene(scene, engine::Vec2{1080, 1920}, 7, options);
        testutil::Frames(scene, 2, false, 1.0f / 60.0f);
        ASSERT_NE(ManagerView::Instance(), nullptr);
        EXPECT_EQ(ManagerView::Instance()->DebugMode(), dev);
    }
}
