#pragma once
// A floating score popup on the canvas over a bin: it rises (or sinks), grows a little every frame,
// stays opaque for the first half of its life, fades out over the second half and then removes itself.
// With less motion it stays in its place and at its size, and only fades.
//
// Popups stay readable: one that would start on top of another popup still on screen (the hit
// popup, then its same-bin and crate popups at the same bin) starts just above it instead, and
// every frame a popup is kept wholly on the screen, a margin inside its edges. Its colour is drawn
// light enough to stand out against the dark outline and the dark floor (a purple or red is
// lightened towards white, keeping its hue); TextColor() is the colour it was given.
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Text;
class CanvasGroup;
class RectTransform;
}  // namespace engine

namespace game {

class ScoreView : public engine::Component {
  public:
    static constexpr float ANIM_TIME = 1.5f;
    static constexpr float MOVE_UP_AMOUNT = 250.0f;
    // Colour of the same-bin popup: an orange yellow.
    static constexpr engine::Color SAME_BIN_COLOR{1.0f, 0.6666667f, 0.0f, 1.0f};
    // Room kept between a popup and the screen's edges, and between two popups, canvas units.
    static constexpr float SCREEN_MARGIN = 16;
    static constexpr float GAP = 6;
    // The least luminance (0..1) a popup's colour is drawn with.
    static constexpr float MIN_LUMINANCE = 0.45f;

    // `c` lightened towards white just enough to reach MIN_LUMINANCE (alpha kept).
    static engine::Color Readable(engine::Color c);

    // The popup's text field, set by the template.
    void SetScoreText(engine::Text* text) { m_scoreText = text; }
    engine::Text* ScoreText() const { return m_scoreText; }

    // Hit popup: rises in the template's colour, or sinks in red when `showRed` (a failed hit).
    void InitScoreItem(const std::string& text, bool showRed);
    // Same-bin bonus popup: orange yellow, rises 1.75 times as far.
    void InitSameBinItem(const std::string& text);
    // Crate popup: in the given colour (the rich text may colour parts of it), rises 1.75 times as far.
    void InitCrateComplete(const std::string& text, engine::Color color);

    void Update() override;

    // What the popup shows: its rich text and the colour it was given.
    const std::string& GetText() const { return m_text; }
    engine::Color TextColor() const { return m_color; }
    float MoveUpAmount() const { return m_moveUpAmount; }
    float TimeCounter() const { return m_timeCounter; }

    // Width and height the popup covers now (its text as drawn, at its scale), canvas units.
    engine::Vec2 Extent() const;

  private:
    void TakeParts(const std::string& text);
    void SetTextColor(engine::Color c);
    // Moves the new popup up above the live popups it would cover; then `m_startY` is its place.
    void PlaceApart();
    // Keeps the popup inside its holder (the screen) less the margin.
    void KeepOnScreen();
    // The end of every init: placed apart, kept on screen, started.
    void Settle();

    engine::Text* m_scoreText = nullptr;
    engine::CanvasGroup* m_canvasGroup = nullptr;
    engine::RectTransform* m_rectTransform = nullptr;
    float m_timeCounter = 0;
    float m_fadeTimeCounter = 0;
    float m_startY = 0;
    bool m_init = false;
    bool m_still = false;
    float m_moveUpAmount = 0;
    std::string m_text;
    engine::Color m_color{1, 1, 1, 1};
};

}  // namespace game
