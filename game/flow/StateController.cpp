/*
 * Awake enters the component in its scene's context; Instance() reads the current context's entry.
 */
#include "game/flow/StateController.h"

#include "game/core/GameContext.h"

StateController* StateController::Instance() {
    return GameContext::CurrentPart(&GameContext::stateController);
}

void StateController::Awake() {
    GameContext::Of(scene()).stateController = this;
}
