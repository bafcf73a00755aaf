/*
 * Draws vector shapes in software onto float RGBA canvases and writes them as PNG files. A shape
 * is a signed distance function, negative inside, with a bounding box; a paint is a function from
 * position to a straight-alpha colour. Fill visits the pixels around the box, turns distance into
 * coverage, samples the paint and composites the result. Canvas pixels hold premultiplied colour
 * throughout, with y pointing down, and are converted back to straight alpha when SavePng encodes
 * them. The whole-canvas operations return new canvases, and text comes in through fontconfig and
 * SDL_ttf, which must be initialised before RenderText is called.
 */
#include "tools/pictures/Raster.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <vector>

namespace pictures {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kInf = std::numeric_limits<float>::infinity();

float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
float Len(float x, float y) {
    return std::sqrt(x * x + y * y);
}

Box BoxUnion(Box a, Box b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}
Box BoxGrow(Box a, float r) {
    return {a.x0 - r, a.y0 - r, a.x1 + r, a.y1 + r};
}

// Projects the point onto the segment and clamps to its ends. For (0, 0)-(10, 0) and the point
// (13, 4), t is 1.3 clamped to 1, giving distance 5. A zero-length segment counts as a point,
// which avoids dividing by zero.
float SegDist(float px, float py, V2 a, V2 b) {
    float bx = b.x - a.x, by = b.y - a.y;
    float l2 = bx * bx + by * by;
    float t = l2 > 0 ? Clamp01(((px - a.x) * bx + (py - a.y) * by) / l2) : 0.0f;
    return Len(px - a.x - bx * t, py - a.y - by * t);
}

// Starts with the box inside out, so the first point sets all four sides.
Box PointsBox(const std::vector<V2>& pts) {
    Box b{kInf, kInf, -kInf, -kInf};
    for (V2 p : pts) b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
    return b;
}

// Colour channels of a premultiplied pixel composited with src-over.
void Over(float* d, float r, float g, float b, float a) {
    // The source colour must already be multiplied by its alpha. Half-opaque white (0.5, 0.5, 0.5,
    // 0.5) over opaque black gives 0.5 grey with alpha 1.
    float k = 1.0f - a;
    d[0] = r + d[0] * k;
    d[1] = g + d[1] * k;
    d[2] = b + d[2] * k;
    d[3] = a + d[3] * k;
}

// Coverage of the pixel (x, y) by the shape, supersampled near its edge.
float Coverage(const Shape& s, int x, int y) {
    // Measured from the pixel centre. A pixel's corner is about 0.71 from there, so the 1.5 limits
    // leave slack for shapes whose distance is approximate. A distance function that overstates by
    // more than that would lose its soft edge.
    float d = s.Dist(x + 0.5f, y + 0.5f);
    if (d > 1.5f) return 0.0f;
    if (d < -1.5f) return 1.0f;
    // 36 samples per edge pixel, so coverage moves in steps of 1/36.
    constexpr int N = 6;
    int in = 0;
    for (int j = 0; j < N; ++j)
        for (int i = 0; i < N; ++i)
            if (s.Dist(x + (i + 0.5f) / N, y + (j + 0.5f) / N) <= 0.0f) ++in;
    return in / float(N * N);
}

// Visits the box plus two pixels on each side, so that antialiased pixels just outside it are
// included. A box from x = 10.2 to 19.5 visits x = 8 to 21. The range is cut to the canvas, which
// lets callbacks index pixels unchecked; a box far outside visits nothing.
template <typename F>
void ForBox(const Box& b, int w, int h, F&& f) {
    int x0 = std::max(0, int(std::floor(b.x0)) - 2), y0 = std::max(0, int(std::floor(b.y0)) - 2);
    int x1 = std::min(w, int(std::ceil(b.x1)) + 2), y1 = std::min(h, int(std::ceil(b.y1)) + 2);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) f(x, y);
}

// One box-blur pass of radius r along x (horiz) or y, on all four channels.
void BoxPass(std::vector<float>& px, int w, int h, int r, bool horiz) {
    // Pixels beyond the canvas count as zero while the divisor stays 2r + 1, so colour and alpha
    // fade together towards the borders. Art that needs a full blur there has to be padded first.
    if (r <= 0) return;
    int n = horiz ? w : h, lines = horiz ? h : w;
    // Each line is copied out first because the result goes back into the same pixels.
    std::vector<float> line(static_cast<size_t>(n) * 4), out(static_cast<size_t>(n) * 4);
    float inv = 1.0f / (2 * r + 1);
    for (int l = 0; l < lines; ++l) {
        for (int i = 0; i < n; ++i) {
            size_t idx = horiz ? (static_cast<size_t>(l) * w + i) : (static_cast<size_t>(i) * w + l);
            for (int c = 0; c < 4; ++c) line[i * 4 + c] = px[idx * 4 + c];
        }
        for (int c = 0; c < 4; ++c) {
            // A running sum makes the cost per pixel independent of r; double keeps rounding
            // errors from building up as values are added and removed.
            double acc = 0;
            for (int k = -r; k <= r; ++k)
                if (k >= 0 && k < n) acc += line[k * 4 + c];
            for (int i = 0; i < n; ++i) {
                out[i * 4 + c] = float(acc * inv);
                // The sum for i covers i - r to i + r. Moving on to i + 1 takes in i + r + 1 and
                // drops i - r.
                int add = i + r + 1, sub = i - r;
                if (add < n) acc += line[add * 4 + c];
                if (sub >= 0) acc -= line[sub * 4 + c];
            }
        }
        for (int i = 0; i < n; ++i) {
            size_t idx = horiz ? (static_cast<size_t>(l) * w + i) : (static_cast<size_t>(i) * w + l);
            for (int c = 0; c < 4; ++c) px[idx * 4 + c] = out[i * 4 + c];
        }
    }
}

