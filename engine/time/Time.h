#pragma once
// Game time: advanced only by Scene::Step, never read from the wall clock, so the same inputs
// give the same game.
namespace engine {

class Time {
  public:
    static float DeltaTime() { return s_delta; }  // this frame's step in seconds
    static double GameTime() { return s_time; }   // seconds of game time since start
    static float GameTimeF() { return static_cast<float>(s_time); }
    static long long FrameCount() { return s_frame; }
    static float TimeScale() { return s_scale; }  // 0 pauses game time
    static void SetTimeScale(float s) { s_scale = s; }

    // Called by the scene at the start of each frame; tests may reset.
    static void Advance(float dt) {
        s_delta = dt * s_scale;
        s_time += s_delta;
        ++s_frame;
    }
    static void Reset() {
        s_delta = 0;
        s_time = 0;
        s_frame = 0;
        s_scale = 1;
    }

  private:
    static inline float s_delta = 0;
    static inline double s_time = 0;
    static inline long long s_frame = 0;
    static inline float s_scale = 1;
};

}  // namespace engine
