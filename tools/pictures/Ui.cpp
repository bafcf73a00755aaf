// Screens and HUD: backgrounds, logo, level buttons, stars, panels, buttons, bars, potion, coins,
// boost tray, banner, instruction box and the tutorial hand. Canvas units of the 1080 x 1920
// reference are pixels here.
#include <cmath>
#include <string>

#include "tools/pictures/Pictures.h"

namespace pictures {
namespace {

// Draws the interface pictures in code and appends them, with their resource paths, to the
// caller's list. MakeUi at the end is the only entry point; the functions before it return either
// a finished Canvas or a bare Shape for an icon. Icon shapes share one coordinate system, that of
// the 170 x 170 round button centred on (80, 80), and get their colour and outline only when
// RoundButton runs the callback it is given. Paint order carries the layering throughout: shadows
// and outlines first, bodies next, highlights after them. Several pictures must agree in size with
// a partner, such as bottle and liquid or progress frame and fill.
constexpr float kDeg = 3.14159265f / 180.0f;

// White glyph with a dark outline, as every icon on a button.
void Glyph(Canvas& c, const Shape& s, float outline = 5.0f) {
    // The grown ink copy goes down first and the white shape covers its middle, leaving a rim of
    // the outline width. The rim lies outside the shape, so a glyph takes up that much more room
    // on each side than its own coordinates say.
    c.Fill(Grow(s, outline), WithAlpha(Ink(), 0.9f));
    c.Fill(s, White());
}

// --- backgrounds and logo -------------------------------------------------------------------

Canvas SplashBackground() {
    const int w = 1080, h = 1920;
    Canvas c(w, h);
    // The rectangle reaches 2 px past the canvas on every side, so its softened edge falls outside
    // and the border pixels are fully covered.
    c.Fill(RoundRect(-2, -2, w + 2, h + 2, 0),
           Linear({0, 0}, Rgb(50, 78, 90), {0, float(h)}, Rgb(20, 27, 31)));
    // Soft dots of the five bin colours.
    Canvas bokeh(w, h);
    // The dots get a canvas of their own because Blur works on a whole canvas; they are laid over
    // the gradient before the belts, which therefore hide them.
    const V2 spots[10] = {{160, 260},  {900, 420}, {260, 980}, {840, 1240}, {520, 1700},
                          {980, 1760}, {80, 1500}, {640, 140}, {420, 560},  {760, 860}};
    for (int i = 0; i < 10; ++i)
        bokeh.Fill(Circle(spots[i], 70.0f + (i * 37) % 90), WithAlpha(BinColour(i % 5), 0.16f));
    bokeh.Blur(24);
    c.Draw(bokeh, 0, 0);
    // Two belts running across the screen at an angle.
    for (float y0 : {1150.0f, 1520.0f}) {
        // The band is 1680 long, 300 more than the screen at each end, so its ends stay out of
        // sight after the turn about the screen's middle.
        Shape band = Rotate(RoundRect(-300, y0 - 110, w + 300, y0 + 110, 0), {w / 2.0f, y0}, -12);
        c.Fill(Move(band, 30, 36), Col{0, 0, 0, 0.25f});
        c.Fill(band, Rgb(92, 97, 103));
        for (int k = -12; k < 14; ++k) {
            // Seams are laid out on the unturned belt, 60 apart, and then turned about the same
            // pivot and angle as the band, which keeps them square to its edges. Change the angle
            // or pivot in both places together. They stop 20 px short of the band's edge, leaving
            // room for the inner half of the 14 px rail, 7 px.
            Shape seam = Rotate(RoundRect(w / 2.0f + k * 60 - 4, y0 - 90, w / 2.0f + k * 60 + 4, y0 + 90, 0),
                                {w / 2.0f, y0}, -12);
            c.Fill(seam, Rgb(66, 70, 75));
        }
        c.Fill(Ring(band, 14), Rgb(150, 156, 162));
    }
    // Vignette.
    c.Fill(RoundRect(-2, -2, w + 2, h + 2, 0),
           Radial({w / 2.0f, h * 0.42f}, 1250, Col{0, 0, 0, 0}, Col{0, 0, 0, 0.45f}));
    return c;
}

Canvas MenuBackground() {
    const int w = 1080, h = 1920;
    Canvas c(w, h);
    // The cleared base colour stays visible as the 8 px joints between the tiles, which are 172
    // wide on a pitch of 180.
    c.Clear(Slate());
    // The floor pattern, larger and calmer than in play.
    for (int y = 0; y < h; y += 180)
        for (int x = -60; x < w; x += 180) {
            // Gives one of three shades, -0.03, 0 or 0.03, from the tile's column and row. For x =
            // 300, y = 180 the sum is 1 + 1 = 2, so k = 0.03, slightly lighter than the base.
            float k = (((x / 180 + y / 180) % 3) - 1) * 0.03f;
            c.Fill(RoundRect(x + 4.0f, y + 4.0f, x + 176.0f, y + 176.0f, 10), Shade(Slate(), k));
        }
    c.Fill(RoundRect(-2, -2, w + 2, h + 2, 0),
           Linear({0, 0}, Col{0.35f, 0.55f, 0.6f, 0.22f}, {0, float(h)}, Col{0, 0, 0, 0.3f}));
    c.Fill(RoundRect(-2, -2, w + 2, h + 2, 0),
           Radial({w / 2.0f, h / 2.0f}, 1200, Col{0, 0, 0, 0}, Col{0, 0, 0, 0.4f}));
    return c;
}

// "Sortline" in the five bin colours with a dark outline and a white rim, over a short belt.
Canvas TitleLogo() {
    const std::string word = "Sortline";
    const int size = 190;
    Canvas text = RenderText("DejaVu Sans", true, size, word);
    // Letter boundaries from the widths of the word's prefixes.
    std::vector<float> edges = {0};
    // Each prefix is rendered as a whole instead of adding up single letters, so the spacing
    // between neighbours is part of the width. The result is nine edges for eight letters, with
    // edges[i] and edges[i + 1] enclosing letter i.
    for (size_t i = 1; i <= word.size(); ++i)
        edges.push_back(float(RenderText("DejaVu Sans", true, size, word.substr(0, i)).W()));
    // Bin type for each letter, chosen so that no two neighbours share a colour. A longer word
    // would repeat the row through the % 8 below.
    const int order[8] = {0, 2, 3, 1, 4, 0, 2, 1};
    // Finds the letter whose span holds x and shades its colour from light at y = 60 to darker at
    // y = 200. The loop stops at the last letter, so an x beyond the final edge keeps that
    // letter's colour. The lambda refers to edges and order by reference and must not outlive this
    // function.
    Paint letters = [&](float x, float y) {
        size_t i = 0;
        while (i + 2 < edges.size() && x > edges[i + 1]) ++i;
        Col c = BinColour(order[i % 8]);
        return Mix(Shade(c, 0.25f), Shade(c, -0.1f), std::clamp((y - 60) / 140.0f, 0.0f, 1.0f));
    };
    Box b = AlphaBounds(text);
    Canvas glyphs = Crop(text, int(b.x0), int(b.y0), int(b.x1 - b.x0), int(b.y1 - b.y0));
    // The crop moved the letters left by b.x0, so the edges have to follow. This must happen
    // before FillMask, which evaluates the paint in the cropped coordinates; otherwise the colour
    // changes would fall inside letters.
    for (float& e : edges) e -= b.x0;
    Canvas coloured(glyphs.W(), glyphs.H());
    FillMask(coloured, glyphs, 0, 0, letters);
    const int pad = 40;
    // The crop is tight, so padding comes first to make room for the two borders, 11 + 7 = 18 px
    // of the 40. The second call goes round the first border, which puts white outside ink.
    Canvas word2 = Outlined(Outlined(Pad(coloured, pad), 11, Ink()), 7, White());
    Canvas c(word2.W() + 20, word2.H() + 70);
    // The belt the letters stand on.
    float by = word2.H() - 30.0f;
    Shape belt = RoundRect(30, by, c.W() - 30.0f, by + 64, 26);
    FillOutlined(c, belt, Solid(Rgb(128, 131, 135)), Ink(), 7);
    for (float x = 70; x < c.W() - 60; x += 44)
        c.Fill(Capsule({x, by + 14}, {x, by + 50}, 4), Rgb(86, 90, 95));
    c.Draw(word2, 10, 0);
    return HouseShadow(Pad(c, 10), 1.6f);
}

// --- level buttons --------------------------------------------------------------------------

// A small bin for a level button, with a panel where the level number goes.
Canvas LevelBin(bool open) {
    Canvas c(220, 240);
    Col body = open ? BinColour(1) : Rgb(120, 126, 132);
    Col dark = Shade(body, -0.45f);
    // Growing the polygon by 10 rounds its corners and widens it to 20..200, the same span as the
    // gradient across the body.
    Shape shape = Grow(Polygon({{30, 64}, {190, 64}, {176, 212}, {44, 212}}), 10);
    FillOutlined(c, shape, Linear({20, 0}, Shade(body, 0.1f), {200, 0}, Shade(body, -0.15f)), dark, 6);
    Shape panel = RoundRect(58, 84, 162, 196, 18);
    c.Fill(Grow(panel, 4), Shade(body, -0.25f));
    c.Fill(panel, open ? Mix(body, White(), 0.85f) : Shade(body, -0.3f));
    Shape rim = RoundRect(8, 40, 212, 82, 18);
    FillOutlined(c, rim, Linear({0, 40}, Shade(body, 0.45f), {0, 82}, Shade(body, 0.1f)), dark, 6);
    c.Fill(Capsule({28, 52}, {192, 52}, 3), White(0.45f));
    return HouseShadow(c);
}

// The shackle is a closed ring round a rectangle whose lower part the body hides, so the body must
// come after it. A 12 px metal ring over a 24 px ink ring leaves 6 px of outline on either side.
Canvas Lock() {
    Canvas c(110, 130);
    Col metal = Rgb(255, 196, 0);
    c.Fill(Ring(RoundRect(28, 10, 82, 80, 27), 24), Ink());
    c.Fill(Ring(RoundRect(28, 10, 82, 80, 27), 12), Rgb(170, 176, 184));
    Shape body = RoundRect(12, 54, 98, 118, 16);
    FillOutlined(c, body, Linear({0, 54}, Shade(metal, 0.3f), {0, 118}, Shade(metal, -0.15f)), Ink(), 5);
    c.Fill(Union(Circle({55, 80}, 10), Polygon({{49, 84}, {61, 84}, {64, 104}, {46, 104}})),
           Shade(metal, -0.6f));
    return HouseShadow(c, 0.6f);
}

Canvas LevelHighlight() {
    Canvas c(300, 300);
    V2 m{150, 150};
    c.Fill(Circle(m, 150), Radial(m, 150, WithAlpha(Gold(), 0.0f), WithAlpha(Gold(), 0.0f)));
    // Only the glow is to be soft, so it is blurred on a separate canvas and the two sharp rings
    // are painted over it. The 8 px gold ring on the 14 px dark one leaves a 3 px edge inside and
    // outside.
    Canvas glow(300, 300);
    glow.Fill(Ring(Circle(m, 124), 30), WithAlpha(Shade(Gold(), 0.3f), 0.8f));
    glow.Blur(18);
    c.Draw(glow, 0, 0);
    c.Fill(Ring(Circle(m, 124), 14), Shade(Gold(), -0.35f));
    c.Fill(Ring(Circle(m, 124), 8), Gold());
    return c;
}

// --- stars ----------------------------------------------------------------------------------

Shape StarShape(V2 m, float r) {
    // The points are placed 8 short of r and then grown by 8, which rounds the tips while they
    // still reach r. For r = 76 the sharp star has radius 68 and inner radius about 32.6. r must
    // be greater than 8.
    return Grow(Polygon(StarPoints(m, r - 8, (r - 8) * 0.48f, 5)), 8);
}

// Both states share one star shape at one position, so a filled star covers an empty one exactly.
// The empty one returns without a shadow: a translucent dark fill, inset by 5, over a translucent
// white that remains as its rim.
Canvas Star(bool filled) {
    Canvas c(170, 170);
    V2 m{80, 84};
    Shape s = StarShape(m, 76);
    if (filled) {
        FillOutlined(c, s, Linear({0, 10}, Shade(Gold(), 0.45f), {0, 160}, Shade(Gold(), -0.2f)),
                     Shade(Gold(), -0.5f), 6);
        c.Fill(Intersect(Grow(s, -14), RoundRect(0, 0, 170, 84, 0)), White(0.22f));
        c.Fill(Ellipse({60, 56}, 10, 6), White(0.7f));
        return HouseShadow(c);
    }
    c.Fill(s, White(0.55f));
    c.Fill(Grow(s, -5), Col{0, 0, 0, 0.35f});
    return c;
}

// --- panels and buttons ---------------------------------------------------------------------

Canvas Panel(int w, int h, float radius) {
    Canvas c(w, h);
    Shape s = RoundRect(0, 0, float(w), float(h), radius);
    c.Fill(s, Ink());
    c.Fill(Grow(s, -5), White(0.95f));
    return c;
}

Canvas WideButton(Col colour) {
    Canvas c(312, 162);
    // The body ends 16 px short of the right and lower canvas edges but only 4 px from the others;
    // the extra room is for the shadow, which falls down-right.
    Shape s = RoundRect(4, 4, 296, 146, 36);
    FillOutlined(c, s, Linear({0, 4}, Shade(colour, 0.3f), {0, 146}, Shade(colour, -0.15f)),
                 Shade(colour, -0.5f), 6);
    c.Fill(RoundRect(26, 16, 274, 58, 20), White(0.22f));
    return HouseShadow(c);
}

// Round button with a glyph; the body colour names what it does (green go, orange again, blue
// navigation, slate settings).
Canvas RoundButton(Col colour, const std::function<void(Canvas&)>& glyph) {
    // The disc spans 6 to 154, so its centre is (80, 80) and not the canvas centre; the spare room
    // at right and bottom takes the shadow. A glyph has to be centred on that point too.
    Canvas c(170, 170);
    V2 m{80, 80};
    FillOutlined(c, Circle(m, 74), Linear({0, 6}, Shade(colour, 0.3f), {0, 154}, Shade(colour, -0.2f)),
                 Shade(colour, -0.5f), 6);
    c.Fill(Intersect(Circle(m, 62), Ellipse({80, 42}, 56, 30)), White(0.2f));
    // Drawn after the gloss, so the highlight does not wash over the icon, and before the shadow,
    // so the icon is part of what HouseShadow receives.
    glyph(c);
    return HouseShadow(c);
}

// Returns 33 points in 32 equal steps, both ends included, with angles in degrees. As y points
// down, 0 is right, 90 is down, and growing angles run clockwise on screen.
std::vector<V2> Arc(V2 m, float r, float a0, float a1) {
    std::vector<V2> p;
    for (int i = 0; i <= 32; ++i) {
        float a = (a0 + (a1 - a0) * i / 32.0f) * kDeg;
        p.push_back({m.x + std::cos(a) * r, m.y + std::sin(a) * r});
    }
    return p;
}

Shape PlayGlyph() {
    // The triangle sits right of the middle by its extent, 66 to 114, but its centroid is at x =
    // 82, so it looks centred on the button.
    return Grow(Polygon({{66, 50}, {114, 80}, {66, 110}}), 6);
}

// All parts scale with len except the thickness and head height. For m.x = 84 and len = 76 the
// shaft runs from 46 to 103 and the head from 93.5 to 122, so the head swallows the shaft's round
// end.
Shape ArrowRight(V2 m, float len) {
    return Union(
        Capsule({m.x - len / 2, m.y}, {m.x + len / 4, m.y}, 9),
        Grow(Polygon({{m.x + len / 2, m.y}, {m.x + len / 8, m.y - 26}, {m.x + len / 8, m.y + 26}}), 4));
}

Shape RetryGlyph() {
    // An open circle turning clockwise; the head sits on the upper end and points along it.
    std::vector<V2> arc = Arc({80, 82}, 32, 250 - 290, 250);
    float a = 250 * kDeg;
    V2 end{80 + std::cos(a) * 32, 82 + std::sin(a) * 32};
    V2 dir{-std::sin(a), std::cos(a)};  // travel direction at the end of the arc
    V2 nrm{-dir.y, dir.x};
    // The tip lies 24 px ahead of the arc's end and the 44 px wide base 4 px behind it. At 250
    // degrees dir is about (0.94, -0.34), so the arrow points right and slightly up.
    Shape head = Grow(Polygon({end + dir * 24, end - dir * 4 + nrm * 22, end - dir * 4 - nrm * 22}), 3);
    // The last arc point is left out because the stroke's round cap reaches 8 px beyond its final
    // point; ending one step of about 5 px earlier keeps the cap inside the head.
    return Union(Stroke(std::vector<V2>(arc.begin(), arc.end() - 1), 16), head);
}

Shape GridGlyph() {
    std::vector<Shape> cells;
    // Cells are 28 px wide with 6 px between them. That is less than twice the 5 px glyph outline,
    // so on the button the gaps fill with ink.
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
            cells.push_back(RoundRect(50 + i * 34.0f, 50 + j * 34.0f, 78 + i * 34.0f, 78 + j * 34.0f, 6));
    return Union(cells);
}

Shape HomeGlyph() {
    Shape roof = Grow(Polygon({{80, 40}, {122, 78}, {38, 78}}), 4);
    Shape house = RoundRect(50, 72, 110, 118, 4);
    // The door is cut to y = 122, below the wall's end at 118, so it is open at the bottom and its
    // lower rounded corners fall outside the house.
    return Subtract(Union(roof, house), RoundRect(70, 92, 90, 122, 3));
}

Shape SpeakerGlyph() {
    return Union(RoundRect(40, 66, 62, 94, 4), Grow(Polygon({{56, 68}, {84, 46}, {84, 114}, {56, 92}}), 3));
}

Shape SoundOnGlyph() {
    // The waves are arcs about (84, 80), the middle of the speaker's wide edge, covering 45
    // degrees above and below the horizontal. The muted icon keeps the same speaker, so switching
    // changes only the part to its right.
    return Union(
        {SpeakerGlyph(), Stroke(Arc({84, 80}, 20, -45, 45), 9), Stroke(Arc({84, 80}, 36, -45, 45), 9)});
}

Shape SoundOffGlyph() {
    return Union({SpeakerGlyph(), Capsule({98, 66}, {124, 94}, 5), Capsule({98, 94}, {124, 66}, 5)});
}

Shape PauseGlyph() {
    return Union(RoundRect(54, 48, 74, 112, 5), RoundRect(86, 48, 106, 112, 5));
}

Shape VideoGlyph() {
    return Union(RoundRect(40, 56, 100, 104, 10),
                 Grow(Polygon({{104, 72}, {122, 60}, {122, 100}, {104, 88}}), 3));
}

Shape LeafGlyph() {
    // A sprout: a stem with two leaves.
    Shape left = Rotate(Intersect(Circle({60, 90}, 30), Circle({60, 50}, 30)), {60, 70}, -55);
    Shape right = Rotate(Intersect(Circle({104, 78}, 34), Circle({104, 32}, 34)), {104, 55}, 55);
    Shape stem = Stroke(Bezier({80, 122}, {80, 104}, {80, 92}, {84, 72}), 10);
    return Union({Move(left, 4, 6), Move(right, -8, 4), stem, Capsule({60, 122}, {100, 122}, 5)});
}

Shape CartGlyph() {
    Shape basket = Grow(Polygon({{44, 56}, {120, 56}, {110, 96}, {56, 96}}), 3);
    Shape handle = Capsule({30, 46}, {46, 50}, 5);
    Shape base = Capsule({58, 106}, {112, 106}, 4);
    return Union({basket, handle, base, Circle({64, 120}, 8), Circle({106, 120}, 8)});
}

// --- bars, potion, coins, tray --------------------------------------------------------------

Canvas ProgressFrame() {
    Canvas c(548, 76);
    Shape s = RoundRect(4, 4, 540, 68, 32);
    c.Fill(s, Ink());
    // The trough measures 524 x 52, from (10, 10) to (534, 62). The 512 x 40 fill therefore has 6
    // px of air all round when centred in it, and the corner radii, 26 and 20, differ by the same
    // 6. Change both pictures together.
    c.Fill(Grow(s, -6), Linear({0, 10}, Rgb(20, 24, 28), {0, 62}, Rgb(60, 66, 72)));
    return HouseShadow(c, 0.6f);
}

Canvas ProgressFill() {
    Canvas c(512, 40);
    // Covers the whole canvas without margin; a radius of half the height makes the ends
    // semicircles.
    Shape s = RoundRect(0, 0, 512, 40, 20);
    c.Fill(s, Linear({0, 0}, Shade(Gold(), 0.45f), {0, 40}, Shade(Gold(), -0.2f)));
    c.Fill(RoundRect(10, 6, 502, 14, 4), White(0.4f));
    return c;
}

// The flask, shared by the bottle and its liquid so the two line up.
Shape FlaskInside() {
    // The neck runs down to y = 130, well inside the bulb that begins at y = 106, so the union has
    // no gap where they meet.
    return Union(Circle({100, 176}, 70), RoundRect(80, 58, 120, 130, 6));
}

Canvas PotionBottle() {
    Canvas c(200, 264);
    Shape glass = Union(Circle({100, 176}, 80), RoundRect(70, 48, 130, 130, 10));
    // Subtracting the inside leaves only the wall, 10 px thick at both bulb and neck. The inside
    // gets a faint tint of its own, so it stays see-through.
    c.Fill(Subtract(glass, FlaskInside()), Ink());
    c.Fill(FlaskInside(), Col{0.85f, 0.95f, 1.0f, 0.18f});
    c.Fill(Stroke(Arc({100, 176}, 56, 150, 215), 10), White(0.55f));
    c.Fill(Capsule({90, 70}, {90, 110}, 4), White(0.45f));
    // Cork and lip.
    FillOutlined(c, RoundRect(62, 40, 138, 58, 8), Solid(Rgb(150, 160, 170)), Ink(), 5);
    // The cork comes after the lip because it reaches down to y = 46, 6 px over the lip's top at
    // 40.
    FillOutlined(c, RoundRect(78, 6, 122, 46, 8),
                 Linear({0, 6}, Rgb(200, 150, 90), {0, 46}, Rgb(150, 100, 50)), Ink(), 5);
    return c;
}

// The liquid spans exactly the flask's inside, top of the neck (y 58) to the bottom of the bulb
// (y 246), so a fill amount is the share of that height: a few percent already shows at the
// bottom of the bulb. The HUD places it over that part of the bottle.
Canvas PotionLiquid() {
    constexpr float top = 58;
    // The height is 246 - 58 = 188 and the width equals the bottle's, so the two pictures differ
    // only by a vertical offset of 58. A change to the flask has to be carried over to top, this
    // height and the gradient.
    Canvas c(200, 188);
    Col organic = Rgb(96, 200, 40);
    c.Fill(Move(FlaskInside(), 0, -top),
           Linear({0, 0}, Shade(organic, 0.3f), {0, 188}, Shade(organic, -0.3f)));
    // Bubble positions are given in bottle coordinates and shifted like the flask: (78, 190) lands
    // at y = 132.
    for (V2 b : {V2{78, 190}, V2{116, 160}, V2{104, 214}, V2{70, 150}})
        c.Fill(Circle({b.x, b.y - top}, 7), White(0.35f));
    return c;
}

Canvas CoinIcon() {
    Canvas c(100, 100);
    // The coin occupies 2 to 92, leaving 8 px at right and bottom for its shadow.
    c.DrawScaled(GoldCoinArt(), 2, 2, 90, 90);
    return HouseShadow(c, 0.4f);
}

Canvas CoinPanel() {
    Canvas c(360, 110);
    Shape s = RoundRect(4, 4, 356, 106, 51);
    c.Fill(s, White(0.55f));
    c.Fill(Grow(s, -4), Col{0.05f, 0.07f, 0.08f, 0.6f});
    return c;
}

Canvas BoostSlot() {
    Canvas c(150, 150);
    Shape s = RoundRect(4, 4, 146, 146, 22);
    c.Fill(s, White(0.55f));
    c.Fill(Grow(s, -5), Col{0.05f, 0.07f, 0.08f, 0.55f});
    // A third, smaller layer darkens the middle, so the slot looks recessed: rim, fill inset by 5,
    // then this one inset by 16.
    c.Fill(Grow(RoundRect(4, 4, 146, 146, 22), -16), Col{0, 0, 0, 0.15f});
    return c;
}

// The machine breaker: a hammer striking a cog (it sweeps the electronics).
Canvas BoostBreakMachine() {
    Canvas c(256, 256);
    Col steel = Rgb(170, 178, 188);
    Shape cog = Circle({150, 160}, 62);
    for (int i = 0; i < 8; ++i)
        cog = Union(cog, Rotate(RoundRect(138, 78, 162, 112, 5), {150, 160}, i * 45.0f));
    cog = Subtract(cog, Circle({150, 160}, 24));
    FillOutlined(c, cog, Linear({0, 80}, Shade(steel, 0.3f), {0, 240}, Shade(steel, -0.3f)), Ink(), 7);
    // Crack lines through the cog.
    c.Fill(Stroke({{112, 112}, {132, 134}, {124, 150}, {146, 172}}, 7), Ink());
    // Handle and head are turned by the same angle, each about its own centre, so the turn alone
    // does not move them; the Move below sets the head's place. Both are painted after the cog and
    // cracks and lie on top.
    Shape handle = Rotate(RoundRect(44, 40, 70, 200, 10), {57, 120}, -40);
    Shape head = Rotate(RoundRect(8, 20, 106, 70, 12), {57, 45}, -40);
    FillOutlined(c, handle, Linear({0, 40}, Rgb(214, 150, 80), {0, 200}, Rgb(150, 90, 40)), Ink(), 7);
    FillOutlined(c, Move(head, 10, 2),
                 Linear({0, 0}, Shade(BinColour(0), 0.3f), {0, 90}, Shade(BinColour(0), -0.2f)), Ink(), 7);
    for (int i = 0; i < 3; ++i) {
        // The three sparks fan out above the cog at -100, -60 and -20 degrees. With their round
        // ends they begin 96 - 6 = 90 px from its centre, clear of the teeth.
        float a = (-100 + i * 40) * kDeg;
        c.Fill(Capsule({150 + std::cos(a) * 96, 160 + std::sin(a) * 96},
                       {150 + std::cos(a) * 118, 160 + std::sin(a) * 118}, 6),
               Gold());
    }
    return c;
}

// The wild card: a playing card with a star split into the five bin colours.
Canvas BoostWildCard() {
    Canvas c(256, 256);
    Shape card = Rotate(RoundRect(48, 20, 208, 236, 20), {128, 128}, 8);
    FillOutlined(c, card, Solid(White()), Ink(), 7);
    c.Fill(Rotate(Ring(RoundRect(62, 34, 194, 222, 12), 4), {128, 128}, 8), Gold());
    Shape star = Grow(Polygon(StarPoints({128, 132}, 70, 32, 5)), 6);
    // The dark outline is painted as a larger star first, since the coloured parts are cut to the
    // star itself and bring none.
    c.Fill(Grow(star, 6), Ink());
    for (int i = 0; i < 5; ++i) {
        // Each wedge is 72 degrees wide and centred on a tip: the first runs from -126 to -54
        // around the top one at -90. Its outer corners, at 120 and 160, lie far beyond the star's
        // reach of 76, so the star alone sets the outer edge.
        float a0 = (-90 - 36 + i * 72.0f) * kDeg, a1 = a0 + 72 * kDeg;
        Shape wedge = Polygon({{128, 132},
                               {128 + std::cos(a0) * 120, 132 + std::sin(a0) * 120},
                               {128 + std::cos((a0 + a1) / 2) * 160, 132 + std::sin((a0 + a1) / 2) * 160},
                               {128 + std::cos(a1) * 120, 132 + std::sin(a1) * 120}});
        c.Fill(Intersect(star, wedge), BinColour(i));
    }
    // Covers the point where the five wedges meet.
    c.Fill(Circle({128, 132}, 14), White());
    return c;
}

// --- banner, instruction box, hand ----------------------------------------------------------

Canvas PraiseBanner() {
    Canvas c(920, 220);
    Col band = Rgb(250, 150, 20);
    for (int side = 0; side < 2; ++side) {
        // x is the outer end of the tail and s the direction inwards, so one set of offsets serves
        // both sides: x + s * 150 is 150 on the left and 770 on the right.
        float s = side ? -1.0f : 1.0f, x = side ? 920.0f : 0.0f;
        Shape tail = Polygon({{x, 70}, {x + s * 150, 70}, {x + s * 150, 190}, {x, 190}, {x + s * 50, 130}});
        FillOutlined(c, tail, Solid(Shade(band, -0.25f)), Ink(), 6);
        // The dark triangle suggests the ribbon folding behind the body. The body is painted later
        // and hides it down to y = 166, leaving the part in the 24 px by which the tails hang
        // lower.
        c.Fill(Polygon({{x + s * 110, 190}, {x + s * 150, 190}, {x + s * 150, 160}}), Shade(band, -0.55f));
    }
    Shape body = RoundRect(100, 30, 820, 166, 24);
    FillOutlined(c, body, Linear({0, 30}, Shade(Gold(), 0.3f), {0, 166}, band), Ink(), 7);
    c.Fill(RoundRect(124, 44, 796, 70, 12), White(0.3f));
    return HouseShadow(c);
}

Canvas HandPointer() {
    Canvas c(180, 220);
    Shape finger = Capsule({70, 30}, {70, 118}, 18);
    Shape palm = RoundRect(48, 92, 150, 186, 34);
    Shape knuckles = Union({Capsule({102, 96}, {102, 118}, 17), Capsule({130, 104}, {130, 124}, 16),
                            Capsule({152, 116}, {152, 132}, 14)});
    Shape thumb = Capsule({44, 150}, {22, 112}, 16);
    // The parts are joined before outlining, so the ink runs round the whole hand and no lines
    // show between the fingers. The fingertip is at (70, 12), the point to line up with a target.
    Shape hand = Union({finger, palm, knuckles, thumb});
    c.Fill(Grow(hand, 6), Ink());
    c.Fill(hand, Linear({0, 20}, White(), {0, 190}, Rgb(222, 226, 232)));
    // Folded-finger creases and the cuff.
    for (V2 p : {V2{102, 126}, V2{130, 132}})
        c.Fill(Capsule({p.x - 10, p.y}, {p.x + 8, p.y}, 2.5f), Rgb(150, 156, 166));
    FillOutlined(c, RoundRect(54, 182, 154, 214, 10), Solid(Rgb(40, 140, 220)), Ink(), 6);
    return HouseShadow(c, 0.8f);
}

}  // namespace

// Appends to out without clearing it or checking for a path already present, and writes no files
// itself.
void MakeUi(Pictures& out) {
    const std::string d = "Sprites/UI/";
    out.push_back({d + "splash_background.png", SplashBackground()});
    out.push_back({d + "title_logo.png", TitleLogo()});
    out.push_back({d + "menu_background.png", MenuBackground()});
    out.push_back({d + "level_open.png", LevelBin(true)});
    out.push_back({d + "level_locked.png", LevelBin(false)});
    out.push_back({d + "lock.png", Lock()});
    out.push_back({d + "level_highlight.png", LevelHighlight()});
    out.push_back({d + "star_filled.png", Star(true)});
    out.push_back({d + "star_empty.png", Star(false)});
    out.push_back({d + "panel.png", Panel(192, 192, 40)});
    out.push_back({d + "instruction_box.png", Panel(320, 160, 40)});
    // Panels drawn at the size the screens show them, so their corners keep the house radius.
    out.push_back({d + "summary_panel.png", Panel(940, 1360, 112)});
    out.push_back({d + "dev_panel.png", Panel(760, 860, 92)});
    out.push_back({d + "settings_panel.png", Panel(900, 1240, 108)});
    out.push_back({d + "button.png", WideButton(Rgb(60, 170, 30))});
    out.push_back({d + "button_orange.png", WideButton(BinColour(2))});
    // A setting switched off: the same button in slate, so On and Off read apart at a glance.
    out.push_back({d + "button_off.png", WideButton(Rgb(112, 122, 132))});

    const Col go = Rgb(60, 170, 30), again = BinColour(2), nav = Rgb(40, 130, 210),
              setting = Rgb(90, 104, 116);
    // Wraps a shape in the callback RoundButton expects. The inner lambda holds the shape by value
    // because it outlives the parameter s.
    auto glyph = [](Shape s) { return [s](Canvas& c) { Glyph(c, s); }; };
    out.push_back({d + "button_play.png", RoundButton(go, glyph(PlayGlyph()))});
    out.push_back({d + "button_next.png", RoundButton(go, glyph(ArrowRight({84, 80}, 76)))});
    out.push_back({d + "button_retry.png", RoundButton(again, glyph(RetryGlyph()))});
    out.push_back({d + "button_menu.png", RoundButton(nav, glyph(GridGlyph()))});
    out.push_back({d + "button_home.png", RoundButton(nav, glyph(HomeGlyph()))});
    out.push_back({d + "button_sound_on.png", RoundButton(setting, glyph(SoundOnGlyph()))});
    out.push_back({d + "button_sound_off.png", RoundButton(setting, glyph(SoundOffGlyph()))});
    out.push_back({d + "button_pause.png", RoundButton(setting, glyph(PauseGlyph()))});
    out.push_back({d + "button_video.png", RoundButton(Rgb(200, 60, 160), glyph(VideoGlyph()))});
    out.push_back({d + "button_garden.png", RoundButton(go, glyph(LeafGlyph()))});
    out.push_back({d + "button_store.png", RoundButton(nav, glyph(CartGlyph()))});
    // The question mark comes from a font and not from a Shape, so Glyph cannot draw it; the same
    // ink and 5 px width are applied with Outlined. Trimming to the visible pixels first centres
    // the mark itself instead of the text's line box.
    out.push_back({d + "button_tutorial.png", RoundButton(again, [](Canvas& c) {
                       Canvas q = RenderText("DejaVu Sans", true, 96, "?");
                       Box b = AlphaBounds(q);
                       Canvas t = Crop(q, int(b.x0), int(b.y0), int(b.x1 - b.x0), int(b.y1 - b.y0));
                       Canvas o = Outlined(Pad(t, 8), 5, WithAlpha(Ink(), 0.9f));
                       c.Draw(o, 80 - o.W() / 2, 80 - o.H() / 2);
                   })});

    out.push_back({d + "progress_frame.png", ProgressFrame()});
    out.push_back({d + "progress_fill.png", ProgressFill()});
    out.push_back({d + "potion_bottle.png", PotionBottle()});
    out.push_back({d + "potion_liquid.png", PotionLiquid()});
    out.push_back({d + "coin.png", CoinIcon()});
    out.push_back({d + "coin_panel.png", CoinPanel()});
    out.push_back({d + "boost_slot.png", BoostSlot()});
    // The boosts are drawn on 256 px canvases, and ItemPicture trims and fits them to 128 with a
    // white outline, so the empty margin around the art has no effect on the result.
    out.push_back({d + "boost_break_machine.png", ItemPicture(BoostBreakMachine())});
    out.push_back({d + "boost_wild_card.png", ItemPicture(BoostWildCard())});
    out.push_back({d + "praise_banner.png", PraiseBanner()});
    out.push_back({d + "hand_pointer.png", HandPointer()});
}

}  // namespace pictures
