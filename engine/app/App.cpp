#include "engine/app/App.h"

#include "engine/app/FrameClock.h"
#include "engine/app/Signals.h"
#include "engine/app/WindowBackground.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Services.h"

namespace engine {

namespace {

// How long the window manager is given to tell the size of the window's frame (the first frames
// run meanwhile).
constexpr double FRAME_WAIT_SECONDS = 3.0;

constexpr const char* NO_WINDOW_ADVICE =
    "run headless instead: sortline --headless --frames 600 --screenshot shot.png";

}  // namespace

bool ParseSize(const std::string& text, int& w, int& h) {
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    int a = 0, b = 0;
    auto r1 = std::from_chars(text.data(), text.data() + x, a);
    auto r2 = std::from_chars(text.data() + x + 1, text.data() + text.size(), b);
    if (r1.ec != std::errc{} || r1.ptr != text.data() + x) return false;
    if (r2.ec != std::errc{} || r2.ptr != text.data() + text.size()) return false;
    if (a < 16 || b < 16 || a > 8192 || b > 8192) return false;
    w = a;
    h = b;
    return true;
}

void App::FitAspect(int maxW, int maxH, int refW, int refH, int& w, int& h) {
    maxW = std::max(1, maxW);
    maxH = std::max(1, maxH);
    const double aspect = refW > 0 && refH > 0 ? static_cast<double>(refW) / refH : 9.0 / 16.0;
    h = maxH;
    w = static_cast<int>(std::floor(h * aspect));
    if (w > maxW) {
        w = maxW;
        h = static_cast<int>(std::floor(w / aspect));
    }
    w = std::max(1, w);
    h = std::max(1, h);
}

App::App(AppConfig config) : m_config(std::move(config)) {}

App::~App() {
    if (m_served) {
        m_served->app = nullptr;
        m_served->renderer = nullptr;
    }
    m_renderer.reset();
    Audio::Shutdown();
    if (m_window) SDL_DestroyWindow(m_window);
    Input::StopControllers();
    if (m_sdlInit) SDL_Quit();
}

void App::Serve(Services& services) {
    services.app = this;
    services.renderer = m_renderer.get();
    m_served = &services;
}

bool App::Init() {
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    // The phone's back key arrives as SDL_SCANCODE_AC_BACK instead of closing the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_APP_NAME, m_config.title.c_str());
    // The program's own handlers (Signals) are in place from its first line: SDL must not
    // replace them with its own, which know SIGTERM and SIGINT only.
    if (Signals::Installed()) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    m_clock = std::make_unique<FrameClock>(m_config.fixedStep, m_config.maxCatchUpSteps, m_config.stepEarly);
    if (m_config.headless) {
        // Headless needs no video device: the software renderer draws into a surface.
        if (SDL_Init(SDL_INIT_EVENTS) != 0) {
            Logf("cannot start SDL: {}", SDL_GetError());
            return false;
        }
        m_sdlInit = true;
        // Game controllers work headless too (tests plug in SDL's virtual ones). SDL would look for
        // devices come and gone on every pump of its events (two polls of the system's device
        // monitors a frame, a tenth of a headless run); headless, the app asks the controllers
        // for their state itself, and only while one is open (see PumpEvents).
        SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
        if (!Input::StartControllers()) Logf("no game controllers: {}", SDL_GetError());
        const float scale = m_config.headlessPixelsPerPoint > 0 ? m_config.headlessPixelsPerPoint : 1.0f;
        m_config.headlessPixelsPerPoint = scale;
        m_points = {static_cast<float>(m_config.width), static_cast<float>(m_config.height)};
        m_renderer = Renderer::CreateHeadless(static_cast<int>(std::lround(m_config.width * scale)),
                                              static_cast<int>(std::lround(m_config.height * scale)));
        if (!m_renderer) return false;
        m_config.width = m_renderer->Width();
        m_config.height = m_renderer->Height();
        m_pixelsPerPoint = {scale, scale};
        Input::SetScreen({static_cast<float>(m_config.width), static_cast<float>(m_config.height)},
                         m_pixelsPerPoint);
        Audio::Init(true);
        return true;
    }
    if (!InitWindow()) return false;
    Audio::Init(false);
    return true;
}

bool App::StartsFullscreen(const DisplayFacts& d) {
    if (d.width <= 0 || d.height <= 0 || d.width >= d.height) return false;
    const bool panels =
        d.usableWidth > 0 && d.usableHeight > 0 && (d.usableWidth < d.width || d.usableHeight < d.height);
    const bool tooLarge = d.diagonalInches >= HANDHELD_MAX_INCHES;
    return !panels && !tooLarge;
}

DisplayFacts App::ReadDisplay(int index) {
    DisplayFacts facts;
    SDL_Rect bounds{}, usable{};
    if (SDL_GetDisplayBounds(index, &bounds) == 0) {
        facts.width = bounds.w;
        facts.height = bounds.h;
    }
    if (SDL_GetDisplayUsableBounds(index, &usable) == 0) {
        facts.usableWidth = usable.w;
        facts.usableHeight = usable.h;
    }
    float ddpi = 0;
    if (SDL_GetDisplayDPI(index, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) {
        // The pixels across: of the display's largest mode too, since a scaled desktop may give
        // its bounds in points while the density counts the panel's own pixels.
        double pixels = std::hypot(bounds.w, bounds.h);
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(index, 0, &mode) == 0) pixels = std::max(pixels, std::hypot(mode.w, mode.h));
        facts.diagonalInches = static_cast<float>(pixels / ddpi);
    }
    return facts;
}

bool App::InitWindow() {
#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
    // On a Wayland session, Wayland itself; X11 where there is none. A driver the player names in
    // SDL_VIDEODRIVER comes first.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland,x11");
#endif
    // The window's class and app id, unless the player set them.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", m_config.appId.c_str(), 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", m_config.appId.c_str(), 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Logf("cannot open a window ({}); {}", SDL_GetError(), NO_WINDOW_ADVICE);
        return false;
    }
    m_sdlInit = true;
    if (!Input::StartControllers()) Logf("no game controllers: {}", SDL_GetError());

