#include "game/ui/UIController.h"

#include <algorithm>
#include <cmath>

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
#include "game/audio/SoundsController.h"
#include "game/core/GameContext.h"
#include "game/field/ManagerView.h"
#include "game/flow/GameManager.h"
#include "game/flow/ScoringController.h"
#include "game/model/ModelManager.h"
#include "game/model/SavedGame.h"
#include "game/model/Settings.h"
#include "game/ui/BalanceCoinTextbox.h"
#include "game/ui/Comet.h"
#include "game/ui/GardenView.h"
#include "game/ui/MenuButtonView.h"
#include "game/ui/PausePanel.h"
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
    m_sounds = GameContext::Require(context.soundsController, WHO, "SoundsController");
}

engine::GameObject* UIController::DynamicItemsHolder() const {
    return m_screens.dynamicItemsHolder.Get();
}

engine::CanvasGroup* UIController::InGameHUDCanvasGroup() const {
    return m_inGameHUDCanvasGroup.Get();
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
    if (!holder) return;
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

int UIController::NextLevelToPlay(const User& user) {
    // A level finished at the relaxed pace opens the next one too.
    int highest = user.GetHighestOpenLevel();
    const User::LevelArray& relaxed = Settings::Current().RelaxedScores();
    for (int i = highest + 1; i < User::NUM_LEVEL_ENTRIES; ++i)
        if (relaxed[static_cast<size_t>(i)] >= 1) highest = i;
    return std::min(ManagerView::NUM_LEVELS, std::max(1, highest + 1));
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
    if (!holder) return;
    const int a = NextLevelToPlay(m_model->User());
    for (int i = 0; i < numLevels && i < static_cast<int>(holder->ChildCount()); ++i) {
        MenuButtonView* view = holder->Child(static_cast<size_t>(i))->GetComponent<MenuButtonView>();
        if (view) InitMenuButton(*view, i, a);
    }
}

int UIController::SplashLevel(const User& user) {
    // Nothing in the record (no save yet, or one written before anything was won): a first start.
    return user == User() ? 0 : NextLevelToPlay(user);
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
    m_instructionsFade.Cancel();
    if (m_autoHideInstructions) StopRoutine(m_autoHideInstructions);
    m_autoHideInstructions = {};
    FadeInstructions(0);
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

void UIController::Reset() {
    for (GameObject* holder : {m_screens.boostEffectsHolder.Get(), m_screens.dynamicItemsHolder.Get()})
        if (holder)
            for (const auto& child : holder->Children()) scene().Destroy(child.get());
}

// --- in-game HUD and feedback --------------------------------------------------------------------

void UIController::HandleLevelChange(int level) {
    if (!m_screens.levelText) return;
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

std::string UIController::FormatBalance(long long price) {
    return engine::Localization::FormatNumber(price);
}

void UIController::FadeGameHUD(bool fadeIn) {
    if (!m_screens.inGameHUD) return;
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
    if (!m_screens.instructionsHolder || m_screens.instructionsHolder->Alpha() != 0) return;
    if (m_positiveFeedbacks.empty()) return;
    const int pick = engine::Random::Effects().Range(0, static_cast<int>(m_positiveFeedbacks.size()));
    engine::Ref<UIController> self(this);
    ShowInstructions(
        m_positiveFeedbacks[static_cast<size_t>(pick)], PRAISE_TIME,
        [self] {
            if (UIController* ui = self.Get()) ui->HideInstructions();
        },
        true);
}

void UIController::PlayBoostEffect(engine::Component* boostView) {
    if (!m_screens.boostEffect || !m_screens.boostEffectsHolder) return;
    GameObject* effect = scene().Instantiate(m_screens.boostEffect, m_screens.boostEffectsHolder.Get());
    if (!effect) return;
    GameObject* slot = boostView && boostView->gameObject() ? boostView->gameObject()->Parent() : nullptr;
    // The holder fills the canvas about its centre: the slot's place on the canvas (the tray is
    // held to the screen's bottom edge) is the effect's local position.
    if (slot) {
        const engine::RectTransform* rect = engine::RectOf(slot);
        effect->transform().SetLocalPosition(rect ? rect->CanvasPosition()
                                                  : slot->transform().LocalPosition());
    }
    effect->transform().SetLocalScale(1.0f);
    m_sounds->PlayClip(m_sounds->GetClips().boostCollected, 1, 1);
}

void UIController::PlayComet(GameObject* start_from, GameObject* end_target, int numObjectsToFly,
                             BalanceCoinTextbox* text_object, int amount, float posxPath,
                             std::function<void()> cometFlyDone, float scale) {
    if (!m_screens.cometGroup || !start_from) return;
    // A flight from the play field (a bin) starts at the bin's place on the canvas, in the
    // dynamic items holder; one from a screen object flies with that object.
    GameObject* parent = start_from;
    Vec2 at{0, 0};
    if (!engine::RectOf(start_from)) {
        parent = m_screens.dynamicItemsHolder.Get();
        at = m_field->WorldToCanvas(start_from->transform().Position());
    }
    GameObject* group = scene().Instantiate(m_screens.cometGroup, parent);
    if (!group) return;
    group->transform().SetLocalScale(1.0f);
    group->transform().SetLocalPosition(at);
    Comet* comet = group->GetComponent<Comet>();
    if (!comet) return;
    const std::vector<Vec2> path{{posxPath, 0}};
    engine::Ref<UIController> self(this);
    auto done = [self, cometFlyDone = std::move(cometFlyDone)] {
        if (UIController* ui = self.Get()) ui->TrailCompleted(cometFlyDone);
    };
    comet->FlyComets(group, m_screens.coinsComet, numObjectsToFly, parent == start_from ? start_from : group,
                     end_target, 0, 0.05f, COINS_FLIGHT_TIME, text_object, amount, end_target, scale,
                     COINS_FLIGHT_TIME * 0.5f, COINS_FLIGHT_TIME * 0.5f, done, path);
}

void UIController::TrailCompleted(const std::function<void()>& cometFlyDone) {
    if (cometFlyDone) cometFlyDone();
}

// --- instruction box ------------------------------------------------------------------------------

void UIController::StartInstructionsFade(float from, float to) {
    if (!m_screens.instructionsHolder) return;
    // A newer fade takes over from one still running, so the box ends as the last call asked.
    m_instructionsFade.Cancel();
    m_instructionsFade = Tweens::Value(*m_screens.instructionsHolder->gameObject(), from, to, INST_FADE_TIME)
                             .SetEase(Ease::OutCirc)
                             .OnUpdate(this, &UIController::FadeInstructions);
}

void UIController::ShowInstructions(const std::string& text, float autoHide, std::function<void()> done,
                                    bool addEffect) {
    if (!text.empty() && m_screens.instructions) m_screens.instructions->SetText(text);
    if (m_screens.layoutInstructions) m_screens.layoutInstructions();
    // The burst behind the words is left out with less motion.
    if (addEffect && !Settings::Current().LessMotion() && m_screens.instructionsPS &&
        m_screens.instructions) {
        // As wide as the text is drawn (wrapped and fitted to the box).
        const float w = m_screens.instructions->LaidOutSize().x;
        engine::ParticleSystem* ps = m_screens.instructionsPS.Get();
        ps->Main().burstCount = static_cast<int>(w);
        // The emitter sits behind the text on the play field: canvas units become world units.
        engine::Camera* cam = engine::Camera::Main(&scene());
        engine::RectTransform* rect = engine::RectOf(m_screens.instructions->gameObject());
        engine::Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
        float unit = 0.01f;
        if (cam && canvas) {
            const Vec2 c = rect->CanvasPosition();
            const Vec2 a = cam->ScreenToWorldPoint(canvas->CanvasToScreen(c));
            const Vec2 b = cam->ScreenToWorldPoint(canvas->CanvasToScreen(c + Vec2{100, 0}));
            unit = Vec2::Distance(a, b) / 100.0f;
            ps->transform().SetPosition(a);
        }
        ps->Main().shapeScale = {w * unit, INST_EFFECT_HEIGHT * unit};
        ps->Play();
    }
    StartInstructionsFade(0, 1);
    if (m_autoHideInstructions) StopRoutine(m_autoHideInstructions);
    m_autoHideInstructions = {};
    if (autoHide > 0) m_autoHideInstructions = StartRoutine(DelayHideInstructions(autoHide, std::move(done)));
}

engine::Routine UIController::DelayHideInstructions(float delay, std::function<void()> done) {
    co_await engine::WaitSeconds{delay};
    HideInstructions();
    m_autoHideInstructions = {};
    if (done) done();
}

void UIController::HideInstructions() {
    StartInstructionsFade(1, 0);
}

void UIController::FadeInstructions(float value) {
    if (m_screens.instructionsHolder) m_screens.instructionsHolder->SetAlpha(value);
}

}  // namespace game
