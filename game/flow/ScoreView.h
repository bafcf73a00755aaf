#pragma once
// A floating score popup on the canvas over a bin: it rises (or sinks), grows a little every frame,
// stays opaque for the first half of its life, fades out over the second half and then removes itself.
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Text;
class CanvasGroup;
class RectTransform;
}  // namespace engine

class ScoreView : public engine::Component {
  public:
    static constexpr float ANIM_TIME = 1.5f;
    static constexpr float MOVE_UP_AMOUNT = 250.0f;
    // Colour of the same-bin popup: an orange yellow.
    static constexpr engine::Color SAME_BIN_COLOR{1.0f, 0.6666667f, 0.0f, 1.0f};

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
    bool IsInit() const { return m_init; }
    float MoveUpAmount() const { return m_moveUpAmount; }
    float TimeCounter() const { return m_timeCounter; }

  private:
    void TakeParts(const std::string& text);
    void SetTextColor(engine::Color c);

    engine::Text* m_scoreText = nullptr;
    engine::CanvasGroup* m_canvasGroup = nullptr;
    engine::RectTransform* m_rectTransform = nullptr;
    float m_timeCounter = 0;
    float m_fadeTimeCounter = 0;
    float m_startY = 0;
    bool m_init = false;
    float m_moveUpAmount = 0;
    std::string m_text;
    engine::Color m_color{1, 1, 1, 1};
};
