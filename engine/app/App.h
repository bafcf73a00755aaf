#pragma once
// The program's shell: a portrait window (or a headless off-screen surface), the frame loop and
// app events. Game logic runs at a fixed step fed from an accumulator; each shown frame renders
// once, after the last logic step it ran.
//
// The window fits the display (the largest size of the reference aspect inside its usable area),
// can be resized and switched to fullscreen and back (F11, Alt+Enter). It starts as the player
// last left it; without such a choice, fullscreen only on a display that looks handheld (see
// StartsFullscreen). It shows the scenes' clear colour from the moment it maps (the X server
// paints it as its background, then a first frame of it follows), before the scene is built: it
// is made for the surface its renderer draws on, so that the renderer does not replace it by a
// second window, and shown as early as that allows; the frame the desktop puts around it is
// fitted during the first frames (see FitToFrame). Every change of size (a resize, fullscreen, a
// turned display) is followed at once: the renderer's target, the pointer mapping
// (Input::SetScreen) and then the components, which hear AppEvent::ScreenSizeChanged. Pointer events come in
// window points and are scaled to the pixels drawn, so a click lands on what it points at on a high-density
// display. The headless surface is the window's twin: a pushed SDL_WINDOWEVENT_SIZE_CHANGED resizes it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Math.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class Scene;
class Renderer;
struct Services;
class FrameClock;

struct AppConfig {
    int width = 540;  // window points; pixels headless (times headlessPixelsPerPoint)
    int height = 960;
    bool headless = false;
    // Windowed: open at the largest size of the reference aspect that fits the display's usable
    // area (rather than width x height), and fullscreen as the player last chose or, without a
    // choice, as StartsFullscreen says of the display.
    bool fitDisplay = false;
    bool fullscreen = false;  // windowed: start fullscreen (whatever was chosen before)
    // The player's last choice of fullscreen (true) or a window (false); none yet: nullopt.
    std::optional<bool> fullscreenChoice;
    int referenceWidth = 1080, referenceHeight = 1920;
    // Headless: pixels per window point of the emulated screen (2 for a high-density display).
    float headlessPixelsPerPoint = 1;
    long long frames = -1;   // stop after this many logic frames (-1: run until quit)
    std::string screenshot;  // PNG written after the last frame
    float fixedStep = 1.0f / 60.0f;
    int maxCatchUpSteps = 4;  // logic steps per shown frame at most; the rest of the lag is dropped
    double stepEarly = 0;     // how far ahead of its time a step may run (see FrameClock)
    int targetFrameRate = 60;
    bool vsync = true;
    bool renderHeadless = false;  // headless: draw every frame (else only when a screenshot is due)
    std::string title = "Sortline";
    // The window's class (X11) and app id (Wayland), which a desktop shows where it has no entry
    // for the window: the game's name. The desktop entry names it (StartupWMClass), so the
    // desktop matches the window to its entry and icon.
    std::string appId = "Sortline";
    // The window's icon, a picture of the resources (empty: none).
    std::string icon = "Icon/org.sortline.sortline.png";
};

// What the app knows of a display when it opens its window.
struct DisplayFacts {
    int width = 0, height = 0;              // pixels
    int usableWidth = 0, usableHeight = 0;  // less what the desktop's panels keep for themselves
    float diagonalInches = 0;               // from the display's physical size; 0 when unknown
};

class App {
  public:
    // Smallest window, in points.
    static constexpr int MIN_WINDOW_SIZE = 200;
    // A size change to fewer points than this on a side is a passing report, not a screen.
    static constexpr int MIN_SCREEN_POINTS = 32;

    explicit App(AppConfig config);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Opens the window or the off-screen surface and the audio device. Returns false, after one
    // log line, when no window can be had.
    bool Init();
    // Runs frames until quit or the frame limit. `beforeStep` runs before each logic step.
    // Returns the process exit code: 0, or 1 when a screenshot could not be written.
    int Run(Scene& scene, const std::function<void()>& beforeStep = {});
    // One pass of the loop: this frame's events, the logic steps now due (headless: exactly one)
    // and one drawn frame. Returns false once the run is over (quit or the frame limit). When no
    // step was due yet, nothing runs and WaitSeconds() tells how long until one is. A browser
    // page, which must not block, calls it once per animation frame and gives the frame's own
    // time in seconds (`frameTime`, the display's time for it), so the steps follow the display
    // even when the call comes late; without it, the time is read from the performance counter.
    bool RunFrame(Scene& scene, const std::function<void()>& beforeStep = {}, double frameTime = -1);
    double WaitSeconds() const { return m_wait; }
    // Hands the queued window and input events to the scene now, between frames (a page being
    // hidden gets no more frames, so it pauses and saves from here).
    void DeliverEvents(Scene& scene) { PumpEvents(scene); }
    void RequestQuit() { m_quit = true; }
    // Closes the app as the window's close button does: the components hear AppEvent::Quit at the
    // start of the next frame, then the run ends.
    void Close();
    // Brings the window to the front, restored if it was minimised, and asks for the focus (a
    // second start of the game on the same data folder does this instead of opening a window).
    void RaiseWindow();

