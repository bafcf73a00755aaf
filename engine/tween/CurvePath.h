#pragma once
// A smooth curve through a list of points, walked by arc length.
//
// The curve is a centripetal Catmull-Rom spline: it passes exactly through every point, never
// forms cusps or loops between close points, and at both ends continues straight towards the
// neighbouring point (phantom end points mirrored through the first and last point). Positions
// are looked up by the fraction of the curve's length travelled, so an object moved along it at
// a steady fraction per second moves at a nearly steady speed.
#include <cstddef>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class CurvePath {
  public:
    CurvePath() = default;
    // Consecutive points closer than 1e-5 are merged into one.
    explicit CurvePath(std::vector<Vec2> points);

    // Point at fraction `s` (0..1, clamped) of the curve's length. Exactly the first point at 0
    // and exactly the last at 1.
    Vec2 At(float s) const;
    // Fraction of the length at which the curve passes point `i` (of Points()).
    float KnotFraction(size_t i) const;
    // The points the curve runs through, after merging duplicates.
    const std::vector<Vec2>& Points() const { return m_points; }
    // Approximate length (sum of short chords).
    float Length() const { return m_table.empty() ? 0.0f : m_table.back(); }

    // Point of segment `seg` (from point seg to seg + 1) at curve parameter u in 0..1.
    Vec2 SegmentPoint(size_t seg, float u) const;

  private:
    static constexpr int SAMPLES_PER_SEGMENT = 32;
    std::vector<Vec2> m_points;
    std::vector<float> m_table;  // cumulative length at each sample, SAMPLES_PER_SEGMENT per segment
};

}  // namespace engine
