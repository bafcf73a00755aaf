#pragma once
// The summary's coins panel: two buttons, each showing the coins it pays. The panel fades in and
// only then can a button be pressed; the first press disables both.
#include <functional>

#include "engine/scene/Component.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class CoinsCollectView : public engine::Component {
  public:
    static constexpr float FADE_TIME = 0.25f;

    struct Parts {
        engine::Button* normalCoinsButton = nullptr;
        engine::Button* videoCoinsButton = nullptr;
        engine::Text* normalCoinsText = nullptr;
        engine::Text* videoCoinsText = nullptr;
        engine::GameObject* coinsSource = nullptr;
        engine::GameObject* videoCoinSource = nullptr;
    };
    void SetParts(const Parts& parts) { m_parts = parts; }
    const Parts& GetParts() const { return m_parts; }

    void Awake() override;

    void Init(int normalCoins, int videoCoinsAmount, std::function<void()> normalCoinsClicked,
              std::function<void()> videoCoinsClicked);
    void DisableButtons();
    void EnableButtons();
    void FadeCanvas(float value);
    void FadeInDone();

    engine::GameObject* CoinsSource() const { return m_parts.coinsSource; }
    engine::GameObject* VideoCoinSource() const { return m_parts.videoCoinSource; }
    float Alpha() const;

  private:
    Parts m_parts;
    engine::CanvasGroup* m_canvasGroup = nullptr;
};

}  // namespace game
