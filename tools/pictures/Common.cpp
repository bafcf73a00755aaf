/*
 * Shared drawing helpers for the picture generators: the bin palette, the common shadow, outlined
 * and masked fills, and the steps that turn artwork into an item picture. FitArt trims and centres
 * the art, then ItemPicture outlines it. Colours reach a canvas premultiplied by alpha. Apart from
 * the cached emoji font, no state is kept between calls.
 */
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/pictures/Pictures.h"

namespace pictures {

Col BinColour(int binType) {
    switch (binType) {
        case 0:
            return Rgb(224, 28, 20);
        case 1:
            return Rgb(52, 147, 4);
        case 2:
            return Rgb(250, 107, 0);
        case 3:
            return Rgb(247, 237, 56);
        case 4:
            return Rgb(100, 11, 181);
        default:
            return White();
    }
}

// Only the three lengths follow scale, the 0.35 does not: the icon's scale of 4 gives 24, 32 and
// 40.
Canvas HouseShadow(const Canvas& c, float scale) {
    return WithShadow(c, 6.0f * scale, 8.0f * scale, 10.0f * scale, 0.35f);
}

// The outline lies inside the shape's edge, so the outer size stays the same whatever w is. The
// body is painted over it, so a translucent body would let the outline colour through.
void FillOutlined(Canvas& c, const Shape& s, const Paint& body, Col outline, float w) {
    c.Fill(s, outline);
    c.Fill(Grow(s, -w), body);
}

void FillOutlined(Canvas& c, const Shape& s, Col body, float w) {
    FillOutlined(c, s, Solid(body), Shade(body, -0.35f), w);
}

void FillMask(Canvas& c, const Canvas& mask, int ox, int oy, const Paint& p) {
    Canvas layer(mask.W(), mask.H());
    for (int y = 0; y < mask.H(); ++y)
        for (int x = 0; x < mask.W(); ++x) {
            float m = mask.Alpha(x, y);
            if (m <= 0) continue;
            // The paint is sampled at pixel centres in the target's coordinates, so a gradient is
            // placed relative to c, not to the mask.
            Col k = p(float(x + ox) + 0.5f, float(y + oy) + 0.5f);
            float a = m * k.a;
            float* o = layer.At(x, y);
            o[0] = k.r * a;
            o[1] = k.g * a;
            o[2] = k.b * a;
            o[3] = a;
        }
    c.Draw(layer, ox, oy);
}

Canvas EmojiGlyph(const std::string& utf8) {
    // The colour emoji font only carries bitmaps at one size (109 pt, 136 x 128 px); that is the
    // size to ask for, and any other scale is done here with area filtering.
    static TTF_Font* font = nullptr;
    // After a failed open the pointer stays null, so the next call tries again.
    if (!font) {
        std::string path = FindFont("Noto Color Emoji");
        font = TTF_OpenFont(path.c_str(), 109);
        if (!font) {
            std::fprintf(stderr, "cannot open the emoji font %s: %s\n", path.c_str(), TTF_GetError());
            return Canvas(1, 1);
        }
    }
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) {
        std::fprintf(stderr, "cannot render glyph: %s\n", TTF_GetError());
        return Canvas(1, 1);
    }
    Canvas out = CanvasFromSurface(s);
    Box b = AlphaBounds(out);
    return Crop(out, int(b.x0), int(b.y0), int(b.x1 - b.x0), int(b.y1 - b.y0));
}

Canvas FitArt(const Canvas& art, int size, float outline) {
    Box b = AlphaBounds(art);
    Canvas trimmed = Crop(art, int(b.x0), int(b.y0), int(b.x1 - b.x0), int(b.y1 - b.y0));
    // Fit the longer side into the square, leaving room for the outline and one pixel of air.
    float room = size - 2.0f * (outline + 1.0f);
    float k = room / std::max(trimmed.W(), trimmed.H());
    int w = std::max(1, int(std::lround(trimmed.W() * k))),
        h = std::max(1, int(std::lround(trimmed.H() * k)));
    Canvas fitted = Resample(trimmed, w, h);
    Canvas square(size, size);
    square.Draw(fitted, (size - w) / 2, (size - h) / 2);
    return square;
}

Canvas ItemPicture(const Canvas& art, int size, float outline) {
    return Outlined(FitArt(art, size, outline), outline, White());
}

}  // namespace pictures
