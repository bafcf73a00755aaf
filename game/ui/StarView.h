#pragma once
// One of the summary's three big stars: it drops in from a larger size and an offset, fading in
// over the first half of its flight, with its sound. With less motion it fades in where it lands
// instead, at the same moment and with the same sound.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class CanvasGroup;
class GameObject;
}  // namespace engine

namespace game {

struct GameContext;
class SoundsController;

class StarView : public engine::Component {
  public:
    struct Parts {
        engine::GameObject* flyingStar = nullptr;        // the star image that moves
        engine::GameObject* flyingStarScaler = nullptr;  // parent of the image, carries its scale
        engine::CanvasGroup* flyingStarFader = nullptr;
    };
    void SetParts(const Parts& parts) { m_parts = parts; }
    // Takes the sounds from the scene's context.
    void Connect(const GameContext& context);
    const Parts& GetParts() const { return m_parts; }

    void FlyStar(float time, engine::Vec2 startOffset, float startScale, float delay);
    // The star fades in in its place over `time` after `delay`: nothing moves or grows.
    void AppearStar(float time, float delay);
    void PlayStarSFX();
    void FadeCanvas(float value);
    void ResetStar();
    // Ends a flight at once (also one still waiting for its delay): the star shows in place.
    void Land();
    float Alpha() const;

  private:
    engine::Ref<SoundsController> m_sounds;
    Parts m_parts;
};

}  // namespace game
