/*
 * Keeps one list of live renderers for the whole program, extended by the constructor and trimmed
 * by the destructor, and passes enabling and disabling on to the scene's render system.
 */
#include "engine/render/WorldRenderer.h"

#include <algorithm>
#include <vector>

#include "engine/render/RenderSystem.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {
std::vector<WorldRenderer*>& Registry() {
    static std::vector<WorldRenderer*> all;
    return all;
}
uint64_t g_nextSequence = 1;
}  // namespace

WorldRenderer::WorldRenderer() : m_sequence(g_nextSequence++) {
    Registry().push_back(this);
}

WorldRenderer::~WorldRenderer() {
    auto& all = Registry();
    // Usually the newest go first (pooled effects, popups): search from the back.
    auto it = std::find(all.rbegin(), all.rend(), this);
    // Erasing in place keeps All() in creation order. A reverse iterator's base() lies one element
    // further on: for the last of three, it.base() is end() and next(it).base() is index 2.
    if (it != all.rend()) all.erase(std::next(it).base());
}

void WorldRenderer::Awake() {
    scene().GetSystem<RenderSystem>();
}

void WorldRenderer::OnEnable() {
    scene().GetSystem<RenderSystem>().Enabled(this);
}

void WorldRenderer::OnDisable() {
    if (auto* system = scene().TryGetSystem<RenderSystem>()) system->Disabled(this);
}

const std::vector<WorldRenderer*>& WorldRenderer::All() {
    return Registry();
}

}  // namespace engine
