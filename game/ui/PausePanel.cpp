#include "game/ui/PausePanel.h"

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/audio/SoundsController.h"
#include "game/flow/GameManager.h"
#include "game/items/UIController.h"

namespace {

bool Shown(const engine::GameObject* go) {
    return go && go->ActiveInHierarchy();
}

}  // namespace

void PausePanel::Awake() {
    Instance = this;
}

void PausePanel::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    // A scene that goes while paused leaves game time running for the next one.
    if (m_paused) engine::Time::SetTimeScale(1);
}

bool PausePanel::LevelInPlay() const {
    const GameManager* game = GameManager::Instance;
    if (!game) return false;
    const GameManager::GameStatus status = game->GetGameStatus();
    if (status == GameManager::GameStatus::Init || status == GameManager::GameStatus::RoundSummary)
        return false;
    return !Shown(m_parts.menuScreen) && !Shown(m_parts.splashScreen) && !Shown(m_parts.summaryScreen);
}

bool PausePanel::Pause() {
    if (m_paused) return true;
    if (!LevelInPlay()) return false;
    m_paused = true;
    engine::Time::SetTimeScale(0);
    if (SoundsController* sounds = SoundsController::Instance()) {
        sounds->StopAllSFX();
        sounds->CollectItemsSource().Stop();
    }
    if (m_parts.panel) {
        m_parts.panel->SetActive(true);
        m_parts.panel->SetAsLastSibling();
    }
    return true;
}

void PausePanel::Resume() {
    if (!m_paused) return;
    m_paused = false;
    engine::Time::SetTimeScale(1);
    if (m_parts.panel) m_parts.panel->SetActive(false);
}

void PausePanel::PauseClicked() {
    Pause();
}

void PausePanel::ResumeClicked() {
    Resume();
}

void PausePanel::MenuClicked() {
    Resume();
    if (UIController* ui = UIController::Instance) ui->BackToMenuClicked();
}
