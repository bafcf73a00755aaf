#pragma once
// The developer panel, opened by the hidden button on the menu's title: debug mode (with the
// frame-time overlay), removal of the save file, and a tray filled with boosts.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace game {

struct GameContext;
class ManagerView;
class ModelManager;
class UIController;

class DevPanelView : public engine::Component {
  public:
    struct Parts {
        engine::Button* debugButton = nullptr;
        engine::Button* deleteSaveButton = nullptr;
        engine::Button* fillBoostsButton = nullptr;
        engine::Button* closeButton = nullptr;
        engine::Ref<engine::GameObject> frameTimeOverlay;  // beside the panel on the canvas
    };
    void SetParts(const Parts& parts);
    // Takes the play field, the screens and the data model from the scene's context.
    void Connect(const GameContext& context);

    void Show();
    void Hide();
    void DebugClicked();
    void DeleteSaveClicked();
    void FillBoostsClicked();

  private:
    engine::Ref<ManagerView> m_field;
    engine::Ref<UIController> m_ui;
    engine::Ref<ModelManager> m_model;
    Parts m_parts;
};

}  // namespace game
