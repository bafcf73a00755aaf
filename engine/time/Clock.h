#pragma once
// A scene's game time: the step of the frame being run, the seconds and frames since the scene
// began, and the scale that pauses it (0) or slows it. Advanced only by Scene::Step, never read
// from the wall clock, so the same inputs give the same game.
namespace engine {

class Clock {
  public:
    float DeltaTime() const { return m_delta; }  // this frame's step in seconds
    // This frame's step before the time scale: what fades that go on during a pause count.
    float UnscaledDeltaTime() const { return m_unscaled; }
    double GameTime() const { return m_time; }  // seconds of game time since the scene began
    long long FrameCount() const { return m_frame; }
    float TimeScale() const { return m_scale; }  // 0 pauses game time
    void SetTimeScale(float s) { m_scale = s; }

    void Advance(float dt) {
        m_unscaled = dt;
        m_delta = dt * m_scale;
        m_time += m_delta;
        ++m_frame;
    }
    void Reset() { *this = Clock{}; }

  private:
    float m_delta = 0;
    float m_unscaled = 0;
    double m_time = 0;
    long long m_frame = 0;
    float m_scale = 1;
};

}  // namespace engine