// 1-D squared distance transform (Felzenszwalb and Huttenlocher).
void Edt1d(const std::vector<float>& f, std::vector<float>& d, int n) {
    // Every f[p] raises a parabola over p, and d[q] is the height of the lowest one at q. v lists
    // the parabolas that are lowest somewhere, and parabola k rules from z[k] to z[k + 1]. n must
    // be at least 1. For f = {0, 1e12, 1e12} the first parabola wins everywhere, giving d = {0, 1,
    // 4}.
    std::vector<int> v(n);
    std::vector<double> z(n + 1);
    int k = 0;
    v[0] = 0;
    // Stands for minus infinity: no crossing of the values used here gets this low, so the loop
    // below stops before k turns negative.
    z[0] = -1e30;
    z[1] = 1e30;
    // The position where the parabolas of q and p cross. Computed in double, since float would
    // lose the small squares next to 1e12.
    auto meet = [&](int q, int p) {
        return ((f[q] + double(q) * q) - (f[p] + double(p) * p)) / (2.0 * q - 2.0 * p);
    };
    for (int q = 1; q < n; ++q) {
        // If the new parabola crosses the last one before that one's range begins, the last one is
        // lowest nowhere and is dropped; then the one before it is tried.
        double s = meet(q, v[k]);
        while (s <= z[k]) {
            --k;
            s = meet(q, v[k]);
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = 1e30;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < q) ++k;
        // k only moves forward as q rises, so this second sweep is linear too.
        float dq = float(q - v[k]);
        d[q] = dq * dq + f[v[k]];
    }
}

}  // namespace

