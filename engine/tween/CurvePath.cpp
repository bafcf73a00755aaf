/*
 * Builds a smooth curve through 2D points and finds positions by the share of its length
 * travelled. The constructor drops near-duplicate points, then calls SegmentPoint at even
 * parameter steps to fill a table of running chord lengths. At searches that table for the wanted
 * length, turns the hit back into a segment and parameter, and evaluates the spline there.
 */
#include "engine/tween/CurvePath.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float MERGE_DISTANCE = 1e-5f;

// Knot spacing of the centripetal variant: square root of the chord length.
float KnotStep(Vec2 a, Vec2 b) {
    // The floor keeps knots apart even for touching points, since SegmentPoint divides by their
    // differences.
    return std::max(std::sqrt(Vec2::Distance(a, b)), 1e-6f);
}
}  // namespace

CurvePath::CurvePath(std::vector<Vec2> points) {
    // Each point is measured against the last one kept, not against its neighbour in the input.
    for (Vec2 p : points)
        if (m_points.empty() || Vec2::Distance(m_points.back(), p) >= MERGE_DISTANCE) m_points.push_back(p);
    // The table stays empty here, so Length is 0 and At falls back to the points.
    if (m_points.size() < 2) return;
    const size_t segments = m_points.size() - 1;
    m_table.reserve(segments * SAMPLES_PER_SEGMENT + 1);
    m_table.push_back(0.0f);
    Vec2 prev = m_points.front();
    for (size_t s = 0; s < segments; ++s)
        for (int k = 1; k <= SAMPLES_PER_SEGMENT; ++k) {
            Vec2 p = SegmentPoint(s, static_cast<float>(k) / SAMPLES_PER_SEGMENT);
            m_table.push_back(m_table.back() + Vec2::Distance(prev, p));
            prev = p;
        }
}

Vec2 CurvePath::SegmentPoint(size_t seg, float u) const {
    const size_t n = m_points.size();
    if (n == 0) return {};
    if (n == 1) return m_points[0];
    seg = std::min(seg, n - 2);
    const Vec2 p1 = m_points[seg], p2 = m_points[seg + 1];
    if (u <= 0.0f) return p1;
    if (u >= 1.0f) return p2;
    // Past either end a mirrored point stands in: p1 = (0,0) and p2 = (2,0) give p0 = (-2,0).
    const Vec2 p0 = seg > 0 ? m_points[seg - 1] : p1 * 2.0f - p2;
    const Vec2 p3 = seg + 2 < n ? m_points[seg + 2] : p2 * 2.0f - p1;

    // Barry-Goldman pyramid for a non-uniform Catmull-Rom segment.
    const float t0 = 0.0f;
    const float t1 = t0 + KnotStep(p0, p1);
    const float t2 = t1 + KnotStep(p1, p2);
    const float t3 = t2 + KnotStep(p2, p3);
    const float t = t1 + (t2 - t1) * u;
    const Vec2 a1 = p0 * ((t1 - t) / (t1 - t0)) + p1 * ((t - t0) / (t1 - t0));
    const Vec2 a2 = p1 * ((t2 - t) / (t2 - t1)) + p2 * ((t - t1) / (t2 - t1));
    const Vec2 a3 = p2 * ((t3 - t) / (t3 - t2)) + p3 * ((t - t2) / (t3 - t2));
    const Vec2 b1 = a1 * ((t2 - t) / (t2 - t0)) + a2 * ((t - t0) / (t2 - t0));
    const Vec2 b2 = a2 * ((t3 - t) / (t3 - t1)) + a3 * ((t - t1) / (t3 - t1));
    return b1 * ((t2 - t) / (t2 - t1)) + b2 * ((t - t1) / (t2 - t1));
}

Vec2 CurvePath::At(float s) const {
    if (m_points.empty()) return {};
    // The negated test also sends NaN to the first point.
    if (m_points.size() == 1 || !(s > 0.0f)) return m_points.front();
    if (s >= 1.0f) return m_points.back();
    const float total = Length();
    if (total <= 0.0f) return m_points.front();
    const float want = s * total;
    // First sample at or past the wanted length; interpolate the parameter between it and the one before.
    auto it = std::lower_bound(m_table.begin(), m_table.end(), want);
    // At least 1, so that the sample before it exists.
    size_t hi = std::clamp<size_t>(static_cast<size_t>(it - m_table.begin()), 1, m_table.size() - 1);
    size_t lo = hi - 1;
    const float span = m_table[hi] - m_table[lo];
    const float frac = span > 0.0f ? (want - m_table[lo]) / span : 0.0f;
    // With 32 samples per segment, lo = 40 and frac = 0.5 give segment 1 and u = 8.5 / 32.
    const size_t seg = lo / SAMPLES_PER_SEGMENT;
    const float u = (static_cast<float>(lo % SAMPLES_PER_SEGMENT) + frac) / SAMPLES_PER_SEGMENT;
    return SegmentPoint(seg, u);
}

float CurvePath::KnotFraction(size_t i) const {
    if (m_points.size() < 2 || Length() <= 0.0f) return 0.0f;
    if (i >= m_points.size() - 1) return 1.0f;
    return m_table[i * SAMPLES_PER_SEGMENT] / Length();
}

}  // namespace engine
