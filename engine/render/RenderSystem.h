#pragma once
// The scene's drawing: in the render phase it clears, draws every enabled world renderer through
// the camera (by sorting order, then creation order), then the layers registered by others (the
// UI canvas is one), then takes any screenshot that was asked for.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"

namespace engine {

class Renderer;
class Camera;

class RenderSystem : public SceneSystem {
public:
    explicit RenderSystem(Scene& scene);
    ~RenderSystem() override;

    // Layers draw after the world, lowest order first. Returns an id for RemoveLayer.
    int AddLayer(int order, std::function<void(Renderer&)> draw);
    void RemoveLayer(int id);

    // Writes a PNG of the next rendered frame (after all layers).
    void RequestScreenshot(std::string path);
    void OnRender(Scene& scene) override;

    // Filled by the render part: world renderers register here (see WorldRenderer).
private:
    struct Layer {
        int id, order;
        std::function<void(Renderer&)> draw;
    };
    Scene& m_scene;
    std::vector<Layer> m_layers;
    int m_nextLayerId = 1;
    std::vector<std::string> m_screenshots;
};

}  // namespace engine