// Channels run from 0 to 255 but alpha from 0 to 1. The colour stays straight; Fill and Clear do
// the multiplying.
Col Rgb(int r, int g, int b, float a) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}
Col Mix(Col a, Col b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Positive t moves towards white, negative towards black, and alpha stays as it was. A channel of
// 200 shaded by -0.5 becomes 100. t belongs in -1..1, because Mix does not clamp.
Col Shade(Col c, float t) {
    Col target = t > 0 ? Col{1, 1, 1, c.a} : Col{0, 0, 0, c.a};
    return Mix(c, target, std::fabs(t));
}
Col WithAlpha(Col c, float a) {
    return {c.r, c.g, c.b, a};
}

// --- shapes ---------------------------------------------------------------------------------

Shape Circle(V2 c, float r) {
    return {[=](float x, float y) { return Len(x - c.x, y - c.y) - r; },
            {c.x - r, c.y - r, c.x + r, c.y + r}};
}

Shape Ellipse(V2 c, float rx, float ry) {
    // Distance approximation by the gradient of the implicit function: close to exact near the
    // edge, which is all the coverage needs.
    return {[=](float x, float y) {
                // Scaled so that the edge lies at length 1. For radii 70 and 14 and a point 77
                // right of the centre, k0 is 1.1 and the result is 7, exact on the axis.
                float px = (x - c.x) / rx, py = (y - c.y) / ry;
                float k0 = Len(px, py);
                float k1 = Len(px / rx, py / ry);
                // At the centre the gradient vanishes and the division would fail; the nearest
                // edge is the shorter radius away.
                if (k1 < 1e-6f) return -std::min(rx, ry);
                return k0 * (k0 - 1.0f) / k1;
            },
            {c.x - rx, c.y - ry, c.x + rx, c.y + ry}};
}

Shape RoundRect(float x0, float y0, float x1, float y1, float radius) {
    float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    float hx = (x1 - x0) * 0.5f, hy = (y1 - y0) * 0.5f;
    // An oversized radius is cut to half the shorter side, which turns the rectangle into a pill.
    float r = std::min({radius, hx, hy});
    return {[=](float x, float y) {
                // Measures to an inner rectangle shrunk by r, then takes r off again, which rounds
                // the corners. For a rectangle 20 by 10 with radius 2 and a point 3 right of its
                // right side at mid-height, qx is 5 and the result 3.
                float qx = std::fabs(x - cx) - (hx - r), qy = std::fabs(y - cy) - (hy - r);
                float outside = Len(std::max(qx, 0.0f), std::max(qy, 0.0f));
                float inside = std::min(std::max(qx, qy), 0.0f);
                return outside + inside - r;
            },
            {x0, y0, x1, y1}};
}

Shape Capsule(V2 a, V2 b, float r) {
    return {[=](float x, float y) { return SegDist(x, y, a, b) - r; }, BoxGrow(PointsBox({a, b}), r)};
}

// w is the full width. Taking the distance to the nearest segment gives round ends and joints. A
// closed line repeats its first point to add the last segment.
Shape Stroke(const std::vector<V2>& pts, float w, bool closed) {
    std::vector<V2> p = pts;
    if (closed && !p.empty()) p.push_back(p.front());
    float r = w * 0.5f;
    return {[p, r](float x, float y) {
                float best = kInf;
                for (size_t i = 0; i + 1 < p.size(); ++i)
                    best = std::min(best, SegDist(x, y, p[i], p[i + 1]));
                // One point makes no segment, so it is drawn as a dot of diameter w.
                if (p.size() == 1) best = Len(x - p[0].x, y - p[0].y);
                return best - r;
            },
            BoxGrow(PointsBox(p), r)};
}

// The outline closes itself: the last point is joined to the first. Where it crosses itself, areas
// enclosed twice count as outside.
Shape Polygon(const std::vector<V2>& pts) {
    return {[pts](float x, float y) {
                // Exact distance to the edges; the sign from the even-odd crossing rule.
                float best = kInf;
                bool inside = false;
                size_t n = pts.size();
                for (size_t i = 0, j = n - 1; i < n; j = i++) {
                    V2 a = pts[j], b = pts[i];
                    best = std::min(best, SegDist(x, y, a, b));
                    // Counts edges crossed by a ray to the right. Using > for both ends counts a
                    // corner shared by two edges consistently, and it rules out horizontal edges,
                    // so the division by a.y - b.y is never by zero.
                    if ((b.y > y) != (a.y > y) && x < (a.x - b.x) * (y - b.y) / (a.y - b.y) + b.x)
                        inside = !inside;
                }
                return inside ? -best : best;
            },
            PointsBox(pts)};
}

// Makes 2n points, alternating outer and inner. With n = 5 they are 36 degrees apart, the first
// one outer and at rotDeg. Since y points down, -90 degrees is straight up and angles grow
// clockwise.
std::vector<V2> StarPoints(V2 c, float rOuter, float rInner, int n, float rotDeg) {
    std::vector<V2> p;
    for (int i = 0; i < 2 * n; ++i) {
        float a = (rotDeg + i * 180.0f / n) * kPi / 180.0f;
        float r = (i % 2 == 0) ? rOuter : rInner;
        p.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
    }
    return p;
}

// Same angle convention as StarPoints: the first corner lies at rotDeg, and the rest follow
// clockwise for positive n.
std::vector<V2> RegularPoints(V2 c, float r, int n, float rotDeg) {
    std::vector<V2> p;
    for (int i = 0; i < n; ++i) {
        float a = (rotDeg + i * 360.0f / n) * kPi / 180.0f;
        p.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
    }
    return p;
}

// Returns steps + 1 points with a and d themselves as the ends; b and c only pull the curve. steps
// must be at least 1, as it divides. The points are meant to be joined by Stroke or Polygon.
std::vector<V2> Bezier(V2 a, V2 b, V2 c, V2 d, int steps) {
    std::vector<V2> p;
    for (int i = 0; i <= steps; ++i) {
        float t = float(i) / steps, u = 1 - t;
        float w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
        p.push_back({a.x * w0 + b.x * w1 + c.x * w2 + d.x * w3, a.y * w0 + b.y * w1 + c.y * w2 + d.y * w3});
    }
    return p;
}

// The smaller distance wins. Inside an overlap the value can understate the depth, but the zero
// line, which decides the coverage, is exact. The functions are copied, so the result does not
// depend on a and b staying alive.
Shape Union(const Shape& a, const Shape& b) {
    auto fa = a.sdf, fb = b.sdf;
    return {[=](float x, float y) { return std::min(fa(x, y), fb(x, y)); }, BoxUnion(a.box, b.box)};
}

// Needs at least one shape, because front() on an empty list is undefined. Each further shape
// wraps another function around the last.
Shape Union(const std::vector<Shape>& shapes) {
    Shape s = shapes.front();
    for (size_t i = 1; i < shapes.size(); ++i) s = Union(s, shapes[i]);
    return s;
}

// Negating b's distance swaps its inside and outside. Cutting cannot enlarge a, so a's box still
// holds.
Shape Subtract(const Shape& a, const Shape& b) {
    auto fa = a.sdf, fb = b.sdf;
    return {[=](float x, float y) { return std::max(fa(x, y), -fb(x, y)); }, a.box};
}

Shape Intersect(const Shape& a, const Shape& b) {
    auto fa = a.sdf, fb = b.sdf;
    // Shapes that lie apart give a box turned inside out. ForBox then visits few pixels or none,
    // and those get zero coverage.
    Box bx{std::max(a.box.x0, b.box.x0), std::max(a.box.y0, b.box.y0), std::min(a.box.x1, b.box.x1),
           std::min(a.box.y1, b.box.y1)};
    return {[=](float x, float y) { return std::max(fa(x, y), fb(x, y)); }, bx};
}

// Positive r expands and rounds outer corners; negative r shrinks. When shrinking, the box keeps
// its size, which costs some visits but cuts nothing off.
Shape Grow(const Shape& a, float r) {
    auto fa = a.sdf;
    return {[=](float x, float y) { return fa(x, y) - r; }, BoxGrow(a.box, std::max(r, 0.0f))};
}

// The band is centred on the edge, half of w on either side: a circle of radius 106 with w = 8
// covers radii 102 to 110.
Shape Ring(const Shape& a, float w) {
    auto fa = a.sdf;
    return {[=](float x, float y) { return std::fabs(fa(x, y)) - w * 0.5f; }, BoxGrow(a.box, w * 0.5f)};
}

// The sample point is moved back while the box is moved forward; both must change together or Fill
// would look in the wrong place.
Shape Move(const Shape& a, float dx, float dy) {
    auto fa = a.sdf;
    return {[=](float x, float y) { return fa(x - dx, y - dy); },
            {a.box.x0 + dx, a.box.y0 + dy, a.box.x1 + dx, a.box.y1 + dy}};
}

// Turns clockwise on screen for positive degrees, as y points down. The corners are turned forward
// to find the new box, while sample points are turned back into the shape's own frame, hence the
// opposite signs of sn.
Shape Rotate(const Shape& a, V2 pv, float deg) {
    auto fa = a.sdf;
    float r = deg * kPi / 180.0f, cs = std::cos(r), sn = std::sin(r);
    std::vector<V2> corners = {
        {a.box.x0, a.box.y0}, {a.box.x1, a.box.y0}, {a.box.x1, a.box.y1}, {a.box.x0, a.box.y1}};
    for (V2& p : corners) {
        float dx = p.x - pv.x, dy = p.y - pv.y;
        p = {pv.x + dx * cs - dy * sn, pv.y + dx * sn + dy * cs};
    }
    return {[=](float x, float y) {
                float dx = x - pv.x, dy = y - pv.y;
                return fa(pv.x + dx * cs + dy * sn, pv.y - dx * sn + dy * cs);
            },
            PointsBox(corners)};
}

Shape ScaleShape(const Shape& a, V2 pv, float sx, float sy) {
    auto fa = a.sdf;
    // Distances are multiplied by the smaller factor so that they are not overstated. With factors
    // 2 and 1, a horizontal gap may be reported at half its size, which merely makes Coverage
    // supersample more pixels. Both factors must be nonzero.
    float m = std::min(std::fabs(sx), std::fabs(sy));
    Box b{pv.x + (a.box.x0 - pv.x) * sx, pv.y + (a.box.y0 - pv.y) * sy, pv.x + (a.box.x1 - pv.x) * sx,
          pv.y + (a.box.y1 - pv.y) * sy};
    // A negative factor mirrors the shape and swaps the box sides, so they are put back in order.
    if (b.x0 > b.x1) std::swap(b.x0, b.x1);
    if (b.y0 > b.y1) std::swap(b.y0, b.y1);
    return {[=](float x, float y) { return fa(pv.x + (x - pv.x) / sx, pv.y + (y - pv.y) / sy) * m; }, b};
}

// --- paints ---------------------------------------------------------------------------------

Paint Solid(Col c) {
    return [c](float, float) { return c; };
}

// Projects the point onto the line from p0 to p1 and holds the end colours beyond it. From (30, 0)
// to (170, 0), x = 100 gives t = 0.5. The two points must differ, as l2 divides.
Paint Linear(V2 p0, Col c0, V2 p1, Col c1) {
    float dx = p1.x - p0.x, dy = p1.y - p0.y, l2 = dx * dx + dy * dy;
    return [=](float x, float y) { return Mix(c0, c1, Clamp01(((x - p0.x) * dx + (y - p0.y) * dy) / l2)); };
}

// Reaches the outer colour at distance r and holds it from there on, so r must not be zero.
Paint Radial(V2 c, float r, Col inner, Col outer) {
    return [=](float x, float y) { return Mix(inner, outer, Clamp01(Len(x - c.x, y - c.y) / r)); };
}

// --- canvas ---------------------------------------------------------------------------------

Canvas::Canvas(int w, int h) : m_w(w), m_h(h), m_px(static_cast<size_t>(w) * h * 4, 0.0f) {}

// Overwrites the pixels instead of compositing, storing the colour premultiplied.
void Canvas::Clear(Col c) {
    for (size_t i = 0; i < m_px.size(); i += 4) {
        m_px[i] = c.r * c.a;
        m_px[i + 1] = c.g * c.a;
        m_px[i + 2] = c.b * c.a;
        m_px[i + 3] = c.a;
    }
}

void Canvas::Fill(const Shape& s, const Paint& p, float opacity) {
    ForBox(s.box, m_w, m_h, [&](int x, int y) {
        float cov = Coverage(s, x, y) * opacity;
        if (cov <= 0) return;
        // The paint is sampled once per pixel, at its centre; antialiasing comes from the coverage
        // alone. Coverage goes into the alpha, and the straight colour is multiplied by it before
        // Over.
        Col c = p(x + 0.5f, y + 0.5f);
        float a = c.a * cov;
        Over(At(x, y), c.r * a, c.g * a, c.b * a, a);
    });
}

void Canvas::Erase(const Shape& s, float amount) {
    ForBox(s.box, m_w, m_h, [&](int x, int y) {
        // All four channels shrink by the same factor, which keeps them premultiplied. Scaling
        // alpha alone would leave colour brighter than its alpha allows.
        float k = 1.0f - Coverage(s, x, y) * amount;
        float* d = At(x, y);
        for (int c = 0; c < 4; ++c) d[c] *= k;
    });
}

// Walks the whole canvas instead of the shape's box, because the pixels outside the shape are the
// ones to clear.
void Canvas::Clip(const Shape& s) {
    for (int y = 0; y < m_h; ++y)
        for (int x = 0; x < m_w; ++x) {
            float k = Coverage(s, x, y);
            float* d = At(x, y);
            for (int c = 0; c < 4; ++c) d[c] *= k;
        }
}

// Parts that fall off the canvas are skipped, so negative or oversized offsets are fine; Crop
// relies on this. Opacity scales the colour as well as alpha because the source is premultiplied.
void Canvas::Draw(const Canvas& src, int ox, int oy, float opacity) {
    for (int y = 0; y < src.H(); ++y) {
        int ty = y + oy;
        if (ty < 0 || ty >= m_h) continue;
        for (int x = 0; x < src.W(); ++x) {
            int tx = x + ox;
            if (tx < 0 || tx >= m_w) continue;
            const float* s = src.At(x, y);
            Over(At(tx, ty), s[0] * opacity, s[1] * opacity, s[2] * opacity, s[3] * opacity);
        }
    }
}

void Canvas::DrawScaled(const Canvas& src, float x, float y, float w, float h, float opacity) {
    // Resample to whole pixels, then place; fine for the generator's use (icons, sheets).
    int iw = std::max(1, int(std::lround(w))), ih = std::max(1, int(std::lround(h)));
    Canvas r = Resample(src, iw, ih);
    Draw(r, int(std::lround(x)), int(std::lround(y)), opacity);
}

void Canvas::Tint(Col c) {
    // Colour is also multiplied by c.a, so that it stays in step with the reduced alpha.
    for (size_t i = 0; i < m_px.size(); i += 4) {
        m_px[i] *= c.r * c.a;
        m_px[i + 1] *= c.g * c.a;
        m_px[i + 2] *= c.b * c.a;
        m_px[i + 3] *= c.a;
    }
}

// Keeps the existing alpha as a mask and replaces the colour under it completely; the old colour
// has no influence.
void Canvas::Recolour(const Paint& p) {
    for (int y = 0; y < m_h; ++y)
        for (int x = 0; x < m_w; ++x) {
            float* d = At(x, y);
            Col c = p(x + 0.5f, y + 0.5f);
            float a = d[3] * c.a;
            d[0] = c.r * a;
            d[1] = c.g * a;
            d[2] = c.b * a;
            d[3] = a;
        }
}

void Canvas::Blur(float r) {
    // Three box passes of the same radius approximate a Gaussian of sigma ~ r / 2.
    int br = std::max(1, int(std::lround(r / 2.0f)));
    // With r = 6 each pass has radius 3, so the blur reaches up to 9 pixels. The radius is at
    // least 1, so even r = 0 blurs a little, and WithShadow skips the call for that reason.
    for (int i = 0; i < 3; ++i) {
        BoxPass(m_px, m_w, m_h, br, true);
        BoxPass(m_px, m_w, m_h, br, false);
    }
}

namespace {

// PNG writing of our own: every row with filter type None, deflated with the fixed Huffman codes
// and a simple LZ77 match search. With libpng's adaptive filters (mostly Paeth on these
// pictures) the game's decoder undoes a filter on every byte at start-up; the same pixels written
// this way decode much faster (the splash background's first frame came 40 ms sooner). The
// full-screen backgrounds come out larger (a few hundred kB each), most small pictures smaller.
class BitWriter {
  public:
    std::vector<uint8_t> bytes;
    // Fewer than 8 bits stay waiting between calls. value must fit into count bits, or its surplus
    // would spoil the bits that follow.
    void Bits(uint32_t value, int count) {  // least significant bit first
        m_acc |= static_cast<uint64_t>(value) << m_n;
        m_n += count;
        while (m_n >= 8) {
            bytes.push_back(static_cast<uint8_t>(m_acc));
            m_acc >>= 8;
            m_n -= 8;
        }
    }
    // Reverses the code so that Bits sends its top bit first: 0x30 with 8 bits, 00110000, goes in
    // as 00001100.
    void Code(uint32_t code, int length) {  // Huffman codes go most significant bit first
        uint32_t r = 0;
        for (int i = 0; i < length; ++i) r |= ((code >> i) & 1u) << (length - 1 - i);
        Bits(r, length);
    }
    // Fills the last byte with zero bits. Deflate needs this before it appends the checksum, which
    // goes straight into bytes.
    void Flush() {
        if (m_n > 0) Bits(0, 8 - m_n);
    }

  private:
    uint64_t m_acc = 0;
    int m_n = 0;
};

// The fixed code of the deflate format. Symbols below 256 are bytes, 256 ends the block and those
// above are match lengths. Byte 65 becomes 0x71 in 8 bits, while 256 becomes 0 in 7 bits.
void Literal(BitWriter& w, int sym) {
    if (sym < 144)
        w.Code(0x30 + sym, 8);
    else if (sym < 256)
        w.Code(0x190 + sym - 144, 9);
    else if (sym < 280)
        w.Code(sym - 256, 7);
    else
        w.Code(0xC0 + sym - 280, 8);
}

// Takes lengths 3 to 258 and distances 1 to 32768. Each is sent as the index of the largest base
// not above it, plus the remainder in extra bits. Length 20 is symbol 269 (base 19) with remainder
// 1 in 2 bits; distance 100 is code 13 (base 97) with remainder 3 in 5 bits.
void Match(BitWriter& w, int length, int distance) {
    static constexpr int LEN_BASE[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                         31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static constexpr int LEN_EXTRA[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                          2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static constexpr int DIST_BASE[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                          33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                          1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    static constexpr int DIST_EXTRA[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                           6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    // Scanning from the top gives length 258 its own entry without extra bits, although base 227
    // plus 31 would reach it as well.
    int l = 28;
    while (LEN_BASE[l] > length) --l;
    Literal(w, 257 + l);
    w.Bits(static_cast<uint32_t>(length - LEN_BASE[l]), LEN_EXTRA[l]);
    int d = 29;
    while (DIST_BASE[d] > distance) --d;
    // Distance codes count as Huffman codes and go through Code; the remainder is a plain number
    // and goes through Bits.
    w.Code(static_cast<uint32_t>(d), 5);
    w.Bits(static_cast<uint32_t>(distance - DIST_BASE[d]), DIST_EXTRA[d]);
}

// A zlib stream of `in`: one final block of fixed Huffman codes.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& in) {
    constexpr int WINDOW = 32768, MIN_MATCH = 3, MAX_MATCH = 258, HASH_BITS = 15, MAX_CHAIN = 32;
    BitWriter w;
    // The zlib header: deflate with a 32 kB window.
    w.bytes = {0x78, 0x01};
    w.Bits(1, 1);  // final block
    w.Bits(1, 2);  // fixed Huffman codes
    // head holds the newest position for each hash, and prev links every position to the previous
    // one with the same hash; -1 ends a chain. Positions are ints, so the input must stay below 2
    // GB.
    std::vector<int> head(1 << HASH_BITS, -1), prev(in.size(), -1);
    auto hash = [&](size_t i) {
        // Reads three bytes, so callers check that they exist. Different bytes may share a hash,
        // which is harmless because the search compares the bytes themselves.
        return ((in[i] << 10) ^ (in[i + 1] << 5) ^ in[i + 2]) & ((1 << HASH_BITS) - 1);
    };
    auto insert = [&](size_t i) {
        if (i + MIN_MATCH > in.size()) return;
        const int h = hash(i);
        prev[i] = head[h];
        head[h] = static_cast<int>(i);
    };
    size_t i = 0;
    while (i < in.size()) {
        int bestLen = 0, bestDist = 0;
        if (i + MIN_MATCH <= in.size()) {
            const size_t limit = std::min<size_t>(MAX_MATCH, in.size() - i);
            int chain = MAX_CHAIN;
            // Chains run from newest to oldest, so the first position beyond the window ends the
            // search. MAX_CHAIN bounds the time spent on repetitive data at the cost of missing
            // some longer matches.
            for (int c = head[hash(i)]; c >= 0 && chain-- > 0 && static_cast<int>(i) - c <= WINDOW;
                 c = prev[c]) {
                // The match may run on into the bytes being coded. Ten equal bytes become one
                // literal and a match of length 9 at distance 1.
                size_t n = 0;
                while (n < limit && in[c + n] == in[i + n]) ++n;
                // Strictly longer, so among equal lengths the nearest is kept, whose distance
                // needs no more extra bits.
                if (static_cast<int>(n) > bestLen) {
                    bestLen = static_cast<int>(n);
                    bestDist = static_cast<int>(i) - c;
                    if (n == limit) break;
                }
            }
        }
        if (bestLen >= MIN_MATCH) {
            Match(w, bestLen, bestDist);
            // Positions inside the match are entered too, so later data can match from the middle
            // of it.
            for (int k = 0; k < bestLen; ++k) insert(i + k);
            i += bestLen;
        } else {
            Literal(w, in[i]);
            insert(i);
            ++i;
        }
    }
    Literal(w, 256);  // end of block
    w.Flush();
    // The Adler-32 checksum covers the uncompressed input and is stored high byte first, unlike
    // the bit stream before it.
    uint32_t a = 1, b = 0;
    for (uint8_t v : in) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    const uint32_t adler = (b << 16) | a;
    for (int k = 3; k >= 0; --k) w.bytes.push_back(static_cast<uint8_t>(adler >> (8 * k)));
    return w.bytes;
}

// The inversion at both ends lets a returned value be passed back as crc to continue over more
// data.
uint32_t Crc32(const uint8_t* p, size_t n, uint32_t crc = 0) {
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        // The bracket is all ones when the low bit is set and zero otherwise, so the polynomial is
        // applied without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void Chunk(std::vector<uint8_t>& out, const char type[5], const std::vector<uint8_t>& data) {
    const uint32_t n = static_cast<uint32_t>(data.size());
    for (int k = 3; k >= 0; --k) out.push_back(static_cast<uint8_t>(n >> (8 * k)));
    // Taken after the length field: the checksum covers the type and data but not the length,
    // which itself counts the data alone.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uint32_t crc = Crc32(out.data() + start, out.size() - start);
    for (int k = 3; k >= 0; --k) out.push_back(static_cast<uint8_t>(crc >> (8 * k)));
}

}  // namespace

bool Canvas::SavePng(const std::string& path) const {
    // Rows of RGBA8 (straight alpha), each led by its filter type byte 0.
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(m_h) * (m_w * 4 + 1));
    for (int y = 0; y < m_h; ++y) {
        raw.push_back(0);
        for (int x = 0; x < m_w; ++x) {
            const float* p = At(x, y);
            float a = Clamp01(p[3]);
            // Avoids dividing by zero alpha. Zeroing the colour as well gives long equal runs that
            // compress well.
            if (a <= 0.0f) {
                raw.insert(raw.end(), 4, 0);
                continue;
            }
            // Undoes the premultiplication: 0.25 at alpha 0.5 is straight 0.5 and is stored as
            // 128. The clamp catches results slightly above 1.
            for (int c = 0; c < 3; ++c) raw.push_back(uint8_t(std::lround(Clamp01(p[c] / a) * 255.0f)));
            raw.push_back(uint8_t(std::lround(a * 255.0f)));
        }
    }
    std::vector<uint8_t> ihdr;
    for (uint32_t v : {static_cast<uint32_t>(m_w), static_cast<uint32_t>(m_h)})
        for (int k = 3; k >= 0; --k) ihdr.push_back(static_cast<uint8_t>(v >> (8 * k)));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter choice, no interlace
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Chunk(file, "IHDR", ihdr);
    Chunk(file, "IDAT", Deflate(raw));
    Chunk(file, "IEND", {});
    FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(file.data(), 1, file.size(), f) == file.size();
    // Buffered data may be written out as late as the close, so its result counts too. Opening has
    // already emptied any old file, so a failed save does not keep the previous picture.
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return ok;
}

// --- whole-canvas operations ----------------------------------------------------------------

Canvas Resample(const Canvas& src, int w, int h) {
    // Each target pixel integrates the source over its footprint (exact box filter).
    Canvas tmp(w, src.H());
    // Source pixels per target pixel. Width is handled first, into tmp, then height; each axis
    // chooses interpolation or averaging for itself, so a picture may grow one way and shrink the
    // other.
    float sx = float(src.W()) / w, sy = float(src.H()) / h;
    for (int y = 0; y < src.H(); ++y)
        for (int x = 0; x < w; ++x) {
            float a0 = x * sx, a1 = (x + 1) * sx;
            if (sx < 1) {  // upscaling: linear interpolation instead
                // Maps pixel centres to pixel centres. Going from 2 to 4 pixels, target 1 lands at
                // 0.25 and takes three quarters of source 0 and one quarter of source 1.
                float c = (x + 0.5f) * sx - 0.5f;
                int i0 = std::clamp(int(std::floor(c)), 0, src.W() - 1), i1 = std::min(i0 + 1, src.W() - 1);
                float t = Clamp01(c - std::floor(c));
                for (int k = 0; k < 4; ++k)
                    tmp.At(x, y)[k] = src.At(i0, y)[k] * (1 - t) + src.At(i1, y)[k] * t;
                continue;
            }
            float acc[4] = {0, 0, 0, 0};
            for (int i = int(a0); i < int(std::ceil(a1)) && i < src.W(); ++i) {
                // The share of source pixel i inside the footprint. From 5 to 2 pixels, target 0
                // spans 0 to 2.5 with weights 1, 1 and 0.5, divided by 2.5 below. Averaging
                // premultiplied values keeps transparent pixels from tinting the edge.
                float wgt = std::min(a1, float(i + 1)) - std::max(a0, float(i));
                for (int k = 0; k < 4; ++k) acc[k] += src.At(i, y)[k] * wgt;
            }
            for (int k = 0; k < 4; ++k) tmp.At(x, y)[k] = acc[k] / sx;
        }
    Canvas out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (sy < 1) {
                float c = (y + 0.5f) * sy - 0.5f;
                int j0 = std::clamp(int(std::floor(c)), 0, src.H() - 1), j1 = std::min(j0 + 1, src.H() - 1);
                float t = Clamp01(c - std::floor(c));
                for (int k = 0; k < 4; ++k)
                    out.At(x, y)[k] = tmp.At(x, j0)[k] * (1 - t) + tmp.At(x, j1)[k] * t;
                continue;
            }
            float a0 = y * sy, a1 = (y + 1) * sy;
            float acc[4] = {0, 0, 0, 0};
            for (int j = int(a0); j < int(std::ceil(a1)) && j < src.H(); ++j) {
                float wgt = std::min(a1, float(j + 1)) - std::max(a0, float(j));
                for (int k = 0; k < 4; ++k) acc[k] += tmp.At(x, j)[k] * wgt;
            }
            for (int k = 0; k < 4; ++k) out.At(x, y)[k] = acc[k] / sy;
        }
    return out;
}

// The right and bottom sides are exclusive, so a single pixel at (3, 4) gives 3, 4, 4, 5. When no
// alpha exceeds the threshold the box is all zeros, which callers can recognise by its zero width.
Box AlphaBounds(const Canvas& c, float threshold) {
    int x0 = c.W(), y0 = c.H(), x1 = -1, y1 = -1;
    for (int y = 0; y < c.H(); ++y)
        for (int x = 0; x < c.W(); ++x)
            if (c.Alpha(x, y) > threshold) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return {0, 0, 0, 0};
    return {float(x0), float(y0), float(x1 + 1), float(y1 + 1)};
}

// The rectangle may reach beyond the source; whatever lies outside stays transparent.
Canvas Crop(const Canvas& c, int x, int y, int w, int h) {
    Canvas out(w, h);
    out.Draw(c, -x, -y);
    return out;
}

// The result keeps the source's size, so an outline running over the canvas border is cut off. Art
// close to the border needs Pad first.
Canvas Outlined(const Canvas& src, float r, Col colour) {
    int w = src.W(), h = src.H();
    // Squared distance of every pixel to the nearest pixel that is at least half opaque.
    std::vector<float> grid(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            grid[static_cast<size_t>(y) * w + x] = src.Alpha(x, y) >= 0.5f ? 0.0f : 1e12f;
    // Columns first, then rows over the column results: squared distances along the two axes add
    // up, so two 1-D passes give the exact 2-D distance. The 1e12 set above means "no opaque
    // pixel" but stays finite, since infinities would turn into NaN in Edt1d.
    std::vector<float> f(std::max(w, h)), d(std::max(w, h));
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) f[y] = grid[static_cast<size_t>(y) * w + x];
        Edt1d(f, d, h);
        for (int y = 0; y < h; ++y) grid[static_cast<size_t>(y) * w + x] = d[y];
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) f[x] = grid[static_cast<size_t>(y) * w + x];
        Edt1d(f, d, w);
        for (int x = 0; x < w; ++x) grid[static_cast<size_t>(y) * w + x] = d[x];
    }
    Canvas out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float dist = std::sqrt(grid[static_cast<size_t>(y) * w + x]);
            // A ramp one pixel wide softens the rim: with r = 3, distance 2 gives 1, distance 3
            // gives 0.5 and distance 4 gives 0. Taking the source alpha as a minimum puts outline
            // colour beneath the art's soft pixels too.
            float a = std::max(Clamp01(r + 0.5f - dist), src.Alpha(x, y)) * colour.a;
            float* o = out.At(x, y);
            o[0] = colour.r * a;
            o[1] = colour.g * a;
            o[2] = colour.b * a;
            o[3] = a;
        }
    out.Draw(src, 0, 0);
    return out;
}

