#pragma once
// The picture sets of the game, each made by one function, and the look shared by all of them.
#include <string>
#include <vector>

#include "tools/pictures/Raster.h"

namespace pictures {

struct Picture {
    std::string path;  // relative to the resource root, with ".png"
    Canvas image;
};
using Pictures = std::vector<Picture>;

// The bin colours, index = bin type (Red, Green, Orange, Yellow, Purple).
Col BinColour(int binType);
inline const char* kBinNames[5] = {"Red", "Green", "Orange", "Yellow", "Purple"};
inline const char* kBinLower[5] = {"red", "green", "orange", "yellow", "purple"};
inline Col Gold() {
    return Rgb(255, 196, 0);
}
inline Col Ink() {
    return Rgb(30, 30, 35);
}
inline Col Slate() {
    return Rgb(38, 50, 56);
}
inline Col White(float a = 1.0f) {
    return {1, 1, 1, a};
}

// The house drop shadow: down-right, soft, 35 % black; offsets scale with the picture.
Canvas HouseShadow(const Canvas& c, float scale = 1.0f);
// Fills a shape with a darker outline of width w drawn outside-in (outline, then the body).
void FillOutlined(Canvas& c, const Shape& s, const Paint& body, Col outline, float w);
void FillOutlined(Canvas& c, const Shape& s, Col body, float w);
// Uses the alpha of a mask canvas, placed at (x, y), as the coverage of a paint.
void FillMask(Canvas& c, const Canvas& mask, int x, int y, const Paint& p);

// Colour glyph from the emoji font (rendered at its bitmap size, trimmed).
Canvas EmojiGlyph(const std::string& utf8);
// Art trimmed and centred in a size x size square, its longer side fitted with room left for an
// outline of the given width.
Canvas FitArt(const Canvas& art, int size, float outline);
// A catalogue picture: art trimmed and fitted into size x size, with a thin white outline.
Canvas ItemPicture(const Canvas& art, int size = 128, float outline = 3.0f);

void MakeItems(Pictures& out);
// The gold coin art shared by the lot-bag coins and the HUD coin icon.
Canvas GoldCoinArt();
void MakeField(Pictures& out);
void MakeUi(Pictures& out);
void MakeEffects(Pictures& out);
// The garden's background, plot and plants at each stage of growth.
void MakeGarden(Pictures& out);
// The colour-blind symbols of the five bin colours and the settings button.
void MakeSymbols(Pictures& out);

// Two rows per picture group: every picture on a dark and on a light background, labelled.
Canvas ContactSheet(const Pictures& all);
// A mock play screen assembled from the pictures, to judge them together.
Canvas Mockup(const Pictures& all);

}  // namespace pictures
