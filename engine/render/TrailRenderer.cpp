/*
 * Turns an object's recent path into a ribbon of triangles. Record samples the world position into
 * m_points, oldest at the front, and Draw joins those samples into a centre line, widens it to two
 * vertices per point and sends it as one mesh without an image. Both expire old samples first, so
 * a trail that has stopped emitting still shrinks away. While emitting, the object's current
 * position is added as the head, which keeps the ribbon attached between samples.
 */
#include "engine/render/TrailRenderer.h"

#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

// The ribbon's centre line from the head (index 0) to the tail, without repeated points.
void CentreLine(const std::deque<TrailRenderer::Point>& points, bool withHead, Vec2 head,
                std::vector<Vec2>& out) {
    out.clear();
    if (withHead) out.push_back(head);
    // Samples are stored oldest first, hence the reverse walk. The limit is a squared length, so
    // points within 1e-6 units of the last one kept are skipped; they would give a segment without
    // a usable direction.
    for (auto it = points.rbegin(); it != points.rend(); ++it)
        if (out.empty() || (it->position - out.back()).LengthSq() > 1e-12f) out.push_back(it->position);
}

}  // namespace

// Samples are appended in time order, so the loop can stop at the first one young enough.
void TrailRenderer::DropOld(double now) {
    while (!m_points.empty() && now - m_points.front().time > m_time) m_points.pop_front();
}

void TrailRenderer::Record() {
    if (!gameObject() || !IsActiveAndEnabled()) return;
    const double now = engine::Time::GameTime();
    DropOld(now);
    if (!m_emitting) return;
    const Vec2 p = transform().Position();
    // The 1e-6 floor stops a minimum distance of zero from adding a sample on every call while the
    // object stands still.
    if (m_points.empty() ||
        Vec2::Distance(p, m_points.back().position) >= std::max(m_minVertexDistance, 1e-6f)) {
        m_points.push_back({p, now});
        if (m_points.size() > MAX_POINTS) m_points.pop_front();
    }
}

Rect TrailRenderer::Bounds() const {
    const Vec2 pos = gameObject() ? transform().Position() : Vec2{};
    std::vector<Vec2> line;
    CentreLine(m_points, m_emitting && gameObject(), pos, line);
    if (line.size() < 2) return {pos.x, pos.y, 0, 0};
    Vec2 lo = line[0], hi = line[0];
    for (const Vec2& p : line) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // Half the larger width pads every side, since the ribbon extends that far from its centre
    // line at most.
    const float r = std::max(m_startWidth, m_endWidth) * 0.5f;
    return {lo.x - r, lo.y - r, hi.x - lo.x + 2 * r, hi.y - lo.y + 2 * r};
}

void TrailRenderer::Draw(const RenderContext& ctx) {
    DropOld(engine::Time::GameTime());
    static thread_local std::vector<Vec2> line;
    static thread_local std::vector<float> along;
    static thread_local std::vector<Vertex> vertices;
    static thread_local std::vector<int> indices;
    CentreLine(m_points, m_emitting, transform().Position(), line);
    const size_t n = line.size();
    if (n < 2 || (m_startWidth <= 0 && m_endWidth <= 0)) return;

    // Position along the ribbon, 0 at the head and 1 at the tail.
    along.assign(n, 0.0f);
    // Running lengths first, then fractions: segments of 3 and 1 give 0, 3, 4, and then 0, 0.75,
    // 1.
    for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + Vec2::Distance(line[i - 1], line[i]);
    const float total = along[n - 1];
    if (total <= 0) return;
    for (float& a : along) a /= total;

    vertices.resize(n * 2);
    for (size_t i = 0; i < n; ++i) {
        // Direction of travel at this point: the mean of the segments on either side, so joints
        // neither gap nor pinch on gentle bends.
        const Vec2 in = i > 0 ? (line[i - 1] - line[i]).Normalized() : Vec2{};
        const Vec2 out = i + 1 < n ? (line[i] - line[i + 1]).Normalized() : Vec2{};
        Vec2 dir = (in + out).Normalized();
        if (dir.LengthSq() == 0) dir = in.LengthSq() > 0 ? in : out;  // a hairpin turn
        const Vec2 normal{-dir.y, dir.x};
        const float u = along[i];
        const float half = Mathf::LerpUnclamped(m_startWidth, m_endWidth, u) * 0.5f;
        const Color c = Color::Lerp(m_head, m_tail, u);
        vertices[2 * i] = {ctx.worldToScreen.Apply(line[i] + normal * half), c, {0, u}};
        vertices[2 * i + 1] = {ctx.worldToScreen.Apply(line[i] - normal * half), c, {1, u}};
    }
    indices.clear();
    for (size_t i = 0; i + 1 < n; ++i) {
        const int a = static_cast<int>(2 * i);
        // Two triangles per segment, sharing the diagonal a to a + 3; the first segment gives 0,
        // 1, 3 and 0, 3, 2.
        indices.insert(indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
    ctx.renderer.DrawTriangles(nullptr, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                               static_cast<int>(indices.size()));
}

}  // namespace engine
