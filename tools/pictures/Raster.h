#pragma once
// A small anti-aliased vector rasteriser for the picture generator.
//
// Shapes are signed distance functions in pixel units (negative inside, y down, pixel centres at
// +0.5) with a bounding box. Filling evaluates the distance at each pixel centre and supersamples
// only the pixels near an edge, so large pictures stay cheap. Canvases hold premultiplied float
// RGBA; everything is deterministic.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SDL_Surface;

namespace pictures {

struct V2 {
    float x = 0, y = 0;
};
inline V2 operator+(V2 a, V2 b) {
    return {a.x + b.x, a.y + b.y};
}
inline V2 operator-(V2 a, V2 b) {
    return {a.x - b.x, a.y - b.y};
}
inline V2 operator*(V2 a, float s) {
    return {a.x * s, a.y * s};
}

// Straight (not premultiplied) colour, 0..1.
struct Col {
    float r = 0, g = 0, b = 0, a = 1;
};
Col Rgb(int r, int g, int b, float a = 1.0f);
Col Mix(Col a, Col b, float t);
// Lighter (t > 0, towards white) or darker (t < 0, towards black) shade of the same colour.
Col Shade(Col c, float t);
Col WithAlpha(Col c, float a);

struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct Shape {
    std::function<float(float, float)> sdf;
    Box box;
    float Dist(float x, float y) const { return sdf(x, y); }
};

// Primitives.
Shape Circle(V2 c, float r);
Shape Ellipse(V2 c, float rx, float ry);
Shape RoundRect(float x0, float y0, float x1, float y1, float radius);
Shape Capsule(V2 a, V2 b, float r);
// Polyline stroked with round joins and caps, width w.
Shape Stroke(const std::vector<V2>& pts, float w, bool closed = false);
Shape Polygon(const std::vector<V2>& pts);
// Regular star polygon with n points.
std::vector<V2> StarPoints(V2 c, float rOuter, float rInner, int n, float rotDeg = -90.0f);
std::vector<V2> RegularPoints(V2 c, float r, int n, float rotDeg = -90.0f);
// Quadratic / cubic Bezier sampled into points (endpoints included).
std::vector<V2> Bezier(V2 a, V2 b, V2 c, V2 d, int steps = 24);

// Combinators.
Shape Union(const Shape& a, const Shape& b);
Shape Union(const std::vector<Shape>& shapes);
Shape Subtract(const Shape& a, const Shape& b);
Shape Intersect(const Shape& a, const Shape& b);
Shape Grow(const Shape& a, float r);  // negative r shrinks
Shape Ring(const Shape& a, float w);  // band of width w centred on the edge
Shape Move(const Shape& a, float dx, float dy);
Shape Rotate(const Shape& a, V2 pivot, float deg);
Shape ScaleShape(const Shape& a, V2 pivot, float sx, float sy);

// Paints give the straight colour at a pixel.
using Paint = std::function<Col(float, float)>;
Paint Solid(Col c);
Paint Linear(V2 p0, Col c0, V2 p1, Col c1);
Paint Radial(V2 c, float r, Col inner, Col outer);

class Canvas {
  public:
    Canvas() = default;
    Canvas(int w, int h);
    int W() const { return m_w; }
    int H() const { return m_h; }
    float* At(int x, int y) { return &m_px[(static_cast<size_t>(y) * m_w + x) * 4]; }
    const float* At(int x, int y) const { return &m_px[(static_cast<size_t>(y) * m_w + x) * 4]; }
    float Alpha(int x, int y) const { return At(x, y)[3]; }

    void Clear(Col c = {0, 0, 0, 0});
    void Fill(const Shape& s, const Paint& p, float opacity = 1.0f);
    void Fill(const Shape& s, Col c, float opacity = 1.0f) { Fill(s, Solid(c), opacity); }
    // Removes what lies under the shape (destination-out).
    void Erase(const Shape& s, float amount = 1.0f);
    // Keeps only what lies under the shape (destination-in).
    void Clip(const Shape& s);
    // Draws another canvas over this one at (x, y), whole pixels.
    void Draw(const Canvas& src, int x, int y, float opacity = 1.0f);
    // Draws another canvas scaled to w x h at (x, y), area filtered.
    void DrawScaled(const Canvas& src, float x, float y, float w, float h, float opacity = 1.0f);
    // Multiplies the colour of every pixel by c (keeps alpha times c.a).
    void Tint(Col c);
    // Replaces the colour of every pixel by the paint, keeping alpha.
    void Recolour(const Paint& p);
    // Gaussian-like blur (three box passes) of radius r.
    void Blur(float r);

    bool SavePng(const std::string& path) const;

  private:
    int m_w = 0, m_h = 0;
    std::vector<float> m_px;
};

// Area-filtered resample of a whole canvas (premultiplied, no ringing).
Canvas Resample(const Canvas& src, int w, int h);
// Smallest rectangle holding pixels with alpha above the threshold; empty box when none.
Box AlphaBounds(const Canvas& c, float threshold = 0.02f);
Canvas Crop(const Canvas& c, int x, int y, int w, int h);
// Canvas with a solid border of radius r drawn outside the opaque pixels of src.
Canvas Outlined(const Canvas& src, float r, Col colour);
// src over its own drop shadow: offset (dx, dy), soft by blur radius, black at alpha.
Canvas WithShadow(const Canvas& src, float dx, float dy, float blur, float alpha = 0.35f);
// Canvas grown by pad pixels on each side (transparent border).
Canvas Pad(const Canvas& src, int pad);

// An SDL surface (freed here) as a premultiplied canvas.
Canvas CanvasFromSurface(SDL_Surface* surface);
// Text in a font found through fontconfig; white glyphs on transparent.
Canvas RenderText(const std::string& family, bool bold, int size, const std::string& utf8);
// Path of a font file for a fontconfig pattern ("DejaVu Sans:bold"); empty when none.
std::string FindFont(const std::string& pattern);

}  // namespace pictures
