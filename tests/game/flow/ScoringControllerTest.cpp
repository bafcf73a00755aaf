// Scoring rules: hits, runs, losses, crate bonuses, the level result, the maximum-score estimate
// and the star thresholds.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/core/GameContext.h"
#include "game/core/GarbageItem.h"
#include "game/flow/ScoringController.h"
#include "game/model/ModelManager.h"
#include "game/scene/AudioTemplates.h"

using namespace game;

namespace {
using BinTypes = ScoringController::BinTypes;

// A colour item keeps the default special value of -1; the lot-bag tests pass 0 or more, which is
// what those hits score.
GarbageItem Item(BinTypes type, int specialValue = -1, std::string name = "Thing") {
    GarbageItem item;
    item.SetBinType(type);
    item.SetSpecialValue(specialValue);
    item.SetName(std::move(name));
    return item;
}

// Keeps the item count equal to the list's length. The maximum score is merely stored, for
// GetScore to hand on in its result.
Level LevelOf(std::vector<std::string> items, int maxScore = 0) {
    Level level;
    level.Items() = std::move(items);
    level.SetNumItems(static_cast<int>(level.Items().size()));
    level.SetMaxScore(maxScore);
    return level;
}

class ScoringTest : public ::testing::Test {
  protected:
    // The scoring with what it calls: the sounds (headless) and a data model (no special scores).
    void SetUp() override {
        // The order matters: audio is set up before the sounds object, and the context holds the
        // model before Connect passes it to the scoring. Reset then puts the counters at their
        // level start.
        engine::Audio::Init(true);
        MakeSoundsObject(m_scene);
        GameContext::Of(m_scene).modelManager = &m_model;
        m_scoring = m_scene.Create("Scoring")->AddComponent<ScoringController>();
        m_scoring->Connect(GameContext::Of(m_scene));
        m_scoring->Reset();
    }
    // Takes the bin first, then the item's type, and returns the running score after the hit, not
    // the points of that hit.
    int Hit(BinTypes bin, BinTypes item) { return m_scoring->ScoreBin(bin, Item(item)); }

    // Declared before the scene so that it is destroyed after it: the scene's context keeps a
    // pointer to this model.
    ModelManager m_model;
    engine::Scene m_scene;
    ScoringController* m_scoring = nullptr;
};
}  // namespace

TEST_F(ScoringTest, RunIntoOneBinMultipliesAndDoublesTheThirdHit) {
    struct Row {
        int general, sameBin, score;
    };
    // The general multiplier counts correct hits; the same-bin count trails it by one, as the
    // first hit starts the run. A hit adds 1000 times the multiplier. At a same-bin count of 2
    // that is doubled (3000 * 2), at 4 tripled (5000 * 3), and at 3 it stays plain, so the scores
    // go 3000, 9000, 13000, 28000.
    const Row rows[] = {{1, 0, 1000}, {2, 1, 3000}, {3, 2, 9000}, {4, 3, 13000}, {5, 4, 13000 + 5000 * 3}};
    for (const Row& r : rows) {
        const int score = Hit(BinTypes::Red, BinTypes::Red);
        EXPECT_EQ(m_scoring->CurrGeneralMulti(), r.general);
        EXPECT_EQ(m_scoring->CurrSameBinMulti(), r.sameBin);
        EXPECT_EQ(score, r.score);
    }
    EXPECT_EQ(m_scoring->RecycleScore(), 28000);
    EXPECT_EQ(m_scoring->LevelMaxMulti(), 5);
    // Each correct colour hit brings 0.25, whatever its multiplier: 5 * 0.25.
    EXPECT_FLOAT_EQ(m_scoring->OrgamicMatter(), 1.25f);
}

