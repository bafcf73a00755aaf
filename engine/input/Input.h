#pragma once
// One pointer (the mouse, or the first finger of a touch screen) and key releases, as seen in the
// current frame. The app feeds SDL events; tests and the autoplay player inject the same events.
//
// Every pointer event of a frame is kept in order with its own position (FrameEvents), so a
// press, the moves and the release that all fall into one frame can be handled one by one.
// Positions are pixels of what is drawn: mouse events come in window points and are scaled by
// the screen's pixels per point (2 on a high-density display), fingers come as 0..1 of the window
// and are scaled by its size in pixels.
//
// Touch: the first finger down drives the pointer until it lifts; a second finger is ignored
// meanwhile, and so is the mouse. A held pointer whose release never comes (the window lost
// focus, the app went to the background, the screen changed size, or a new finger came down
// after the held one was gone) ends with a Cancel event instead of an Up.
//
// The mouse after such a Cancel: SDL never saw the release either, so it still counts the left
// button as down and leaves out the next press (it reports only button changes); the click would
// arrive as a bare release. While a cancelled mouse press waits for its release, each frame asks
// whether SDL still believes the button down although the device says it is up; once that is so,
// a press seen on the device, or a bare release, is given to the game as the press SDL left out.
// A release that comes while the device was never seen up is the cancelled press's own, and
// stays ignored.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"

union SDL_Event;

namespace engine {

// A key, numbered as SDL numbers its key codes, so that the numbers a recording keeps go on
// meaning the same keys. The keys the game reads have names; any other key released still
// arrives, as its number.
enum class Key : int32_t {
    None = 0,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    A = 'a',
    M = 'm',
    S = 's',
    T = 't',
    Right = 0x4000004F,
    Left = 0x40000050,
    Down = 0x40000051,
    Up = 0x40000052,
    KeypadEnter = 0x40000058,
    Back = 0x4000010E,  // the phone's back key ("AC Back")
};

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
    // Key released this frame.
    static bool KeyReleased(Key key);

    // Called by the app before polling events for a new frame.
    static void BeginFrame();
    // Feeds one SDL event, mapped with the screen set by SetScreen.
    static void HandleEvent(const SDL_Event& e);
    // The screen the events are mapped to: its size in pixels and its pixels per window point
    // (x and y). The app sets it at start-up and after every change of size.
    static void SetScreen(Vec2 pixels, Vec2 pixelsPerPoint);
    static Vec2 ScreenPixels() { return s_screenPixels; }
    static Vec2 PixelsPerPoint() { return s_pixelsPerPoint; }

    // Injected events (same effect as the SDL ones).
    static void InjectPointerDown(Vec2 px);
    static void InjectPointerMove(Vec2 px);
    static void InjectPointerUp(Vec2 px);
    static void InjectKeyUp(Key key);
    // Ends a held pointer without a release (a Cancel event at its last position); nothing when
    // no pointer is held.
    static void CancelPointer();
    static void Reset();

    // Changes with every new input frame (BeginFrame, Reset): whoever routes the frame's events
    // over several steps tells a new frame's events from those it has routed by it.
    static uint64_t FrameSerial() { return s_frameSerial; }

    // The left mouse button as SDL believes it (and where SDL has the mouse, in window points),
    // and as the device itself reports it. Read while a cancelled mouse press waits for its
    // release. Tests stand in for a display with SetLeftButtonProbe; an empty function restores
    // SDL's own.
    struct LeftButton {
        bool believedHeld = false;
        bool deviceHeld = false;
        Vec2 points{};
    };
    static void SetLeftButtonProbe(std::function<LeftButton()> probe);

    // Events of the frame in order, for routing and recording.
    struct Event {
        enum class Kind : uint8_t { Down, Move, Up, KeyUp, Cancel } kind;
        Vec2 position;
        Key key = Key::None;
    };
    static const std::vector<Event>& FrameEvents() { return s_events; }

  private:
    static void FingerDown(const SDL_Event& e);
    static Vec2 FingerPosition(const SDL_Event& e);
    // Whether SDL's own touch state still lists the finger (false when SDL knows the device and
    // the finger is not on it; true when SDL does not know the device, so it cannot tell).
    static bool FingerStillDown(int64_t touchId, int64_t fingerId);
    // SDL's belief and the device's word on the left button (see LeftButton).
    static LeftButton ProbeLeftButton();
    // While a cancelled mouse press waits for its release: notes when SDL's belief has gone stale,
    // and gives a press SDL leaves out to the frame.
    static void WatchCancelledMouse();
    static Vec2 MousePixels(int x, int y);

    static inline Vec2 s_position{};
    static inline Vec2 s_downPos{}, s_upPos{};
    static inline bool s_held = false, s_down = false, s_up = false;
    static inline bool s_touchActive = false;
    // The held pointer came from the mouse's left button.
    static inline bool s_mouseHeld = false;
    // A mouse press was cancelled and its release has not come yet.
    static inline bool s_mouseCancelled = false;
    // ... and SDL still believes the button down although the device has let it go: SDL will
    // leave out the next press.
    static inline bool s_mouseStale = false;
    static inline uint64_t s_frameSerial = 0;
    static inline std::function<LeftButton()> s_leftButtonProbe;
    static inline int64_t s_touchId = 0;
    static inline int64_t s_fingerId = 0;
    static inline Vec2 s_screenPixels{540, 960};
    static inline Vec2 s_pixelsPerPoint{1, 1};
    static inline std::vector<Key> s_keysUp;
    static inline std::vector<Event> s_events;
};

}  // namespace engine
