#include "game/core/GameContext.h"

#include "engine/scene/Scene.h"

namespace game {

namespace {

// The context lives with its scene, as one of the scene's systems (it takes part in no phase).
class ContextSystem : public engine::SceneSystem {
  public:
    explicit ContextSystem(engine::Scene&) {}
    GameContext context;
};

}  // namespace

GameContext& GameContext::Of(engine::Scene& scene) {
    return scene.GetSystem<ContextSystem>().context;
}

GameContext* GameContext::Current() {
    engine::Scene* scene = engine::Scene::Current();
    ContextSystem* system = scene ? scene->TryGetSystem<ContextSystem>() : nullptr;
    return system ? &system->context : nullptr;
}

}  // namespace game
