#pragma once
// A ribbon left behind by a moving object: the object's world position is recorded each Update
// and each rendered frame, points older than Time() seconds of game time drop off the tail, and
// the rest is drawn as a triangle strip whose width and colour (alpha too) run from the head
// values at the object to the tail values at the oldest point, along the ribbon's length.
// A disabled trail neither records nor draws, and keeps its points until Clear().
#include <deque>

#include "engine/core/Math.h"
#include "engine/render/WorldRenderer.h"

namespace engine {

class TrailRenderer : public WorldRenderer {
  public:
    struct Point {
        Vec2 position;  // world units
        double time;    // game time when recorded
    };

    // Seconds a point stays on the trail (negative values count as 0: only the head is kept).
    float Time() const { return m_time; }
    void SetTime(float seconds) { m_time = seconds > 0 ? seconds : 0.0f; }

    // Widths in world units at the head and at the tail.
    float StartWidth() const { return m_startWidth; }
    float EndWidth() const { return m_endWidth; }
    void SetWidth(float startWidth, float endWidth) {
        m_startWidth = startWidth > 0 ? startWidth : 0.0f;
        m_endWidth = endWidth > 0 ? endWidth : 0.0f;
    }

    Color HeadColor() const { return m_head; }
    Color TailColor() const { return m_tail; }
    void SetColors(Color head, Color tail) {
        m_head = head;
        m_tail = tail;
    }

    // A new point is recorded once the object has moved this far from the last one; in between,
    // the head of the ribbon still follows the object.
    float MinVertexDistance() const { return m_minVertexDistance; }
    void SetMinVertexDistance(float d) { m_minVertexDistance = d > 0 ? d : 0.0f; }

    // Removes every point; the trail starts afresh from wherever its object is next recorded.
    void Clear() { m_points.clear(); }
    // While not emitting, no points are added and the existing ones age out.
    bool Emitting() const { return m_emitting; }
    void SetEmitting(bool e) { m_emitting = e; }

    // Recorded points, oldest first (the live head at the object is not among them).
    const std::deque<Point>& Points() const { return m_points; }
    size_t PointCount() const { return m_points.size(); }

    Rect Bounds() const override;
    void Update() override { Record(); }
    void PrepareFrame() override { Record(); }
    void Draw(const RenderContext& ctx) override;

    // Points kept at most; the oldest go first beyond it (a trail left emitting on a long Time).
    static constexpr size_t MAX_POINTS = 2048;

  private:
    void Record();
    void DropOld(double now);

    float m_time = 0.5f;
    float m_startWidth = 0.2f, m_endWidth = 0.0f;
    Color m_head = Color::White();
    Color m_tail = Color::White().WithAlpha(0);
    float m_minVertexDistance = 0.02f;
    bool m_emitting = true;
    std::deque<Point> m_points;
};

}  // namespace engine
