#include "game/ui/KeyNavigation.h"

#include <SDL.h>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "game/items/UIController.h"
#include "game/model/ModelManager.h"
#include "game/ui/DevPanelView.h"
#include "game/ui/LevelSummaryView.h"
#include "game/ui/PausePanel.h"
#include "game/ui/SettingsPanel.h"

namespace {

bool Shown(const engine::Component* c) {
    return c && c->gameObject() && c->gameObject()->ActiveInHierarchy();
}

bool Shown(const engine::GameObject* go) {
    return go && go->ActiveInHierarchy();
}

}  // namespace

bool KeyNavigation::Press(engine::Button* button) {
    if (!button || !button->IsActiveAndEnabled() || !button->Interactable() ||
        !engine::CanvasGroup::ReachableThrough(button->gameObject(), true))
        return false;
    button->onClick.Invoke();
    return true;
}

void KeyNavigation::Update() {
    using engine::Input;
    if (Input::KeyReleased(SDLK_ESCAPE) || Input::KeyReleased(SDLK_AC_BACK)) Back();
    if (Input::KeyReleased(SDLK_RETURN) || Input::KeyReleased(SDLK_KP_ENTER) ||
        Input::KeyReleased(SDLK_SPACE))
        Confirm();
}

bool KeyNavigation::GoOnFromPanel() {
    PausePanel* pause = m_parts.pause;
    if (Shown(m_parts.devPanel)) {
        m_parts.devPanel->Hide();
    } else if (Shown(m_parts.settings)) {
        m_parts.settings->Hide();
    } else if (pause && pause->IsPaused()) {
        pause->Resume();
    } else if (Shown(m_parts.summary)) {
        SummaryNext();
    } else {
        return false;
    }
    return true;
}

void KeyNavigation::Back() {
    if (GoOnFromPanel()) return;
    if (m_parts.pause && m_parts.pause->LevelInPlay()) {
        m_parts.pause->Pause();
    } else if (Shown(m_parts.menu) || Shown(m_parts.splash)) {
        if (m_parts.quit) m_parts.quit();
    }
}

void KeyNavigation::Confirm() {
    if (GoOnFromPanel()) return;
    if (Shown(m_parts.splash)) {
        Press(m_parts.startButton);
    } else if (Shown(m_parts.menu)) {
        if (UIController* ui = UIController::Instance; ui && ModelManager::Instance)
            ui->MenuButtonClicked(UIController::NextLevelToPlay(ModelManager::Instance->User()));
    }
}

void KeyNavigation::SummaryNext() {
    // While it counts, the count-up ends at once; then the button it offers: try again, or the
    // coins (whose flight closes the summary and goes on to the next level).
    if (m_parts.summary->SkipCountUp()) return;
    if (!Press(m_parts.tryAgainButton)) Press(m_parts.normalCoinsButton);
}
