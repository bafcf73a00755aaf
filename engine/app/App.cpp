#include "engine/app/App.h"

#include "engine/app/FrameClock.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace engine {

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

App::App(AppConfig config) : m_config(std::move(config)) {
    s_current = this;
}

App::~App() {
    m_renderer.reset();
    Audio::Shutdown();
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_sdlInit) SDL_Quit();
    if (s_current == this) s_current = nullptr;
}

bool App::Init() {
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    if (m_config.headless) {
        // Headless needs no video device: the software renderer draws into a surface.
        if (SDL_Init(SDL_INIT_EVENTS) != 0) {
            Logf("cannot start SDL: {}", SDL_GetError());
            return false;
        }
        m_sdlInit = true;
        m_renderer = Renderer::CreateHeadless(m_config.width, m_config.height);
        Audio::Init(true);
        return m_renderer != nullptr;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Logf(
            "cannot open a window ({}); run headless instead: sortline --headless --frames 600 --screenshot "
            "shot.png",
            SDL_GetError());
        return false;
    }
    m_sdlInit = true;
    m_window = SDL_CreateWindow(m_config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                m_config.width, m_config.height, SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m_window) {
        Logf(
            "cannot open a window ({}); run headless instead: sortline --headless --frames 600 --screenshot "
            "shot.png",
            SDL_GetError());
        return false;
    }
    m_renderer = Renderer::CreateForWindow(m_window, m_config.vsync);
    if (!m_renderer) {
        Log("cannot create a renderer for the window");
        return false;
    }
    m_config.width = m_renderer->Width();
    m_config.height = m_renderer->Height();
    Audio::Init(false);
    return true;
}

void App::Screenshot(const std::string& path) {
    if (Scene* s = Scene::Current()) s->GetSystem<RenderSystem>().RequestScreenshot(path);
}

void App::PumpEvents(Scene& scene) {
    Input::BeginFrame();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                scene.SendAppEvent(AppEvent::Quit);
                m_quit = true;
                break;
            case SDL_APP_TERMINATING:
                scene.SendAppEvent(AppEvent::Quit);
                m_quit = true;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                scene.SendAppEvent(AppEvent::WillEnterBackground);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                scene.SendAppEvent(AppEvent::DidEnterForeground);
                break;
            case SDL_WINDOWEVENT:
                // A hidden window (a browser tab in the background) counts as minimised.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                    e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN) {
                    if (m_focused) scene.SendAppEvent(AppEvent::WillEnterBackground);
                    m_focused = false;
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                           e.window.event == SDL_WINDOWEVENT_RESTORED ||
                           e.window.event == SDL_WINDOWEVENT_SHOWN) {
                    if (!m_focused) scene.SendAppEvent(AppEvent::DidEnterForeground);
                    m_focused = true;
                }
                break;
            default:
                Input::HandleEvent(e, m_config.width, m_config.height);
                break;
        }
    }
}

void App::StepOnce(Scene& scene, bool render, const std::function<void()>& beforeStep) {
    if (beforeStep) beforeStep();
    scene.Step(m_config.fixedStep, render);
    if (render && m_renderer) m_renderer->EndFrame();
    ++m_framesRun;
}

int App::RunFrame(Scene& scene, const std::function<void()>& beforeStep, double frameTime) {
    const double now = frameTime >= 0 ? frameTime
                                      : static_cast<double>(SDL_GetPerformanceCounter()) /
                                            static_cast<double>(SDL_GetPerformanceFrequency());
    double elapsed = now - m_lastFrameTime;
    if (!m_clock) {
        m_clock =
            std::make_unique<FrameClock>(m_config.fixedStep, m_config.maxCatchUpSteps, m_config.stepEarly);
        elapsed = m_config.fixedStep;  // the first frame steps at once
    }
    m_lastFrameTime = now;
    if (!Running()) return 0;
    const int steps = m_clock->Advance(elapsed);
    if (steps == 0) return 0;
    PumpEvents(scene);
    for (int i = 0; i < steps && !m_quit; ++i) {
        if (i > 0) Input::BeginFrame();  // this frame's pointer events reach the first step only
        bool lastStep = i == steps - 1;
        if (lastStep && m_config.frames >= 0 && m_framesRun + 1 == m_config.frames &&
            !m_config.screenshot.empty())
            Screenshot(m_config.screenshot);
        StepOnce(scene, lastStep, beforeStep);
    }
    return steps;
}

int App::Run(Scene& scene, const std::function<void()>& beforeStep) {
    if (m_config.headless) {
        // As fast as it can: one logic step per frame, drawn only when a picture is wanted.
        while (!m_quit && (m_config.frames < 0 || m_framesRun < m_config.frames)) {
            PumpEvents(scene);
            if (m_quit) break;
            bool last = m_config.frames >= 0 && m_framesRun + 1 == m_config.frames;
            bool render = m_config.renderHeadless || (last && !m_config.screenshot.empty());
            if (last && !m_config.screenshot.empty()) Screenshot(m_config.screenshot);
            StepOnce(scene, render, beforeStep);
        }
        return 0;
    }

    while (Running()) {
        if (RunFrame(scene, beforeStep) == 0) {
            // Nothing due yet: wait for the next step rather than spin.
            const double frameTime = 1.0 / std::max(1, m_config.targetFrameRate);
            double wait = std::min(m_clock->UntilNextStep(), frameTime);
            SDL_Delay(static_cast<Uint32>(std::max(0.0, wait * 1000.0)));
        }
    }
    return 0;
}

}  // namespace engine
