#pragma once
// Input as a player gives it, for the suites that go through SDL's own event queue: each helper
// builds an SDL event and pushes it with SDL_PushEvent, so it reaches the game through
// App::RunFrame like a real mouse, key, finger or window event.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/App.h"
#include "engine/core/Math.h"
#include "engine/scene/Scene.h"

namespace testutil {

inline void PushEvent(SDL_Event e) {
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

// A left-button mouse event (down, up or motion) at a point of the window (points, not pixels;
// rounded to the nearest whole point, as SDL gives them).
inline void PushMouse(Uint32 type, engine::Vec2 points) {
    SDL_Event e{};
    e.type = type;
    const int x = static_cast<int>(std::lround(points.x)), y = static_cast<int>(std::lround(points.y));
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    PushEvent(e);
}

// A left click (down and up, to land in one frame) at a point of the window.
inline void PushClick(engine::Vec2 points) {
    PushMouse(SDL_MOUSEBUTTONDOWN, points);
    PushMouse(SDL_MOUSEBUTTONUP, points);
}

// A key event: its key code, modifiers and the place on the keyboard it has.
inline void PushKey(Uint32 type, SDL_Keycode key, Uint16 mod = KMOD_NONE,
                    SDL_Scancode place = SDL_SCANCODE_UNKNOWN) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = place;
    e.key.keysym.mod = mod;
    PushEvent(e);
}

// A key pressed and let go.
inline void PushKeyTap(SDL_Keycode key, Uint16 mod = KMOD_NONE, SDL_Scancode place = SDL_SCANCODE_UNKNOWN) {
    PushKey(SDL_KEYDOWN, key, mod, place);
    PushKey(SDL_KEYUP, key, mod, place);
}

// A finger event of finger `id` at pixel `px` of a screen `screen` pixels large (SDL gives
// fingers as 0..1 of the window).
inline void PushFinger(Uint32 type, SDL_FingerID id, engine::Vec2 px, engine::Vec2 screen) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = px.x / screen.x;
    e.tfinger.y = px.y / screen.y;
    PushEvent(e);
}

// Runs `n` frames of the app on `scene`; false when the app ended before.
inline bool RunFrames(engine::App& app, engine::Scene& scene, int n) {
    for (int i = 0; i < n; ++i)
        if (!app.RunFrame(scene)) return false;
    return true;
}

}  // namespace testutil
