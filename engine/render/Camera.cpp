/*
 * Maps between world units and screen pixels for an orthographic view, from the object's position,
 * half the visible height and a screen size. Both directions derive the same scale, screen height
 * over twice the orthographic size, so they undo each other and must change together. Awake lists
 * the camera with its scene's render system and the destructor takes it off again; Main asks that
 * same system which camera is current.
 */
#include "engine/render/Camera.h"

#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

Camera::~Camera() {
    // A camera that never woke was never listed, so its destructor leaves the scene alone.
    if (m_listed)
        if (auto* system = scene().TryGetSystem<RenderSystem>()) system->RemoveCamera(this);
}

void Camera::Awake() {
    // A scene with a camera draws: its render system lists the camera.
    scene().GetSystem<RenderSystem>().AddCamera(this);
    m_listed = true;
}

Camera* Camera::Main() {
    return Main(Scene::Current());
}

Camera* Camera::Main(const Scene* scene) {
    if (!scene) return nullptr;
    const auto* system = scene->TryGetSystem<RenderSystem>();
    return system ? system->MainCamera() : nullptr;
}

Vec2 Camera::ScreenSize() const {
    // Both sides must be positive; a half-set size such as {1080, 0} falls through to the scene's.
    if (m_screenSize.x > 0 && m_screenSize.y > 0) return m_screenSize;
    if (gameObject()) return gameObject()->scene().GetSystem<RenderSystem>().ScreenSize();
    return RenderSystem::REFERENCE_SCREEN;
}

float Camera::Aspect() const {
    Vec2 s = ScreenSize();
    return s.x / s.y;
}

Vec2 Camera::Position() const {
    return gameObject() ? transform().Position() : Vec2{};
}

void Camera::SetPosition(Vec2 world) {
    if (gameObject()) transform().SetPosition(world);
}

Vec2 Camera::VisibleSize() const {
    return {2 * m_orthographicSize * Aspect(), 2 * m_orthographicSize};
}

float Camera::PixelsPerUnit() const {
    return ScreenSize().y / (2 * m_orthographicSize);
}

Affine Camera::WorldToScreen(Vec2 screenPx) const {
    const float ppu = screenPx.y / (2 * m_orthographicSize);
    const Vec2 c = Position();
    // x right and y up in the world; x right and y down on the screen, centred on the camera.
    return {ppu, 0, 0, -ppu, screenPx.x * 0.5f - c.x * ppu, screenPx.y * 0.5f + c.y * ppu};
}

Vec2 Camera::WorldToScreenPoint(Vec2 world) const {
    return WorldToScreen().Apply(world);
}

Vec2 Camera::ScreenToWorldPoint(Vec2 px) const {
    const Vec2 s = ScreenSize();
    const float ppu = s.y / (2 * m_orthographicSize);
    const Vec2 c = Position();
    // On a 1080 x 1920 screen with size 9.6 the scale is 100, so pixel (540, 0) gives (c.x, c.y +
    // 9.6).
    return {c.x + (px.x - s.x * 0.5f) / ppu, c.y - (px.y - s.y * 0.5f) / ppu};
}

Ray Camera::ScreenPointToRay(Vec2 px) const {
    Ray r;
    r.origin = ScreenToWorldPoint(px);
    r.originZ = gameObject() ? transform().Z() : 0.0f;
    return r;
}

}  // namespace engine
