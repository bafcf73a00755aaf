/*
 * Wires four developer buttons to their actions, each of which ends by closing the panel. Connect
 * has to run before a button is pressed, because the actions call through the references it sets.
 * SetParts and Connect do not depend on each other's order.
 */
#include "game/ui/DevPanelView.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/core/GameContext.h"
#include "game/field/ManagerView.h"
#include "game/model/ModelManager.h"
#include "game/ui/UIController.h"

namespace game {

void DevPanelView::SetParts(const Parts& parts) {
    m_parts = parts;
    engine::Ref<DevPanelView> self(this);
    // Listeners are added without removing earlier ones, so SetParts is to be called once for a
    // set of buttons: a second call would run each action twice per press. A null button is
    // skipped.
    auto bind = [self](engine::Button* button, void (DevPanelView::*action)()) {
        if (!button) return;
        button->onClick.AddListener([self, action] {
            if (DevPanelView* v = self.Get()) (v->*action)();
        });
    };
    bind(m_parts.debugButton, &DevPanelView::DebugClicked);
    bind(m_parts.deleteSaveButton, &DevPanelView::DeleteSaveClicked);
    bind(m_parts.fillBoostsButton, &DevPanelView::FillBoostsClicked);
    bind(m_parts.closeButton, &DevPanelView::Hide);
}

void DevPanelView::Connect(const GameContext& context) {
    m_field = GameContext::Require(context.managerView, "DevPanelView", "ManagerView");
    m_ui = GameContext::Require(context.uiController, "DevPanelView", "UIController");
    m_model = GameContext::Require(context.modelManager, "DevPanelView", "ModelManager");
}

void DevPanelView::Show() {
    gameObject()->SetActive(true);
}

void DevPanelView::Hide() {
    gameObject()->SetActive(false);
}

void DevPanelView::DebugClicked() {
    m_field->DebugModeEnabled();
    // The overlay sits beside the panel, not inside it, so it stays visible after Hide.
    if (m_parts.frameTimeOverlay) m_parts.frameTimeOverlay->SetActive(true);
    Hide();
}

void DevPanelView::DeleteSaveClicked() {
    m_field->DeleteSave();
    // The menu shows the fresh player at once: level 1 open, no scores or stars.
    m_ui->UpdateMenuScores(ManagerView::NUM_LEVELS);
    Hide();
}

void DevPanelView::FillBoostsClicked() {
    m_model->FillBoosts();
    Hide();
}

}  // namespace game
