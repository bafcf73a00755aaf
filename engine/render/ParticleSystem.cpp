/*
 * Simulates bursts of particles in world space and draws them as one batch of textured quads. Play
 * appends particles with position, velocity and start values fixed at emission; Update moves and
 * ages them and drops the expired; Draw turns the survivors into screen vertices. Size and fade
 * are not stored but worked out from a particle's age, by the same helpers for Bounds and Draw.
 * Those helpers read the current settings, so changing endSizeFactor or fadeOut also affects
 * particles already in flight.
 */
#include "engine/render/ParticleSystem.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

constexpr int DOT_SIZE = 32;

// Absolute values keep the factor positive for a mirrored object: a scale of (-2, 1) gives 1.5.
float MeanScale(const Transform& t) {
    const Vec2 s = t.LossyScale();
    return (std::fabs(s.x) + std::fabs(s.y)) * 0.5f;
}

}  // namespace

const std::shared_ptr<Image>& ParticleSystem::DotImage() {
    static const std::shared_ptr<Image> dot = [] {
        auto img = std::make_shared<Image>(DOT_SIZE, DOT_SIZE);
        const float c = DOT_SIZE * 0.5f;
        for (int y = 0; y < DOT_SIZE; ++y)
            for (int x = 0; x < DOT_SIZE; ++x) {
                // Solid in the middle, a soft edge over the outer third of the radius.
                const float r = Vec2::Distance({x + 0.5f, y + 0.5f}, {c, c}) / c;
                // Reaches 1 at r = 2/3 and 0 at the rim; pixels in the square's corners have r
                // above 1 and clamp to 0.
                const float a = Mathf::Clamp01((1.0f - r) * 3.0f);
                uint8_t* px = img->Pixel(x, y);
                px[0] = px[1] = px[2] = 255;
                // Smoothstep flattens the ramp at both ends, so no ring shows where the fade
                // begins; a = 0.25 becomes about 0.16.
                px[3] = Color::ToByte(a * a * (3 - 2 * a));
            }
        img->Touch();
        return img;
    }();
    return dot;
}

void ParticleSystem::Play() {
    if (!gameObject()) return;
    const Settings& s = m_settings;
    const int room = MAX_PARTICLES - static_cast<int>(m_particles.size());
    // A negative burst count becomes zero, and a burst of 10 with 9995 alive emits 5.
    const int count = std::min(std::max(s.burstCount, 0), room);
    if (count <= 0) return;
    const Affine toWorld = transform().LocalToWorld();
    const Vec2 centre = toWorld.Apply({0, 0});
    const float scale = MeanScale(transform());
    const Vec2 box{s.shapeBox.x * s.shapeScale.x, s.shapeBox.y * s.shapeScale.y};
    m_particles.reserve(m_particles.size() + count);
    for (int i = 0; i < count; ++i) {
        const Vec2 local{(Random::Effects().Value() - 0.5f) * box.x,
                         (Random::Effects().Value() - 0.5f) * box.y};
        const Color color = Color::Lerp(s.startColorA, s.startColorB, Random::Effects().Value());
        const Vec2 position = toWorld.Apply(local);
        // Taken between world points, after the transform, so the object's rotation and uneven
        // scale turn the direction too; normalizing keeps the speed independent of the distance
        // from the centre.
        Vec2 dir = (position - centre).Normalized();
        if (dir.LengthSq() == 0)
            dir = Vec2{1, 0}.Rotated(Random::Effects().Range(0.0f, 360.0f));  // born at the centre
        m_particles.push_back({position, dir * (s.speed * scale), s.size * scale, 0.0f, s.lifetime, color});
    }
}

void ParticleSystem::Update() {
    const float dt = engine::Time::DeltaTime();
    for (Particle& p : m_particles) {
        p.age += dt;
        p.position += p.velocity * dt;
    }
    // Runs after ageing, so a particle that reaches its lifetime in this step is gone before the
    // next draw, and one with zero lifetime goes at its first update.
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.lifetime; });
}