    int w = m_config.width, h = m_config.height;
    SDL_Rect usable{};
    const bool haveUsable =
        m_config.fitDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0;
    bool fullscreen = m_config.fullscreen;
    if (haveUsable) {
        FitAspect(usable.w, usable.h, m_config.referenceWidth, m_config.referenceHeight, w, h);
        if (m_config.fullscreenChoice)
            fullscreen = fullscreen || *m_config.fullscreenChoice;
        else if (!fullscreen)
            fullscreen = StartsFullscreen(ReadDisplay(0));
    }
    // A renderer may replace its window by a new one of its own kind of surface, which a shown
    // window would show as a second window: the window is made for the GL renderer when that is
    // the one SDL will make, and shown at once (in the background colour); for another it stays
    // hidden until it has its renderer.
    bool gl = RendererWantsGl();
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const auto create = [&](Uint32 f) {
        return SDL_CreateWindow(m_config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                f);
    };
    m_window = gl ? create(flags | SDL_WINDOW_OPENGL) : nullptr;
    if (!m_window) {
        // No GL with this video driver (SDL tries the other renderers then).
        gl = false;
        m_window = create(flags);
    }
    if (!m_window) {
        Logf("cannot open a window ({}); {}", SDL_GetError(), NO_WINDOW_ADVICE);
        return false;
    }
    // SDL turns text input on with the video system; the game reads no text, and on a phone an
    // active text input brings up the on-screen keyboard over the field.
    SDL_StopTextInput();
    SDL_SetWindowMinimumSize(m_window, MIN_WINDOW_SIZE, MIN_WINDOW_SIZE);
    SetIcon();
    if (gl) ShowWindow();
    m_renderer = Renderer::CreateForWindow(m_window, m_config.vsync);
    if (!m_renderer) {
        Log("cannot create a renderer for the window");
        return false;
    }
    if (!gl) ShowWindow();
    // The background colour as the first frame.
    m_renderer->BeginFrame(RenderSystem::DEFAULT_CLEAR_COLOR);
    m_renderer->EndFrame();
    m_fullscreen = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    // The frame around the window counts against the usable area too; the desktop tells its size
    // a moment after the window shows, and the first frames look for it (there is none to wait
    // for without a window manager, nor in fullscreen).
    if (haveUsable && !m_fullscreen) {
        m_usable[0] = usable.x;
        m_usable[1] = usable.y;
        m_usable[2] = usable.w;
        m_usable[3] = usable.h;
        m_fitSize[0] = w;
        m_fitSize[1] = h;
        m_fitUntil =
            SDL_GetPerformanceCounter() +
            static_cast<uint64_t>(FRAME_WAIT_SECONDS * static_cast<double>(SDL_GetPerformanceFrequency()));
    }
    int pw = 0, ph = 0;
    SDL_GetWindowSize(m_window, &pw, &ph);
    m_points = {static_cast<float>(std::max(1, pw)), static_cast<float>(std::max(1, ph))};
    m_config.width = m_renderer->Width();
    m_config.height = m_renderer->Height();
    m_pixelsPerPoint = {m_config.width / m_points.x, m_config.height / m_points.y};
    Input::SetScreen({static_cast<float>(m_config.width), static_cast<float>(m_config.height)},
                     m_pixelsPerPoint);
    return true;
}