TEST_F(ScoringTest, ChangingBinsKeepsTheGeneralMultiplierButRestartsTheSameBinRun) {
    Hit(BinTypes::Red, BinTypes::Red);
    Hit(BinTypes::Red, BinTypes::Red);
    // The third hit still counts three times, but it opens a new run in the green bin, so it is
    // not doubled as a third red hit would be.
    EXPECT_EQ(Hit(BinTypes::Green, BinTypes::Green), 3000 + 3000);
    EXPECT_EQ(m_scoring->CurrSameBinMulti(), 0);
    EXPECT_EQ(m_scoring->LastScoredBin(), BinTypes::Green);
}

TEST_F(ScoringTest, WrongBinFirstCostsPointsButTheRunningScoreStaysAtZero) {
    EXPECT_EQ(Hit(BinTypes::Red, BinTypes::Green), 0);
    // The row keeps the loss that the running score hides: the running score stops at 0, while the
    // row goes to -1000 and later hits have to make it up.
    EXPECT_EQ(m_scoring->RecycleScore(), -1000);
    EXPECT_FALSE(m_scoring->PerfectGame());
    EXPECT_FALSE(m_scoring->LastScoredBin().has_value());

    // Two good hits afterwards: the total is formed from the unclamped rows, then clamped.
    Hit(BinTypes::Red, BinTypes::Red);
    Hit(BinTypes::Red, BinTypes::Red);  // running score 3000, recycle -1000 + 3000 = 2000
    LevelScore s = m_scoring->GetScore(LevelOf({"a", "b", "c"}, 12345));
    EXPECT_EQ(s.RecycleScore(), 2000);
    // The bonuses come from the running score of 3000, not from the row of 2000: 15% is 450, and
    // the combo gives (2 - 1) * 3000 / 10 = 300. The perfect-game bonus is lost through the wrong
    // bin.
    EXPECT_EQ(s.SaveAllItemsScore(), 450);
    EXPECT_EQ(s.LongestComboScore(), 300);
    EXPECT_EQ(s.PerfectGameScore(), 0);
    EXPECT_EQ(s.TotalScore(), 2000 + 450 + 300);
    EXPECT_EQ(s.LevelBaseScore(), 3000);
    EXPECT_EQ(s.MaxScore(), 12345);
}

// A wrong bin mid-run ends both runs: the next correct hit counts once, not at the old run's
// multiplier (only the bin-hit sound's pitch used to notice).
TEST_F(ScoringTest, AWrongBinMidRunStartsTheGeneralMultiplierAgain) {
    Hit(BinTypes::Red, BinTypes::Red);
    Hit(BinTypes::Red, BinTypes::Red);
    Hit(BinTypes::Green, BinTypes::Green);
    ASSERT_EQ(m_scoring->CurrGeneralMulti(), 3);
    // 1000 + 2000 + 3000 = 6000. The wrong bin takes 1000 off, and the next correct hit, back at
    // multiplier 1, returns just that.
    const int before = m_scoring->CurrGameScore();
    Hit(BinTypes::Green, BinTypes::Red);
    EXPECT_EQ(m_scoring->CurrGeneralMulti(), 0);
    EXPECT_EQ(m_scoring->CurrSameBinMulti(), 0);
    EXPECT_EQ(m_scoring->CurrGameScore(), before - 1000);
    EXPECT_EQ(Hit(BinTypes::Green, BinTypes::Green), before - 1000 + 1000);
    EXPECT_EQ(m_scoring->CurrGeneralMulti(), 1);
    // The best multiplier of the level survives the break, because the combo bonus is worked out
    // from it at the end.
    EXPECT_EQ(m_scoring->LevelMaxMulti(), 3);
}

// With two wrong hits the row stands at -2000. Both it and the total are shown as 0, and the combo
// bonus is 0 because the best multiplier never rose above 1.
TEST_F(ScoringTest, NegativeRowsShowZeroWhileTheTotalCountsThem) {
    Hit(BinTypes::Red, BinTypes::Green);
    Hit(BinTypes::Red, BinTypes::Green);
    LevelScore s = m_scoring->GetScore(LevelOf({"a"}));
    EXPECT_EQ(s.RecycleScore(), 0);
    EXPECT_EQ(s.TotalScore(), 0);
    EXPECT_EQ(s.LongestComboScore(), 0);
}

