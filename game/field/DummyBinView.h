#pragma once
// The copy of a bin's sign that rises and fades out when the bin's crate completes, then removes
// itself.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class SpriteRenderer;
struct Sprite;
}  // namespace engine

namespace game {

class DummyBinView : public engine::Component {
  public:
    // World units the copy rises.
    static constexpr float MOVE_AMOUNT = 5.0f;
    static constexpr float ANIM_TIME = 1.5f;

    // Renderers showing the sign's picture, and every renderer of the copy (all of them fade).
    void SetSprites(std::vector<engine::SpriteRenderer*> sprites,
                    std::vector<engine::SpriteRenderer*> allSprites) {
        m_sprites = std::move(sprites);
        m_allSprites = std::move(allSprites);
    }

    void Init(std::shared_ptr<engine::Sprite> sprite);
    // Tween step: rises value x MOVE_AMOUNT and fades to 1 - value.
    void Fade(float value);
    void AnimDone();

    engine::Vec2 StartPos() const { return m_startPos; }

  private:
    std::vector<engine::SpriteRenderer*> m_sprites;
    std::vector<engine::SpriteRenderer*> m_allSprites;
    engine::Vec2 m_startPos{};
};

}  // namespace game
