// The play field: floor, belts and their parts, bins, the lot bag, covers, side walls and item
// markers.
// Sizes are for 100 px per world unit at the 1080 x 1920 reference screen.
#include <cmath>
#include <cstdint>
#include <string>

#include "tools/pictures/Pictures.h"

namespace pictures {
namespace {

// Small deterministic generator for the pattern details (same pictures on every run).
struct Lcg {
    uint32_t s;
    float Next() {
        s = s * 1664525u + 1013904223u;
        return (s >> 8) / 16777216.0f;
    }
};

// 256 x 256, tiles 128 px with thin grout, slight per-tile shade and faint speckles; it wraps on
// both axes.
Canvas FloorTile() {
    const int n = 256, tile = 128;
    Canvas c(n, n);
    Col base = Slate();
    c.Clear(base);
    Lcg rng{7};
    for (int ty = 0; ty < 2; ++ty)
        for (int tx = 0; tx < 2; ++tx) {
            float x0 = tx * tile, y0 = ty * tile;
            float k = (rng.Next() - 0.5f) * 0.06f;
            c.Fill(RoundRect(x0 + 2, y0 + 2, x0 + tile - 2, y0 + tile - 2, 6), Shade(base, k));
            // Soft bevel: lighter top-left, darker bottom-right.
            c.Fill(Stroke({{x0 + 4, y0 + tile - 6}, {x0 + 4, y0 + 4}, {x0 + tile - 6, y0 + 4}}, 2),
                   White(0.05f));
            c.Fill(
                Stroke({{x0 + 6, y0 + tile - 4}, {x0 + tile - 4, y0 + tile - 4}, {x0 + tile - 4, y0 + 6}}, 2),
                Col{0, 0, 0, 0.10f});
        }
    // Grout lines sit on the tile borders; a line on the picture's edge is split in two halves
    // so the tile repeats without a seam.
    Col grout = Shade(base, -0.35f);
    for (float p : {0.0f, 128.0f, 256.0f}) {
        c.Fill(RoundRect(p - 2, -4, p + 2, n + 4, 0), grout);
        c.Fill(RoundRect(-4, p - 2, n + 4, p + 2, 0), grout);
    }
    for (int i = 0; i < 90; ++i) {
        float x = rng.Next() * n, y = rng.Next() * n, r = 0.6f + rng.Next() * 1.4f;
        Col k = rng.Next() < 0.5f ? White(0.04f) : Col{0, 0, 0, 0.06f};
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) c.Fill(Circle({x + dx * n, y + dy * n}, r), k);
    }
    return c;
}

// 300 x 100, repeats along y: mid grey surface, darker roller seams every 50 px, lighter edges.
Canvas BeltBody() {
    const int w = 300, h = 100, rail = 24;
    Canvas c(w, h);
    Col surface = Rgb(128, 131, 135);
    Col edge = Rgb(176, 181, 186);
    Col dark = Rgb(60, 63, 68);
    c.Fill(RoundRect(0, -1, w, h + 1, 0),
           Linear({0, 0}, Shade(surface, -0.08f), {float(w), 0}, Shade(surface, 0.04f)));
    for (int k = 0; k <= 2; ++k) {
        float y = k * 50.0f;
        // Roller: dark seam, then a darker cylinder shading fading into the surface.
        c.Fill(RoundRect(rail, y - 5, w - rail, y + 5, 0),
               Linear({0, y - 5}, Shade(dark, 0.1f), {0, y + 5}, Shade(surface, -0.3f)));
        c.Fill(RoundRect(rail, y + 5, w - rail, y + 8, 0), Shade(surface, 0.18f));
    }
    // Side rails with a bevel and bolts.
    for (float x0 : {0.0f, float(w - rail)}) {
        c.Fill(RoundRect(x0, -1, x0 + rail, h + 1, 0),
               Linear({x0, 0}, Shade(edge, 0.2f), {x0 + rail, 0}, Shade(edge, -0.12f)));
        for (float y : {25.0f, 75.0f}) {
            c.Fill(Circle({x0 + rail / 2.0f, y}, 4.5f), Shade(edge, -0.4f));
            c.Fill(Circle({x0 + rail / 2.0f - 1, y - 1}, 2.5f), Shade(edge, 0.3f));
        }
    }
    c.Fill(RoundRect(rail - 3, -1, rail, h + 1, 0), dark);
    c.Fill(RoundRect(w - rail, -1, w - rail + 3, h + 1, 0), dark);
    c.Fill(RoundRect(0, -1, 4, h + 1, 0), Shade(dark, -0.2f));
    c.Fill(RoundRect(w - 4, -1, w, h + 1, 0), Shade(dark, -0.2f));
    return c;
}

// 300 x 64, uniform along y: the belt's shadow on the floor, soft at the sides.
Canvas BeltShadow() {
    Canvas c(300, 64);
    c.Fill(RoundRect(14, -40, 286, 104, 0), Col{0, 0, 0, 0.35f});
    c.Blur(16);
    // The blur also faded the top and bottom rows; give every row the profile of the middle one.
    Canvas out(300, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 300; ++x)
            for (int k = 0; k < 4; ++k) out.At(x, y)[k] = c.At(x, 32)[k];
    return out;
}

// Dirt marks are light grey so the game's tint gives them their colour.
Canvas BeltDirt(int variant) {
    Canvas c(96, 96);
    Lcg rng{uint32_t(101 + variant * 37)};
    for (int i = 0; i < 5; ++i) {
        float x = 30 + rng.Next() * 36, y = 24 + rng.Next() * 48;
        float rx = 8 + rng.Next() * 12, ry = 10 + rng.Next() * 16;
        c.Fill(Ellipse({x, y}, rx, ry), White(0.55f + 0.3f * rng.Next()));
    }
    for (int i = 0; i < 6; ++i)
        c.Fill(Circle({10 + rng.Next() * 76, 10 + rng.Next() * 76}, 2 + rng.Next() * 3), White(0.6f));
    c.Blur(4);
    return c;
}

// 325 x 200, the housing at a belt's entry end; items come out of its lower lip. The lamp sits
// in the socket in its middle.
Canvas BeltGate() {
    const float w = 325, h = 200;
    Canvas c{int(w), int(h)};
    Col steel = Rgb(66, 76, 86);
    Col ink = Ink();
    Shape body = RoundRect(2, 2, w - 2, 168, 22);
    FillOutlined(c, body, Linear({0, 0}, Shade(steel, 0.18f), {0, 168}, Shade(steel, -0.15f)), ink, 5);
    // Top panel with vents.
    c.Fill(RoundRect(30, 20, w - 30, 120, 14), Shade(steel, 0.1f));
    for (int i = 0; i < 4; ++i) {
        float y = 36 + i * 20.0f;
        c.Fill(Capsule({50, y}, {110, y}, 4), Shade(steel, -0.4f));
        c.Fill(Capsule({w - 110, y}, {w - 50, y}, 4), Shade(steel, -0.4f));
    }
    // Lamp socket.
    c.Fill(Circle({w / 2, 70}, 40), ink);
    c.Fill(Circle({w / 2, 70}, 34), Shade(steel, -0.45f));
    // Bolts.
    for (V2 p : {V2{18, 18}, V2{w - 18, 18}, V2{18, 150}, V2{w - 18, 150}}) {
        c.Fill(Circle(p, 6), Shade(steel, -0.5f));
        c.Fill(Circle(p - V2{1, 1}, 3.5f), Shade(steel, 0.35f));
    }
    // Hazard stripes on the lip.
    Shape lip = RoundRect(8, 134, w - 8, 164, 8);
    c.Fill(lip, Rgb(250, 204, 40));
    for (int i = -2; i < 16; ++i) {
        float x = i * 26.0f;
        c.Fill(Intersect(Polygon({{x, 164}, {x + 13, 164}, {x + 43, 134}, {x + 30, 134}}), lip), ink);
    }
    c.Fill(Ring(lip, 4), ink);
    // The mouth: a dark gap under the lip fading onto the belt.
    c.Fill(RoundRect(14, 166, w - 14, h, 0), Linear({0, 166}, Col{0, 0, 0, 0.55f}, {0, h}, Col{0, 0, 0, 0}));
    return c;
}

// 80 x 80, the gate lamp; both states share the size so swapping them never shifts it.
Canvas Lamp(bool on) {
    Canvas c(80, 80);
    V2 m{40, 40};
    if (on) c.Fill(Circle(m, 40), Radial(m, 40, Col{0.55f, 1.0f, 0.45f, 0.75f}, Col{0.3f, 1.0f, 0.3f, 0.0f}));
    c.Fill(Circle(m, 26), Ink());
    c.Fill(Circle(m, 22), Rgb(120, 128, 136));
    if (on)
        c.Fill(Circle(m, 18), Radial({36, 35}, 20, Rgb(235, 255, 220), Rgb(60, 200, 60)));
    else
        c.Fill(Circle(m, 18), Radial({36, 35}, 20, Rgb(70, 96, 70), Rgb(28, 44, 30)));
    c.Fill(Ellipse({34, 32}, 7, 5), White(on ? 0.9f : 0.35f));
    return c;
}

// A bin of one colour: rounded box with a lighter rim and a pale front panel for the sign.
Canvas Bin(Col colour) {
    Canvas c(260, 270);
    Col dark = Shade(colour, -0.4f);
    Shape body = Grow(Polygon({{30, 70}, {210, 70}, {196, 232}, {44, 232}}), 10);
    FillOutlined(c, body, Linear({20, 0}, Shade(colour, 0.08f), {220, 0}, Shade(colour, -0.12f)), dark, 6);
    // Vertical ribs beside the panel.
    for (float x : {44.0f, 196.0f})
        c.Fill(Capsule({x, 92}, {x + (x < 120 ? 2.0f : -2.0f), 222}, 4), Shade(colour, -0.2f));
    // Front panel for the sign.
    Shape panel = RoundRect(62, 94, 178, 216, 18);
    c.Fill(Grow(panel, 4), Shade(colour, -0.25f));
    c.Fill(panel, Mix(colour, White(), 0.78f));
    // Rim: wider than the body, lighter, with a highlight line.
    Shape rim = RoundRect(8, 48, 232, 90, 18);
    FillOutlined(c, rim, Linear({0, 48}, Shade(colour, 0.45f), {0, 90}, Shade(colour, 0.1f)), dark, 6);
    c.Fill(Capsule({28, 60}, {212, 60}, 3), White(0.45f));
    return HouseShadow(c);
}

// The lot bag: a burlap drawstring sack with a gold coin sewn on.
Canvas LotBag() {
    Canvas c(280, 290);
    Col sack = Rgb(184, 136, 78);
    Col dark = Shade(sack, -0.55f);
    Shape belly = Ellipse({136, 188}, 112, 82);
    Shape neck = Polygon({{92, 84}, {180, 84}, {214, 160}, {58, 160}});
    Shape ruffle = Union({Ellipse({136, 62}, 62, 26), Ellipse({98, 56}, 26, 22), Ellipse({174, 56}, 26, 22),
                          Ellipse({136, 44}, 24, 20)});
    FillOutlined(c, ruffle, Linear({0, 30}, Shade(sack, 0.2f), {0, 90}, Shade(sack, -0.1f)), dark, 6);
    Shape body = Union(belly, neck);
    FillOutlined(c, body, Radial({110, 160}, 150, Shade(sack, 0.2f), Shade(sack, -0.2f)), dark, 6);
    // Folds from the neck.
    for (float x : {104.0f, 136.0f, 168.0f})
        c.Fill(Stroke(Bezier({x, 96}, {x - 4, 120}, {x + (x - 136) * 0.8f, 140}, {x + (x - 136) * 1.1f, 168}),
                      5),
               Shade(sack, -0.25f));
    // Drawstring with a knot and two ends.
    c.Fill(Capsule({84, 90}, {188, 90}, 10), dark);
    c.Fill(Capsule({86, 90}, {186, 90}, 6), Gold());
    c.Fill(Stroke(Bezier({176, 92}, {196, 110}, {206, 120}, {214, 146}), 10), dark);
    c.Fill(Stroke(Bezier({176, 92}, {196, 110}, {206, 120}, {214, 146}), 5), Gold());
    c.Fill(Stroke(Bezier({172, 94}, {176, 118}, {184, 130}, {180, 152}), 10), dark);
    c.Fill(Stroke(Bezier({172, 94}, {176, 118}, {184, 130}, {180, 152}), 5), Gold());
    c.Fill(Circle({174, 92}, 11), dark);
    c.Fill(Circle({174, 92}, 7), Shade(Gold(), -0.1f));
    // Coin patch.
    Canvas coin = GoldCoinArt();
    c.DrawScaled(coin, 96, 158, 80, 80);
    return HouseShadow(c);
}

Canvas CrateSlot() {
    Canvas c(64, 64);
    Shape s = RoundRect(3, 3, 61, 61, 9);
    c.Fill(s, White(0.55f));
    c.Fill(Grow(s, -3), Col{0, 0, 0, 0.28f});
    return c;
}

// Covers fill the space above and below the play area on tall phones.
Canvas Cover(bool top) {
    const int w = 1080, h = 320;
    Canvas c(w, h);
    Col deep = Rgb(22, 29, 33);
    float inner = top ? float(h) : 0.0f, outer = top ? 0.0f : float(h);
    c.Fill(RoundRect(-2, -2, w + 2, h + 2, 0), Linear({0, outer}, deep, {0, inner}, Shade(deep, 0.12f)));
    // Faint diagonal stripes and a bright seam on the play-area side.
    for (int i = -10; i < 40; ++i) {
        float x = i * 60.0f;
        c.Fill(Polygon({{x, 0}, {x + 24, 0}, {x + 24 + h, float(h)}, {x + h, float(h)}}), White(0.018f));
    }
    float seam = top ? h - 10.0f : 0.0f;
    c.Fill(RoundRect(-2, seam, w + 2, seam + 10, 0), Rgb(14, 18, 21));
    c.Fill(RoundRect(-2, top ? seam - 3 : seam + 10, w + 2, top ? seam : seam + 13, 0), White(0.12f));
    return c;
}

// The side walls fill the space beside the play area on screens wider than it (landscape
// windows, tablets). They are drawn for the left wall (the play area on the picture's right);
// the right wall shows them mirrored. The face is the covers' deep slate with their faint
// diagonal stripes, as a tile that repeats on both axes (stripes every 60 px at 45 degrees).
Canvas WallFace() {
    const int n = 240;
    Canvas c(n, n);
    Col deep = Rgb(22, 29, 33);
    c.Clear(Shade(deep, 0.05f));
    for (int i = -1; i <= n / 60; ++i) {
        float x = i * 60.0f;
        // Each stripe also drawn one tile to the left and right so it wraps without a seam.
        for (float dx : {-float(n), 0.0f, float(n)})
            c.Fill(
                Polygon({{x + dx, 0}, {x + dx + 24, 0}, {x + dx + 24 + n, float(n)}, {x + dx + n, float(n)}}),
                White(0.018f));
    }
    // A faint panel joint along the top and bottom rows (halves, so it repeats as one line).
    c.Fill(RoundRect(-2, 0, n + 2, 2, 0), Col{0, 0, 0, 0.18f});
    c.Fill(RoundRect(-2, n - 2, n + 2, n, 0), Col{0, 0, 0, 0.18f});
    c.Fill(RoundRect(-2, 2, n + 2, 3, 0), White(0.03f));
    return c;
}

// 60 x 100, repeats along y: the wall's edge towards the play area, on the picture's right. The
// face lightens towards it (as the covers do towards theirs), then a steel rail with a bolt every
// unit, like the belts' rails, and the dark seam the covers end in.
Canvas WallEdge() {
    const int w = 60, h = 100;
    Canvas c(w, h);
    Col steel = Rgb(66, 76, 86);
    c.Fill(RoundRect(0, -1, 30, h + 1, 0), Linear({0, 0}, White(0.0f), {30, 0}, White(0.05f)));
    c.Fill(RoundRect(30, -1, 33, h + 1, 0), Rgb(14, 18, 21));
    c.Fill(RoundRect(33, -1, 54, h + 1, 0),
           Linear({33, 0}, Shade(steel, 0.25f), {54, 0}, Shade(steel, -0.2f)));
    c.Fill(RoundRect(34, -1, 36, h + 1, 0), White(0.14f));
    c.Fill(Circle({43.5f, 50}, 4.5f), Shade(steel, -0.5f));
    c.Fill(Circle({42.5f, 49}, 2.5f), Shade(steel, 0.35f));
    c.Fill(RoundRect(54, -1, w, h + 1, 0), Rgb(14, 18, 21));
    return c;
}

// 40 x 64, repeats along y: the soft shadow the left wall casts onto the floor to its right
// (the house shadow falls down and to the right, so the right wall casts none that shows).
Canvas WallShadow() {
    const int w = 40, h = 64;
    Canvas c(w, h);
    c.Fill(RoundRect(-40, -40, 8, h + 40, 0), Col{0, 0, 0, 0.35f});
    c.Blur(10);
    // The blur faded the top and bottom rows too: give every row the middle one's profile.
    Canvas out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < 4; ++k) out.At(x, y)[k] = c.At(x, h / 2)[k];
    return out;
}

