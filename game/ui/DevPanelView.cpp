#include "game/ui/DevPanelView.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/field/ManagerView.h"
#include "game/items/UIController.h"
#include "game/model/ModelManager.h"

void DevPanelView::SetParts(const Parts& parts) {
    m_parts = parts;
    engine::Ref<DevPanelView> self(this);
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

void DevPanelView::Show() {
    gameObject()->SetActive(true);
}

void DevPanelView::Hide() {
    gameObject()->SetActive(false);
}

void DevPanelView::DebugClicked() {
    if (ManagerView::Instance) ManagerView::Instance->DebugModeEnabled();
    if (m_parts.frameTimeOverlay) m_parts.frameTimeOverlay->SetActive(true);
    Hide();
}

void DevPanelView::DeleteSaveClicked() {
    if (UIController::Instance) UIController::Instance->StoreClicked();
    Hide();
}

void DevPanelView::FillBoostsClicked() {
    if (ModelManager::Instance) ModelManager::Instance->FillBoosts();
    Hide();
}
