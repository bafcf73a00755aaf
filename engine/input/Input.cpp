#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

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
static_assert(static_cast<SDL_Keycode>(Key::Digit1) == SDLK_1 &&
              static_cast<SDL_Keycode>(Key::Row1) == SDLK_q);
static_assert(static_cast<int32_t>(Key::PadA) == PAD_BASE + SDL_CONTROLLER_BUTTON_A &&
              static_cast<int32_t>(Key::PadB) == PAD_BASE + SDL_CONTROLLER_BUTTON_B &&
              static_cast<int32_t>(Key::PadX) == PAD_BASE + SDL_CONTROLLER_BUTTON_X &&
              static_cast<int32_t>(Key::PadY) == PAD_BASE + SDL_CONTROLLER_BUTTON_Y &&
              static_cast<int32_t>(Key::PadBack) == PAD_BASE + SDL_CONTROLLER_BUTTON_BACK &&
              static_cast<int32_t>(Key::PadStart) == PAD_BASE + SDL_CONTROLLER_BUTTON_START &&
              static_cast<int32_t>(Key::PadLeftShoulder) == PAD_BASE + SDL_CONTROLLER_BUTTON_LEFTSHOULDER &&
              static_cast<int32_t>(Key::PadRightShoulder) == PAD_BASE + SDL_CONTROLLER_BUTTON_RIGHTSHOULDER &&
              static_cast<int32_t>(Key::PadUp) == PAD_BASE + SDL_CONTROLLER_BUTTON_DPAD_UP &&
              static_cast<int32_t>(Key::PadDown) == PAD_BASE + SDL_CONTROLLER_BUTTON_DPAD_DOWN &&
              static_cast<int32_t>(Key::PadLeft) == PAD_BASE + SDL_CONTROLLER_BUTTON_DPAD_LEFT &&
              static_cast<int32_t>(Key::PadRight) == PAD_BASE + SDL_CONTROLLER_BUTTON_DPAD_RIGHT);

namespace {

// The left stick counts as pushed past this share of its travel, and as back in the middle under
// the second (so a stick held near the edge does not chatter).
constexpr float STICK_PUSHED = 0.6f;
constexpr float STICK_MIDDLE = 0.3f;

// The letter row under 1-5, by place.
constexpr SDL_Scancode ROW_SCANCODES[] = {SDL_SCANCODE_Q, SDL_SCANCODE_W, SDL_SCANCODE_E, SDL_SCANCODE_R,
                                          SDL_SCANCODE_T};

}  // namespace

Key Input::KeyOf(const SDL_Event& e) {
    const SDL_Scancode sc = e.key.keysym.scancode;
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return static_cast<Key>('1' + (sc - SDL_SCANCODE_1));
    if (sc == SDL_SCANCODE_0 || sc == SDL_SCANCODE_KP_0) return Key::Digit0;
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9)
        return static_cast<Key>('1' + (sc - SDL_SCANCODE_KP_1));
    for (int i = 0; i < 5; ++i)
        if (sc == ROW_SCANCODES[i]) return static_cast<Key>("qwert"[i]);
    const SDL_Keycode sym = e.key.keysym.sym;
    if (sym == SDLK_TAB && (e.key.keysym.mod & KMOD_SHIFT)) return Key::ShiftTab;
    return static_cast<Key>(sym);
}

std::string Input::KeyName(Key key) {
    for (int i = 0; i < 5; ++i) {
        if (key != static_cast<Key>("qwert"[i])) continue;
        const char* name = SDL_GetKeyName(SDL_GetKeyFromScancode(ROW_SCANCODES[i]));
        return name && *name ? std::string(name) : std::string(1, "QWERT"[i]);
    }
    const int32_t k = static_cast<int32_t>(key);
    if (k >= '0' && k <= '9') return std::string(1, static_cast<char>(k));
    const char* name = SDL_GetKeyName(static_cast<SDL_Keycode>(k));
    return name ? name : "";
}

bool Input::StartControllers() {
    if (s_controllersStarted) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
    s_controllersStarted = true;
    // Controllers already plugged in arrive as SDL_CONTROLLERDEVICEADDED events, opened then.
    return true;
}

void Input::StopControllers() {
    for (Pad& p : s_controllers) SDL_GameControllerClose(static_cast<SDL_GameController*>(p.controller));
    s_controllers.clear();
    s_lastPad = -1;
    if (s_controllersStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    s_controllersStarted = false;
}

void Input::Rumble(float strength, int milliseconds) {
    ++s_rumbles;
    for (Pad& p : s_controllers) {
        if (p.instance != s_lastPad && s_lastPad >= 0) continue;
        const auto level = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 0xFFFF);
        SDL_GameControllerRumble(static_cast<SDL_GameController*>(p.controller), level, level,
                                 static_cast<Uint32>(std::max(0, milliseconds)));
        return;
    }
}

void Input::ControllerEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // `which` is the device index here; later events name the joystick's instance id.
            SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
            if (!c) break;
            const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            const bool known = std::any_of(s_controllers.begin(), s_controllers.end(),
                                           [id](const Pad& p) { return p.instance == id; });
            if (known) {
                SDL_GameControllerClose(c);  // opened twice: SDL counts opens
                break;
            }
            s_controllers.push_back({id, c, 0});
            s_lastPad = id;
            s_controllerAdded = true;
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = std::find_if(s_controllers.begin(), s_controllers.end(),
                                   [&](const Pad& p) { return p.instance == e.cdevice.which; });
            if (it == s_controllers.end()) break;
            SDL_GameControllerClose(static_cast<SDL_GameController*>(it->controller));
            s_controllers.erase(it);
            if (s_lastPad == e.cdevice.which)
                s_lastPad = s_controllers.empty() ? -1 : s_controllers.front().instance;
            s_controllerRemoved = true;
            break;
        }
        case SDL_CONTROLLERBUTTONUP:
            s_lastPad = e.cbutton.which;
            if (e.cbutton.button < SDL_CONTROLLER_BUTTON_MAX)
                InjectKeyUp(static_cast<Key>(PAD_BASE + e.cbutton.button));
            break;
        case SDL_CONTROLLERAXISMOTION: {
            if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX) break;
            auto it = std::find_if(s_controllers.begin(), s_controllers.end(),
                                   [&](const Pad& p) { return p.instance == e.caxis.which; });
            if (it == s_controllers.end()) break;
            s_lastPad = e.caxis.which;
            const float x = static_cast<float>(e.caxis.value) / 32767.0f;
            if (it->stick == 0 && std::abs(x) >= STICK_PUSHED) {
                it->stick = x < 0 ? -1 : 1;
                InjectKeyUp(x < 0 ? Key::PadStickLeft : Key::PadStickRight);
            } else if (it->stick != 0 && std::abs(x) < STICK_MIDDLE) {
                it->stick = 0;
            }
            break;
        }
        default:
            break;
    }
}

bool Input::KeyReleased(Key key) {
    return std::find(s_keysUp.begin(), s_keysUp.end(), key) != s_keysUp.end();
}

void Input::BeginFrame() {
    s_down = s_up = false;
    s_controllerAdded = s_controllerRemoved = false;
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
            if (!e.key.repeat) InjectKeyUp(KeyOf(e));
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            ControllerEvent(e);
            break;
        default:
            break;
    }
}

}  // namespace engine