bool App::RendererWantsGl() {
    // SDL's first choice, or the one named in SDL_RENDER_DRIVER.
    const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    SDL_RendererInfo info{};
    const char* first =
        SDL_GetNumRenderDrivers() > 0 && SDL_GetRenderDriverInfo(0, &info) == 0 ? info.name : "";
    return SDL_strcasecmp(named && *named ? named : first, "opengl") == 0;
}

void App::ShowWindow() {
    // Where the system shows a window before its first picture, it shows the background colour.
    SetWindowBackground(m_window, RenderSystem::DEFAULT_CLEAR_COLOR);
    SDL_ShowWindow(m_window);
}

void App::FitToFrame() {
    if (m_fitUntil == 0 || !m_window) return;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (m_fullscreen || SDL_GetPerformanceCounter() > m_fitUntil ||
        SDL_GetWindowBordersSize(m_window, &top, &left, &bottom, &right) != 0) {
        m_fitUntil = 0;  // no frame to fit, none came in time, or SDL cannot tell
        return;
    }
    if (top <= 0 && left <= 0 && bottom <= 0 && right <= 0) return;  // not known yet
    m_fitUntil = 0;
    // The size it was made at (a window manager may have cut it to the screen already, out of
    // its aspect).
    int w = m_fitSize[0], h = m_fitSize[1];
    const int ux = m_usable[0], uy = m_usable[1], uw = m_usable[2], uh = m_usable[3];
    if (h + top + bottom <= uh && w + left + right <= uw) return;
    FitAspect(uw - left - right, uh - top - bottom, m_config.referenceWidth, m_config.referenceHeight, w, h);
    // The windowed size and place: also what the window comes back to from fullscreen. The new
    // size reaches the scene as any resize does.
    SDL_SetWindowSize(m_window, w, h);
    SDL_SetWindowPosition(m_window, ux + left + (uw - left - right - w) / 2,
                          uy + top + (uh - top - bottom - h) / 2);
}

void App::SetIcon() {
    if (m_config.icon.empty() || !m_window) return;
    try {
        const std::shared_ptr<const Image> icon = Image::Load(Assets::PathOf(m_config.icon).string());
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(icon->Data()), icon->Width(),
                                               icon->Height(), 32, icon->Width() * 4, SDL_PIXELFORMAT_RGBA32);
        if (!surface) {
            Logf("no window icon: {}", SDL_GetError());
            return;
        }
        SDL_SetWindowIcon(m_window, surface);  // SDL keeps its own copy
        SDL_FreeSurface(surface);
    } catch (const AssetError& e) {
        Logf("no window icon: {}", e.what());
    }
}

void App::Screenshot(const std::string& path) {
    if (Scene* s = Scene::Current()) s->GetSystem<RenderSystem>().RequestScreenshot(path);
}

