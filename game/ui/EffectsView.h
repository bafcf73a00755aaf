#pragma once
// The screen's short-lived effects: the comets that fly coins and boosts to their counters and
// slots, and the burst over a tray slot that a boost takes or leaves. They live under the
// canvas's holders of short-lived objects, which Reset empties between levels. One instance:
// EffectsView::Instance(). (Whoever asks for an effect hears when it is over through its own
// callback: nothing here calls back into a screen.)
#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"
#include "game/core/GameContext.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

class BalanceCoinTextbox;
class ManagerView;
class SoundsController;

class EffectsView : public GamePart<EffectsView, &GameContext::effectsView> {
  public:
    static constexpr float COINS_FLIGHT_TIME = 1.25f;

    // The holders the effects go under and the templates they are made from, set by the scene.
    struct Parts {
        engine::Ref<engine::GameObject> dynamicItemsHolder;
        engine::Ref<engine::GameObject> boostEffectsHolder;
        engine::Template cometGroup;  // its root carries a Comet
        engine::Template coinsComet;  // one flying object: a child "Comet", the first child hidden on landing
        engine::Template boostEffect;
    };
    void SetParts(Parts parts) { m_parts = std::move(parts); }
    const Parts& GetParts() const { return m_parts; }

    // Takes the play field (the canvas place of a bin) and the sounds from the scene's context.
    void Connect(const GameContext& context);

    // Plays the boost effect over the tray slot that holds `boostView` (the slot is its parent).
    void PlayBoostEffect(engine::Component* boostView);
    // Flies `numObjectsToFly` objects from `start_from` to `end_target` along a curve through a
    // middle point `posxPath` of the half canvas width from the centre, counting `text_object` up
    // by `amount` as they land (when given); `cometFlyDone` runs once when this flight is over.
    void PlayComet(engine::GameObject* start_from, engine::GameObject* end_target, int numObjectsToFly,
                   BalanceCoinTextbox* text_object, int amount, float posxPath,
                   std::function<void()> cometFlyDone, float scale);
    // Removes the short-lived screen objects (boost effects, popups, crate effects).
    void Reset();

  private:
    engine::Ref<ManagerView> m_field;
    engine::Ref<SoundsController> m_sounds;
    Parts m_parts;
};

}  // namespace game
