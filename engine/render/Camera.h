#pragma once
// Orthographic camera. The orthographic size is half the visible height in world units; the
// visible width follows the screen's aspect. The camera looks at its object's world position
// (rotation is not applied). Screen points are pixels, y down from the top-left corner.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class Scene;

// A ray into the scene. An orthographic camera's rays all point straight into the screen, so in
// 2D the ray's origin is the world point under the screen point.
struct Ray {
    Vec2 origin;
    float originZ = 0;     // the camera's z
    Vec2 direction{0, 0};  // x, y of the direction
    float directionZ = 1;  // z of the direction: into the screen
    // x, y of the point `distance` along the ray (for an orthographic camera, the origin).
    Vec2 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
  public:
    ~Camera() override;

    // The first enabled camera of an active object in the current scene (or in `scene`), in the
    // order the cameras woke.
    static Camera* Main();
    static Camera* Main(const Scene* scene);

    float OrthographicSize() const { return m_orthographicSize; }
    void SetOrthographicSize(float size) { m_orthographicSize = size > 1e-6f ? size : 1e-6f; }

    // Screen size in pixels: the one set for this camera, else its scene's
    // (RenderSystem::ScreenSize: the size the scene was given, else its renderer's, else the
    // 1080 x 1920 reference screen), so logic without a renderer still converts points.
    Vec2 ScreenSize() const;
    void SetScreenSize(Vec2 px) { m_screenSize = px; }
    void ClearScreenSize() { m_screenSize = {}; }
    float Aspect() const;  // width / height

    // World position of the camera's object (the centre of the view).
    Vec2 Position() const;
    void SetPosition(Vec2 world);
    // Visible world units: height is 2 x orthographic size, width that times the aspect.
    Vec2 VisibleSize() const;
    float PixelsPerUnit() const;

    Vec2 ScreenToWorldPoint(Vec2 px) const;
    Vec2 WorldToScreenPoint(Vec2 world) const;
    Ray ScreenPointToRay(Vec2 px) const;

    // World to screen pixels for a screen of `screenPx` (the render system passes the target's size).
    Affine WorldToScreen(Vec2 screenPx) const;
    Affine WorldToScreen() const { return WorldToScreen(ScreenSize()); }

    void Awake() override;

  private:
    float m_orthographicSize = 9.6f;
    Vec2 m_screenSize{};    // zero: not set
    bool m_listed = false;  // its scene's render system lists it (from Awake)
};

}  // namespace engine
