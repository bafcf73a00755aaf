#pragma once
// The quit question over the menu and the splash: "Quit Sortline?" with Quit and Cancel, each
// button with the gold ring that shows the keyboard's focus.

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace game {

class QuitPanel;

namespace QuitScreen {

// Builds the panel (hidden) under `canvas`, its buttons connected to the panel.
QuitPanel* Build(engine::Scene& scene, engine::GameObject* canvas);

}  // namespace QuitScreen

}  // namespace game
