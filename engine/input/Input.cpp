#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

static_assert(static_cast<SDL_Keycode>(Key::Return) == SDLK_RETURN);
static_assert(static_cast<SDL_Keycode>(Key::Escape) == SDLK_ESCAPE);
static_assert(static_cast<SDL_Keycode>(Key::Space) == SDLK_SPACE);
static_assert(static_cast<SDL_Keycode>(Key::A) == SDLK_a && static_cast<SDL_Keycode>(Key::M) == SDLK_m &&
              static_cast<SDL_Keycode>(Key::S) == SDLK_s && static_cast<SDL_Keycode>(Key::T) == SDLK_t);
static_assert(static_cast<SDL_Keycode>(Key::KeypadEnter) == SDLK_KP_ENTER);
static_assert(static_cast<SDL_Keycode>(Key::Tab) == SDLK_TAB);
static_assert(static_cast<SDL_Keycode>(Key::Left) == SDLK_LEFT &&
              static_cast<SDL_Keycode>(Key::Right) == SDLK_RIGHT &&
              static_cast<SDL_Keycode>(Key::Up) == SDLK_UP &&
              static_cast<SDL_Keycode>(Key::Down) == SDLK_DOWN);
static_assert(static_cast<SDL_Keycode>(Key::Back) == SDLK_AC_BACK);

bool Input::KeyReleased(Key key) {
    return std::find(s_keysUp.begin(), s_keysUp.end(), key) != s_keysUp.end();
}

void Input::BeginFrame() {
    s_down = s_up = false;
    s_keysUp.clear();
    s_events.clear();
    ++s_frameSerial;
    if (s_mouseCancelled) WatchCancelledMouse();
}

void Input::Reset() {
    BeginFrame();
    s_held = false;
    s_touchActive = false;
    s_mouseHeld = s_mouseCancelled = s_mouseStale = false;
    s_position = s_downPos = s_upPos = {};
}

void Input::SetLeftButtonProbe(std::function<LeftButton()> probe) {
    s_leftButtonProbe = std::move(probe);
}

