#pragma once
// The tutorial's hand: it shows the player what the lesson on the banner asks for, on the item in
// play. In the drag lesson it presses the item and carries a faint copy of it into its bin; in the
// swipe lesson it flicks from the item towards the bin and the copy flies in; in the last lesson
// it flicks from a clear point beside the item, and the copy flies in all the same. The gesture
// repeats until the player acts (takes hold of the item), and the hand fades away at once then.
// It comes back with the next lesson or correction, or when the item has ridden on for a while
// untouched. It runs on game time (a routine), so a paused game holds it where it is.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/time/Routine.h"
#include "game/items/TutorialController.h"

namespace engine {
class Camera;
class CanvasGroup;
class UIImage;
}  // namespace engine

namespace game {

class BinView;
struct GameContext;
class GarbageItemView;
class ManagerView;

class TutorialHandView : public engine::Component {
  public:
    using Phase = TutorialController::TutorialPhase;

    // Size of the hand picture on the canvas, and where its fingertip is from the picture's
    // centre (canvas units, y up).
    static constexpr engine::Vec2 HAND_SIZE{150, 183};
    static constexpr engine::Vec2 TIP_FROM_CENTRE{-20, 84};
    // A press shows as the hand set this much smaller.
    static constexpr float PRESSED_SCALE = 0.85f;
    // Opacity of the copy of the item the hand moves.
    static constexpr float GHOST_ALPHA = 0.55f;
    // Length of a flick, and how far beside the item the last lesson's flick starts (world units;
    // a press more than a unit away from the item touches no item).
    static constexpr float FLICK_LENGTH = 1.5f;
    static constexpr float CLEAR_OFFSET = 2.5f;
    // Seconds: a gesture of each kind, the rest between two, the fade once the player acts, and
    // how long the item may ride untouched before the hand shows again.
    static constexpr float DRAG_GESTURE_TIME = 2.2f;
    static constexpr float SWIPE_GESTURE_TIME = 1.1f;
    static constexpr float REST_TIME = 0.7f;
    static constexpr float HIDE_TIME = 0.2f;
    static constexpr float IDLE_TIME = 4.0f;
    // The item is shown to only once it has come out onto the field this far (world units from
    // the edge of the play area), so the gesture is never made half off the screen.
    static constexpr float IN_VIEW_MARGIN = 1.6f;

    struct Parts {
        engine::CanvasGroup* group = nullptr;  // the hand and the copy fade together
        engine::UIImage* hand = nullptr;
        engine::UIImage* ghost = nullptr;
    };
    void SetParts(const Parts& parts) { m_parts = parts; }
    // Takes the tutorial, the camera and the play field from the scene's context.
    void Connect(const GameContext& context);

    void Update() override;

    // The hand is shown (wholly or fading).
    bool Showing() const;
    bool Demonstrating() const { return static_cast<bool>(m_demo); }
    // Where the fingertip points now, canvas units.
    engine::Vec2 Fingertip() const { return m_tip; }

    // The pose of a gesture `t` seconds in: where the fingertip is, how pressed the hand is (0 up,
    // 1 down), the hand's and the copy's opacity and where the copy is. `item` and `bin` are the
    // item's and its bin's world points, `clear` the point beside the item the last lesson's
    // flick starts from. The gesture ends at GestureTime(phase); past it the hand is gone.
    struct Pose {
        engine::Vec2 tip;
        float press = 0;
        float handAlpha = 0;
        engine::Vec2 ghost;
        float ghostAlpha = 0;
    };
    static Pose PoseAt(Phase phase, float t, engine::Vec2 item, engine::Vec2 bin, engine::Vec2 clear);
    static float GestureTime(Phase phase) {
        return phase == Phase::Drag ? DRAG_GESTURE_TIME : SWIPE_GESTURE_TIME;
    }

  private:
    engine::Routine Demonstrate(Phase phase);
    void StartDemo(GarbageItemView* item, Phase phase);
    void StopDemo();
    // Applies a pose; false when the item or its bin has gone.
    bool Apply(Phase phase, float t);
    engine::Vec2 ToCanvas(engine::Vec2 world) const;
    // The tutorial's item on its belt in full view, if there is one; whether any item is held
    // or flying (the player has acted).
    GarbageItemView* ItemToShow(bool& acted) const;

    Parts m_parts;
    engine::Ref<TutorialController> m_tutorial;
    engine::Ref<engine::Camera> m_camera;
    engine::Ref<ManagerView> m_field;
    engine::Ref<GarbageItemView> m_item;
    engine::Ref<BinView> m_bin;  // the item's bin
    engine::RoutineHandle m_demo;
    engine::Vec2 m_tip{};
    int m_lessonsSeen = -1;
    bool m_armed = false;
    float m_idle = 0;
};

}  // namespace game
