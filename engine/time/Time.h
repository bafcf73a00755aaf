#pragma once
// Game time as the code that runs in a scene reads it: the clock of the scene being run (each
// scene has its own, which starts at zero), or, while no scene is, one clock of the process.
#include "engine/time/Clock.h"

namespace engine {

class Time {
  public:
    static float DeltaTime() { return s_clock->DeltaTime(); }                  // this frame's step in seconds
    static float UnscaledDeltaTime() { return s_clock->UnscaledDeltaTime(); }  // before the time scale
    static double GameTime() { return s_clock->GameTime(); }  // seconds of game time since start
    static float GameTimeF() { return static_cast<float>(s_clock->GameTime()); }
    static long long FrameCount() { return s_clock->FrameCount(); }
    static float TimeScale() { return s_clock->TimeScale(); }  // 0 pauses game time
    static void SetTimeScale(float s) { s_clock->SetTimeScale(s); }

    // Called by the scene at the start of each frame; tests that run no scene may advance and
    // reset the process's clock.
    static void Advance(float dt) { s_clock->Advance(dt); }
    static void Reset() { s_clock->Reset(); }

    // The clock read now: the scene that becomes the one being run hands in its own (null: the
    // process's clock again).
    static Clock& Current() { return *s_clock; }
    static void SetCurrent(Clock* clock) { s_clock = clock ? clock : &s_processClock; }

  private:
    static inline Clock s_processClock;
    static inline Clock* s_clock = &s_processClock;
};

}  // namespace engine
