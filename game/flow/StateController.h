#pragma once
// A scene component whose only work is to be reachable as StateController::Instance().
#include "engine/scene/Component.h"

class StateController : public engine::Component {
  public:
    // The state controller of the scene being run, or null.
    static StateController* Instance();
    // Enters the scene's context.
    void Awake() override;
};
