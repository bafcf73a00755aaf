#pragma once
// The developer panel, opened by the hidden button on the menu's title: debug mode (with the
// frame-time overlay), removal of the save file, and a tray filled with boosts.
#include "engine/scene/Component.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

class DevPanelView : public engine::Component {
  public:
    struct Parts {
        engine::Button* debugButton = nullptr;
        engine::Button* deleteSaveButton = nullptr;
        engine::Button* fillBoostsButton = nullptr;
        engine::Button* closeButton = nullptr;
        engine::GameObject* frameTimeOverlay = nullptr;
    };
    void SetParts(const Parts& parts);

    void Show();
    void Hide();
    void DebugClicked();
    void DeleteSaveClicked();
    void FillBoostsClicked();

  private:
    Parts m_parts;
};
