// The catalogue: eight pieces of waste per bin colour and the lot-bag collectables.
//
// Colour folders keep a two-digit prefix on every file so that name order, which gives each item
// its index in the level data, never changes. Lot-bag pictures are named exactly as the game
// looks them up ("Diamond", "RedCoin", ...).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/pictures/Pictures.h"

namespace pictures {
namespace {

struct Glyph {
    const char* name;
    const char* utf8;  // empty: drawn by hand below
};

// One stream per colour: red electronics and batteries, green food and garden waste, orange
// paper and card, yellow plastic and metal packaging, purple glass.
const Glyph kRed[8] = {{"Battery", "\U0001F50B"},    {"MobilePhone", "\U0001F4F1"},
                       {"LightBulb", "\U0001F4A1"},  {"Plug", "\U0001F50C"},
                       {"Headphones", "\U0001F3A7"}, {"Radio", "\U0001F4FB"},
                       {"Flashlight", "\U0001F526"}, {"Camera", "\U0001F4F7"}};
const Glyph kGreen[8] = {{"Apple", "\U0001F34E"},    {"Banana", "\U0001F34C"},    {"Bread", "\U0001F35E"},
                         {"Broccoli", "\U0001F966"}, {"Carrot", "\U0001F955"},    {"Corn", "\U0001F33D"},
                         {"Leaves", "\U0001F342"},   {"Watermelon", "\U0001F349"}};
const Glyph kOrange[8] = {{"CardboardBox", "\U0001F4E6"}, {"Newspaper", "\U0001F4F0"},
                          {"Envelope", "\u2709\uFE0F"},   {"Books", "\U0001F4DA"},
                          {"Notebook", "\U0001F4D2"},     {"ToiletRoll", "\U0001F9FB"},
                          {"Receipt", "\U0001F9FE"},      {"PaperBag", ""}};
const Glyph kYellow[8] = {{"TinCan", "\U0001F96B"},     {"PlasticBottle", "\U0001F9F4"},
                          {"DrinkCup", "\U0001F964"},   {"JuiceBox", "\U0001F9C3"},
                          {"BabyBottle", "\U0001F37C"}, {"Bucket", "\U0001FAA3"},
                          {"Toothbrush", "\U0001FAA5"}, {"SodaCan", ""}};
const Glyph kPurple[8] = {
    {"ChampagneBottle", "\U0001F37E"}, {"WineGlass", "\U0001F377"}, {"Jar", "\U0001FAD9"},
    {"SakeBottle", "\U0001F376"},      {"MilkGlass", "\U0001F95B"}, {"Tumbler", "\U0001F943"},
    {"CocktailGlass", "\U0001F378"},   {"BeerMug", "\U0001F37A"}};

// A drink can, the one piece of metal packaging the emoji set lacks.
Canvas SodaCan() {
    Canvas c(200, 256);
    Col body = Rgb(214, 40, 40);
    Col metal = Rgb(200, 205, 212);
    Shape can = Union(RoundRect(30, 34, 170, 236, 22), Ellipse({100, 236}, 70, 14));
    Paint sheen = [=](float x, float) {
        float t = (x - 30) / 140.0f;
        float light = std::exp(-std::pow((t - 0.3f) / 0.12f, 2.0f)) * 0.55f - std::max(0.0f, t - 0.7f) * 0.9f;
        return light > 0 ? Shade(body, light) : Shade(body, light);
    };
    FillOutlined(c, can, sheen, Shade(body, -0.5f), 6);
    // Silver shoulder and bottom rim.
    Paint steel = Linear({30, 0}, Shade(metal, -0.25f), {170, 0}, Shade(metal, 0.3f));
    FillOutlined(c, Intersect(can, RoundRect(0, 20, 200, 62, 0)), steel, Rgb(90, 95, 104), 5);
    FillOutlined(c, Intersect(can, RoundRect(0, 212, 200, 256, 0)), steel, Rgb(90, 95, 104), 5);
    // Lid and ring pull.
    FillOutlined(c, Ellipse({100, 34}, 64, 16), Solid(Shade(metal, 0.2f)), Rgb(90, 95, 104), 5);
    c.Fill(Ring(Ellipse({112, 32}, 16, 7), 5), Rgb(110, 115, 124));
    // White wave across the label.
    std::vector<V2> wave = Bezier({36, 150}, {80, 110}, {120, 190}, {164, 130});
    c.Fill(Stroke(wave, 16), White(0.95f));
    return c;
}

// A kraft paper shopping bag with twisted paper handles.
Canvas PaperBag() {
    Canvas c(220, 256);
    Col paper = Rgb(200, 150, 96);
    Col edge = Shade(paper, -0.55f);
    // Handles first, so the bag's top covers their ends.
    for (float x : {70.0f, 150.0f}) {
        std::vector<V2> loop = Bezier({x - 26, 104}, {x - 30, 20}, {x + 30, 20}, {x + 26, 104});
        c.Fill(Stroke(loop, 16), edge);
        c.Fill(Stroke(loop, 8), Shade(paper, -0.15f));
    }
    Shape bag = Polygon({{34, 92}, {186, 92}, {200, 240}, {20, 240}});
    FillOutlined(c, Grow(bag, 4), Linear({20, 0}, Shade(paper, -0.08f), {200, 0}, Shade(paper, 0.12f)), edge,
                 6);
    c.Fill(Polygon({{156, 98}, {182, 98}, {194, 236}, {170, 236}}), Shade(paper, -0.16f));
    c.Fill(RoundRect(34, 96, 186, 118, 0), Shade(paper, 0.18f));
    c.Fill(Stroke({{34, 120}, {186, 120}}, 4), Shade(paper, -0.35f));
    return c;
}

// A silver ingot seen from the front: a narrow top face over a front face that widens downwards.
Canvas SilverBar() {
    Canvas c(256, 170);
    Col silver = Rgb(196, 202, 210);
    Col edge = Rgb(78, 84, 94);
    Shape top = Polygon({{72, 30}, {184, 30}, {202, 74}, {54, 74}});
    Shape front = Polygon({{54, 74}, {202, 74}, {240, 146}, {16, 146}});
    c.Fill(Grow(Union(top, front), 6), edge);
    c.Fill(front, Linear({0, 74}, Shade(silver, -0.05f), {0, 146}, Shade(silver, -0.4f)));
    c.Fill(top, Linear({54, 30}, Shade(silver, 0.6f), {202, 74}, Shade(silver, 0.1f)));
    c.Fill(Stroke({{54, 74}, {202, 74}}, 4), edge);
    // Stamped plate on the front and two shine streaks.
    c.Fill(Grow(RoundRect(92, 94, 164, 128, 6), 3), Shade(silver, -0.45f));
    c.Fill(RoundRect(92, 94, 164, 128, 6), Shade(silver, 0.2f));
    c.Fill(Capsule({86, 38}, {74, 66}, 5), White(0.85f));
    c.Fill(Capsule({44, 132}, {62, 90}, 4), White(0.5f));
    return c;
}

// A pearl necklace lying in a loop.
Canvas Pearls() {
    Canvas c(256, 256);
    Col pearl = Rgb(244, 238, 230);
    const int n = 17;
    for (int i = 0; i < n; ++i) {
        float t = float(i) / n * 6.2831853f;
        float x = 128 + std::cos(t) * 92, y = 132 + std::sin(t) * 78;
        float r = 19 + 3 * std::sin(t);  // the pearls at the bottom look nearer
        Shape p = Circle({x, y}, r);
        c.Fill(Grow(p, 4), Rgb(130, 120, 128));
        c.Fill(p, Radial({x - r * 0.35f, y - r * 0.4f}, r * 1.4f, White(), Shade(pearl, -0.2f)));
        c.Fill(Circle({x - r * 0.35f, y - r * 0.4f}, r * 0.28f), White(0.9f));
    }
    // Gold clasp at the top.
    c.Fill(RoundRect(114, 38, 142, 70, 8), Shade(Gold(), -0.45f));
    c.Fill(RoundRect(118, 42, 138, 66, 6), Gold());
    return c;
}

// A coin of a bin colour: gold rim, coloured face, embossed star.
Canvas Coin(Col face) {
    Canvas c(256, 256);
    V2 ctr{128, 128};
    Col rimDark = Shade(Gold(), -0.45f);
    c.Fill(Circle(ctr, 122), rimDark);
    c.Fill(Circle(ctr, 116), Linear({40, 20}, Shade(Gold(), 0.35f), {216, 236}, Shade(Gold(), -0.2f)));
    c.Fill(Circle(ctr, 94), Shade(rimDark, 0.1f));
    c.Fill(Circle(ctr, 89), Radial({100, 96}, 120, Shade(face, 0.25f), Shade(face, -0.2f)));
    // Star emboss: a dark offset copy below a light one.
    std::vector<V2> star = StarPoints(ctr, 62, 27, 5);
    Shape st = Grow(Polygon(star), 4);
    c.Fill(Move(st, 3, 4), Shade(face, -0.45f));
    c.Fill(st, Shade(face, 0.45f));
    c.Fill(Grow(Polygon(StarPoints(ctr, 48, 21, 5)), 2), Shade(face, 0.15f));
    // Rim shine.
    c.Fill(Subtract(Intersect(Ring(Circle(ctr, 106), 8), RoundRect(0, 0, 120, 120, 0)), Circle({0, 256}, 10)),
           White(0.55f));
    return c;
}

// A colour boost's picture in the tray. The game tints the boost's icon with its bin colour, and
// an item's own colours multiplied by that tint turn dark or into another hue (a grey phone in
// red is a dark blotch, a blue-green bottle in yellow reads as green). So each item also gets a
// sticker of itself made for the tint: its silhouette in light greys, shaded a little by the
// picture's own light and dark, its lines drawn darker, inside a dark outline. Tinted, it shows
// the bin colour in light and dark shades of that colour only.
Canvas TrayIcon(const Canvas& art, int size = 128, float outline = 4.0f) {
    const Canvas square = FitArt(art, size, outline);

    // Luminance of the straight colour; the transparent surround counts as light, so that only a
    // dark edge of the item itself draws a line along its border.
    const size_t n = static_cast<size_t>(size) * size;
    std::vector<float> lum(n, 1.0f), opaque;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float* p = square.At(x, y);
            if (p[3] <= 0.0f) continue;
            float l = (0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]) / p[3];
            lum[static_cast<size_t>(y) * size + x] = l * p[3] + (1.0f - p[3]);
            if (p[3] >= 0.5f) opaque.push_back(l);
        }
    // Spread the picture's own range (5th to 95th percentile) over 0..1.
    std::sort(opaque.begin(), opaque.end());
    float lo = opaque.empty() ? 0.0f : opaque[opaque.size() / 20];
    float hi = opaque.empty() ? 1.0f : opaque[opaque.size() * 19 / 20];
    if (hi - lo < 0.05f) hi = lo + 0.05f;
    auto norm = [&](int x, int y) {
        x = std::clamp(x, 0, size - 1);
        y = std::clamp(y, 0, size - 1);
        return std::clamp((lum[static_cast<size_t>(y) * size + x] - lo) / (hi - lo), 0.0f, 1.0f);
    };
    Canvas sticker(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float a = square.Alpha(x, y);
            if (a <= 0.0f) continue;
            // Sobel gradient of the spread luminance: the picture's lines.
            float gx = norm(x + 1, y - 1) + 2 * norm(x + 1, y) + norm(x + 1, y + 1) - norm(x - 1, y - 1) -
                       2 * norm(x - 1, y) - norm(x - 1, y + 1);
            float gy = norm(x - 1, y + 1) + 2 * norm(x, y + 1) + norm(x + 1, y + 1) - norm(x - 1, y - 1) -
                       2 * norm(x, y - 1) - norm(x + 1, y - 1);
            float ink = std::clamp((std::sqrt(gx * gx + gy * gy) / 4.0f - 0.12f) * 1.5f, 0.0f, 0.5f);
            float g = (0.8f + 0.2f * norm(x, y)) * (1.0f - ink);
            float* o = sticker.At(x, y);
            o[0] = o[1] = o[2] = g * a;
            o[3] = a;
        }
    return Outlined(sticker, outline, Rgb(70, 70, 70));
}

