// The frame loop: fixed steps from wall time, the catch-up cap, headless runs, app events and
// the screenshot of the last frame.
#include <SDL.h>
#include <gtest/gtest.h>

#include "TestUtil.h"
#include "engine/app/App.h"
#include "engine/app/FrameClock.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

using namespace engine;

TEST(FrameClockTest, StepsFollowWallTimeAndDropLagBeyondTheCap) {
    const double dt = 1.0 / 60.0;
    struct Case {
        double elapsed;
        int steps;
    };
    FrameClock clock(dt, 4);
    // Partial steps carry over: 0.6 + 0.6 of a step make one step and leave 0.2.
    const Case cases[] = {{0.6 * dt, 0}, {0.6 * dt, 1}, {dt, 1}, {2.5 * dt, 2}, {0.5 * dt, 1}};
    for (const Case& c : cases) EXPECT_EQ(clock.Advance(c.elapsed), c.steps) << c.elapsed / dt;
    EXPECT_NEAR(clock.Accumulated(), 0.2 * dt, 1e-9);

    // A two-second stall runs only the cap and forgets the rest.
    EXPECT_EQ(clock.Advance(2.0), 4);
    EXPECT_EQ(clock.Drops(), 1);
    EXPECT_LT(clock.Accumulated(), dt);
    EXPECT_EQ(clock.Advance(0.0), 0);
    EXPECT_EQ(clock.Advance(-1.0), 0);  // a clock that went backwards adds nothing
}

TEST(FrameClockTest, StepsMayRunAheadByTheirAllowanceWithoutLosingTime) {
    const double dt = 1.0 / 60.0;
    // Display frames of a 60 Hz screen, each called back a little early or late.
    const double frames[] = {0.97, 1.03, 0.95, 1.05, 0.98, 1.02, 0.96, 1.04};
    FrameClock strict(dt, 4), paced(dt, 4, dt / 4);
    int strictSteps = 0, pacedSteps = 0, strictMissed = 0, pacedMissed = 0;
    for (int round = 0; round < 100; ++round)
        for (double f : frames) {
            const int s = strict.Advance(f * dt), p = paced.Advance(f * dt);
            strictSteps += s;
            pacedSteps += p;
            strictMissed += s == 0;
            pacedMissed += p == 0;
            EXPECT_EQ(p, 1) << "every frame runs one step";
            EXPECT_GE(paced.Accumulated(), -dt / 4);
        }
    EXPECT_GT(strictMissed, 0) << "without the allowance, early frames run no step";
    EXPECT_EQ(pacedMissed, 0);
    // Both keep game time with wall time: 800 frames of one step's length on average.
    EXPECT_NEAR(strictSteps, 800, 1);
    EXPECT_EQ(pacedSteps, 800);
    // A frame much shorter than a step still runs none; the allowance is capped at half a step.
    FrameClock capped(dt, 4, dt);
    EXPECT_EQ(capped.Advance(0.4 * dt), 0);
    EXPECT_EQ(capped.Advance(0.2 * dt), 1);
}

TEST(AppTest, ParseSizeAcceptsOnlyWholeSizesInRange) {
    struct Case {
        const char* text;
        bool ok;
        int w, h;
    };
    const Case cases[] = {{"540x960", true, 540, 960}, {"1080x2340", true, 1080, 2340},
                          {"16x16", true, 16, 16},     {"15x960", false, 0, 0},
                          {"540x", false, 0, 0},       {"x960", false, 0, 0},
                          {"540x960x2", false, 0, 0},  {"-540x960", false, 0, 0},
                          {"9000x960", false, 0, 0},   {"540 x 960", false, 0, 0}};
    for (const Case& c : cases) {
        int w = 0, h = 0;
        EXPECT_EQ(ParseSize(c.text, w, h), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(std::make_pair(w, h), std::make_pair(c.w, c.h)) << c.text;
        }
    }
}

namespace {
struct EventLog : Component {
    std::vector<AppEvent> events;
    int updates = 0;
    void Update() override { ++updates; }
    void OnAppEvent(AppEvent e) override { events.push_back(e); }
};
}  // namespace

TEST(AppTest, HeadlessRunStepsTheFrameCountAtTheFixedStepAndDeliversAppEvents) {
    testutil::TempDir dir;
    AppConfig config;
    config.headless = true;
    config.frames = 30;
    config.screenshot = (dir.Path() / "last.png").string();
    App app(config);
    ASSERT_TRUE(app.Init());

    Scene scene;
    auto* log = scene.Create("Log")->AddComponent<EventLog>();
    double start = Time::GameTime();

    // Events the platform sends while the game runs reach every component.
    for (Uint32 type : {SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERFOREGROUND}) {
        SDL_Event e{};
        e.type = type;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    EXPECT_EQ(app.Run(scene), 0);

    EXPECT_EQ(app.FramesRun(), 30);
    EXPECT_EQ(log->updates, 30);
    EXPECT_NEAR(Time::GameTime() - start, 30.0 / 60.0, 1e-4);
    EXPECT_EQ(log->events,
              (std::vector<AppEvent>{AppEvent::WillEnterBackground, AppEvent::DidEnterForeground}));

    auto shot = Image::Load(config.screenshot);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->Width(), 540);
    EXPECT_EQ(shot->Height(), 960);
}