Input::LeftButton Input::ProbeLeftButton() {
    if (s_leftButtonProbe) return s_leftButtonProbe();
    // The device first, then SDL's belief after taking in every event that came meanwhile: a
    // release already on its way when the device was asked is counted by then, and so is never
    // taken for a press SDL left out.
    SDL_PumpEvents();
    const bool device = (SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0;
    SDL_PumpEvents();
    int x = 0, y = 0;
    const bool believed = (SDL_GetMouseState(&x, &y) & SDL_BUTTON_LMASK) != 0;
    return {believed, device, {static_cast<float>(x), static_cast<float>(y)}};
}

void Input::WatchCancelledMouse() {
    const LeftButton button = ProbeLeftButton();
    // SDL has had a release: it is in the queue, and its event tells what it was.
    if (!button.believedHeld) return;
    if (!button.deviceHeld) {
        s_mouseStale = true;
        return;
    }
    if (s_mouseStale && !s_held && !s_touchActive) {
        // Down on the device again after it was seen up: a new press, which SDL leaves out.
        s_mouseCancelled = s_mouseStale = false;
        s_mouseHeld = true;
        InjectPointerDown(MousePixels(static_cast<int>(button.points.x), static_cast<int>(button.points.y)));
    }
}

Vec2 Input::MousePixels(int x, int y) {
    return {static_cast<float>(x) * s_pixelsPerPoint.x, static_cast<float>(y) * s_pixelsPerPoint.y};
}

void Input::SetScreen(Vec2 pixels, Vec2 pixelsPerPoint) {
    s_screenPixels = pixels;
    s_pixelsPerPoint = {pixelsPerPoint.x > 0 ? pixelsPerPoint.x : 1,
                        pixelsPerPoint.y > 0 ? pixelsPerPoint.y : 1};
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

void Input::InjectKeyUp(Key key) {
    s_keysUp.push_back(key);
    s_events.push_back({Event::Kind::KeyUp, {}, key});
}

void Input::CancelPointer() {
    s_touchActive = false;
    if (!s_held) return;
    if (s_mouseHeld) s_mouseCancelled = true;
    s_mouseHeld = false;
    s_held = false;
    s_events.push_back({Event::Kind::Cancel, s_position});
}

Vec2 Input::FingerPosition(const SDL_Event& e) {
    return {e.tfinger.x * s_screenPixels.x, e.tfinger.y * s_screenPixels.y};
}

bool Input::FingerStillDown(int64_t touchId, int64_t fingerId) {
    // Only a device SDL has seen can be asked (events pushed by a program name devices SDL has
    // never heard of).
    bool known = false;
    for (int i = 0, n = SDL_GetNumTouchDevices(); i < n && !known; ++i)
        known = SDL_GetTouchDevice(i) == static_cast<SDL_TouchID>(touchId);
    if (!known) return true;
    for (int i = 0, n = SDL_GetNumTouchFingers(static_cast<SDL_TouchID>(touchId)); i < n; ++i)
        if (const SDL_Finger* f = SDL_GetTouchFinger(static_cast<SDL_TouchID>(touchId), i);
            f && f->id == static_cast<SDL_FingerID>(fingerId))
            return true;
    return false;
}

void Input::FingerDown(const SDL_Event& e) {
    if (s_touchActive) {
        // The same finger down again, or the held finger gone from the screen: its release was
        // lost, and the press it held ends here. Any other finger is a second one, ignored.
        const bool lost = (e.tfinger.touchId == s_touchId && e.tfinger.fingerId == s_fingerId) ||
                          !FingerStillDown(s_touchId, s_fingerId);
        if (!lost) return;
        CancelPointer();
    } else if (s_held) {
        return;  // the mouse holds the pointer
    }
    s_touchActive = true;
    s_touchId = e.tfinger.touchId;
    s_fingerId = e.tfinger.fingerId;
    InjectPointerDown(FingerPosition(e));
}

void Input::HandleEvent(const SDL_Event& e) {
    auto mouse = MousePixels;
    switch (e.type) {
        // The mouse drives the pointer while no finger holds it; the mouse events SDL makes up
        // from touches are left out (the finger events are handled themselves).
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || s_touchActive)
                break;
            // A press while the button was already down: its release was lost (the window lost
            // the mouse meanwhile).
            if (s_held) CancelPointer();
            // SDL reports a press only when it counted the button up: any cancelled one is over.
            s_mouseCancelled = s_mouseStale = false;
            s_mouseHeld = true;
            InjectPointerDown(mouse(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || s_touchActive) break;
            InjectPointerMove(mouse(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || s_touchActive)
                break;
            if (!s_held) {
                // A release with no press: the cancelled press's own (ignored), or, once SDL was
                // seen to believe the button down while it was up, a whole click whose press SDL
                // left out.
                const bool pressLeftOut = s_mouseCancelled && s_mouseStale;
                s_mouseCancelled = s_mouseStale = false;
                if (pressLeftOut) {
                    InjectPointerDown(mouse(e.button.x, e.button.y));
                    InjectPointerUp(mouse(e.button.x, e.button.y));
                }
                break;
            }
            s_mouseHeld = false;
            InjectPointerUp(mouse(e.button.x, e.button.y));
            break;
        case SDL_FINGERDOWN:
            FingerDown(e);
            break;
        case SDL_FINGERMOTION:
            if (!s_touchActive || e.tfinger.fingerId != s_fingerId || e.tfinger.touchId != s_touchId) break;
            InjectPointerMove(FingerPosition(e));
            break;
        case SDL_FINGERUP:
            if (!s_touchActive || e.tfinger.fingerId != s_fingerId || e.tfinger.touchId != s_touchId) break;
            s_touchActive = false;
            InjectPointerUp(FingerPosition(e));
            break;
        case SDL_KEYUP:
            if (!e.key.repeat) InjectKeyUp(static_cast<Key>(e.key.keysym.sym));
            break;
        default:
            break;
    }
}

}  // namespace engine
