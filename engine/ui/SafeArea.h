#pragma once
// The part of the screen a phone leaves clear of its notch, its rounded corners and its home bar:
// the insets from each edge, in screen pixels, that the platform reports (the browser page passes
// its env(safe-area-inset-*); on the desktop and headless they are zero). They are the process's,
// as the screen is.
//
// SafeAreaFit keeps a UI object clear of one edge's inset: it moves the object in from that edge
// by as much as the inset goes past the room the object's template already leaves there, and
// leaves it where its template put it while the insets are zero.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

struct SafeInsets {
    float top = 0, right = 0, bottom = 0, left = 0;
    bool operator==(const SafeInsets&) const = default;
};

namespace SafeArea {
// The insets in screen pixels (negative values count as zero).
void Set(SafeInsets insets);
SafeInsets Get();
}  // namespace SafeArea

class SafeAreaFit : public Component {
  public:
    enum class Edge { Top, Bottom };
    // `room`: the canvas units the object already keeps clear of `edge` where it stands.
    void Keep(Edge edge, float room) {
        m_edge = edge;
        m_room = room;
    }
    // How far the object stands moved in from its template's place now, in canvas units.
    float Shift() const { return m_shift; }

    void Start() override;
    void Update() override;

  private:
    Edge m_edge = Edge::Top;
    float m_room = 0;
    Vec2 m_home{};
    float m_shift = 0;
};

}  // namespace engine
