#pragma once
// Turns an ordinary button into a hidden control: its action fires only when the button is clicked
// NUM_CLICKS times within TIME seconds of the first click of a series. Time is the game's clock,
// like every other timer of the game.
#include <limits>

#include "engine/scene/Component.h"
#include "engine/ui/UIEvent.h"

namespace game {

class HiddenButtonView : public engine::Component {
  public:
    int NUM_CLICKS = 5;
    float TIME = 3.0f;
    engine::UIEvent<> myActionEvent;

    // Bound to the button's click.
    void ButtonClicked();

    int Counter() const { return counter; }

  private:
    // Game time of the first click of the current series; far in the past at first.
    double m_startTime = -std::numeric_limits<double>::infinity();
    int counter = 0;
};

}  // namespace game
