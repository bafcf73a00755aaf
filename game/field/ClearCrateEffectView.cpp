/*
 * Carries a burst placed on the canvas over to the world once, then checks each frame until no
 * particle is left and destroys the object.
 */
#include "game/field/ClearCrateEffectView.h"

#include "engine/core/Expect.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/model/Settings.h"

namespace game {

void ClearCrateEffectView::Start() {
    if (!SORTLINE_EXPECT(m_particles)) return;
    engine::RectTransform* rect = engine::RectOf(gameObject());
    engine::Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
    engine::Camera* cam = engine::Camera::Main(&scene());
    if (canvas && cam) {
        // Goes through screen coordinates to link canvas and world; without a canvas or camera the
        // burst keeps its position.
        const engine::Vec2 screen = canvas->CanvasToScreen(rect->CanvasPosition());
        m_particles->transform().SetPosition(cam->ScreenToWorldPoint(screen));
    }
    // With less motion the burst is left out; the effect goes as one whose burst has faded.
    if (!Settings::Current().LessMotion()) m_particles->Play();
    // Set even when Play was skipped, because Update destroys nothing before this is true.
    m_played = true;
}

void ClearCrateEffectView::Update() {
    if (m_played && m_particles && !m_particles->IsAlive()) scene().Destroy(gameObject());
}

}  // namespace game
