#pragma once
// A scene component whose only work is to be reachable as StateController::Instance().
#include "game/core/GameContext.h"

namespace game {

class StateController : public GamePart<StateController, &GameContext::stateController> {};

}  // namespace game
