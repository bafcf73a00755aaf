#pragma once
// The level-select menu: the title (the hidden button), the sound and settings buttons, the ten
// level buttons in a honeycomb of rows, and the tutorial button.
#include "engine/scene/Scene.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

class HiddenButtonView;
class UIController;

namespace MenuScreen {

// The tutorial button: its height, and the width it keeps between a least and a greatest as it
// follows its caption (set at the house's button size). The greatest leaves it clear of the garden
// and store buttons beside it (170 wide at 390 either side of it), also when larger text widens
// the caption.
inline constexpr float TUTORIAL_HEIGHT = 218;
inline constexpr float TUTORIAL_MIN_WIDTH = 420;
inline constexpr float TUTORIAL_MAX_WIDTH = 580;
inline constexpr float TUTORIAL_CAPTION_SIZE = 56;
// The picture's rounded ends (with its gloss) in picture pixels, kept whole when the button
// widens, and the drop shadow beyond the right end.
inline constexpr float TUTORIAL_END_PX = 52;
inline constexpr float TUTORIAL_SHADOW_PX = 14;

// Builds the menu (hidden) under `canvas`; `levelsHolder` receives the holder of the level buttons,
// `hidden` the title's hidden button. The tutorial button calls `ui`.
engine::GameObject* Build(engine::Scene& scene, engine::GameObject* canvas, UIController* ui,
                          engine::GameObject*& levelsHolder, HiddenButtonView*& hidden);
// One level button of the menu (carries a MenuButtonView).
engine::Template LevelButton();

}  // namespace MenuScreen

}  // namespace game
