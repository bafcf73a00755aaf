// The level summary through the real scene: rows counted one after another, stars and bar marks
// at the moments the total passes their thresholds, the try-again button at 3 s without a star,
// the potion and the coins panel with a star, one payment only (saved at once), a second pass, and
// the way back to the menu at any moment of a pass (the coins paid once and saved, no level
// started).
#include "ScreensFixture.h"
#include "engine/ui/Image.h"
#include "game/ui/BalanceCoinTextbox.h"
#include "game/ui/CoinsCollectView.h"
#include "game/ui/InventoryHUDView.h"
#include "game/ui/LevelSummaryView.h"
#include "game/ui/StarView.h"

using namespace game;

namespace {

// A result whose scaled maximum is 1.5 x 10000 = 15000: stars above 5250, 11250 and 15000.
LevelScore Score(int recycle, int lotBag, int saveAll, int combo, int perfect, float organic = 0) {
    LevelScore s;
    s.SetRecycleScore(recycle);
    s.SetLotBagScore(lotBag);
    s.SetSaveAllItemsScore(saveAll);
    s.SetLongestComboScore(combo);
    s.SetPerfectGameScore(perfect);
    s.SetOrganicMatter(organic);
    s.SetTotalAndBaseScores(5000, 10000);
    return s;
}

class SummaryTest : public ScreensFixture {
  protected:
    // A level runs (the splash has gone), as when the flow opens the summary.
    void SetUp() override {
        Start();
        Game().LoadLevel(2);
        Frames(2);
    }
    LevelSummaryView& Summary() { return *UI().GetScreens().levelSummary; }
    const LevelSummaryView::Parts& P() { return Summary().GetParts(); }
    float StarAlpha(int i) { return P().stars[static_cast<size_t>(i)]->Alpha(); }
    bool TryAgainShown() { return P().tryAgainButton->ActiveSelf(); }
    float HudAlpha() { return Alpha(P().inventoryHUDView->gameObject()); }
    void Open(const LevelScore& s) {
        Summary().Init(s, [this] { ++m_closed; });
        m_t = 0;
    }
    void Until(float t) {
        while (m_t + DT * 0.5f < t) {
            Frames(1);
            m_t += DT;
        }
    }
    int m_closed = 0;
    float m_t = 0;
};

TEST_F(SummaryTest, ATotalOfExactlyTheFirstThresholdEarnsNoStarAndOffersTryAgainAt3s) {
    Open(Score(5250, 0, 0, 0, 0));
    EXPECT_TRUE(Visible(Summary().gameObject()));
    EXPECT_FALSE(TryAgainShown());
    Until(2.95f);
    EXPECT_FALSE(TryAgainShown());
    Until(3.05f);
    EXPECT_TRUE(TryAgainShown());
    EXPECT_EQ(P().totalScore->Amount(), 5250);
    EXPECT_EQ(P().recycleScore->Amount(), 5250);
    EXPECT_NEAR(P().progressBarFill->FillAmount(), 0.35f, 1e-3f);
    Until(4);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(StarAlpha(i), 0);
    EXPECT_FLOAT_EQ(HudAlpha(), 0);
    Tap(P().tryAgainButton);
    EXPECT_EQ(m_closed, 1);
    EXPECT_FALSE(Visible(Summary().gameObject()));
}

TEST_F(SummaryTest, StarsFlyWhenTheCountingTotalPassesThemAndRowsFollowOneAnother) {
    // Total 18000: stars at 5250/18000 x 3 = 0.875 s, 1.875 s and 2.5 s. The lot-bag row is 0 and
    // delays nothing: save-all starts when recycling ends at 12000/18000 x 3 = 2 s.
    Open(Score(12000, 0, 3000, 1000, 2000));
    const float moments[] = {0.875f, 1.875f, 2.5f};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(Summary().StarMoments()[static_cast<size_t>(i)], moments[i], 1e-4f);
    const std::array<float, 3>& marks = Summary().ProgressStarsValues();
    EXPECT_NEAR(marks[0], -76.8f, 1e-3f);
    EXPECT_FLOAT_EQ(marks[1], 128);
    EXPECT_FLOAT_EQ(marks[2], 256);
    EXPECT_EQ(P().progressBarStarsTransforms[1]->transform().LocalPosition(), engine::Vec2(128, 28));
    for (int i = 0; i < 3; ++i) {
        Until(moments[i] - 0.05f);
        EXPECT_FLOAT_EQ(StarAlpha(i), 0) << i;
        EXPECT_FLOAT_EQ(P().progressBarStarsTransforms[static_cast<size_t>(i)]->transform().LocalScale().x,
                        1);
        if (i == 2) {
            EXPECT_LT(P().progressBarFill->FillAmount(), 1.0f);
        }
        Until(moments[i] + 0.1f);
        EXPECT_GT(StarAlpha(i), 0.5f) << i;
        EXPECT_GT(P().progressBarStarsTransforms[static_cast<size_t>(i)]->transform().LocalScale().x, 1.05f);
        if (i == 1) {
            EXPECT_EQ(P().saveAllItemsScore->Amount(), 0);
            EXPECT_GT(P().recycleScore->Amount(), 0);
        }
    }
    Until(2.2f);
    EXPECT_EQ(P().recycleScore->Amount(), 12000);
    EXPECT_GT(P().saveAllItemsScore->Amount(), 0);
    EXPECT_EQ(P().lotBagScore->Amount(), 0);
    Until(2.9f);
    EXPECT_FLOAT_EQ(P().progressBarFill->FillAmount(), 1);
    Until(3.1f);
    EXPECT_EQ(P().totalScore->Amount(), 18000);
    EXPECT_EQ(P().saveAllItemsScore->Amount(), 3000);
    EXPECT_EQ(P().longestCombo->Amount(), 1000);
    EXPECT_EQ(P().perfectGame->Amount(), 2000);
    EXPECT_FLOAT_EQ(P().progressBarFill->FillAmount(), 1);
    EXPECT_FALSE(TryAgainShown());
    EXPECT_FLOAT_EQ(HudAlpha(), 1);
}

TEST_F(SummaryTest, PotionThenCoinsPanelWhoseButtonsPayOnceAndSaveAtOnce) {
    Player().SetCurrPotion(0.5f);
    Player().SetCurrCoins(1000);
    P().inventoryHUDView->InitInventory();
    Player().SetCurrPotion(0.7f);  // the level's organic matter, credited by the flow
    Open(Score(8000, 0, 0, 0, 0, 20));
    CoinsCollectView* coins = P().coinsCollectView;
    Until(3.37f);
    EXPECT_EQ(P().inventoryHUDView->GetParts().potionObject->transform().LocalPosition(),
              P().inventoryHUDView->PotionCenterPosition());
    EXPECT_FLOAT_EQ(coins->Alpha(), 0);
    Until(3.62f);
    EXPECT_NEAR(P().inventoryHUDView->GetParts().potionFill->FillAmount(), 0.7f, 1e-3f);
    Until(3.9f);
    EXPECT_FALSE(coins->GetParts().normalCoinsButton->Interactable());
    Until(4.3f);
    EXPECT_FLOAT_EQ(coins->Alpha(), 1);
    ASSERT_TRUE(coins->GetParts().normalCoinsButton->Interactable());
    EXPECT_EQ(coins->GetParts().normalCoinsText->GetText(), "200");
    EXPECT_EQ(coins->GetParts().videoCoinsText->GetText(), "300");

    Tap(Find(ScreenTemplates::NORMAL_COINS_BUTTON));
    Tap(Find(ScreenTemplates::VIDEO_COINS_BUTTON));
    Tap(Find(ScreenTemplates::NORMAL_COINS_BUTTON));
    EXPECT_EQ(Player().CurrCoins(), 1200);
    User saved = SavedGame::LoadGame();
    EXPECT_EQ(saved.CurrCoins(), 1200);
    EXPECT_FLOAT_EQ(saved.CurrPotion(), 0.7f);
    EXPECT_EQ(m_closed, 0);
    Seconds(2.6f);
    EXPECT_EQ(m_closed, 1);
    EXPECT_EQ(P().inventoryHUDView->CoinsText()->Amount(), 1200);
    EXPECT_FALSE(Visible(Summary().gameObject()));
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(HudAlpha(), 0);

    // A second pass starts from nothing.
    // (The total's count begins at once: its remainder of 40 and a first step of 16.)
    Open(Score(1000, 0, 0, 0, 0));
    EXPECT_EQ(P().totalScore->Amount(), 56);
    EXPECT_EQ(P().recycleScore->Amount(), 0);
    EXPECT_NEAR(P().progressBarFill->FillAmount(), 56.0f / 15000, 1e-6f);
    EXPECT_FALSE(TryAgainShown());
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(StarAlpha(i), 0);
    EXPECT_FLOAT_EQ(coins->Alpha(), 0);
}

TEST_F(SummaryTest, TheVideoButtonPaysTheLargerAmount) {
    Player().SetCurrCoins(0);
    Open(Score(20000, 0, 0, 0, 0));
    Until(4.4f);
    Tap(Find(ScreenTemplates::VIDEO_COINS_BUTTON));
    EXPECT_EQ(Player().CurrCoins(), 300);
    EXPECT_EQ(SavedGame::LoadGame().CurrCoins(), 300);
}

// Back to the menu from any moment of a pass: the count-up ends, a level with a star pays the
// plain Collect amount unless a button has already paid, the record is saved as the button saves
// it, the inventory HUD shows the saved potion (at home, at its size) and balance, and no level
// starts behind the menu, then or later.
TEST_F(SummaryTest, BackToTheMenuPaysWhatThePassPaysOnceAndStartsNoLevel) {
    struct Case {
        const char* name;
        int recycle;      // the total (a star from 5250)
        float at;         // seconds into the pass
        const char* tap;  // a coin button pressed before going back, if any
        int paid;
    };
    const Case cases[] = {
        {"counting, a star", 8000, 1.0f, nullptr, 200},
        {"potion at the centre", 8000, 3.4f, nullptr, 200},
        {"coins offered", 8000, 4.8f, nullptr, 200},
        {"coins flying from Collect ×1.5", 8000, 4.8f, ScreenTemplates::VIDEO_COINS_BUTTON, 300},
        {"counting, no star", 3000, 1.0f, nullptr, 0},
        {"try again offered", 3000, 3.5f, nullptr, 0},
    };
    InventoryHUDView* hud = P().inventoryHUDView.Get();
    engine::GameObject* potion = hud->GetParts().potionObject;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game().LoadLevel(2);
        Frames(2);
        Player().SetCurrPotion(1.8f);
        Player().SetCurrCoins(1000);
        hud->InitInventory();
        const engine::Vec2 home = hud->PotionIconPosition().value_or(potion->transform().LocalPosition());
        Player().SetCurrPotion(2.3f);  // credited by the flow: the potion rolls over on the summary
        m_closed = 0;
        Open(Score(c.recycle, 0, 0, 0, 0, 50));
        Until(c.at);
        if (c.tap) Tap(Find(c.tap));
        Summary().BackToMenuClicked();
        EXPECT_FALSE(Visible(Summary().gameObject()));
        EXPECT_TRUE(Visible(UI().GetScreens().menuScreen.Get()));
        EXPECT_EQ(Player().CurrCoins(), 1000 + c.paid);
        if (c.paid > 0) {
            EXPECT_EQ(SavedGame::LoadGame().CurrCoins(), 1000 + c.paid);
            EXPECT_FLOAT_EQ(SavedGame::LoadGame().CurrPotion(), 2.3f);
        }
        // What the HUD shows is the record, with nothing left moving.
        EXPECT_EQ(hud->CoinsText()->Amount(), 1000 + c.paid);
        EXPECT_EQ(hud->NumPotions(), 2);
        EXPECT_NEAR(hud->GetParts().potionFill->FillAmount(), 0.3f, 1e-4f);
        Seconds(3);
        EXPECT_EQ(potion->transform().LocalPosition(), home);
        EXPECT_FLOAT_EQ(hud->GetParts().potionScaleObject->transform().LocalScale().x, 1);
        EXPECT_EQ(hud->CoinsText()->Amount(), 1000 + c.paid);
        EXPECT_EQ(Player().CurrCoins(), 1000 + c.paid);
        EXPECT_FLOAT_EQ(HudAlpha(), 0);
        // The done action (the next level, or this one again) never ran; nothing reopened.
        EXPECT_EQ(m_closed, 0);
        EXPECT_EQ(Game().GetGameStatus(), GameManager::GameStatus::Init);
        EXPECT_FALSE(Visible(Summary().gameObject()));
        EXPECT_FLOAT_EQ(P().coinsCollectView->Alpha(), 0);
        EXPECT_TRUE(Visible(UI().GetScreens().menuScreen.Get()));
    }
}

}  // namespace
