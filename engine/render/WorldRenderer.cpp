/*
 * Keeps a renderer listed with its scene's render system between OnEnable and OnDisable.
 */
#include "engine/render/WorldRenderer.h"

#include "engine/render/RenderSystem.h"
#include "engine/scene/Scene.h"

namespace engine {

void WorldRenderer::Awake() {
    scene().GetSystem<RenderSystem>();
}

void WorldRenderer::OnEnable() {
    scene().GetSystem<RenderSystem>().Enabled(this);
}

void WorldRenderer::OnDisable() {
    // Nothing to leave when the scene has no render system.
    if (auto* system = scene().TryGetSystem<RenderSystem>()) system->Disabled(this);
}

}  // namespace engine