Canvas WithShadow(const Canvas& src, float dx, float dy, float blur, float alpha) {
    Canvas sh(src.W(), src.H());
    for (int y = 0; y < src.H(); ++y)
        for (int x = 0; x < src.W(); ++x) {
            int sx = int(std::lround(x - dx)), sy = int(std::lround(y - dy));
            if (sx < 0 || sy < 0 || sx >= src.W() || sy >= src.H()) continue;
            // Colour stays zero, which makes the shadow black. Each pixel looks back by the
            // rounded offset, so the shadow moves in whole pixels.
            sh.At(x, y)[3] = src.Alpha(sx, sy) * alpha;
        }
    // Blurred before the art is drawn on top, or the art would blur with it. The canvas does not
    // grow, so the source needs a margin for the offset and blur.
    if (blur > 0) sh.Blur(blur);
    sh.Draw(src, 0, 0);
    return sh;
}

Canvas Pad(const Canvas& src, int pad) {
    Canvas out(src.W() + 2 * pad, src.H() + 2 * pad);
    out.Draw(src, pad, pad);
    return out;
}

std::string FindFont(const std::string& pattern) {
    std::string result;
    FcConfig* cfg = FcInitLoadConfigAndFonts();
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    // Both substitutions fill in what the pattern leaves open, and fontconfig expects them before
    // matching. The match is the closest font installed, so it can be a different family from the
    // one asked for.
    FcConfigSubstitute(cfg, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    FcPattern* match = FcFontMatch(cfg, pat, &res);
    if (match) {
        FcChar8* file = nullptr;
        // The string belongs to match, so it is copied into result before match is destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
            result = reinterpret_cast<char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    FcConfigDestroy(cfg);
    return result;
}

// Takes ownership: s is freed here and must not be used by the caller afterwards. The conversion
// gives R, G, B, A byte order on any machine.
Canvas CanvasFromSurface(SDL_Surface* s) {
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    Canvas out(conv->w, conv->h);
    auto* px = static_cast<uint8_t*>(conv->pixels);
    for (int y = 0; y < conv->h; ++y)
        for (int x = 0; x < conv->w; ++x) {
            // Rows are stepped by pitch, since a surface row may be longer than its pixels.
            uint8_t* p = px + y * conv->pitch + x * 4;
            float a = p[3] / 255.0f;
            float* o = out.At(x, y);
            o[0] = p[0] / 255.0f * a;
            o[1] = p[1] / 255.0f * a;
            o[2] = p[2] / 255.0f * a;
            o[3] = a;
        }
    SDL_FreeSurface(conv);
    return out;
}

// Returns white text, so that Tint or Recolour can give it any colour. On failure the result is a
// transparent 1 x 1 canvas, which callers can draw or measure without a special case.
Canvas RenderText(const std::string& family, bool bold, int size, const std::string& utf8) {
    std::string path = FindFont(family + (bold ? ":bold" : ""));
    TTF_Font* font = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), size);
    if (!font) {
        std::fprintf(stderr, "no font for %s\n", family.c_str());
        return Canvas(1, 1);
    }
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    TTF_CloseFont(font);
    if (!s) return Canvas(1, 1);
    Canvas out = CanvasFromSurface(s);
    return out;
}

}  // namespace pictures
