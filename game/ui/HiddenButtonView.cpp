/*
 * Counts clicks in a series timed from its first one.
 */
#include "game/ui/HiddenButtonView.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/time/Time.h"

namespace game {

void HiddenButtonView::ButtonClicked() {
    engine::Log("Hidden Button CLicked");
    engine::Log(std::to_string(counter));
    const double now = engine::Time::GameTime();
    // With TIME 3, clicks at 0, 2 and 3.5 s leave counter at 1: the last opens a new series.
    if (now - m_startTime > TIME) {
        engine::Log("Reseting counter");
        counter = 0;
    }
    if (counter == 0) m_startTime = now;
    counter += 1;
    if (counter == NUM_CLICKS) {
        counter = 0;
        myActionEvent.Invoke();
        engine::Log("Envoking Action");
    }
}

}  // namespace game
