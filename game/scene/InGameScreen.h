#pragma once
// The in-game screen: the HUD bar (home and pause buttons, level caption, score, item counter) and
// the instruction box with its ribbon and sparkle.
#include "game/ui/UIController.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace game {

namespace InGameScreen {

// Builds the HUD (faded out) under `canvas` into `s`; the home button calls `ui`.
engine::GameObject* Build(engine::Scene& scene, engine::GameObject* canvas, UIController* ui,
                          UIController::Screens& s);
// Builds the instruction box (faded out) under `canvas` into `s`.
void BuildInstructions(engine::Scene& scene, engine::GameObject* canvas);

}  // namespace InGameScreen

}  // namespace game