void Folder(Pictures& out, const char* folder, const Glyph (&items)[8]) {
    for (int i = 0; i < 8; ++i) {
        Canvas art;
        std::string name = items[i].name;
        if (*items[i].utf8)
            art = EmojiGlyph(items[i].utf8);
        else if (name == "SodaCan")
            art = SodaCan();
        else
            art = PaperBag();
        char prefix[8];
        std::snprintf(prefix, sizeof prefix, "%02d_", i);
        out.push_back({std::string(folder) + "/" + prefix + name + ".png", ItemPicture(art)});
        out.push_back(
            {std::string("Sprites/Boosts/") + folder + "/" + prefix + name + ".png", TrayIcon(art)});
    }
}

}  // namespace

void MakeItems(Pictures& out) {
    Folder(out, "Red", kRed);
    Folder(out, "Green", kGreen);
    Folder(out, "Orange", kOrange);
    Folder(out, "Yellow", kYellow);
    Folder(out, "Purple", kPurple);

    out.push_back({"LotBag/Diamond.png", ItemPicture(EmojiGlyph("\U0001F48E"))});
    out.push_back({"LotBag/SilverBar.png", ItemPicture(SilverBar())});
    out.push_back({"LotBag/Pearls.png", ItemPicture(Pearls())});
    const char* coins[5] = {"RedCoin", "GreenCoin", "OrangeCoin", "YellowCoin", "PurpleCoin"};
    for (int i = 0; i < 5; ++i)
        out.push_back({std::string("LotBag/") + coins[i] + ".png", ItemPicture(Coin(BinColour(i)))});
}

// Shared with the UI set: the plain gold coin of the HUD.
Canvas GoldCoinArt() {
    return Coin(Shade(Gold(), 0.1f));
}

}  // namespace pictures
