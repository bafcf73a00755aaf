/*
 * Resets analytics and the process-wide input, leaving the app and renderer pointers untouched.
 */
#include "engine/scene/Services.h"

#include "engine/input/Input.h"

namespace engine {

void Services::Reset() {
    analytics.Reset();
    Input::Reset();
}

}  // namespace engine
