// Less motion: no punch, no star dropping in, no comet flying, no particle burst and no popup
// rising; what each of them tells still comes at its moment (the star shows, the balance counts,
// the boost reaches its slot, the score counts). Each case is played both ways, so the test also
// shows that without the setting the motion is there.
#include <ostream>
#include <string>

#include "ComfortFixture.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TweenSystem.h"
#include "game/core/LevelScore.h"
#include "game/flow/ScoreView.h"
#include "game/flow/ScoringController.h"
#include "game/ui/BalanceCoinTextbox.h"
#include "game/ui/BoostsView.h"
#include "game/ui/Comet.h"
#include "game/ui/EffectsView.h"
#include "game/ui/InstructionsBoxView.h"
#include "game/ui/InventoryHUDView.h"
#include "game/ui/LevelSummaryView.h"
#include "game/ui/Progress.h"
#include "game/ui/StarView.h"

using namespace game;

namespace {

struct MotionCase {
    const char* name;
    bool lessMotion;
};

void PrintTo(const MotionCase& c, std::ostream* os) {
    *os << c.name;
}

class LessMotionTest : public ComfortFixture, public ::testing::WithParamInterface<MotionCase> {
  protected:
    void SetUp() override {
        Start();
        Settings::ChangeLessMotion(GetParam().lessMotion);
    }
    bool Tweening(engine::GameObject* go) const { return go && engine::TweenSystem::Of(*go).IsTweening(*go); }
    // A comet object in flight: a child of a comet group, moving along its path.
    bool CometFlying() const {
        for (Comet* comet : m_scene->FindObjectsOfType<Comet>())
            for (const auto& child : comet->gameObject()->Children())
                if (Tweening(child.get())) return true;
        return false;
    }
    // A particle burst of the screens or the field alive anywhere.
    bool Particles() const {
        for (engine::ParticleSystem* ps : m_scene->FindObjectsOfType<engine::ParticleSystem>())
            if (ps->IsAlive()) return true;
        return false;
    }
    LevelSummaryView& Summary() { return *UIController::Instance()->GetScreens().levelSummary; }
};

TEST_P(LessMotionTest, TheSummaryShowsItsStarsAndPaysItsCoinsWithoutPunchesOrComets) {
    const bool still = GetParam().lessMotion;
    StartLevel(1);
    LevelScore score;
    score.SetRecycleScore(16000);
    score.SetTotalAndBaseScores(16000, 10000);
    UIController::Instance()->FadeGameHUD(false);
    bool closed = false;
    Summary().Init(score, [&closed] { closed = true; });
    const LevelSummaryView::Parts& p = Summary().GetParts();
    bool punched = false, starMoved = false;
    for (int f = 0; f < 60 * 4; ++f) {
        Step();
        for (engine::GameObject* mark : p.progressBarStarsTransforms) punched = punched || Tweening(mark);
        for (StarView* star : p.stars)
            starMoved = starMoved || Tweening(star->GetParts().flyingStar) ||
                        Tweening(star->GetParts().flyingStarScaler);
    }
    EXPECT_EQ(punched, !still);
    EXPECT_EQ(starMoved, !still);
    // Every star earned shows, in its place and at its size.
    for (StarView* star : p.stars) {
        EXPECT_FLOAT_EQ(star->Alpha(), 1.0f);
        EXPECT_EQ(star->GetParts().flyingStar->transform().LocalPosition(), (Vec2{0, 0}));
        EXPECT_EQ(star->GetParts().flyingStarScaler->transform().LocalScale(), (Vec2{1, 1}));
    }
    // The coins: the balance counts up to the same amount; only without less motion do coins fly.
    const int before = Player().CurrCoins();
    Summary().NormalButtonClicked();
    bool flew = false;
    for (int f = 0; f < 60 * 3; ++f) {
        Step();
        flew = flew || CometFlying();
    }
    EXPECT_EQ(flew, !still);
    EXPECT_EQ(Player().CurrCoins(), before + LevelSummaryView::NORMAL_COINS);
    EXPECT_EQ(p.inventoryHUDView->GetParts().coinsText->Amount(), before + LevelSummaryView::NORMAL_COINS);
    // The flight's end came as it does with the coins flying: the summary closed with its action.
    EXPECT_FALSE(Visible(Summary().gameObject()));
    EXPECT_TRUE(closed);
}

TEST_P(LessMotionTest, APotionFilledUpDoesNotPunchItsCount) {
    const bool still = GetParam().lessMotion;
    InventoryHUDView& hud = *UIController::Instance()->GetScreens().inventoryHUD;
    Player().SetCurrPotion(0.9f);
    hud.InitInventory();
    hud.MoveAndFillPotion(true, 1.2f, 0, {});
    bool punched = false;
    for (int f = 0; f < 60 * 3; ++f) {
        Step();
        punched = punched || Tweening(hud.GetParts().numPotionsText->gameObject());
    }
    EXPECT_EQ(punched, !still);
}

TEST_P(LessMotionTest, PlayKeepsItsScoreAndBoostsWithoutFlightsBurstsOrRisingPopups) {
    const bool still = GetParam().lessMotion;
    StartLevel(3);
    int running = 0;
    Game().OnScoreChange.AddListener([&running](int score) { running = score; });
    // Four hits into one bin: the score counts, the crate completes.
    for (int i = 0; i < 4; ++i) DropInto(Spawn("GRN_2", {0, 3}), BinOf(BinTypes::Green));
    EXPECT_EQ(running, 1000 + 2000 + 3000 * 2 + 4000);  // the run's multiplier, the same-bin double
    EXPECT_EQ(UIController::Instance()->GetScreens().scoreText->GetText(), FormatBalance(running));
    // The last popup as it was made and a little later.
    engine::GameObject* holder = EffectsView::Instance()->GetParts().dynamicItemsHolder.Get();
    ScoreView* popup = nullptr;
    for (const auto& child : holder->Children())
        if (auto* v = child->GetComponent<ScoreView>(); v && !child->IsDestroyed()) popup = v;
    ASSERT_NE(popup, nullptr);
    const Vec2 at = popup->transform().LocalPosition();
    bool burst = false;
    for (int f = 0; f < 60 * 2; ++f) {
        Step();
        burst = burst || Particles();  // the crate's burst
        if (f == 20) {
            EXPECT_EQ(popup->transform().LocalPosition() != at, !still);
        }
    }
    EXPECT_EQ(burst, !still);
    // The crate's bonus is in the running score the next hit reports (x5, tripled for the fifth
    // into one bin).
    DropInto(Spawn("GRN_2", {0, 3}), BinOf(BinTypes::Green));
    EXPECT_EQ(running, 13000 + ScoringController::CRATE_COMPLETE + 5000 * 3);

    // The praise word's burst.
    Seconds(2);
    UIController::Instance()->PlayPositiveFeedback();
    EXPECT_EQ(game::InstructionsBoxView::Instance()->GetParts().particles->IsAlive(), !still);

    // A coin in the lot bag: the boost reaches its slot at the same moment either way.
    Seconds(2);
    DropInto(Spawn("RedCoin_2", {0, 3}), BinOf(BinTypes::LotBag));
    bool flew = false;
    int arrived = -1;
    for (int f = 0; f < 60 * 3 && arrived < 0; ++f) {
        Step();
        flew = flew || CometFlying();
        if (Tray().ViewAt(0)) arrived = f;
    }
    EXPECT_EQ(flew, !still);
    EXPECT_GE(arrived, 0);
    // The comet's flight takes its time: the boost arrives when the flight would have ended.
    EXPECT_GT(arrived, 60);
}

INSTANTIATE_TEST_SUITE_P(Motion, LessMotionTest,
                         ::testing::Values(MotionCase{"Full", false}, MotionCase{"Less", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
