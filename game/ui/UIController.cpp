#include "game/ui/UIController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Expect.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/i18n/Localization.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameContext.h"
#include "game/field/ManagerView.h"
#include "game/flow/GameManager.h"
#include "game/flow/ScoringController.h"
#include "game/model/ModelManager.h"
#include "game/model/SavedGame.h"
#include "game/model/Settings.h"
#include "game/ui/BalanceCoinTextbox.h"
#include "game/ui/GardenView.h"
#include "game/ui/InstructionsBoxView.h"
#include "game/ui/MenuButtonView.h"
#include "game/ui/PausePanel.h"
#include "game/ui/Progress.h"
#include "game/ui/StoreView.h"

namespace game {

using engine::Ease;
using engine::GameObject;
using engine::Vec2;
namespace Tweens = engine::Tweens;

void UIController::Connect(const GameContext& context) {
    constexpr const char* WHO = "UIController";
    m_game = GameContext::Require(context.gameManager, WHO, "GameManager");
    m_model = GameContext::Require(context.modelManager, WHO, "ModelManager");
    m_field = GameContext::Require(context.managerView, WHO, "ManagerView");
    m_pause = GameContext::Require(context.pausePanel, WHO, "PausePanel");
    m_box = GameContext::Require(context.instructionsBox, WHO, "InstructionsBoxView");
    engine::Ref<UIController> self(this);
    m_pause->OnBackToMenu.AddListener([self] {
        if (UIController* ui = self.Get()) ui->BackToMenuClicked();
    });
}

void UIController::OnAppEvent(engine::AppEvent event) {
    if (event != engine::AppEvent::WillEnterBackground && event != engine::AppEvent::Quit) return;
    if (event == engine::AppEvent::WillEnterBackground) m_pause->Pause();
    // Before start-up has read the saved record, the one in memory is empty: saving it would
    // overwrite the player's progress.
    if (!m_initialised) return;
    SavedGame::SaveGame(m_model->User());
}

void UIController::LanguageChanged() {
    BuildPositiveFeedbackList();
    UpdateMenuScores(ManagerView::NUM_LEVELS);
    HandleLevelChange(m_game->CurrLevelIndex());
    if (m_screens.scoreText) HandleScoreChange(m_game->GetScoringController()->CurrGameScore());
    // Counters format their amounts in the language's grouping.
    for (BalanceCoinTextbox* box : scene().FindObjectsOfType<BalanceCoinTextbox>(true))
        box->SetAmount(box->Amount());
}

// --- start-up, splash and menu ----------------------------------------------------------------

void UIController::Init() {
    m_initialised = true;
    if (m_screens.splashScreen) m_screens.splashScreen->SetActive(true);
    m_inGameHUDCanvasGroup =
        m_screens.inGameHUD ? m_screens.inGameHUD->GetComponent<engine::CanvasGroup>() : nullptr;
    RegisterToEvents();
    BuildMenuItems(ManagerView::NUM_LEVELS);
    BuildPositiveFeedbackList();
    if (m_screens.spalshStartButton) m_screens.spalshStartButton->SetInteractable(true);
}

void UIController::RegisterToEvents() {
    GameManager* game = m_game.Get();
    engine::Ref<UIController> self(this);
    game->OnLevelChange.AddListener([self](int level) {
        if (UIController* ui = self.Get()) ui->HandleLevelChange(level);
    });
    // A level that starts, whoever starts it, takes the screen from the splash and the menu.
    game->OnLevelChange.AddListener([self](int) {
        if (UIController* ui = self.Get()) ui->HideStartScreens();
    });
    game->OnScoreChange.AddListener([self](int score) {
        if (UIController* ui = self.Get()) ui->HandleScoreChange(score);
    });
    game->OnItemsLeftChange.AddListener([self](int item, int total) {
        if (UIController* ui = self.Get()) ui->HandleItemsLeftChange(item, total);
    });
}

void UIController::BuildMenuItems(int numLevels) {
    GameObject* holder = m_screens.menuLevelsHolder.Get();
    if (!SORTLINE_EXPECT(holder)) return;
    for (const auto& child : holder->Children()) scene().Destroy(child.get());
    // The old buttons leave at the end of the frame; the new ones come after them.
    const size_t first = holder->ChildCount();
    engine::Ref<UIController> self(this);
    for (int i = 0; i < numLevels; ++i) {
        if (!m_screens.menuButton) break;
        GameObject* button = scene().Instantiate(m_screens.menuButton, holder);
        if (!button) continue;
        button->transform().SetLocalPosition({0, 0});
        button->transform().SetLocalScale(1.0f);
        if (auto* b = button->GetComponentInChildren<engine::Button>(true))
            b->onClick.AddListener([self, i] {
                if (UIController* ui = self.Get()) ui->MenuButtonClicked(i + 1);
            });
    }
    // Refresh the new buttons (those after the ones being destroyed).
    const int a = NextLevelToPlay(m_model->User());
    for (int i = 0; i < numLevels; ++i) {
        GameObject* child = holder->Child(first + static_cast<size_t>(i));
        MenuButtonView* view = child ? child->GetComponent<MenuButtonView>() : nullptr;
        if (view) InitMenuButton(*view, i, a);
    }
}

void UIController::InitMenuButton(MenuButtonView& view, int i, int next) const {
    // The record of runs at the level's pace; where it has none, the relaxed best, drawn apart.
    const User& user = m_model->User();
    const auto level = static_cast<size_t>(i + 1);
    int score = user.LevelScores().at(level);
    int stars = user.LevelStars().at(level);
    const bool relaxed = score < 1 && Settings::Current().RelaxedScores().at(level) >= 1;
    if (relaxed) {
        score = Settings::Current().RelaxedScores().at(level);
        stars = Settings::Current().RelaxedStars().at(level);
    }
    view.Init(i, score, stars, i >= next, i + 1 == next, relaxed);
}

void UIController::UpdateMenuScores(int numLevels) {
    GameObject* holder = m_screens.menuLevelsHolder.Get();
    if (!SORTLINE_EXPECT(holder)) return;
    const int a = NextLevelToPlay(m_model->User());
    for (int i = 0; i < numLevels && i < static_cast<int>(holder->ChildCount()); ++i) {
        MenuButtonView* view = holder->Child(static_cast<size_t>(i))->GetComponent<MenuButtonView>();
        if (view) InitMenuButton(*view, i, a);
    }
}

void UIController::SplashScreenClicked() {
    if (m_screens.splashScreen) m_screens.splashScreen->SetActive(false);
    MenuButtonClicked(SplashLevel(m_model->User()));
}

void UIController::MenuButtonClicked(int index) {
    if (m_screens.menuScreen) m_screens.menuScreen->SetActive(false);
    m_game->LoadLevel(index);
}

void UIController::HideStartScreens() {
    if (m_screens.splashScreen) m_screens.splashScreen->SetActive(false);
    if (m_screens.menuScreen) m_screens.menuScreen->SetActive(false);
}

void UIController::TutorialClicked() {
    MenuButtonClicked(0);
}

void UIController::BackToMenuClicked() {
    UpdateMenuScores(ManagerView::NUM_LEVELS);
    if (m_screens.menuScreen) m_screens.menuScreen->SetActive(true);
    // Items still on the field would go on reaching bins and edges behind the menu: the field is
    // emptied, the next level builds its own.
    if (GameObject* field = m_field->StaticItemsHolder())
        for (const auto& child : field->Children()) scene().Destroy(child.get());
    // The box goes at once (a fade-out from a hidden box would flash it).
    m_box->Close();
    if (m_inGameHUDCanvasGroup) m_inGameHUDCanvasGroup->SetAlpha(0);
    // A level whose last item was just handled would otherwise still end, and its summary would
    // start the next level behind the menu.
    m_game->CancelInvoke("LevelDone");
    m_game->Reset();
}

void UIController::GardenClicked() {
    if (GardenView* garden = m_screens.garden.Get()) garden->Show();
}

void UIController::StoreClicked() {
    if (StoreView* store = m_screens.store.Get()) store->Show();
}

// --- in-game HUD and feedback --------------------------------------------------------------------

void UIController::HandleLevelChange(int level) {
    if (!SORTLINE_EXPECT(m_screens.levelText)) return;
    if (level == 0)
        m_screens.levelText->SetText(engine::Localization::Get("howToPlay"));
    else
        m_screens.levelText->SetText(engine::Localization::Get("level") + " " + std::to_string(level));
}

void UIController::HandleScoreChange(int score) {
    if (m_screens.scoreText) m_screens.scoreText->SetText(FormatBalance(score));
}

void UIController::HandleItemsLeftChange(int item, int total) {
    if (m_screens.itemsLeftText)
        m_screens.itemsLeftText->SetText(std::to_string(item) + " / " + std::to_string(total));
}

void UIController::FadeGameHUD(bool fadeIn) {
    if (!SORTLINE_EXPECT(m_screens.inGameHUD)) return;
    Tweens::Value(*m_screens.inGameHUD, fadeIn ? 0.0f : 1.0f, fadeIn ? 1.0f : 0.0f, IN_GAME_HUD_FADE_TIME)
        .SetEase(Ease::OutCirc)
        .OnUpdate(this, &UIController::FadeCanvas);
}

void UIController::FadeCanvas(float value) {
    if (m_inGameHUDCanvasGroup) m_inGameHUDCanvasGroup->SetAlpha(value);
}

void UIController::BuildPositiveFeedbackList() {
    // The words in the language in use; their term keys in the order of the English list.
    static const char* const keys[] = {"praiseGreat", "praiseAwesome",  "praiseSuper",  "praiseGoodJob",
                                       "praiseNice",  "praiseTerrific", "praiseAmazing"};
    m_positiveFeedbacks.clear();
    for (const char* key : keys) m_positiveFeedbacks.push_back(engine::Localization::Get(key));
}

void UIController::PlayPositiveFeedback() {
    // Over a message the box shows, no praise.
    if (m_box->Alpha() != 0) return;
    if (m_positiveFeedbacks.empty()) return;
    const int pick = engine::Random::Effects().Range(0, static_cast<int>(m_positiveFeedbacks.size()));
    engine::Ref<InstructionsBoxView> box = m_box;
    m_box->Show(
        m_positiveFeedbacks[static_cast<size_t>(pick)], PRAISE_TIME,
        [box] {
            if (InstructionsBoxView* b = box.Get()) b->Hide();
        },
        true);
}

}  // namespace game
