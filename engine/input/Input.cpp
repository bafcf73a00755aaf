#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

bool Input::KeyReleased(int32_t key) { return std::find(s_keysUp.begin(), s_keysUp.end(), key) != s_keysUp.end(); }

void Input::BeginFrame() {
    s_down = s_up = false;
    s_keysUp.clear();
    s_events.clear();
}

void Input::Reset() {
    BeginFrame();
    s_held = false;
    s_touchActive = false;
    s_position = s_downPos = s_upPos = {};
}

void Input::InjectPointerDown(Vec2 px) {
    s_position = s_downPos = px;
    s_held = true;
    s_down = true;
    s_events.push_back({Event::Kind::Down, px});
}

void Input::InjectPointerMove(Vec2 px) {
    s_position = px;
    s_events.push_back({Event::Kind::Move, px});
}

void Input::InjectPointerUp(Vec2 px) {
    s_position = s_upPos = px;
    s_held = false;
    s_up = true;
    s_events.push_back({Event::Kind::Up, px});
}

void Input::InjectKeyUp(int32_t key) {
    s_keysUp.push_back(key);
    s_events.push_back({Event::Kind::KeyUp, {}, key});
}

void Input::HandleEvent(const SDL_Event& e, int screenW, int screenH) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            InjectPointerDown({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            InjectPointerMove({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            InjectPointerUp({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            break;
        // Touch: only the first finger down drives the pointer until it lifts.
        case SDL_FINGERDOWN:
            if (s_touchActive) break;
            s_touchActive = true;
            s_fingerId = e.tfinger.fingerId;
            InjectPointerDown({e.tfinger.x * screenW, e.tfinger.y * screenH});
            break;
        case SDL_FINGERMOTION:
            if (!s_touchActive || e.tfinger.fingerId != s_fingerId) break;
            InjectPointerMove({e.tfinger.x * screenW, e.tfinger.y * screenH});
            break;
        case SDL_FINGERUP:
            if (!s_touchActive || e.tfinger.fingerId != s_fingerId) break;
            s_touchActive = false;
            InjectPointerUp({e.tfinger.x * screenW, e.tfinger.y * screenH});
            break;
        case SDL_KEYUP:
            if (!e.key.repeat) InjectKeyUp(e.key.keysym.sym);
            break;
        default:
            break;
    }
}

}  // namespace engine
