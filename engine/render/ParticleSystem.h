#pragma once
// Particle bursts. Play() emits Main().burstCount particles at once, spread evenly at random over
// a box of shapeBox x shapeScale (local units) centred on the object, each moving straight out
// from the centre at `speed`, with a start colour drawn per particle between startColorA and
// startColorB (through engine::Random, so a seeded game repeats its effects). Each particle
// lives `lifetime` seconds of game time, shrinking linearly to endSizeFactor of its size and,
// with fadeOut, fading to clear. Particles are simulated in world space in Update: once emitted
// they no longer follow the object. The object's transform places the box, and its scale
// (the mean of |x| and |y| of the world scale) scales speed and size as well, so an effect keeps
// its shape under a scaled parent. Drawn as the settings' sprite, or as soft round dots.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/WorldRenderer.h"

namespace engine {

class ParticleSystem : public WorldRenderer {
  public:
    struct Settings {
        int burstCount = 10;
        float lifetime = 1;
        float speed = 2;
        float size = 0.2f;
        Color startColorA{1, 1, 1, 1}, startColorB{1, 1, 1, 1};
        Vec2 shapeBox{1, 1};
        Vec2 shapeScale{1, 1};
        float endSizeFactor = 0.0f;  // size at the end of life relative to the start
        bool fadeOut = true;
        std::shared_ptr<Sprite> sprite;  // nullptr: soft round dots
    };

    struct Particle {
        Vec2 position;  // world units
        Vec2 velocity;  // world units per second
        float size;     // start size in world units
        float age;      // seconds since emission
        float lifetime;
        Color color;  // start colour
    };

    Settings& Main() { return m_settings; }
    const Settings& Main() const { return m_settings; }

    // Emits one burst now; particles of an earlier burst still alive go on.
    void Play();
    // Removes every particle at once.
    void Clear() { m_particles.clear(); }
    // Particles still alive.
    bool IsAlive() const { return !m_particles.empty(); }
    int ParticleCount() const { return static_cast<int>(m_particles.size()); }
    const std::vector<Particle>& Particles() const { return m_particles; }

    // Size and colour (alpha included) of particle `p` at its current age.
    float CurrentSize(const Particle& p) const;
    Color CurrentColor(const Particle& p) const;

    Rect Bounds() const override;
    void Update() override;
    void Draw(const RenderContext& ctx) override;

    // Particles alive at most in one system: a burst beyond it is cut to fit.
    static constexpr int MAX_PARTICLES = 10000;

    // The soft round dot drawn when no sprite is set (shared by every system).
    static const std::shared_ptr<Image>& DotImage();

  private:
    Settings m_settings;
    std::vector<Particle> m_particles;
    std::vector<Vertex> m_vertices;
    std::vector<int> m_indices;
};

}  // namespace engine
