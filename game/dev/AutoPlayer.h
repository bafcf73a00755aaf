#pragma once
// A simulated player that acts only through the pointer, as a person would: it picks an item on a
// belt and drags it onto its bin or flicks it towards the bin, and taps through the screens
// between levels. In the tutorial it does what each lesson asks: it drags the item into a bin,
// then flicks it, then flicks from a press on the play field away from the item. SKILL (0..1) sets how
// quickly it reacts and how often it errs: a wrong bin, a throw so late that the item is lost, or a flick
// that misses the item and so throws the oldest one in play. Its choices come from its own generator
// (seeded), never from the game's, so a recorded session replays without it.
//
// It can play by keys or by a game controller instead (InputMode): then it sends only key (or
// controller button) releases, as a keyboard or controller player would: it moves the selection
// item by item to the one it wants and presses the bin's key (or aims with the d-pad and presses
// A), and confirms the screens between levels with Enter (A). The same choices and errors.
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "game/core/ModelManagerTypes.h"

namespace engine {
class Scene;
}

namespace game {

class GarbageItemView;
class Bin;
class TutorialController;

class AutoPlayer {
  public:
    // Reaction time between two moves, seconds: a novice's, an expert's.
    static constexpr float SLOWEST_REACTION = 0.9f;
    static constexpr float FASTEST_REACTION = 0.12f;
    // A flick: frames from press to release (well inside the throw window) and its screen length
    // as a share of the screen's width.
    static constexpr int FLICK_FRAMES = 3;
    static constexpr float FLICK_LENGTH = 0.2f;
    // Frames a drag takes from the belt to a bin: a novice's, an expert's.
    static constexpr int SLOWEST_DRAG_FRAMES = 40;
    static constexpr int FASTEST_DRAG_FRAMES = 14;
    // A press this far (play-field units) from every item touches none of them.
    static constexpr float NO_TOUCH_CLEARANCE = 1.6f;
    // An item closer than this to its bin's aim point is dragged: a throw would not go ahead.
    static constexpr float MIN_FLICK_DISTANCE = 2.0f;
    // How long it looks at a screen before tapping it, seconds.
    static constexpr float SCREEN_READ_TIME = 0.5f;
    // Frames between two looks for a screen waiting for a tap.
    static constexpr int GLANCE_FRAMES = 6;

    // What it plays through.
    enum class InputMode { Pointer, Keys, Gamepad };
    // Frames between two key presses of one move (a person's finger on the keys).
    static constexpr int KEY_FRAMES = 4;

    AutoPlayer(float skill, uint64_t seed, InputMode mode = InputMode::Pointer);
    InputMode Mode() const { return m_mode; }
    // "pointer", "keys", "gamepad", and back (false for any other word).
    static const char* ModeName(InputMode mode);
    static bool ParseMode(const std::string& text, InputMode& out);

    // Where to tap when a screen other than the play field waits for a tap (a splash, a summary's
    // button), in screen pixels; nothing while a level is being played.
    void SetScreenTapPoint(std::function<std::optional<engine::Vec2>()> fn) {
        m_screenTapPoint = std::move(fn);
    }

    // Looks at the game and injects this frame's pointer events. Call once before each logic step.
    void Step(engine::Scene& scene);

  private:
    enum class Phase { Waiting, Dragging, Flicking, Tapping, Keying };
    using BinTypes = ModelManagerTypes::BinTypes;

    float Chance() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(m_rng); }
    int ReactionFrames();
    void StartMove(engine::Scene& scene);
    // The tutorial's move for the lesson being taught, with the oldest item in play.
    void StartLesson(engine::Scene& scene, const TutorialController& tutorial, GarbageItemView& item,
                     const std::vector<GarbageItemView*>& live);
    void BeginDrag(engine::Scene& scene, GarbageItemView& item, const Bin& bin);
    // A flick from world point `from` in the direction `towards`.
    void BeginFlick(engine::Scene& scene, GarbageItemView& item, engine::Vec2 from, engine::Vec2 towards);
    // A world point near `at`, on the screen, clear of every item (and, when asked, of every
    // screen button); nothing when there is none.
    std::optional<engine::Vec2> NoTouchPoint(engine::Scene& scene, engine::Vec2 at,
                                             const std::vector<GarbageItemView*>& live,
                                             bool clearOfButtons) const;
    const Bin* ChooseBin(BinTypes itemType, bool wrong);
    engine::Vec2 ToScreen(engine::Scene& scene, engine::Vec2 world) const;
    // A move by keys: select `item`, then throw it at `bin`.
    void BeginKeys(GarbageItemView& item, const Bin& bin);
    // One key of the move by keys, every KEY_FRAMES frames.
    void StepKeys(engine::Scene& scene);

    float m_skill;
    std::mt19937_64 m_rng;
    InputMode m_mode = InputMode::Pointer;
    // The bin type a move by keys throws at, and the keys it has pressed for it.
    BinTypes m_keyBin = BinTypes::Red;
    int m_keysPressed = 0;
    std::function<std::optional<engine::Vec2>()> m_screenTapPoint;
    Phase m_phase = Phase::Waiting;
    int m_wait = 0;
    int m_frame = 0;       // frames into the current move
    int m_moveFrames = 0;  // frames the current move takes
    engine::Ref<GarbageItemView> m_item;
    engine::Vec2 m_from{}, m_to{};  // world points of the finger at the start and end of the move
    int m_glance = 0;
};

}  // namespace game
