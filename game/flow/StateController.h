#pragma once
// A scene component whose only work is to be reachable as StateController::Instance.
#include "engine/scene/Component.h"

class StateController : public engine::Component {
  public:
    static inline StateController* Instance = nullptr;

    StateController() { Instance = this; }
    ~StateController() override {
        if (Instance == this) Instance = nullptr;
    }
};
