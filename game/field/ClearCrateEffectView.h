#pragma once
// The crate-clear burst. Its object lives on the canvas, placed at a canvas position over the bin;
// the particles are drawn in the world, so on start the burst moves to the world point under that
// canvas position and plays once (not with less motion). The effect removes itself when the last
// particle is gone.
#include "engine/scene/Component.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class ClearCrateEffectView : public engine::Component {
  public:
    void SetParticles(engine::ParticleSystem* particles) { m_particles = particles; }
    engine::ParticleSystem* Particles() const { return m_particles; }

    void Start() override;
    void Update() override;

  private:
    engine::ParticleSystem* m_particles = nullptr;
    bool m_played = false;
};

}  // namespace game
