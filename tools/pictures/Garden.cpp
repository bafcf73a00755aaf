// The garden: its background (sky, hills, lawn), the soil plot of each plant, the growing stages
// (seed, sprout, young plant) and, for each of the five kinds, its bud and its bloom: a red
// tulip, a yellow sunflower, orange marigolds, purple lavender and a green apple tree. Every
// plant picture is 256 x 256 with its foot on the plot's mound (x 128, y 206), so a plot and its
// plant line up at any size.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/pictures/Pictures.h"

namespace pictures {
namespace {

constexpr int kSize = 256;
constexpr float kDeg = 3.14159265f / 180.0f;
const V2 kFoot{128, 206};

struct Lcg {
    uint32_t s;
    float Next() {
        s = s * 1664525u + 1013904223u;
        return (s >> 8) / 16777216.0f;
    }
};

Col Leaf() {
    return Rgb(78, 168, 42);
}
Col Stem() {
    return Rgb(64, 140, 36);
}
Col Bark() {
    return Rgb(122, 80, 44);
}

// A leaf: a lens from `base`, `len` long and `w` wide, pointing at `deg` (0 right, -90 up).
Shape LeafShape(V2 base, float len, float w, float deg) {
    const float s = w * 0.5f;
    const float r = (len * len * 0.25f + s * s) / (2.0f * s);
    const V2 mid{base.x + len * 0.5f, base.y};
    Shape lens = Intersect(Circle({mid.x, mid.y + (r - s)}, r), Circle({mid.x, mid.y - (r - s)}, r));
    return Rotate(lens, base, deg);
}

// A shape in a fill with the house's darker outline.
void Outlined(Canvas& c, const Shape& s, Col body, float w = 4.0f) {
    FillOutlined(c, s, Solid(body), Shade(body, -0.45f), w);
}

// A leaf with its body shaded lighter towards the tip side and a fine vein.
void DrawLeaf(Canvas& c, V2 base, float len, float w, float deg) {
    const Shape leaf = LeafShape(base, len, w, deg);
    const V2 tip{base.x + len * std::cos(deg * kDeg), base.y + len * std::sin(deg * kDeg)};
    FillOutlined(c, leaf, Linear(base, Shade(Leaf(), -0.1f), tip, Shade(Leaf(), 0.25f)), Shade(Leaf(), -0.5f),
                 4);
    const V2 a{base.x + (tip.x - base.x) * 0.2f, base.y + (tip.y - base.y) * 0.2f};
    const V2 b{base.x + (tip.x - base.x) * 0.75f, base.y + (tip.y - base.y) * 0.75f};
    c.Fill(Capsule(a, b, 1.5f), WithAlpha(Shade(Leaf(), 0.5f), 0.7f));
}

// A stem from the foot up to `top`, bending through the given control points.
void DrawStem(Canvas& c, V2 b, V2 cc, V2 top, float w = 9.0f) {
    const std::vector<V2> pts = Bezier(kFoot, b, cc, top, 20);
    FillOutlined(c, Stroke(pts, w), Solid(Stem()), Shade(Stem(), -0.5f), 3);
}

// Petals around a centre: n lenses from the centre outwards.
Shape Petals(V2 m, int n, float len, float w, float rotDeg) {
    std::vector<Shape> all;
    for (int i = 0; i < n; ++i) all.push_back(LeafShape(m, len, w, rotDeg + 360.0f * i / n));
    return Union(all);
}

Canvas Finish(const Canvas& c) {
    return HouseShadow(c, 0.7f);
}

// --- the plot and the growing stages ------------------------------------------------------------

Canvas Plot() {
    Canvas c(kSize, kSize);
    const Col soil = Rgb(132, 88, 52);
    // A ring of lawn-dark shadow under the mound, then the mound with a lighter top.
    c.Fill(Ellipse({132, 226}, 104, 24), Col{0, 0, 0, 0.22f});
    const Shape mound = Union(Ellipse({128, 214}, 100, 28), Ellipse({128, 206}, 70, 24));
    FillOutlined(c, mound, Linear({0, 180}, Shade(soil, 0.18f), {0, 242}, Shade(soil, -0.2f)),
                 Shade(soil, -0.55f), 5);
    Lcg rng{11};
    for (int i = 0; i < 14; ++i) {
        const float x = 52 + rng.Next() * 152, y = 200 + rng.Next() * 24;
        c.Fill(Circle({x, y}, 2.5f + rng.Next() * 2.5f),
               WithAlpha(Shade(soil, i % 2 ? 0.35f : -0.35f), 0.8f));
    }
    return c;
}

Canvas Seed() {
    Canvas c(kSize, kSize);
    // A seed half in the soil, its first root of green just breaking out.
    const Col seed = Rgb(176, 124, 64);
    Outlined(c, Rotate(Ellipse({124, 196}, 24, 15), {124, 196}, -20), seed, 4);
    c.Fill(Rotate(Ellipse({116, 190}, 8, 4), {116, 190}, -20), White(0.35f));
    FillOutlined(c, Stroke(Bezier({134, 184}, {140, 172}, {146, 166}, {156, 162}, 8), 7), Solid(Leaf()),
                 Shade(Leaf(), -0.5f), 2);
    DrawLeaf(c, {154, 163}, 20, 11, -60);
    return Finish(c);
}

Canvas Sprout() {
    Canvas c(kSize, kSize);
    DrawStem(c, {128, 190}, {126, 172}, {128, 150});
    DrawLeaf(c, {128, 152}, 44, 22, -150);
    DrawLeaf(c, {128, 152}, 44, 22, -30);
    return Finish(c);
}

Canvas Young() {
    Canvas c(kSize, kSize);
    DrawStem(c, {128, 180}, {122, 140}, {128, 100});
    DrawLeaf(c, {127, 176}, 56, 26, -165);
    DrawLeaf(c, {127, 168}, 56, 26, -15);
    DrawLeaf(c, {126, 132}, 48, 22, -145);
    DrawLeaf(c, {126, 126}, 48, 22, -35);
    DrawLeaf(c, {128, 104}, 34, 18, -90);
    return Finish(c);
}

// --- the five kinds: bud and bloom --------------------------------------------------------------

Col KindColour(int kind) {
    // tulip red, sunflower yellow, marigold orange, lavender purple, apple tree green (bin colours)
    static const int bin[5] = {0, 3, 2, 4, 1};
    return BinColour(bin[kind]);
}

// The leaves and stem a flower stands on, up to `top`.
void FlowerBody(Canvas& c, V2 top, float leafLen) {
    DrawStem(c, {128, 176}, {124, top.y + 50}, top);
    DrawLeaf(c, {127, 186}, leafLen, leafLen * 0.42f, -160);
    DrawLeaf(c, {127, 178}, leafLen, leafLen * 0.42f, -20);
    DrawLeaf(c, {126, 146}, leafLen * 0.8f, leafLen * 0.36f, -140);
}

Canvas Tulip(bool open) {
    Canvas c(kSize, kSize);
    const Col red = KindColour(0);
    const V2 top{128, open ? 84.0f : 98.0f};
    FlowerBody(c, top, 70);
    if (!open) {
        // A closed bud, still green at its foot.
        Outlined(c, Ellipse({128, top.y - 14}, 17, 26), Mix(red, Leaf(), 0.35f));
        c.Fill(Ellipse({122, top.y - 22}, 4, 9), White(0.3f));
        return Finish(c);
    }
    // A cup of three petals, the middle one in front.
    const Shape back = Union(Rotate(Ellipse({106, 60}, 20, 36), {106, 60}, -14),
                             Rotate(Ellipse({150, 60}, 20, 36), {150, 60}, 14));
    Outlined(c, back, Shade(red, -0.15f));
    const Shape front = Ellipse({128, 66}, 24, 36);
    FillOutlined(c, front, Linear({0, 30}, Shade(red, 0.25f), {0, 100}, Shade(red, -0.1f)), Shade(red, -0.5f),
                 4);
    c.Fill(Ellipse({120, 54}, 6, 15), White(0.35f));
    return Finish(c);
}

Canvas Sunflower(bool open) {
    Canvas c(kSize, kSize);
    const Col yellow = KindColour(1);
    const V2 top{128, open ? 92.0f : 96.0f};
    FlowerBody(c, {128, top.y + 8}, 78);
    if (!open) {
        Outlined(c, Circle({128, top.y - 10}, 24), Leaf());
        Outlined(c, Petals({128, top.y - 10}, 10, 30, 10, -90), Mix(yellow, Leaf(), 0.5f), 3);
        Outlined(c, Circle({128, top.y - 10}, 18), Shade(Leaf(), -0.1f));
        return Finish(c);
    }
    const V2 m{128, 72};
    Outlined(c, Petals(m, 16, 64, 20, -90 + 11.25f), Shade(yellow, -0.12f), 3);
    Outlined(c, Petals(m, 16, 58, 18, -90), yellow, 3);
    const Col seedColour = Rgb(110, 66, 30);
    Outlined(c, Circle(m, 26), seedColour, 4);
    for (int ring = 0; ring < 2; ++ring)
        for (int i = 0; i < 8 + ring * 4; ++i) {
            const float a = (360.0f * i / (8 + ring * 4) + ring * 15) * kDeg;
            const float r = 8.0f + ring * 9.0f;
            c.Fill(Circle({m.x + r * std::cos(a), m.y + r * std::sin(a)}, 2.2f), Shade(seedColour, 0.35f));
        }
    return Finish(c);
}

Canvas Marigold(bool open) {
    Canvas c(kSize, kSize);
    const Col orange = KindColour(2);
    // A low bush with three flowers (or three round buds).
    for (int i = 0; i < 3; ++i) {
        const float x = 88.0f + i * 40.0f, y = i == 1 ? 96.0f : 120.0f;
        const std::vector<V2> pts = Bezier(kFoot, {x, 190}, {x, y + 40}, {x, y}, 16);
        FillOutlined(c, Stroke(pts, 8), Solid(Stem()), Shade(Stem(), -0.5f), 3);
    }
    for (int i = 0; i < 7; ++i) {
        const float deg = -180.0f + i * 30.0f;
        DrawLeaf(c, {128, 192}, 58 - std::abs(i - 3) * 4.0f, 24, deg);
    }
    for (int i = 0; i < 3; ++i) {
        const V2 m{88.0f + i * 40.0f, i == 1 ? 90.0f : 114.0f};
        if (!open) {
            Outlined(c, Circle(m, 13), Mix(orange, Leaf(), 0.45f));
            c.Fill(Circle({m.x - 4, m.y - 4}, 3.5f), White(0.3f));
            continue;
        }
        Outlined(c, Petals(m, 12, 30, 14, -90), Shade(orange, -0.1f), 3);
        Outlined(c, Petals(m, 10, 22, 12, -72), Shade(orange, 0.15f), 3);
        Outlined(c, Circle(m, 9), Shade(orange, -0.3f), 3);
    }
    return Finish(c);
}

Canvas Lavender(bool open) {
    Canvas c(kSize, kSize);
    const Col purple = KindColour(3);
    const Col bloom = open ? Shade(purple, 0.25f) : Mix(Shade(purple, 0.55f), Leaf(), 0.35f);
    // Five stems fanning out, each with a spike of small flowers near its top.
    for (int i = 0; i < 5; ++i) {
        const float dx = (i - 2) * 26.0f;
        const V2 top{128 + dx * 1.3f, 58.0f + std::abs(i - 2) * 16.0f};
        const std::vector<V2> pts = Bezier(kFoot, {128 + dx * 0.2f, 170}, {128 + dx, 120}, top, 18);
        FillOutlined(c, Stroke(pts, 6), Solid(Stem()), Shade(Stem(), -0.5f), 2);
        const int florets = open ? 7 : 5;
        for (int k = 0; k < florets; ++k) {
            const float t = static_cast<float>(k) / florets;
            const V2 p{top.x + (pts[12].x - top.x) * t, top.y + (pts[12].y - top.y) * t};
            const float r = (open ? 9.0f : 6.5f) * (1.0f - 0.3f * t);
            Outlined(c, Ellipse({p.x - r * 0.6f, p.y}, r * 0.8f, r), bloom, 2.5f);
            Outlined(c, Ellipse({p.x + r * 0.6f, p.y + 2}, r * 0.8f, r), Shade(bloom, -0.12f), 2.5f);
        }
    }
    DrawLeaf(c, {127, 198}, 50, 14, -170);
    DrawLeaf(c, {127, 198}, 50, 14, -10);
    return Finish(c);
}

Canvas AppleTree(bool open) {
    Canvas c(kSize, kSize);
    const Col green = KindColour(4);
    // Trunk and two branches, then the crown of round leaf masses.
    FillOutlined(c, Polygon({{116, 206}, {140, 206}, {134, 128}, {122, 128}}), Solid(Bark()),
                 Shade(Bark(), -0.5f), 4);
    FillOutlined(c, Stroke({{130, 150}, {160, 118}}, 9), Solid(Bark()), Shade(Bark(), -0.5f), 3);
    FillOutlined(c, Stroke({{126, 156}, {96, 126}}, 9), Solid(Bark()), Shade(Bark(), -0.5f), 3);
    const float s = open ? 1.0f : 0.82f;
    const V2 m{128, 92};
    auto at = [&](float x, float y) { return V2{m.x + x * s, m.y + y * s}; };
    const Shape crown =
        Union({Circle(at(0, -22), 50 * s), Circle(at(-46, 8), 40 * s), Circle(at(46, 8), 40 * s),
               Circle(at(-18, 28), 40 * s), Circle(at(22, 28), 40 * s)});
    FillOutlined(c, crown,
                 Linear({0, m.y - 70 * s}, Shade(green, 0.35f), {0, m.y + 70 * s}, Shade(green, -0.1f)),
                 Shade(green, -0.5f), 5);
    c.Fill(Ellipse(at(-18, -40), 20 * s, 12 * s), White(0.22f));
    if (open) {
        const Col red = BinColour(0);
        for (V2 p : {V2{-36, 4}, V2{10, -30}, V2{38, 16}, V2{-6, 30}, V2{-48, -20}, V2{30, -4}}) {
            const V2 q = at(p.x, p.y);
            Outlined(c, Circle(q, 10), red, 3);
            c.Fill(Circle({q.x - 3, q.y - 3}, 3), White(0.5f));
        }
    } else {
        // White blossom before the apples.
        for (V2 p : {V2{-30, 0}, V2{12, -26}, V2{34, 14}, V2{-4, 26}}) {
            const V2 q = at(p.x, p.y);
            Outlined(c, Petals(q, 5, 10, 8, -90), White(), 2);
            c.Fill(Circle(q, 2.5f), Gold());
        }
    }
    return Finish(c);
}

// --- the background ------------------------------------------------------------------------------

// A hill's outline across the picture: y at x, rising and falling in soft waves.
Shape Hill(float w, float h, float baseY, float amp, float phase, float waves) {
    std::vector<V2> pts;
    for (int i = 0; i <= 48; ++i) {
        const float x = -20 + (w + 40) * i / 48.0f;
        const float y = baseY - amp * (0.5f + 0.5f * std::sin(phase + waves * x / w * 6.2832f));
        pts.push_back({x, y});
    }
    pts.push_back({w + 20, h + 20});
    pts.push_back({-20, h + 20});
    return Polygon(pts);
}

Canvas Background() {
    const int w = 1080, h = 1920;
    Canvas c(w, h);
    c.Fill(RoundRect(-2, -2, w + 2, h + 2, 0),
           Linear({0, 0}, Rgb(96, 170, 222), {0, 700}, Rgb(200, 232, 244)));
    // A few clouds (the sun is a picture of its own, so it stays round on screens of any shape).
    Canvas clouds(w, 700);
    for (V2 m : {V2{220, 300}, V2{560, 170}, V2{980, 420}}) {
        clouds.Fill(Union({Ellipse({m.x, m.y}, 110, 34), Circle({m.x - 40, m.y - 18}, 40),
                           Circle({m.x + 30, m.y - 28}, 50)}),
                    White(0.85f));
    }
    clouds.Blur(3);
    c.Draw(clouds, 0, 0);
    // Far hills, near hills, then the lawn the plots stand on.
    c.Fill(Hill(w, h, 640, 90, 0.6f, 1.2f), Rgb(128, 190, 120));
    c.Fill(Hill(w, h, 720, 70, 2.4f, 0.9f), Rgb(100, 172, 84));
    c.Fill(RoundRect(-2, 760, w + 2, h + 2, 0),
           Linear({0, 760}, Rgb(104, 178, 64), {0, float(h)}, Rgb(62, 128, 44)));
    c.Fill(Hill(w, h, 800, 40, 1.0f, 1.6f), Rgb(98, 170, 60));
    // Mown stripes and tufts of grass, faint so the plants stand out.
    for (int i = 0; i < 9; ++i) {
        const float y0 = 820.0f + i * 124.0f;
        if (i % 2 == 0) c.Fill(RoundRect(-2, y0, w + 2, y0 + 62, 0), White(0.04f));
    }
    Lcg rng{23};
    for (int i = 0; i < 140; ++i) {
        const float x = rng.Next() * w, y = 800 + rng.Next() * (h - 820);
        const float len = 8 + rng.Next() * 10;
        c.Fill(Stroke({{x - 4, y}, {x - 6, y - len}}, 3), Col{0.1f, 0.3f, 0.05f, 0.25f});
        c.Fill(Stroke({{x + 3, y}, {x + 6, y - len * 0.8f}}, 3), Col{0.1f, 0.3f, 0.05f, 0.25f});
    }
    // Small flowers in the lawn in the five bin colours.
    for (int i = 0; i < 26; ++i) {
        const float x = 30 + rng.Next() * (w - 60), y = 830 + rng.Next() * (h - 880);
        c.Fill(Circle({x, y}, 5), WithAlpha(BinColour(i % 5), 0.55f));
        c.Fill(Circle({x, y}, 2), WithAlpha(Gold(), 0.7f));
    }
    c.Fill(RoundRect(-2, -2, w + 2, h + 2, 0),
           Radial({w / 2.0f, h * 0.55f}, 1300, Col{0, 0, 0, 0}, Col{0, 0, 0, 0.3f}));
    return c;
}

Canvas Sun() {
    Canvas c(300, 300);
    Canvas glow(300, 300);
    glow.Fill(Circle({150, 150}, 130), WithAlpha(Rgb(255, 240, 180), 0.55f));
    glow.Blur(24);
    c.Draw(glow, 0, 0);
    c.Fill(Circle({150, 150}, 82), Rgb(255, 226, 120));
    c.Fill(Circle({150, 150}, 70), Rgb(255, 240, 170));
    return c;
}

}  // namespace

void MakeGarden(Pictures& out) {
    const std::string d = "Sprites/Garden/";
    out.push_back({d + "background.png", Background()});
    out.push_back({d + "sun.png", Sun()});
    out.push_back({d + "plot.png", Plot()});
    out.push_back({d + "seed.png", Seed()});
    out.push_back({d + "sprout.png", Sprout()});
    out.push_back({d + "young.png", Young()});
    const char* names[5] = {"tulip", "sunflower", "marigold", "lavender", "appletree"};
    Canvas (*kinds[5])(bool) = {Tulip, Sunflower, Marigold, Lavender, AppleTree};
    for (int k = 0; k < 5; ++k) {
        out.push_back({d + names[k] + "_bud.png", kinds[k](false)});
        out.push_back({d + names[k] + ".png", kinds[k](true)});
    }
}

}  // namespace pictures
