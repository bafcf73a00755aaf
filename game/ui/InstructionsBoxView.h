#pragma once
// The instruction box (the tutorial's lessons, a level's first message, a pace increase, praise):
// a ribbon that takes the height of its text and sits on the play field where it hides the least
// of the play. The text is set smaller until each of its lines fits the ribbon's body, and wraps
// when that would make it too small: then it is set as large as it can be without breaking into
// more lines than at that comfortable size, so its lines run the width of the ribbon rather than
// down a narrow column (and smaller again if it is too tall);
// the box then goes to the free stretch of the field (no belt running across it, no bin) nearest
// the upper third of the field. A belt running down the field crosses every stretch, so the
// ribbon is see-through enough for the items on it to show; while the tutorial runs, the box also
// keeps off the entry of such a belt, where the lesson's item comes out. When no free stretch is
// tall enough the text is set smaller for the tallest one; when even that fails, the box stays in
// the upper third over the play.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/time/Routine.h"
#include "engine/tween/TweenSystem.h"
#include "game/core/GameContext.h"

namespace engine {
class CanvasGroup;
class ParticleSystem;
class Text;
class UIImage;
}  // namespace engine

namespace game {

// It shows a message (Show: fading in, hidden again after a while or when asked, a burst of
// sparkles behind the words when wanted and motion is not reduced) and goes at once when the
// player leaves for the menu (Close). One instance: InstructionsBoxView::Instance().
class InstructionsBoxView : public GamePart<InstructionsBoxView, &GameContext::instructionsBox> {
  public:
    static constexpr float FADE_TIME = 0.35f;
    // Height of the burst behind the words, in canvas units.
    static constexpr float EFFECT_HEIGHT = 75.0f;
    // Width of the ribbon and of the text inside its body, canvas units (the body's plate is about
    // 850 wide; the text keeps a little of it clear on either side).
    static constexpr float WIDTH = 960;
    static constexpr float TEXT_WIDTH = 800;
    // The ribbon's picture keeps its ends at this many canvas units per pixel.
    static constexpr float BORDER_SCALE = 0.55f;
    // The tallest text block and the smallest size its text is set to; the ribbon around it adds
    // the body's padding and the ribbon's ends above and below the body, and the body's middle
    // sits a little above the ribbon's.
    static constexpr float MAX_TEXT_HEIGHT = 330;
    static constexpr float MIN_TEXT_SIZE = 34;
    // Down to this size a message keeps each of its lines whole; below it, lines wrap.
    static constexpr float COMFORTABLE_TEXT_SIZE = 46;
    static constexpr float PLATE_EXTRA_HEIGHT = 54;
    static constexpr float TEXT_OFFSET_Y = 7;
    // Where the box goes when the field allows: the centre of the upper third.
    static constexpr float PREFERRED_Y = 430;
    // Room kept between the box and what it stays off.
    static constexpr float CLEARANCE = 4;
    // The ribbon's opacity: the items on a belt beneath it stay in sight.
    static constexpr float PLATE_ALPHA = 0.62f;
    // While the tutorial runs: how far down a belt running down the field is kept clear below its
    // machine (world units: the first three seconds of the lesson item's ride, where the player
    // first sees it and the hand shows what to do with it).
    static constexpr float TUTORIAL_ENTRY_LENGTH = 4.0f;

    struct Parts {
        engine::UIImage* plate = nullptr;
        engine::Text* text = nullptr;
        engine::CanvasGroup* group = nullptr;         // on the box's object: its fade
        engine::ParticleSystem* particles = nullptr;  // the burst behind the words
    };
    // The text's font size as the template sets it is the largest the box shows.
    void SetParts(const Parts& parts);
    const Parts& GetParts() const { return m_parts; }

    // Shows `text` (empty: the text it has), laid out and placed, fading in; with `autoHide` above
    // zero it fades out that many seconds later and then runs `done`. A newer message takes over
    // from the one shown.
    void Show(const std::string& text, float autoHide, std::function<void()> done, bool addEffect);
    void Hide();
    // The box gone at once, with no fade and nothing pending (a fade-out from a hidden box would
    // flash it).
    void Close();
    void Fade(float value);
    float Alpha() const;
    bool AutoHidePending() const { return static_cast<bool>(m_autoHide); }

    // Sizes the ribbon to the text it shows now and places the box on the field of the level in
    // play (the screen's middle when no level is built).
    void Layout();

    // A stretch of canvas height, bottom to top.
    struct Span {
        float y0, y1;
    };
    // The stretches of the play area between the obstacles (each a span of height), from the top.
    static std::vector<Span> FreeSpans(Span area, std::vector<Span> obstacles);
    // The box centre for a box `height` tall: inside the free span nearest the preferred height
    // that holds it, or -1e9 when none does.
    static float PlaceIn(const std::vector<Span>& free, float height, float preferred);

  private:
    void StartFade(float from, float to);
    engine::Routine DelayHide(float delay, std::function<void()> done);
    void PlayBurst();

    // The canvas-height spans of what the box stays off on the current field, and the play area.
    std::vector<Span> Obstacles() const;
    Span PlayArea() const;

    Parts m_parts;
    float m_fullSize = 0;
    engine::RoutineHandle m_autoHide;
    engine::TweenHandle m_fade;
};

}  // namespace game
