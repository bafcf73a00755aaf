#pragma once
// The splash: the title, the tagline and the play button (armed once start-up is done).

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace game {

class UIController;

namespace SplashScreen {

// Builds the splash under `canvas`; the play button calls `ui`.
engine::GameObject* Build(engine::Scene& scene, engine::GameObject* canvas, UIController* ui);

}  // namespace SplashScreen

}  // namespace game
