#pragma once
// The scene's drawing: in the render phase it clears, draws every enabled world renderer through
// the camera (by sorting order, then creation order), then the layers registered by others (the
// UI canvas is one), then takes any screenshot that was asked for. Presenting the frame
// (Renderer::EndFrame) is the app's job, after the scene's step. With no renderer (pure logic)
// the render phase does nothing.
// It keeps the scene's cameras and the renderer the scene draws into (SetRenderer: the app's
// for the scene it runs, or one a test or a tool made), and so says how large the scene's
// screen is (ScreenSize), which the canvas and the cameras fit themselves to.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Scene.h"

namespace engine {

class Renderer;
class Camera;
class WorldRenderer;

class RenderSystem : public SceneSystem {
  public:
    // The colour a frame starts from (the floor's slate), unless a scene sets another; the app
    // shows it in the window before the first frame.
    static constexpr Color DEFAULT_CLEAR_COLOR = Color::Bytes(38, 50, 56);

    // The screen a scene is laid out for when nothing says otherwise.
    static constexpr Vec2 REFERENCE_SCREEN{1080, 1920};

    explicit RenderSystem(Scene& scene);
    ~RenderSystem() override;

    // The renderer the scene draws into (nullptr: none, the render phase does nothing): at first
    // its services' (Services::renderer). Whoever hands one over keeps it alive while the scene
    // draws, or hands over nullptr first.
    void SetRenderer(Renderer* renderer) { m_renderer = renderer; }
    Renderer* GetRenderer() const { return m_renderer; }
    // The scene's screen in pixels: the size it was given (Scene::SetScreenSize), else its
    // renderer's, else REFERENCE_SCREEN.
    Vec2 ScreenSize() const;

    // The scene's cameras, in the order they woke (Camera::Awake, ~Camera); the main camera is
    // the first of them enabled on an active object.
    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);
    Camera* MainCamera() const;

    // Layers draw after the world, lowest order first (equal orders in the order added).
    // Returns an id for RemoveLayer. Safe to call from inside a layer's draw.
    int AddLayer(int order, std::function<void(Renderer&)> draw);
    void RemoveLayer(int id);

    // Writes a PNG of the next rendered frame (after all layers).
    void RequestScreenshot(std::string path);
    // Screenshots asked for that could not be written (each said why in a log line).
    int FailedScreenshots() const { return m_failedScreenshots; }
    void OnRender(Scene& scene) override;

    // The colour the frame is cleared to (default: the floor's dark slate).
    Color ClearColor() const { return m_clearColor; }
    void SetClearColor(Color c) { m_clearColor = c; }

    // Renderers drawn in the last rendered frame (for tests and diagnostics).
    size_t DrawnLastFrame() const { return m_drawnLastFrame; }

    // A world renderer of this scene started or stopped taking part (its OnEnable, OnDisable).
    void Enabled(WorldRenderer* w);
    void Disabled(WorldRenderer* w);

  private:
    struct Layer {
        int id, order;
        std::function<void(Renderer&)> draw;
    };
    void InsertLayer(Layer layer);

    Scene& m_scene;
    Renderer* m_renderer = nullptr;
    std::vector<Camera*> m_cameras;
    std::vector<Layer> m_layers;
    std::vector<Layer> m_pendingLayers;  // added while the layers were drawing
    int m_nextLayerId = 1;
    bool m_drawingLayers = false;
    std::vector<std::string> m_screenshots;
    int m_failedScreenshots = 0;
    Color m_clearColor = DEFAULT_CLEAR_COLOR;
    std::vector<WorldRenderer*> m_drawList;  // kept between frames so drawing does not allocate
    // The scene's renderers that take part, so a frame need not look at the others.
    std::vector<WorldRenderer*> m_enabled;
    size_t m_drawnLastFrame = 0;
};

}  // namespace engine
