#include "engine/render/Camera.h"

#include <algorithm>
#include <vector>

#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {
// Every camera alive, in creation order (the first one found enabled is the main camera).
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> all;
    return all;
}
}  // namespace

Camera::Camera() {
    Cameras().push_back(this);
}

Camera::~Camera() {
    auto& all = Cameras();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void Camera::Awake() {
    // A scene with a camera draws: make sure its render system exists.
    scene().GetSystem<RenderSystem>();
}

Camera* Camera::Main() {
    return Main(Scene::Current());
}

Camera* Camera::Main(const Scene* scene) {
    if (!scene) return nullptr;
    for (Camera* c : Cameras())
        if (c->gameObject() && &c->gameObject()->scene() == scene && c->IsActiveAndEnabled()) return c;
    return nullptr;
}

Vec2 Camera::ScreenSize() const {
    if (m_screenSize.x > 0 && m_screenSize.y > 0) return m_screenSize;
    if (gameObject())
        if (const std::optional<Vec2> given = gameObject()->scene().ScreenSize()) return *given;
    if (const Renderer* r = Renderer::Current(); r && r->Width() > 0 && r->Height() > 0)
        return {static_cast<float>(r->Width()), static_cast<float>(r->Height())};
    return {1080, 1920};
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
    return {c.x + (px.x - s.x * 0.5f) / ppu, c.y - (px.y - s.y * 0.5f) / ppu};
}

Ray Camera::ScreenPointToRay(Vec2 px) const {
    Ray r;
    r.origin = ScreenToWorldPoint(px);
    r.originZ = gameObject() ? transform().Z() : 0.0f;
    return r;
}

}  // namespace engine
