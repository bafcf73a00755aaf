/*
 * Draws one frame from what has been registered: the world renderers taking part, sorted and seen
 * through the first usable camera, then the layers, then any screenshots. The layer list is the
 * delicate state: while m_drawingLayers is set its length must not change, so additions wait in
 * m_pendingLayers and removals only set an id to 0. Cameras and world renderers are held as plain
 * pointers, so each must be taken out before it dies.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/WorldRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Services.h"

namespace engine {

RenderSystem::RenderSystem(Scene& scene) : m_scene(scene), m_renderer(scene.GetServices().renderer) {
    m_drawList.reserve(128);
}

RenderSystem::~RenderSystem() = default;

Vec2 RenderSystem::ScreenSize() const {
    if (const std::optional<Vec2> given = m_scene.ScreenSize()) return *given;
    if (m_renderer && m_renderer->Width() > 0 && m_renderer->Height() > 0)
        return {static_cast<float>(m_renderer->Width()), static_cast<float>(m_renderer->Height())};
    return REFERENCE_SCREEN;
}

void RenderSystem::AddCamera(Camera* camera) {
    if (std::find(m_cameras.begin(), m_cameras.end(), camera) == m_cameras.end()) m_cameras.push_back(camera);
}

void RenderSystem::RemoveCamera(Camera* camera) {
    std::erase(m_cameras, camera);
}

Camera* RenderSystem::MainCamera() const {
    for (Camera* c : m_cameras)
        if (c->IsActiveAndEnabled()) return c;
    return nullptr;
}

void RenderSystem::InsertLayer(Layer layer) {
    // upper_bound puts a new layer behind those of equal order: with orders 0, 10, 10, 20, another
    // 10 goes in at index 3.
    auto at = std::upper_bound(m_layers.begin(), m_layers.end(), layer.order,
                               [](int order, const Layer& l) { return order < l.order; });
    m_layers.insert(at, std::move(layer));
}

int RenderSystem::AddLayer(int order, std::function<void(Renderer&)> draw) {
    const int id = m_nextLayerId++;
    // Growing m_layers now could move the function that is running, so the new layer waits and
    // first draws in the next frame.
    if (m_drawingLayers)
        m_pendingLayers.push_back({id, order, std::move(draw)});
    else
        InsertLayer({id, order, std::move(draw)});
    return id;
}

void RenderSystem::RemoveLayer(int id) {
    // A layer added and removed within the same pass is still waiting here, and never draws.
    std::erase_if(m_pendingLayers, [id](const Layer& l) { return l.id == id; });
    if (m_drawingLayers) {
        // The layer list is being walked: mark now, erase after the pass.
        for (Layer& l : m_layers)
            if (l.id == id) l.id = 0;
        return;
    }
    std::erase_if(m_layers, [id](const Layer& l) { return l.id == id; });
}

void RenderSystem::Enabled(WorldRenderer* w) {
    if (std::find(m_enabled.begin(), m_enabled.end(), w) == m_enabled.end()) m_enabled.push_back(w);
}

void RenderSystem::Disabled(WorldRenderer* w) {
    // Usually the newest go first (popups, effects): looked for from the back.
    auto it = std::find(m_enabled.rbegin(), m_enabled.rend(), w);
    // base() of a reverse iterator points one past its element; the step by next makes it point at
    // the element itself.
    if (it != m_enabled.rend()) m_enabled.erase(std::next(it).base());
}

void RenderSystem::RequestScreenshot(std::string path) {
    m_screenshots.push_back(std::move(path));
}

void RenderSystem::OnRender(Scene&) {
    Renderer* r = m_renderer;
    if (!r) return;
    r->BeginFrame(m_clearColor);

    // Stays 0 when no camera is usable; the layers are drawn all the same.
    m_drawnLastFrame = 0;
    if (Camera* cam = MainCamera()) {
        m_drawList.clear();
        // Those taking part but being destroyed in this frame are not drawn.
        for (WorldRenderer* w : m_enabled)
            if (w->IsActiveAndEnabled()) m_drawList.push_back(w);
        // std::sort does not keep the order of equals, so Sequence decides between them.
        std::sort(m_drawList.begin(), m_drawList.end(), [](const WorldRenderer* a, const WorldRenderer* b) {
            if (a->SortingOrder() != b->SortingOrder()) return a->SortingOrder() < b->SortingOrder();
            return a->Sequence() < b->Sequence();
        });
        const Vec2 target{static_cast<float>(r->Width()), static_cast<float>(r->Height())};
        // The scale comes from the renderer's height, not ScreenSize(): 1920 pixels with an
        // orthographic size of 5 give 1920 / 10 = 192.
        const RenderContext ctx{*r, cam->WorldToScreen(target), target.y / (2 * cam->OrthographicSize())};
        for (WorldRenderer* w : m_drawList) w->PrepareFrame();
        for (WorldRenderer* w : m_drawList) w->Draw(ctx);
        m_drawnLastFrame = m_drawList.size();
    }

    m_drawingLayers = true;
    for (size_t i = 0; i < m_layers.size(); ++i)
        if (m_layers[i].id != 0 && m_layers[i].draw) m_layers[i].draw(*r);
    m_drawingLayers = false;
    std::erase_if(m_layers, [](const Layer& l) { return l.id == 0; });
    for (Layer& l : m_pendingLayers) InsertLayer(std::move(l));
    m_pendingLayers.clear();
    r->SetClip(nullptr);

    if (!m_screenshots.empty()) {
        // The list is emptied first, so each path is tried once, even when writing fails.
        std::vector<std::string> paths;
        paths.swap(m_screenshots);
        for (const std::string& p : paths)
            if (!r->CaptureToPng(p)) ++m_failedScreenshots;  // a failure logs its own line
    }
    r->CollectTextures();
}

}  // namespace engine
