#pragma once
// The boost hint as a visual editor would store it: over the tray, a white plate with its text
// (filled in beside a new boost's slot when the hint shows) and a hand that taps the boost.
#include <array>

#include "engine/scene/Scene.h"

namespace engine {
class GameObject;
}

namespace game {

class BoostHintView;

namespace BoostHintScreen {

// Names of the hint's objects (tests find them by these).
inline constexpr const char* ROOT = "BoostHint";
inline constexpr const char* PLATE = "Plate";
inline constexpr const char* TEXT = "Text";
inline constexpr const char* HAND = "Hand";

// Type size of the hint's text, in canvas units: the plate is only a slot tall.
inline constexpr float TEXT_SIZE = 38;

// Builds the hint under the tray `tray` (an object that fills the canvas), hidden, over the
// tray's five `slots`.
BoostHintView* Build(engine::Scene& scene, engine::GameObject* tray,
                     const std::array<engine::GameObject*, 5>& slots);

}  // namespace BoostHintScreen

}  // namespace game
