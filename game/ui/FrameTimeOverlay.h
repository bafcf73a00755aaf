#pragma once
// Development aid: a small text in a screen corner showing how long frames take, averaged over
// the last half second of real time or 30 frames, whichever comes first (it reads the clock only
// to show it; the game never does).
#include <chrono>

#include "engine/scene/Component.h"

namespace engine {
class Text;
}

namespace game {

class FrameTimeOverlay : public engine::Component {
  public:
    void SetText(engine::Text* text) { m_text = text; }
    void Update() override;

  private:
    engine::Text* m_text = nullptr;
    std::chrono::steady_clock::time_point m_windowStart{};
    int m_frames = 0;
};

}  // namespace game