// 70 x 250, where a belt runs into the wall: a steel frame set into the wall's edge around a dark
// opening that deepens away from the play area (on the picture's right), hazard stripes on the
// frame's lip. 250 px is a 2.2-wide belt with room for the frame above and below it.
Canvas WallMouth() {
    const float w = 70, h = 250;
    Canvas c{int(w), int(h)};
    Col steel = Rgb(66, 76, 86);
    Col ink = Ink();
    Shape frame = RoundRect(3, 3, w + 30, h - 3, 16);
    FillOutlined(c, frame, Linear({0, 0}, Shade(steel, 0.15f), {0, h}, Shade(steel, -0.18f)), ink, 5);
    // The opening: as tall as the belt, open on the play area's side.
    Shape hole = RoundRect(22, 16, w + 30, h - 16, 10);
    c.Fill(Grow(hole, 3), ink);
    c.Fill(hole, Linear({22, 0}, Rgb(4, 6, 8), {w, 0}, Rgb(18, 23, 27)));
    // Hazard stripes on the lip above and below the opening.
    for (float y0 : {5.0f, h - 15.0f}) {
        Shape lip = RoundRect(24, y0, w + 30, y0 + 10, 3);
        c.Fill(lip, Rgb(250, 204, 40));
        for (int i = -2; i < 8; ++i) {
            float x = 24 + i * 16.0f;
            c.Fill(Intersect(Polygon({{x, y0 + 10}, {x + 8, y0 + 10}, {x + 18, y0}, {x + 10, y0}}), lip),
                   ink);
        }
    }
    // Bolts on the frame's outer side.
    for (float y : {40.0f, h / 2, h - 40.0f}) {
        c.Fill(Circle({12, y}, 5), Shade(steel, -0.5f));
        c.Fill(Circle({11, y - 1}, 3), Shade(steel, 0.35f));
    }
    return c;
}

