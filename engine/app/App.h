#pragma once
// The program's shell: a portrait window (or a headless off-screen surface), the frame loop and
// app events. Game logic runs at a fixed step fed from an accumulator; each shown frame renders
// once, after the last logic step it ran.
#include <functional>
#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

class Scene;
class Renderer;
class FrameClock;

struct AppConfig {
    int width = 540;
    int height = 960;
    bool headless = false;
    long long frames = -1;   // stop after this many logic frames (-1: run until quit)
    std::string screenshot;  // PNG written after the last frame
    float fixedStep = 1.0f / 60.0f;
    int maxCatchUpSteps = 4;  // logic steps per shown frame at most; the rest of the lag is dropped
    double stepEarly = 0;     // how far ahead of its time a step may run (see FrameClock)
    int targetFrameRate = 60;
    bool vsync = true;
    bool renderHeadless = false;  // headless: draw every frame (else only when a screenshot is due)
    std::string title = "Sortline";
};

class App {
  public:
    explicit App(AppConfig config);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Opens the window or the off-screen surface and the audio device. Returns false, after one
    // log line, when no window can be had.
    bool Init();
    // Runs frames until quit or the frame limit. `beforeFrame` runs before each logic step.
    // Returns the process exit code (0).
    int Run(Scene& scene, const std::function<void()>& beforeStep = {});
    // One pass of the windowed loop: the wall time since the last pass goes into the fixed-step
    // clock, and when steps are due the events are handed over and they run, the last one drawn.
    // Returns the steps run (0 when none was due yet). Run's loop calls it; a browser page, which
    // must not block, calls it once per animation frame and gives the frame's own time in seconds
    // (`frameTime`, the display's time for it): when the call itself comes late, the steps still
    // follow the display. Without it, the time is read from the performance counter.
    int RunFrame(Scene& scene, const std::function<void()>& beforeStep = {}, double frameTime = -1);
    // False once quit was asked for or the frame limit is reached.
    bool Running() const { return !m_quit && (m_config.frames < 0 || m_framesRun < m_config.frames); }
    // Hands the queued window and input events to the scene now, between frames (a page being
    // hidden gets no more frames, so it pauses and saves from here).
    void DeliverEvents(Scene& scene) { PumpEvents(scene); }
    void RequestQuit() { m_quit = true; }

    static App* Current() { return s_current; }
    const AppConfig& Config() const { return m_config; }
    int ScreenWidth() const { return m_config.width; }
    int ScreenHeight() const { return m_config.height; }
    int TargetFrameRate() const { return m_config.targetFrameRate; }
    void SetTargetFrameRate(int fps) { m_config.targetFrameRate = fps > 0 ? fps : 60; }
    bool Headless() const { return m_config.headless; }
    long long FramesRun() const { return m_framesRun; }
    Renderer* GetRenderer() const { return m_renderer.get(); }
    // Asks for a PNG of the next rendered frame.
    void Screenshot(const std::string& path);
    // Whether the window has input focus (always true headless).
    bool Focused() const { return m_focused; }

  private:
    void PumpEvents(Scene& scene);
    void StepOnce(Scene& scene, bool render, const std::function<void()>& beforeStep);

    static inline App* s_current = nullptr;
    AppConfig m_config;
    SDL_Window* m_window = nullptr;
    std::unique_ptr<Renderer> m_renderer;
    bool m_quit = false;
    bool m_focused = true;
    bool m_sdlInit = false;
    long long m_framesRun = 0;
    // The windowed loop's clock: fixed steps from wall time, kept between RunFrame calls.
    std::unique_ptr<FrameClock> m_clock;
    double m_lastFrameTime = 0;
};

// Parses "WxH" (e.g. "1080x1920"); false when malformed or out of 16..8192.
bool ParseSize(const std::string& text, int& w, int& h);

}  // namespace engine
