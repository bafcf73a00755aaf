#pragma once
// What a process has once, in one object handed to every scene it runs: the app that runs them
// (when there is one), the renderer they draw into unless they are given another, and the
// analytics log. The program (app/main.cpp), the browser page (web/WebMain.cpp) and each test
// fixture build one and pass it to the scenes they make (Scene(Services*)); a scene made without
// one makes its own, so a scene alone (a unit test, a tool) shares nothing with another.
//
// Reset puts the process's parts back as a fresh process has them, in one call: the analytics
// log and the input (tests call it between cases).
#include "engine/analytics/Analytics.h"

namespace engine {

class App;
class Renderer;

struct Services {
    // The app running the scenes (its window, frame rate and fullscreen switch), or nullptr: a
    // headless run, a test, a tool.
    App* app = nullptr;
    // What a scene's render system draws into when it is made (RenderSystem::SetRenderer changes
    // it), or nullptr: the scenes draw nothing. Kept alive by whoever set it.
    Renderer* renderer = nullptr;
    Analytics analytics;

    void Reset();
};

}  // namespace engine
