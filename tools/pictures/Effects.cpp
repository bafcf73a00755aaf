// Effects: comet head, particles, sparkle and glow. Particles are white so the game's colours
// tint them.
#include <cmath>

#include "tools/pictures/Pictures.h"

namespace pictures {
namespace {

Canvas CometHead() {
    Canvas c(96, 96);
    V2 m{48, 48};
    // The halo reaches zero alpha at radius 48, the canvas edge, so no rim shows; the bright core
    // goes over it.
    c.Fill(Circle(m, 48), Radial(m, 48, WithAlpha(Shade(Gold(), 0.4f), 0.9f), WithAlpha(Gold(), 0.0f)));
    c.Fill(Circle(m, 20), Radial(m, 20, White(), WithAlpha(Shade(Gold(), 0.6f), 0.9f)));
    return c;
}

Canvas ParticleDot() {
    Canvas c(32, 32);
    c.Fill(Circle({16, 16}, 14), White());
    return c;
}

Canvas ParticleSquare() {
    Canvas c(32, 32);
    c.Fill(RoundRect(3, 3, 29, 29, 6), White());
    return c;
}

Canvas Sparkle() {
    Canvas c(64, 64);
    V2 m{32, 32};
    std::vector<V2> p;
    for (int i = 0; i < 8; ++i) {
        // Even points lie at radius 31 and odd ones at 7, which gives a four-pointed star that
        // just fits the 64 px canvas.
        float a = i * 45.0f * 3.14159265f / 180.0f, r = i % 2 ? 7.0f : 31.0f;
        p.push_back({m.x + std::cos(a) * r, m.y + std::sin(a) * r});
    }
    c.Fill(Polygon(p), White());
    // Radius 10 covers the inner corners at 7, rounding the middle.
    c.Fill(Circle(m, 10), White());
    return c;
}

Canvas Glow() {
    Canvas c(128, 128);
    V2 m{64, 64};
    c.Fill(Circle(m, 64), Radial(m, 64, White(0.9f), White(0.0f)));
    return c;
}

}  // namespace

// Appends to the list and leaves what is already there; each entry pairs a relative path with its
// finished canvas, and nothing is saved here.
void MakeEffects(Pictures& out) {
    const std::string d = "Sprites/Effects/";
    out.push_back({d + "comet_head.png", CometHead()});
    out.push_back({d + "particle_dot.png", ParticleDot()});
    out.push_back({d + "particle_square.png", ParticleSquare()});
    out.push_back({d + "sparkle.png", Sparkle()});
    out.push_back({d + "glow.png", Glow()});
}

}  // namespace pictures
