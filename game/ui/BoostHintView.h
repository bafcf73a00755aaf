#pragma once
// The hint that says what a boost does, shown the first time the player earns one: a plate in the
// tray beside the new boost's slot says it, while a hand taps the boost, for HINT_TIME seconds of
// game time; then it fades. Using a boost or leaving the level ends it early. It takes no touches:
// the tray and the field under it work as ever. It is shown once per player (the settings keep
// that it was).
//
// One hint for every kind of boost: each boost earned in play works the same way, sending the
// items that look like its picture into their bin, and its picture says which items; one sentence
// teaches them all, where a hint per kind would say the same thing five times.
#include <array>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/tween/TweenSystem.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class BoostHintView : public engine::Component {
  public:
    static constexpr int NUM_SLOTS = 5;
    static constexpr float HINT_TIME = 6;
    static constexpr float FADE_TIME = 0.3f;
    // The hand's tap: down and back up, in canvas units and seconds.
    static constexpr float TAP_DISTANCE = 16;
    static constexpr float TAP_TIME = 0.4f;
    // Room kept between the plate and the boost's slot, and inside the plate around its text.
    static constexpr float GAP = 12;
    static constexpr float PADDING = 18;

    // The hint's parts, set by its template. `slots` are the tray's slot objects, in the same
    // space as the plate and the hand.
    struct Parts {
        engine::CanvasGroup* group = nullptr;
        engine::GameObject* plate = nullptr;
        engine::Text* text = nullptr;
        engine::GameObject* hand = nullptr;
        std::array<engine::GameObject*, NUM_SLOTS> slots{};
    };
    void SetParts(const Parts& parts) { m_parts = parts; }
    const Parts& GetParts() const { return m_parts; }

    // A boost was earned into tray slot `slot`: the hint shows unless the player has seen it.
    void BoostEarned(int slot);
    // Fades the hint out now, if it shows.
    void Hide();
    bool Showing() const;

    // Where the plate goes for a boost in `slot`: over the longer row of the other slots (the
    // right one when both are as long), `first` to `last`.
    struct Span {
        int first = 0;
        int last = 0;
    };
    static Span PlateSpan(int slot);

  private:
    void Layout(int slot);
    void SetAlpha(float a);
    // The hint has faded out: it goes until the next time.
    void Gone();

    Parts m_parts;
    engine::TweenHandle m_fade;
    engine::TweenHandle m_tap;
    engine::Vec2 m_handRest{};
};

}  // namespace game
