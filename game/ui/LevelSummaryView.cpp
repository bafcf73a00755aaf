/*
 * Runs the end-of-level screen as one pass from Init to Close. Init resets the parts, works out
 * the targets and timings up front and starts the count-up; CountUpDone, reached by its timer or
 * by a tap, then branches to the try-again button or to the potion and the coins panel. Both coin
 * buttons go through PayCoins and end in CloseClicked, which runs the caller's action, while
 * BackToMenuClicked pays and closes without it. m_counting tells whether the count-up can still be
 * skipped, m_coinsPaid holds a pass to one payment, and m_pass lets late potion callbacks see that
 * their pass is over.
 */
#include "game/ui/LevelSummaryView.h"

#include <cmath>

#include "engine/core/Expect.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameContext.h"
#include "game/flow/GameManager.h"
#include "game/flow/ScoringController.h"
#include "game/model/ModelManager.h"
#include "game/model/SavedGame.h"
#include "game/model/Settings.h"
#include "game/ui/BalanceCoinTextbox.h"
#include "game/ui/CoinsCollectView.h"
#include "game/ui/EffectsView.h"
#include "game/ui/InventoryHUDView.h"
#include "game/ui/StarView.h"
#include "game/ui/UIController.h"

namespace game {

using engine::Ease;
namespace Tweens = engine::Tweens;

// Has to run before Init, which uses m_model without a null check.
void LevelSummaryView::Connect(const GameContext& context) {
    m_model = GameContext::Require(context.modelManager, "LevelSummaryView", "ModelManager");
    m_ui = GameContext::Require(context.uiController, "LevelSummaryView", "UIController");
    m_effects = GameContext::Require(context.effectsView, "LevelSummaryView", "EffectsView");
    m_game = GameContext::Require(context.gameManager, "LevelSummaryView", "GameManager");
}

void LevelSummaryView::Init(const LevelScore& levelScore, std::function<void()> done) {
    if (m_parts.coinsCollectView) m_parts.coinsCollectView->FadeCanvas(0);
    for (StarView* star : m_parts.stars)
        if (star) star->ResetStar();
    gameObject()->SetActive(true);
    if (m_parts.progressBarFill) m_parts.progressBarFill->SetFillAmount(0);
    for (BalanceCoinTextbox* box :
         {m_parts.totalScore, m_parts.recycleScore, m_parts.lotBagScore, m_parts.saveAllItemsScore,
          m_parts.longestCombo, m_parts.perfectGame, m_parts.organicMatter})
        if (box) box->SetAmount(0);
    if (m_parts.tryAgainButton) m_parts.tryAgainButton->SetActive(false);
    if (m_parts.relaxedMark) m_parts.relaxedMark->SetActive(m_game->RelaxedRun());

    const float scaledMax = static_cast<float>(levelScore.MaxScore()) * ScoringController::SCORE_FACTOR;
    for (size_t i = 0; i < 3; ++i) {
        // Turns a share of the bar into a position around its centre: 0.35 gives 0.35 * 512 - 256
        // = -76.8, 0.75 gives 128 and 1.0 gives 256, the right end.
        m_progressStarsValues[i] = m_starsTargets[i] * BAR_WIDTH - BAR_WIDTH * 0.5f;
        if (engine::GameObject* mark = m_parts.progressBarStarsTransforms[i])
            mark->transform().SetLocalPosition({m_progressStarsValues[i], BAR_MARK_Y});
    }

    const int total = levelScore.TotalScore();
    // The bar counts as full at the third star's threshold, so the fill and the last mark agree;
    // rounded to a whole score.
    const int progressBarFull = static_cast<int>(std::nearbyint(scaledMax * m_starsTargets[2]));
    StartRoutine(UpdateTotalScoreAndBarAndMiniStars(engine::Ref<BalanceCoinTextbox>(m_parts.totalScore),
                                                    total, progressBarFull, TOTAL_SCORE_UP_TIME));

    const float totalF = static_cast<float>(total);
    // With less motion a star fades in where it lands and its bar mark does not punch: each still
    // comes at the moment the total passes its threshold.
    const bool still = Settings::Current().LessMotion();
    for (size_t i = 0; i < 3; ++i) {
        m_starMoments[i] = -1;
        const float threshold = scaledMax * m_starsTargets[i];
        // The comparison is strict: a total equal to the threshold earns no star, and its moment
        // stays at -1. It also keeps a total of zero away from the division below.
        if (!(threshold < totalF)) continue;
        // The total climbs evenly, so it passes a threshold at the same share of the time: 350 out
        // of 1000 comes at 0.35 * 3 = 1.05 seconds.
        const float d = threshold / totalF * TOTAL_SCORE_UP_TIME;
        m_starMoments[i] = d;
        if (StarView* star = m_parts.stars[i]) {
            if (still)
                star->AppearStar(0.25f, d);
            else
                star->FlyStar(0.25f, {-50, -50}, 5.0f, d);
        }
        if (engine::GameObject* mark = m_parts.progressBarStarsTransforms[i]; mark && !still)
            Tweens::PunchScale(*mark, {3, 3}, 1.5f).SetEase(Ease::Linear).SetDelay(d);
    }

    // The rows count up one after another; together they take the total's three seconds.
    float delay = 0;
    const std::pair<BalanceCoinTextbox*, int> rows[] = {
        {m_parts.recycleScore, levelScore.RecycleScore()},
        {m_parts.lotBagScore, levelScore.LotBagScore()},
        {m_parts.saveAllItemsScore, levelScore.SaveAllItemsScore()},
        {m_parts.longestCombo, levelScore.LongestComboScore()},
        {m_parts.perfectGame, levelScore.PerfectGameScore()},
    };
    for (const auto& [box, value] : rows) {
        // An empty row takes no time in the sequence, and a total of zero would divide by zero
        // below.
        if (value == 0 || total == 0) continue;
        // Each row gets the share of the time that it has of the total: 250 out of 1000 counts for
        // 0.75 seconds, and the next row starts when it ends. The delay moves on even if the box
        // is missing, so the later rows keep their timing.
        const float duration = static_cast<float>(value) / totalF * TOTAL_SCORE_UP_TIME;
        if (box) box->AddAmount(value, duration, delay);
        delay += duration;
    }

    // The end values are kept because a skip sets them directly instead of waiting for the
    // counting to reach them.
    for (size_t i = 0; i < m_rowTargets.size(); ++i) m_rowTargets[i] = rows[i];
    m_totalTarget = total;
    m_fillTarget =
        static_cast<float>(total) / (progressBarFull > 0 ? static_cast<float>(progressBarFull) : 1.0f);
    m_firstStarEarned = scaledMax * m_starsTargets[0] < totalF;
    m_potionTarget = m_model->User().CurrPotion();
    m_counting = true;
    m_coinsPaid = false;
    // From here on, potion callbacks left over from an earlier pass no longer match and do
    // nothing.
    ++m_pass;
    if (m_firstStarEarned && m_parts.inventoryHUDView)
        Invoke(&LevelSummaryView::FadeInInventoryHUD, HUD_FADE_IN_DELAY, "FadeInInventoryHUD");
    Invoke(&LevelSummaryView::CountUpDone, TOTAL_SCORE_UP_TIME, "CountUpDone");
    m_done = std::move(done);
}

// Adds to what the box and the bar already show, so it relies on Init having set both to zero. The
// box is held by a Ref and looked up at each step, since it may go away between two waits.
engine::Routine LevelSummaryView::UpdateTotalScoreAndBarAndMiniStars(
    engine::Ref<BalanceCoinTextbox> text_object, int amount, int progressBarFull, float total_time) {
    const int iterations = BalanceCoinTextbox::Steps(total_time, TOTAL_UPDATE_RATE);
    const int perStep = amount / iterations;
    // Integer division loses up to iterations - 1 points. They are added before the first step so
    // that the total ends exact: 1000 in 60 steps is 40 first, then 60 times 16.
    const int remainder = amount - iterations * perStep;
    const float full = progressBarFull > 0 ? static_cast<float>(progressBarFull) : 1.0f;
    auto add = [&](int value) {
        if (BalanceCoinTextbox* box = text_object.Get()) box->SetAmount(box->Amount() + value);
        if (engine::UIImage* bar = m_parts.progressBarFill)
            bar->SetFillAmount(bar->FillAmount() + static_cast<float>(value) / full);
    };
    add(remainder);
    for (int i = 0; i < iterations; ++i) {
        add(perStep);
        co_await engine::WaitSeconds{TOTAL_UPDATE_RATE};
    }
}

void LevelSummaryView::FadeInInventoryHUD() {
    if (m_parts.inventoryHUDView) m_parts.inventoryHUDView->FadeInventoryHUD(true, 0);
}

// Reached by the timer of Init or straight from SkipCountUp; cancelling the timer keeps the
// follow-up from starting twice. Without the HUD there is no potion to move, so the coins panel
// opens at once.
void LevelSummaryView::CountUpDone() {
    m_counting = false;
    CancelInvoke("CountUpDone");
    if (!m_firstStarEarned) return ShowTryAgain();
    InventoryHUDView* hud = m_parts.inventoryHUDView.Get();
    if (!hud) return ShowContinueCoins();
    engine::Ref<LevelSummaryView> self(this);
    const int pass = m_pass;
    // Two moves in a row: the potion goes out and fills, then goes back, and the coins panel opens
    // when the second one ends. Each callback checks that the view still exists and that the pass
    // is the same, because the screen can be closed during either move.
    hud->MoveAndFillPotion(true, m_potionTarget, 0, [self, pass] {
        LevelSummaryView* view = self.Get();
        if (!view || view->m_pass != pass || !view->m_parts.inventoryHUDView) return;
        view->m_parts.inventoryHUDView->MoveAndFillPotion(false, 0, 0, [self, pass] {
            if (LevelSummaryView* v = self.Get(); v && v->m_pass == pass) v->ShowContinueCoins();
        });
    });
}

// The end state has to be set before CountUpDone starts the next step. A second tap finds
// m_counting false and changes nothing.
bool LevelSummaryView::SkipCountUp() {
    if (!m_counting) return false;
    JumpToCountEnd();
    CountUpDone();
    return true;
}

void LevelSummaryView::JumpToCountEnd() {
    // The total and the bar: the routine stops, both take their final values.
    StopAllRoutines();
    if (m_parts.totalScore) m_parts.totalScore->SetAmount(m_totalTarget);
    if (m_parts.progressBarFill) m_parts.progressBarFill->SetFillAmount(m_fillTarget);
    // Each row stops counting and shows its value.
    for (const auto& [box, value] : m_rowTargets) {
        if (!box) continue;
        box->StopAllRoutines();
        // With a total of zero Init started no row, so the rows stay at zero here too.
        box->SetAmount(m_totalTarget == 0 ? 0 : value);
    }
    // Stars still to come land now; the bar marks end their punch.
    for (size_t i = 0; i < 3; ++i) {
        // A moment of -1 marks a star that was not earned, which must not land.
        if (m_starMoments[i] >= 0)
            if (StarView* star = m_parts.stars[i]) star->Land();
        if (engine::GameObject* mark = m_parts.progressBarStarsTransforms[i])
            Tweens::Cancel(*mark, engine::CancelMode::JumpToEnd);
    }
    // The inventory HUD is up by the end of the count-up: a fade not yet begun is not played.
    if (IsInvoking("FadeInInventoryHUD")) {
        CancelInvoke("FadeInInventoryHUD");
        if (m_parts.inventoryHUDView) m_parts.inventoryHUDView->FadeCanvas(1);
    }
    m_counting = false;
    // The pending timer must not fire later: SkipCountUp calls CountUpDone itself, and
    // BackToMenuClicked goes on without it.
    CancelInvoke("CountUpDone");
}

void LevelSummaryView::BackToMenuClicked() {
    if (!gameObject()->ActiveSelf()) return;
    if (m_counting) JumpToCountEnd();
    // The coins panel goes as after its flight: a fade-in under way stops, no button stays live.
    if (CoinsCollectView* coins = m_parts.coinsCollectView) {
        Tweens::Cancel(*coins->gameObject());
        coins->DisableButtons();
        coins->FadeCanvas(0);
    }
    // Does nothing if a coin button has already paid in this pass. It comes before
    // SettleInventoryHUD so that the HUD is set up again with the new balance.
    if (m_firstStarEarned) Pay(NORMAL_COINS);
    SettleInventoryHUD();
    // Close drops the caller's action, so leaving for the menu does not also go on to a level.
    Close();
    m_ui->BackToMenuClicked();
}

void LevelSummaryView::SettleInventoryHUD() {
    InventoryHUDView* hud = m_parts.inventoryHUDView.Get();
    if (!hud) return;
    const InventoryHUDView::Parts& p = hud->GetParts();
    // The tweens are cancelled before position and scale are set; one still running would move the
    // parts away again.
    Tweens::Cancel(*hud->gameObject());
    if (engine::GameObject* potion = p.potionObject) {
        Tweens::Cancel(*potion);
        if (hud->PotionIconPosition()) potion->transform().SetLocalPosition(*hud->PotionIconPosition());
    }
    if (engine::GameObject* scaler = p.potionScaleObject) {
        Tweens::Cancel(*scaler);
        scaler->transform().SetLocalScale(1.0f);
    }
    if (p.numPotionsText) {
        Tweens::Cancel(*p.numPotionsText->gameObject());
        p.numPotionsText->gameObject()->transform().SetLocalScale(1.0f);
    }
    // A coin flight under way goes with the level's screen objects; the balance shows in full.
    if (p.coinsText) p.coinsText->StopAllRoutines();
    hud->InitInventory();
}

void LevelSummaryView::ShowTryAgain() {
    if (m_parts.tryAgainButton) m_parts.tryAgainButton->SetActive(true);
}

void LevelSummaryView::TryAgainClicked() {
    CloseClicked();
}

void LevelSummaryView::CloseClicked() {
    // The action is moved out first because Close clears m_done. It runs after Close, so an action
    // that opens this screen again does not have its new pass closed.
    std::function<void()> done = std::move(m_done);
    Close();
    if (done) done();
}

void LevelSummaryView::Close() {
    m_counting = false;
    // Ends the pass for potion callbacks still on their way, which would otherwise open the coins
    // panel on a closed screen.
    ++m_pass;
    if (m_parts.inventoryHUDView) m_parts.inventoryHUDView->FadeInventoryHUD(false, 0);
    CancelInvoke();
    StopAllRoutines();
    gameObject()->SetActive(false);
    m_done = nullptr;
}

void LevelSummaryView::ShowContinueCoins() {
    m_levelVideoCoinsAmount = VIDEO_COINS;
    m_levelCoinsAmount = NORMAL_COINS;
    if (!SORTLINE_EXPECT(m_parts.coinsCollectView)) return;
    engine::Ref<LevelSummaryView> self(this);
    m_parts.coinsCollectView->Init(
        m_levelCoinsAmount, m_levelVideoCoinsAmount,
        [self] {
            if (LevelSummaryView* v = self.Get()) v->NormalButtonClicked();
        },
        [self] {
            if (LevelSummaryView* v = self.Get()) v->VideoButtonClicked();
        });
}

void LevelSummaryView::NormalButtonClicked() {
    PayCoins(m_levelCoinsAmount, m_parts.coinsCollectView ? m_parts.coinsCollectView->CoinsSource() : nullptr,
             0.5f);
}

void LevelSummaryView::VideoButtonClicked() {
    PayCoins(m_levelVideoCoinsAmount,
             m_parts.coinsCollectView ? m_parts.coinsCollectView->VideoCoinSource() : nullptr, -0.5f);
}

// The buttons are disabled and the coins paid before the flight starts, so the payment does not
// depend on the animation finishing.
void LevelSummaryView::PayCoins(int amount, engine::GameObject* source, float posxPath) {
    if (m_parts.coinsCollectView) m_parts.coinsCollectView->DisableButtons();
    Pay(amount);
    engine::Ref<LevelSummaryView> self(this);
    auto flown = [self] {
        if (LevelSummaryView* v = self.Get()) v->PostCoinsPresentPart();
    };
    InventoryHUDView* hud = m_parts.inventoryHUDView.Get();
    if (source && hud)
        m_effects->PlayComet(source, hud->CoinsTarget(), NUM_ITEMS_TO_FLY, hud->CoinsText(), amount, posxPath,
                             flown, 1);
    else
        flown();
}

void LevelSummaryView::Pay(int amount) {
    // Init clears this flag, so the first payment of a pass counts and later ones are ignored,
    // whichever button or path they come from.
    if (m_coinsPaid) return;
    m_coinsPaid = true;
    m_model->UpdateCoinsBalance(amount);
    // Paid coins are saved at once: a game that ends before the next save keeps them.
    SavedGame::SaveGame(m_model->User());
}

void LevelSummaryView::PostCoinsPresentPart() {
    if (m_parts.coinsCollectView) m_parts.coinsCollectView->FadeCanvas(0);
    CloseClicked();
}

}  // namespace game