float ParticleSystem::CurrentSize(const Particle& p) const {
    // A lifetime of zero or less counts as the end of life, which also avoids dividing by zero.
    const float u = p.lifetime > 0 ? Mathf::Clamp01(p.age / p.lifetime) : 1.0f;
    // Size 0.2 with factor 0 is 0.1 at half life; a factor above 1 makes particles grow.
    return p.size * Mathf::LerpUnclamped(1.0f, m_settings.endSizeFactor, u);
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
    if (!m_settings.fadeOut) return p.color;
    const float u = p.lifetime > 0 ? Mathf::Clamp01(p.age / p.lifetime) : 1.0f;
    // Scales the start alpha rather than replacing it: 0.8 is 0.6 after a quarter of the life.
    return p.color.WithAlpha(p.color.a * (1.0f - u));
}

Rect ParticleSystem::Bounds() const {
    const Vec2 pos = gameObject() ? transform().Position() : Vec2{};
    if (m_particles.empty()) return {pos.x, pos.y, 0, 0};
    // Inverted extremes that the first particle replaces; the empty case has to return before
    // this.
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (const Particle& p : m_particles) {
        // A negative endSizeFactor can turn the size negative, and without fabs the box would
        // shrink inwards.
        const float r = std::fabs(CurrentSize(p)) * 0.5f;
        lo = {std::min(lo.x, p.position.x - r), std::min(lo.y, p.position.y - r)};
        hi = {std::max(hi.x, p.position.x + r), std::max(hi.y, p.position.y + r)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void ParticleSystem::Draw(const RenderContext& ctx) {
    if (m_particles.empty()) return;
    // A sprite without an image falls back to the dot, just like no sprite.
    const Sprite* sprite = m_settings.sprite && m_settings.sprite->image ? m_settings.sprite.get() : nullptr;
    const Image* image = sprite ? sprite->image.get() : DotImage().get();
    Rect uv{0, 0, 1, 1};
    if (sprite) {
        const float iw = static_cast<float>(image->Width()), ih = static_cast<float>(image->Height());
        if (iw <= 0 || ih <= 0) return;
        // The region is in image pixels and texture coordinates are fractions: 64 pixels of a 256
        // wide image span 0.25.
        uv = {sprite->region.x / iw, sprite->region.y / ih, sprite->region.w / iw, sprite->region.h / ih};
    }
    // A sprite keeps its proportions: `size` is its larger side.
    Vec2 shape{1, 1};
    if (sprite && sprite->region.w > 0 && sprite->region.h > 0) {
        const float m = std::max(sprite->region.w, sprite->region.h);
        // A 64 x 32 region gives {1, 0.5}, so the longer side takes the full size.
        shape = {sprite->region.w / m, sprite->region.h / m};
    }

    // Members rather than locals, so their storage is reused from one draw to the next.
    m_vertices.clear();
    m_indices.clear();
    for (const Particle& p : m_particles) {
        const Color c = CurrentColor(p);
        const float size = CurrentSize(p);
        // Invisible particles add no vertices, so base comes from the vertex count and not from
        // the particle's index.
        if (c.a <= 0 || size <= 0) continue;
        const Vec2 half = shape * (size * 0.5f);
        const Vec2 centre = ctx.worldToScreen.Apply(p.position);
        const Vec2 h{half.x * ctx.pixelsPerUnit, half.y * ctx.pixelsPerUnit};
        const int base = static_cast<int>(m_vertices.size());
        // Corners run clockwise on screen from the top left; y points down in both screen and
        // image, so the sprite stays upright.
        m_vertices.push_back({{centre.x - h.x, centre.y - h.y}, c, {uv.x, uv.y}});
        m_vertices.push_back({{centre.x + h.x, centre.y - h.y}, c, {uv.x + uv.w, uv.y}});
        m_vertices.push_back({{centre.x + h.x, centre.y + h.y}, c, {uv.x + uv.w, uv.y + uv.h}});
        m_vertices.push_back({{centre.x - h.x, centre.y + h.y}, c, {uv.x, uv.y + uv.h}});
        // Two triangles share the diagonal from base to base + 2; the second quad uses 4, 5, 6 and
        // 4, 6, 7.
        m_indices.insert(m_indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    if (m_indices.empty()) return;
    ctx.renderer.DrawTriangles(image, m_vertices.data(), static_cast<int>(m_vertices.size()),
                               m_indices.data(), static_cast<int>(m_indices.size()));
}

}  // namespace engine