void App::Close() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    if (SDL_PushEvent(&quit) == 1) return;
    // No event queue to go through: the components hear it now.
    if (Scene* s = Scene::Current()) s->SendAppEvent(AppEvent::Quit);
    m_quit = true;
}

bool App::SetFullscreen(bool on) {
    if (on == m_fullscreen) return true;
    if (m_window && SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Logf("cannot {} fullscreen: {}", on ? "go" : "leave", SDL_GetError());
        return false;
    }
    m_fullscreen = on;
    if (m_fullscreenListener) m_fullscreenListener(on);
    return true;
}

bool App::FullscreenKey(const SDL_Event& e) {
    const SDL_Keycode key = e.key.keysym.sym;
    const bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
    if (key != SDLK_F11 && !(enter && (e.key.keysym.mod & KMOD_ALT))) return false;
    if (!e.key.repeat) SetFullscreen(!m_fullscreen);
    m_swallowKeyUp = key;
    return true;
}

void App::SizeChanged(Scene& scene, int pointsW, int pointsH) {
    if (m_window) {
        SDL_GetWindowSize(m_window, &pointsW, &pointsH);
        // A window of a few points is no screen to play on: a browser may report its canvas that
        // small for a moment between two resizes, and the size it settles at comes in an event of
        // its own. Taken, it would move every picture and end a level's journal for nothing.
        if (pointsW < MIN_SCREEN_POINTS || pointsH < MIN_SCREEN_POINTS) return;
        m_renderer->Resize(0, 0);
        // The desktop may have switched fullscreen itself (its own key, a maximise).
        const bool fullscreen = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        if (fullscreen != m_fullscreen) {
            m_fullscreen = fullscreen;
            if (m_fullscreenListener) m_fullscreenListener(fullscreen);
        }
    } else if (m_renderer) {
        if (pointsW < MIN_SCREEN_POINTS || pointsH < MIN_SCREEN_POINTS) return;
        const float scale = m_config.headlessPixelsPerPoint;
        if (!m_renderer->Resize(static_cast<int>(std::lround(pointsW * scale)),
                                static_cast<int>(std::lround(pointsH * scale))))
            return;
    }
    if (!m_renderer || pointsW <= 0 || pointsH <= 0) return;
    const Vec2 points{static_cast<float>(pointsW), static_cast<float>(pointsH)};
    const int pw = m_renderer->Width(), ph = m_renderer->Height();
    if (points == m_points && pw == m_config.width && ph == m_config.height) return;
    m_points = points;
    m_config.width = pw;
    m_config.height = ph;
    m_pixelsPerPoint = {pw / points.x, ph / points.y};
    // A press held across the change would end at a place measured on the old screen.
    Input::CancelPointer();
    Input::SetScreen({static_cast<float>(pw), static_cast<float>(ph)}, m_pixelsPerPoint);
    scene.SendAppEvent(AppEvent::ScreenSizeChanged);
}

void App::PumpEvents(Scene& scene) {
    Input::BeginFrame();
    // Headless, SDL does not update the controllers by itself: their buttons and sticks become
    // events here. Controllers plugged in (SDL's virtual ones) send their event when they come.
    if (m_config.headless && Input::ControllersOpen() > 0) SDL_GameControllerUpdate();
    SDL_Event e;
    // A signal that ends the program (it may have come during the start, before there was a loop)
    // is a quit like the window's close.
    if (Signals::QuitRequested() && !m_quit) {
        if (m_window) SDL_HideWindow(m_window);
        scene.SendAppEvent(AppEvent::Quit);
        m_quit = true;
        return;
    }
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
            case SDL_APP_TERMINATING:
                // The window goes at once; saving and the clean-up follow unseen.
                if (m_window) SDL_HideWindow(m_window);
                scene.SendAppEvent(AppEvent::Quit);
                m_quit = true;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                Input::CancelPointer();
                scene.SendAppEvent(AppEvent::WillEnterBackground);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                scene.SendAppEvent(AppEvent::DidEnterForeground);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:  // (a browser tab gone to the background)
                        // A finger or button held as the window goes may never be released here.
                        Input::CancelPointer();
                        if (m_focused) scene.SendAppEvent(AppEvent::WillEnterBackground);
                        m_focused = false;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                        if (!m_focused) scene.SendAppEvent(AppEvent::DidEnterForeground);
                        m_focused = true;
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        SizeChanged(scene, e.window.data1, e.window.data2);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_DISPLAYEVENT:
                // A turned phone: the window's new size (when it has one yet) is read again.
                if (e.display.event == SDL_DISPLAYEVENT_ORIENTATION && m_window) SizeChanged(scene, 0, 0);
                break;
            case SDL_KEYDOWN:
                if (!FullscreenKey(e)) Input::HandleEvent(e);
                break;
            case SDL_KEYUP:
                if (m_swallowKeyUp != 0 && e.key.keysym.sym == m_swallowKeyUp) {
                    m_swallowKeyUp = 0;
                    break;
                }
                Input::HandleEvent(e);
                break;
            default:
                Input::HandleEvent(e);
                break;
        }
    }
}