TEST_F(ScoringTest, LostItemBreaksTheRunsAndCancelsTheNoLossBonuses) {
    Hit(BinTypes::Red, BinTypes::Red);
    Hit(BinTypes::Red, BinTypes::Red);  // 3000
    m_scoring->OutOfBounds();
    EXPECT_EQ(m_scoring->CurrGeneralMulti(), 0);
    // Unlike a wrong bin, a loss leaves the last bin in place, so the next red hit continues there
    // with a same-bin count of 1. The perfect flag stays set too, yet the perfect-game bonus
    // further down is still 0, because a lost item cancels it separately.
    EXPECT_EQ(m_scoring->LastScoredBin(), BinTypes::Red);
    EXPECT_TRUE(m_scoring->PerfectGame());
    // The same-bin run goes on from 0, the general multiplier starts again at 1.
    EXPECT_EQ(Hit(BinTypes::Red, BinTypes::Red), 4000);
    EXPECT_EQ(m_scoring->CurrSameBinMulti(), 1);
    LevelScore s = m_scoring->GetScore(LevelOf({"a", "b", "c"}));
    EXPECT_EQ(s.SaveAllItemsScore(), 0);
    EXPECT_EQ(s.PerfectGameScore(), 0);
    EXPECT_EQ(s.LongestComboScore(), 400);  // (2 - 1) * 4000 / 10
    EXPECT_EQ(s.TotalScore(), 4000 + 400);
}

TEST_F(ScoringTest, CrateBonusReachesTheTotalOnlyThroughTheBonuses) {
    // The 3000 go into the running score but into no row. The total receives just what the bonuses
    // make of them: 15% is 450 and 25% is 750, together 1200.
    m_scoring->ScoreCrateComplete(nullptr);
    EXPECT_EQ(m_scoring->CurrGameScore(), 3000);
    EXPECT_EQ(m_scoring->RecycleScore(), 0);
    LevelScore s = m_scoring->GetScore(LevelOf({"a"}));
    EXPECT_EQ(s.SaveAllItemsScore(), 450);
    EXPECT_EQ(s.PerfectGameScore(), 750);
    EXPECT_EQ(s.LongestComboScore(), 0);
    EXPECT_EQ(s.TotalScore(), 1200);
}

TEST_F(ScoringTest, LotBagHitsScoreTheirSpecialValueIntoTheLotBagRow) {
    EXPECT_EQ(m_scoring->ScoreBin(BinTypes::LotBag, Item(BinTypes::LotBag, 10000, "Diamond")), 10000);
    // The special value is multiplied like an ordinary hit: the coin comes second, so 100 * 2 =
    // 200 is added. The worthless item still raises the multiplier to 3.
    EXPECT_EQ(m_scoring->ScoreBin(BinTypes::LotBag, Item(BinTypes::LotBag, 100, "RedCoin")), 10200);
    // A lot-bag item without special score counts for the multipliers but adds nothing.
    EXPECT_EQ(m_scoring->ScoreBin(BinTypes::LotBag, Item(BinTypes::LotBag, 0, "Mystery")), 10200);
    EXPECT_EQ(m_scoring->CurrGeneralMulti(), 3);
    EXPECT_EQ(m_scoring->LotBagScore(), 10200);
    EXPECT_EQ(m_scoring->RecycleScore(), 0);
    EXPECT_FLOAT_EQ(m_scoring->OrgamicMatter(), 0.0f);
}

TEST_F(ScoringTest, ResetClearsTheLevelCounters) {
    Hit(BinTypes::Red, BinTypes::Green);
    m_scoring->OutOfBounds();
    Hit(BinTypes::Red, BinTypes::Red);
    m_scoring->Reset();
    EXPECT_EQ(m_scoring->CurrGameScore(), 0);
    EXPECT_EQ(m_scoring->RecycleScore(), 0);
    EXPECT_EQ(m_scoring->NumOutOfBoundsItems(), 0);
    // Starts at 1, not 0, so a level without a run gets a combo bonus of (1 - 1) times the score,
    // which is nothing.
    EXPECT_EQ(m_scoring->LevelMaxMulti(), 1);
    EXPECT_TRUE(m_scoring->PerfectGame());
    EXPECT_FALSE(m_scoring->LastScoredBin().has_value());
}