TEST(AppTest, QuitEventEndsTheRunAfterTellingComponents) {
    AppConfig config;
    config.headless = true;
    config.frames = 1000;
    App app(config);
    ASSERT_TRUE(app.Init());
    Scene scene;
    auto* log = scene.Create("Log")->AddComponent<EventLog>();
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    app.Run(scene);
    EXPECT_LT(app.FramesRun(), 1000);
    ASSERT_FALSE(log->events.empty());
    EXPECT_EQ(log->events.back(), AppEvent::Quit);
}

TEST(AppTest, FitAspectGivesTheLargestPortraitOfTheReferenceAspect) {
    struct Case {
        int maxW, maxH, w, h;
    };
    const Case cases[] = {{1366, 740, 416, 740},  {1920, 1080, 607, 1080}, {1080, 1920, 1080, 1920},
                          {768, 1366, 768, 1366}, {300, 2000, 300, 533},   {0, 0, 1, 1}};
    for (const Case& c : cases) {
        int w = 0, h = 0;
        App::FitAspect(c.maxW, c.maxH, 1080, 1920, w, h);
        EXPECT_EQ(std::make_pair(w, h), std::make_pair(c.w, c.h)) << c.maxW << "x" << c.maxH;
    }
}

// Without the player's choice, fullscreen only on an upright display with nothing of a desktop:
// no panel keeping part of it, and not a monitor's size.
TEST(AppTest, StartsFullscreenOnlyOnAnUprightDisplayWithoutADesktopsSigns) {
    const struct {
        const char* what;
        DisplayFacts display;
        bool fullscreen;
    } cases[] = {
        {"a phone, size unknown", {1080, 2340, 1080, 2340, 0}, true},
        {"a phone of 6.4 inches", {1080, 2340, 1080, 2340, 6.4f}, true},
        {"a tablet held upright", {1536, 2048, 1536, 2048, 10.5f}, true},
        {"a monitor turned upright", {1080, 1920, 1080, 1920, 23.8f}, false},
        {"an upright display with a panel", {1080, 1920, 1080, 1888, 0}, false},
        {"a panel at the side", {1080, 1920, 1040, 1920, 0}, false},
        {"a laptop's screen", {1366, 768, 1366, 740, 15.6f}, false},
        {"a wide display, no desktop", {1920, 1080, 1920, 1080, 0}, false},
        {"a square display", {1200, 1200, 1200, 1200, 0}, false},
        {"nothing known", {0, 0, 0, 0, 0}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(App::StartsFullscreen(c.display), c.fullscreen) << c.what;
}

namespace {
struct SizeLog : Component {
    int changes = 0;
    void OnAppEvent(AppEvent e) override {
        if (e == AppEvent::ScreenSizeChanged) ++changes;
    }
};
}  // namespace

// The headless surface is the window's twin: a pushed size change resizes what is drawn, the
// pointer's mapping and tells the components, and a press held across it is cancelled.
TEST(AppTest, APushedSizeChangeResizesTheSurfaceAndThePointerMapping) {
    AppConfig config;
    config.headless = true;
    config.headlessPixelsPerPoint = 2;
    App app(config);
    ASSERT_TRUE(app.Init());
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    EXPECT_EQ(app.ScreenWidth(), 1080);
    EXPECT_EQ(app.ScreenHeight(), 1920);
    Scene scene;
    auto* log = scene.Create("Log")->AddComponent<SizeLog>();

    auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); };
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = 100;
    press.button.y = 200;
    push(press);
    ASSERT_TRUE(app.RunFrame(scene));
    EXPECT_TRUE(Input::PointerHeld());
    EXPECT_EQ(Input::PointerPosition(), Vec2(200, 400));  // window points times two

    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resize.window.data1 = 720;
    resize.window.data2 = 1170;
    push(resize);
    push(resize);  // the same size again changes nothing more
    // A size of a point or two (a browser's passing report between two resizes) is no screen.
    SDL_Event blip = resize;
    blip.window.data1 = 1;
    blip.window.data2 = 1;
    push(blip);
    ASSERT_TRUE(app.RunFrame(scene));
    EXPECT_EQ(log->changes, 1);
    EXPECT_EQ(app.ScreenWidth(), 1440);
    EXPECT_EQ(app.ScreenHeight(), 2340);
    EXPECT_EQ(app.GetRenderer()->Width(), 1440);
    EXPECT_EQ(Input::ScreenPixels(), Vec2(1440, 2340));
    EXPECT_FALSE(Input::PointerHeld());
    ASSERT_FALSE(Input::FrameEvents().empty());
    EXPECT_EQ(Input::FrameEvents().back().kind, Input::Event::Kind::Cancel);

    // A finger comes as 0..1 of the window and lands on the pixels drawn.
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 3;
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.5f;
    push(finger);
    ASSERT_TRUE(app.RunFrame(scene));
    EXPECT_EQ(Input::PointerPosition(), Vec2(360, 1170));
    Input::Reset();
    Input::SetScreen({540, 960}, {1, 1});
}
