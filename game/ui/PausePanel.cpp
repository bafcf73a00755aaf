/*
 * Keeps three things in step: m_paused, the scene clock's scale and the panel's visibility. Pause
 * and Resume change them together, and restart and the way to the menu both pass through Resume
 * first, so neither leaves with time standing still. Connect must run first, since LevelInPlay and
 * Pause use what it fetches.
 */
#include "game/ui/PausePanel.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/audio/SoundsController.h"
#include "game/core/GameContext.h"
#include "game/flow/GameManager.h"

namespace game {

namespace {

bool Shown(const engine::GameObject* go) {
    return go && go->ActiveInHierarchy();
}

}  // namespace

void PausePanel::Connect(const GameContext& context) {
    constexpr const char* WHO = "PausePanel";
    m_game = GameContext::Require(context.gameManager, WHO, "GameManager");
    m_sounds = GameContext::Require(context.soundsController, WHO, "SoundsController");
}

bool PausePanel::LevelInPlay() const {
    const GameManager::GameStatus status = m_game->GetGameStatus();
    if (status == GameManager::GameStatus::Init || status == GameManager::GameStatus::RoundSummary)
        return false;
    return !Shown(m_parts.menuScreen.Get()) && !Shown(m_parts.splashScreen.Get()) &&
           !Shown(m_parts.summaryScreen.Get());
}

bool PausePanel::Pause() {
    // A repeated call reports success without stopping the sounds again, and without asking
    // LevelInPlay.
    if (m_paused) return true;
    if (!LevelInPlay()) return false;
    m_paused = true;
    scene().GetClock().SetTimeScale(0);
    m_sounds->StopAllSFX();
    m_sounds->CollectItemsSource().Stop();
    if (m_parts.panel) {
        m_parts.panel->SetActive(true);
        m_parts.panel->SetAsLastSibling();
    }
    return true;
}

void PausePanel::Resume() {
    if (!m_paused) return;
    m_paused = false;
    scene().GetClock().SetTimeScale(1);
    if (m_parts.panel) m_parts.panel->SetActive(false);
}

void PausePanel::PauseClicked() {
    Pause();
}

void PausePanel::ResumeClicked() {
    Resume();
}

void PausePanel::RestartClicked() {
    Resume();
    // A LevelDone still waiting would otherwise fire into the newly loaded level.
    m_game->CancelInvoke("LevelDone");
    m_game->LoadLevel(m_game->CurrLevelIndex());
}

void PausePanel::MenuClicked() {
    Resume();
    OnBackToMenu.Invoke();
}

}  // namespace game