void App::StepOnce(Scene& scene, bool render, const std::function<void()>& beforeStep) {
    if (beforeStep) beforeStep();
    // The scene the app runs is drawn into the app's window (or surface).
    if (render) scene.GetSystem<RenderSystem>().SetRenderer(m_renderer.get());
    scene.Step(m_config.fixedStep, render);
    if (render && m_renderer) m_renderer->EndFrame();
    ++m_framesRun;
}

bool App::RunFrame(Scene& scene, const std::function<void()>& beforeStep, double frameTime) {
    m_wait = 0;
    if (Done()) return false;
    if (m_config.headless) {
        // As fast as it can: one logic step per frame, drawn only when a picture is wanted.
        PumpEvents(scene);
        if (m_quit) return false;
        const bool last = m_config.frames >= 0 && m_framesRun + 1 == m_config.frames;
        const bool render = m_config.renderHeadless || (last && !m_config.screenshot.empty());
        if (last && !m_config.screenshot.empty()) Screenshot(m_config.screenshot);
        StepOnce(scene, render, beforeStep);
        return !Done();
    }

    // The first frame steps at once; later ones as much logic as the wall time since the last.
    const double now = frameTime >= 0 ? frameTime
                                      : static_cast<double>(SDL_GetPerformanceCounter()) /
                                            static_cast<double>(SDL_GetPerformanceFrequency());
    const double elapsed = m_lastFrameTime < 0 ? m_config.fixedStep : now - m_lastFrameTime;
    m_lastFrameTime = now;
    const int steps = m_clock->Advance(elapsed);
    if (steps == 0) {
        // Nothing due yet: the caller waits for the next step rather than spin.
        const double frameTime = 1.0 / std::max(1, m_config.targetFrameRate);
        m_wait = std::min(m_clock->UntilNextStep(), frameTime);
        return true;
    }
    PumpEvents(scene);
    FitToFrame();
    for (int i = 0; i < steps && !m_quit; ++i) {
        if (i > 0) Input::BeginFrame();  // this frame's pointer events reach the first step only
        const bool lastStep = i == steps - 1;
        if (lastStep && m_config.frames >= 0 && m_framesRun + 1 == m_config.frames &&
            !m_config.screenshot.empty())
            Screenshot(m_config.screenshot);
        StepOnce(scene, lastStep, beforeStep);
    }
    return !Done();
}

void App::RaiseWindow() {
    if (!m_window) return;
    if (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(m_window);
    SDL_ShowWindow(m_window);
    SDL_RaiseWindow(m_window);
}

int App::Run(Scene& scene, const std::function<void()>& beforeStep) {
    while (RunFrame(scene, beforeStep))
        if (m_wait > 0) SDL_Delay(static_cast<Uint32>(m_wait * 1000.0));
    return ExitCode(scene);
}

int App::ExitCode(Scene& scene) {
    // A picture asked for on the command line that could not be written fails the run.
    return scene.GetSystem<RenderSystem>().FailedScreenshots() > 0 ? 1 : 0;
}

}  // namespace engine