TEST(ScoringTexts, PopupTextsAsTheyAreShown) {
    EXPECT_EQ(ScoringController::HitText(1000, 1), "<size=60>+1000");
    // A multiplier of 1 is not shown. The size of the X line fits 60 + 6 for each step, held at
    // 100: 78 at X3, but 100 instead of 102 at X7.
    EXPECT_EQ(ScoringController::HitText(3000, 3), "<size=78>X3\n<size=60>+3000");
    EXPECT_EQ(ScoringController::HitText(7000, 7), "<size=100>X7\n<size=60>+7000");
    EXPECT_EQ(ScoringController::SameBinText(2, 2, 6000), "<size=45>2 IN A ROW\n<size=55>X2\n<size=65>+6000");
    EXPECT_EQ(ScoringController::CrateCompleteText(3000), "<color=#FFFFFFFF>CRATE\nCOMPLETE\n</color>+3000");
}

TEST(MaxScore, WorkedExamplesAndZeroCombo) {
    const std::map<std::string, int> none;
    struct Case {
        int entries, maxCombo, expected;
    };
    // Four entries with maxCombo 1 make 4000; adding 15% gives 4600, a tenth more 5060, and 5060 *
    // 0.25 / 9, rounded to 141, gives 5201. A maxCombo of 0 or an empty level yields 0.
    const Case cases[] = {{4, 2, 9962}, {10, 3, 35613}, {4, 1, 5201}, {4, 0, 0}, {0, 5, 0}};
    for (const Case& c : cases) {
        Level level = LevelOf(std::vector<std::string>(static_cast<size_t>(c.entries), "GRN_1"));
        EXPECT_EQ(ScoringController::GetMaxScoreLevel(level, c.maxCombo, none), c.expected)
            << c.entries << " entries, maxCombo " << c.maxCombo;
    }
}

TEST(MaxScore, OnlyExactSpecialNamesScoreTheirValue) {
    // An ordinary entry is worth 1000, so one Diamond equals ten of them. SilverBar is left out of
    // the map on purpose, to show that a special name without a value counts 0 and not 1000.
    const std::map<std::string, int> special{{"Diamond", 10000}, {"RedCoin", 100}};
    // maxCombo 1: every multiplier is 1, so a = the sum of the values.
    auto max1 = [&](std::vector<std::string> items) {
        return ScoringController::GetMaxScoreLevel(LevelOf(std::move(items)), 1, special);
    };
    // a -> a + R(a * 0.15) -> a + R(a / 10) -> a + R(a * 0.25 / 9)
    EXPECT_EQ(max1({"Diamond"}), max1({"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}));
    EXPECT_EQ(max1({"RedCoin_2"}), max1({"RED"}));  // written with an index: an ordinary entry
    EXPECT_EQ(max1({"SilverBar"}), 0);              // special name without a score: 0
}

// A total must exceed a threshold, not just reach it: 5250 earns no star, 5251 earns one. The
// thresholds are 35%, 75% and 100% of 15000. With a maximum of 0 all three are 0, so a single
// point earns three stars and a total of 0 none.
TEST(Stars, StrictThresholdsAgainstOneAndAHalfTimesTheMaximum) {
    struct Case {
        int total, maxScore, stars;
    };
    // 10000 * 1.5: thresholds at 5250, 11250 and 15000.
    const Case cases[] = {{0, 10000, 0},     {5250, 10000, 0},  {5251, 10000, 1},
                          {11250, 10000, 1}, {11251, 10000, 2}, {15000, 10000, 2},
                          {15001, 10000, 3}, {1, 0, 3},         {0, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ScoringController::NumStars(c.total, c.maxScore), c.stars)
            << c.total << " of " << c.maxScore;
}
