#pragma once
// The level-select menu: the title (the hidden button), the sound and settings buttons, the ten
// level buttons in a honeycomb of rows, and the tutorial button.
#include "engine/scene/Scene.h"

namespace engine {
class GameObject;
}  // namespace engine
class HiddenButtonView;
class UIController;

namespace MenuScreen {

// Builds the menu (hidden) under `canvas`; `levelsHolder` receives the holder of the level buttons,
// `hidden` the title's hidden button. The tutorial button calls `ui`.
engine::GameObject* Build(engine::Scene& scene, engine::GameObject* canvas, UIController* ui,
                          engine::GameObject*& levelsHolder, HiddenButtonView*& hidden);
// One level button of the menu (carries a MenuButtonView).
engine::Template LevelButton();

}  // namespace MenuScreen