Canvas ItemShadow() {
    Canvas c(128, 128);
    c.Fill(Circle({64, 64}, 44), Col{0, 0, 0, 0.35f});
    c.Blur(18);
    return c;
}

// A dashed ring that turns around an item to invite a drag.
Canvas DragIndication() {
    Canvas c(180, 180);
    V2 m{90, 90};
    const int dashes = 12;
    for (int i = 0; i < dashes; ++i) {
        float a0 = (i * 360.0f / dashes) * 3.14159265f / 180.0f;
        float a1 = a0 + 0.32f;
        std::vector<V2> arc;
        for (int k = 0; k <= 6; ++k) {
            float a = a0 + (a1 - a0) * k / 6.0f;
            arc.push_back({m.x + std::cos(a) * 78, m.y + std::sin(a) * 78});
        }
        c.Fill(Stroke(arc, 14), Col{0.12f, 0.12f, 0.14f, 0.8f});
        c.Fill(Stroke(arc, 8), White());
    }
    return c;
}

// A gold glow with rays behind a lot-bag item on the belt.
Canvas BoostIndication() {
    Canvas c(180, 180);
    V2 m{90, 90};
    for (int i = 0; i < 8; ++i) {
        float a = i * 45.0f * 3.14159265f / 180.0f;
        V2 tip{m.x + std::cos(a) * 88, m.y + std::sin(a) * 88};
        V2 side{-std::sin(a) * 12, std::cos(a) * 12};
        c.Fill(Polygon({m + side, tip, m - side}), WithAlpha(Gold(), 0.55f));
    }
    c.Fill(Circle(m, 70), Radial(m, 70, WithAlpha(Shade(Gold(), 0.5f), 0.85f), WithAlpha(Gold(), 0.0f)));
    c.Blur(3);
    return c;
}

}  // namespace

