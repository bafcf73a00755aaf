#pragma once
// One pointer (the mouse, or the first finger of a touch screen) and key releases, as seen in the
// current frame. The app feeds SDL events; tests and the autoplay player inject the same events.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

union SDL_Event;

namespace engine {

class Input {
public:
    // Screen position in pixels, y down from the top-left corner (SDL's convention).
    static Vec2 PointerPosition() { return s_position; }
    static bool PointerHeld() { return s_held; }
    static bool PointerDownThisFrame() { return s_down; }
    static bool PointerUpThisFrame() { return s_up; }
    // Where the pointer went down / up this frame (a press and release may share one frame).
    static Vec2 DownPosition() { return s_downPos; }
    static Vec2 UpPosition() { return s_upPos; }
    // Key released this frame; `key` is an SDL keycode (SDLK_t, ...).
    static bool KeyReleased(int32_t key);

    // Called by the app before polling events for a new frame.
    static void BeginFrame();
    // Feeds one SDL event; screen size (for touch coordinates, which SDL gives as 0..1).
    static void HandleEvent(const SDL_Event& e, int screenW, int screenH);

    // Injected events (same effect as the SDL ones).
    static void InjectPointerDown(Vec2 px);
    static void InjectPointerMove(Vec2 px);
    static void InjectPointerUp(Vec2 px);
    static void InjectKeyUp(int32_t key);
    static void Reset();

    // Events of the frame in order, for recording.
    struct Event {
        enum class Kind : uint8_t { Down, Move, Up, KeyUp } kind;
        Vec2 position;
        int32_t key = 0;
    };
    static const std::vector<Event>& FrameEvents() { return s_events; }

private:
    static inline Vec2 s_position{};
    static inline Vec2 s_downPos{}, s_upPos{};
    static inline bool s_held = false, s_down = false, s_up = false;
    static inline bool s_touchActive = false;
    static inline int64_t s_fingerId = 0;
    static inline std::vector<int32_t> s_keysUp;
    static inline std::vector<Event> s_events;
};

}  // namespace engine