    // After Init: the app serves the scenes made with `services` (its renderer is the one they
    // draw into, and they reach the app through Services::app) until it is destroyed.
    void Serve(Services& services);
    const AppConfig& Config() const { return m_config; }
    // Size of what is drawn, in pixels.
    int ScreenWidth() const { return m_config.width; }
    int ScreenHeight() const { return m_config.height; }
    // Pixels per window point (x and y; 1 unless the display has a high density).
    Vec2 PixelsPerPoint() const { return m_pixelsPerPoint; }
    int TargetFrameRate() const { return m_config.targetFrameRate; }
    void SetTargetFrameRate(int fps) { m_config.targetFrameRate = fps > 0 ? fps : 60; }
    bool Headless() const { return m_config.headless; }
    long long FramesRun() const { return m_framesRun; }
    Renderer* GetRenderer() const { return m_renderer.get(); }
    SDL_Window* Window() const { return m_window; }
    // Asks for a PNG of the next rendered frame.
    void Screenshot(const std::string& path);
    // Whether the window has input focus (always true headless).
    bool Focused() const { return m_focused; }

    // Fullscreen (the desktop's own mode) or windowed. Returns false, after one log line, when
    // the window refuses. The listener hears every change, also one the desktop made.
    bool Fullscreen() const { return m_fullscreen; }
    bool SetFullscreen(bool on);
    void SetFullscreenListener(std::function<void(bool)> listener) {
        m_fullscreenListener = std::move(listener);
    }

    // The largest w x h of the aspect refW : refH inside maxW x maxH (whole numbers, at least 1).
    static void FitAspect(int maxW, int maxH, int refW, int refH, int& w, int& h);

    // Whether a game with no fullscreen choice of the player's starts fullscreen on this display:
    // only on one taller than wide (a phone's or a tablet's, held upright) with nothing that says
    // it is a desktop's. A desktop shows itself by a panel, taskbar or dock that keeps part of the
    // display (the usable area is smaller than the display), or by a display too large to be held
    // in the hand (HANDHELD_MAX_INCHES or more across). A phone shows neither as SDL reports it:
    // its screen is a few inches across, and under the Wayland shells phones run, SDL counts the
    // whole display as usable. (The desktop's name, XDG_CURRENT_DESKTOP, tells nothing here:
    // phone shells set it too.)
    static bool StartsFullscreen(const DisplayFacts& display);
    static constexpr float HANDHELD_MAX_INCHES = 14.0f;
    // The facts of display `index` as SDL gives them.
    static DisplayFacts ReadDisplay(int index);

  private:
    bool InitWindow();
    void SetIcon();
    // Whether the renderer SDL will make for the window draws with GL.
    static bool RendererWantsGl();
    // Shows the window, in the clear colour where the system shows a window before its first
    // picture.
    void ShowWindow();
    // While the window has its first size: once the desktop tells the size of the frame it put
    // around the window, a window that then no longer fits the usable area is made smaller and
    // centred in it (before the frame is known, nothing waits for it).
    void FitToFrame();
    void PumpEvents(Scene& scene);
    static int ExitCode(Scene& scene);
    // F11, or Enter with Alt: switches fullscreen. True when the key was one of them.
    bool FullscreenKey(const SDL_Event& e);
    // The window (or the headless surface, to `pointsW` x `pointsH`) changed size: the target,
    // the pointer mapping, then the scene.
    void SizeChanged(Scene& scene, int pointsW, int pointsH);
    void StepOnce(Scene& scene, bool render, const std::function<void()>& beforeStep);
    bool Done() const { return m_quit || (m_config.frames >= 0 && m_framesRun >= m_config.frames); }

    Services* m_served = nullptr;
    AppConfig m_config;
    SDL_Window* m_window = nullptr;
    std::unique_ptr<Renderer> m_renderer;
    std::unique_ptr<FrameClock> m_clock;
    double m_lastFrameTime = -1;  // seconds; below zero before the first frame
    double m_wait = 0;
    bool m_quit = false;
    bool m_focused = true;
    bool m_sdlInit = false;
    bool m_fullscreen = false;
    int32_t m_swallowKeyUp = 0;  // the key that switched fullscreen: its release is not the game's
    // The usable area the first size was fitted to, that size, and until when (performance
    // counter) the frame is waited for; 0 when there is nothing to fit.
    int m_usable[4] = {0, 0, 0, 0};
    int m_fitSize[2] = {0, 0};
    uint64_t m_fitUntil = 0;
    Vec2 m_points{};  // window size in points
    Vec2 m_pixelsPerPoint{1, 1};
    std::function<void(bool)> m_fullscreenListener;
    long long m_framesRun = 0;
};

// Parses "WxH" (e.g. "1080x1920"); false when malformed or out of 16..8192.
bool ParseSize(const std::string& text, int& w, int& h);

}  // namespace engine