void MakeField(Pictures& out) {
    const std::string d = "Sprites/Field/";
    out.push_back({d + "floor_tile.png", FloorTile()});
    out.push_back({d + "belt_body.png", BeltBody()});
    out.push_back({d + "belt_shadow.png", BeltShadow()});
    for (int i = 0; i < 3; ++i) out.push_back({d + "belt_dirt_" + std::to_string(i) + ".png", BeltDirt(i)});
    out.push_back({d + "belt_gate.png", BeltGate()});
    out.push_back({d + "belt_lamp_off.png", Lamp(false)});
    out.push_back({d + "belt_lamp_on.png", Lamp(true)});
    for (int i = 0; i < 5; ++i) out.push_back({d + "bin_" + kBinLower[i] + ".png", Bin(BinColour(i))});
    out.push_back({d + "lot_bag.png", LotBag()});
    out.push_back({d + "crate_slot.png", CrateSlot()});
    out.push_back({d + "cover_top.png", Cover(true)});
    out.push_back({d + "cover_bottom.png", Cover(false)});
    out.push_back({d + "wall_face.png", WallFace()});
    out.push_back({d + "wall_edge.png", WallEdge()});
    out.push_back({d + "wall_shadow.png", WallShadow()});
    out.push_back({d + "wall_mouth.png", WallMouth()});
    out.push_back({d + "item_shadow.png", ItemShadow()});
    out.push_back({d + "drag_indication.png", DragIndication()});
    out.push_back({d + "boost_indication.png", BoostIndication()});
}

}  // namespace pictures
