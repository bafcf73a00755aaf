// A tap on the summary while it counts skips the count-up: it lands in the same end state as the
// full count (rows, total, bar, stars, try-again) and the sequence goes on from there to the same
// end (potion, coins panel) as without the tap.
#include <filesystem>
#include <ostream>

#include "ComfortFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/LevelScore.h"
#include "game/ui/BalanceCoinTextbox.h"
#include "game/ui/CoinsCollectView.h"
#include "game/ui/InventoryHUDView.h"
#include "game/ui/LevelSummaryView.h"
#include "game/ui/StarView.h"

using namespace game;

namespace {

struct SummaryCase {
    const char* name;
    int recycle, lotBag, saveAll, combo, perfect, total, maxScore;
};

// What the summary shows.
struct SummaryState {
    std::vector<int> amounts;  // rows, then the total
    float bar = 0;
    std::vector<float> stars;
    bool tryAgain = false;
    float coinsPanel = 0;
    bool coinsButton = false;
    float potion = 0;
    float inventoryAlpha = 0;
};

// Test listings name a case by its name (the default printer would dump its pointers, which
// change from run to run and with them the test's name).
void PrintTo(const SummaryCase& c, std::ostream* os) {
    *os << c.name;
}

class SummarySkipTest : public ComfortFixture, public ::testing::WithParamInterface<SummaryCase> {
  protected:
    LevelSummaryView& Summary() { return *UIController::Instance()->GetScreens().levelSummary; }
    void Open(const SummaryCase& c) {
        StartLevel(1);
        Player().SetCurrPotion(0.4f);
        LevelScore score;
        score.SetRecycleScore(c.recycle);
        score.SetLotBagScore(c.lotBag);
        score.SetSaveAllItemsScore(c.saveAll);
        score.SetLongestComboScore(c.combo);
        score.SetPerfectGameScore(c.perfect);
        score.SetTotalAndBaseScores(c.total, c.maxScore);
        UIController::Instance()->FadeGameHUD(false);
        Summary().Init(score, {});
        Step();
    }
    SummaryState State() {
        const LevelSummaryView::Parts& p = Summary().GetParts();
        SummaryState s;
        for (BalanceCoinTextbox* box : {p.recycleScore, p.lotBagScore, p.saveAllItemsScore, p.longestCombo,
                                        p.perfectGame, p.totalScore})
            s.amounts.push_back(box->Amount());
        s.bar = p.progressBarFill->FillAmount();
        for (StarView* star : p.stars) s.stars.push_back(star->Alpha());
        s.tryAgain = p.tryAgainButton->ActiveSelf();
        s.coinsPanel = p.coinsCollectView->Alpha();
        s.coinsButton = p.coinsCollectView->GetParts().normalCoinsButton->Interactable();
        s.potion = p.inventoryHUDView->GetParts().potionFill->FillAmount();
        s.inventoryAlpha = engine::CanvasGroup::AlphaOf(p.inventoryHUDView->gameObject());
        return s;
    }
    static void ExpectSame(const SummaryState& a, const SummaryState& b, const char* when) {
        EXPECT_EQ(a.amounts, b.amounts) << when;
        EXPECT_NEAR(a.bar, b.bar, 1e-4f) << when;
        ASSERT_EQ(a.stars.size(), b.stars.size());
        for (size_t i = 0; i < a.stars.size(); ++i)
            EXPECT_FLOAT_EQ(a.stars[i], b.stars[i]) << when << " star " << i;
        EXPECT_EQ(a.tryAgain, b.tryAgain) << when;
        EXPECT_FLOAT_EQ(a.coinsPanel, b.coinsPanel) << when;
        EXPECT_EQ(a.coinsButton, b.coinsButton) << when;
        EXPECT_NEAR(a.potion, b.potion, 1e-4f) << when;
        EXPECT_FLOAT_EQ(a.inventoryAlpha, b.inventoryAlpha) << when;
    }
    // Long enough for the potion to fill and the coins panel to open.
    static constexpr float SEQUENCE_TIME = 6.0f;
};

TEST_P(SummarySkipTest, TheSkipLandsInTheEndStateOfTheFullCountAndGoesOn) {
    const SummaryCase& c = GetParam();
    Start();
    Open(c);
    Seconds(LevelSummaryView::TOTAL_SCORE_UP_TIME + 0.1f);
    EXPECT_FALSE(Summary().Counting());
    const SummaryState counted = State();
    Seconds(SEQUENCE_TIME);
    const SummaryState finished = State();

    Restart();
    Open(c);
    Seconds(0.8f);
    ASSERT_TRUE(Summary().Counting());
    EXPECT_LT(State().amounts.back(), c.total);
    Tap(Find(ScreenTemplates::LEVEL_SUMMARY)->Find("Panel"));  // on the panel, over the rows
    EXPECT_FALSE(Summary().Counting());
    ExpectSame(counted, State(), "after the count-up");
    Seconds(SEQUENCE_TIME);
    ExpectSame(finished, State(), "at the end of the sequence");
    // A tap once the count is over skips nothing.
    EXPECT_FALSE(Summary().SkipCountUp());
}

INSTANTIATE_TEST_SUITE_P(Scores, SummarySkipTest,
                         ::testing::Values(SummaryCase{"NoStar", 2000, 0, 0, 500, 0, 2500, 10000},
                                           SummaryCase{"ThreeStars", 9000, 1200, 1500, 800, 2000, 16000,
                                                       10000},
                                           SummaryCase{"OneStar", 5000, 0, 0, 600, 0, 5600, 10000}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
