// Colour-blind symbols: one shape per bin colour, so that no bin or coin is told by its colour
// alone. Each is a white disc with a dark rim holding the shape in the bin colour with a dark
// outline; the five shapes differ in outline (circle, triangle, square, diamond, cross), which
// stays plain in a greyscale copy. Also the gear of the settings button.
#include <cmath>
#include <string>

#include "tools/pictures/Pictures.h"

namespace pictures {
namespace {

constexpr int kSize = 128;
constexpr V2 kMid{64, 64};

Shape SymbolShape(int binType) {
    switch (binType) {
        case 0:  // red: a full circle
            return Circle(kMid, 30);
        case 1:  // green: a triangle, point up
            return Grow(Polygon(RegularPoints({64, 70}, 34, 3)), 3);
        case 2:  // orange: a square
            return RoundRect(36, 36, 92, 92, 6);
        case 3:  // yellow: a diamond
            return Grow(Polygon({{64, 24}, {102, 64}, {64, 104}, {26, 64}}), 2);
        default:  // purple: a cross
            return Union(RoundRect(54, 26, 74, 102, 4), RoundRect(26, 54, 102, 74, 4));
    }
}

Canvas Symbol(int binType) {
    Canvas c(kSize, kSize);
    FillOutlined(c, Circle(kMid, 56), Solid(White()), Ink(), 6);
    const Col colour = BinColour(binType);
    FillOutlined(c, SymbolShape(binType), Solid(colour), Shade(colour, -0.55f), 5);
    return c;
}

// The settings button's glyph: a gear of eight teeth with a hole.
Shape GearGlyph() {
    std::vector<Shape> parts{Circle({80, 80}, 30)};
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * 45.0f * 3.14159265f / 180.0f;
        const V2 d{std::cos(a), std::sin(a)};
        parts.push_back(Capsule({80 + d.x * 26, 80 + d.y * 26}, {80 + d.x * 40, 80 + d.y * 40}, 8));
    }
    return Subtract(Union(parts), Circle({80, 80}, 13));
}

Canvas SettingsButton() {
    const Col setting = Rgb(90, 104, 116);
    Canvas c(170, 170);
    const V2 m{80, 80};
    FillOutlined(c, Circle(m, 74), Linear({0, 6}, Shade(setting, 0.3f), {0, 154}, Shade(setting, -0.2f)),
                 Shade(setting, -0.5f), 6);
    c.Fill(Intersect(Circle(m, 62), Ellipse({80, 42}, 56, 30)), White(0.2f));
    const Shape gear = GearGlyph();
    c.Fill(Grow(gear, 5), WithAlpha(Ink(), 0.9f));
    c.Fill(gear, White());
    return HouseShadow(c);
}

}  // namespace

void MakeSymbols(Pictures& out) {
    for (int i = 0; i < 5; ++i)
        out.push_back({std::string("Sprites/Field/symbol_") + kBinLower[i] + ".png", Symbol(i)});
    out.push_back({"Sprites/UI/button_settings.png", SettingsButton()});
}

}  // namespace pictures
