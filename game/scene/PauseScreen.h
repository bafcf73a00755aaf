#pragma once
// The pause layer: the dimmed panel with resume, restart the level, sound and menu; the HUD's pause button
// opens it.
#include "game/ui/UIController.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace game {

class PausePanel;

namespace PauseScreen {

// Builds the layer under `canvas` (its panel hidden) and connects the pause button of `s`'s HUD.
PausePanel* Build(engine::Scene& scene, engine::GameObject* canvas, UIController::Screens& s);

}  // namespace PauseScreen

}  // namespace game
