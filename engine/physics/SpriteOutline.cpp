#include "engine/physics/SpriteOutline.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <tuple>

#include "engine/render/Sprite.h"

namespace engine::outline {

namespace {

struct IPoint {
    long long x, y;
    bool operator<(const IPoint& o) const { return x < o.x || (x == o.x && y < o.y); }
    bool operator==(const IPoint& o) const = default;
};

long long Cross(const IPoint& o, const IPoint& a, const IPoint& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

double CrossD(double ax, double ay, double bx, double by) {
    return ax * by - ay * bx;
}

}  // namespace

std::vector<Vec2> OpaqueHull(const Image& image, Rect region, uint8_t alphaThreshold) {
    const int x0 = std::max(0, static_cast<int>(std::lround(region.x)));
    const int y0 = std::max(0, static_cast<int>(std::lround(region.y)));
    const int x1 = std::min(image.Width(), static_cast<int>(std::lround(region.x + region.w)));
    const int y1 = std::min(image.Height(), static_cast<int>(std::lround(region.y + region.h)));
    const int regionLeft = static_cast<int>(std::lround(region.x));
    const int regionBottom = static_cast<int>(std::lround(region.y + region.h));
    if (x0 >= x1 || y0 >= y1) return {};
    if (alphaThreshold == 0) alphaThreshold = 1;  // a fully transparent pixel is never shape

    // Only the leftmost and rightmost opaque pixel of a row can give hull corners.
    std::vector<IPoint> pts;
    for (int y = y0; y < y1; ++y) {
        int left = -1, right = -1;
        for (int x = x0; x < x1; ++x)
            if (image.Pixel(x, y)[3] >= alphaThreshold) {
                if (left < 0) left = x;
                right = x;
            }
        if (left < 0) continue;
        // Pixel rows counted upwards from the region's bottom edge.
        const long long top = regionBottom - y, bottom = top - 1;
        for (int x : {left, right}) {
            const long long lx = x - regionLeft, rx = lx + 1;
            pts.push_back({lx, bottom});
            pts.push_back({rx, bottom});
            pts.push_back({lx, top});
            pts.push_back({rx, top});
        }
    }
    if (pts.empty()) return {};
    std::sort(pts.begin(), pts.end());
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());

    // Monotone chain on integer corners: exact, and drops collinear points.
    std::vector<IPoint> hull(pts.size() * 2);
    size_t k = 0;
    for (const IPoint& p : pts) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
        hull[k++] = p;
    }
    for (size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
        const IPoint& p = pts[i];
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
        hull[k++] = p;
    }
    hull.resize(k - 1);  // the last point repeats the first

    std::vector<Vec2> out;
    out.reserve(hull.size());
    for (const IPoint& p : hull) out.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
    return out;
}

std::vector<Vec2> ConvexHull(std::vector<Vec2> pts) {
    auto less = [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); };
    std::sort(pts.begin(), pts.end(), less);
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    if (pts.size() < 3) return pts;
    auto cross = [](Vec2 o, Vec2 a, Vec2 b) {
        return CrossD(double(a.x) - o.x, double(a.y) - o.y, double(b.x) - o.x, double(b.y) - o.y);
    };
    std::vector<Vec2> hull(pts.size() * 2);
    size_t k = 0;
    for (const Vec2& p : pts) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
        hull[k++] = p;
    }
    for (size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    hull.resize(k - 1);
    return hull;
}

std::vector<Vec2> ReduceEnclosing(std::vector<Vec2> poly, size_t maxVertices) {
    maxVertices = std::max<size_t>(maxVertices, 3);
    while (poly.size() > maxVertices) {
        const size_t n = poly.size();
        size_t best = n;
        double bestArea = std::numeric_limits<double>::infinity();
        double bestX = 0, bestY = 0;
        for (size_t i = 0; i < n; ++i) {
            // Edge i runs from a = poly[i] to b = poly[i + 1]; replacing it by the meeting point
            // of the previous edge (ending at a) and the next edge (starting at b).
            const Vec2 prev = poly[(i + n - 1) % n], a = poly[i], b = poly[(i + 1) % n],
                       next = poly[(i + 2) % n];
            const double d1x = double(a.x) - prev.x, d1y = double(a.y) - prev.y;
            const double d2x = double(next.x) - b.x, d2y = double(next.y) - b.y;
            const double ex = double(b.x) - a.x, ey = double(b.y) - a.y;
            const double denom = CrossD(d1x, d1y, d2x, d2y);
            // The two neighbours only meet beyond the edge when together they turn less than a
            // half circle.
            if (denom <= 1e-12) continue;
            const double t = CrossD(ex, ey, d2x, d2y) / denom;
            if (t < 0) continue;
            const double px = a.x + t * d1x, py = a.y + t * d1y;
            const double added = 0.5 * std::fabs(CrossD(px - a.x, py - a.y, ex, ey));
            if (added < bestArea) {
                bestArea = added;
                best = i;
                bestX = px;
                bestY = py;
            }
        }
        if (best == n) break;  // cannot happen for a strictly convex polygon of 5 or more vertices
        poly[best] = {static_cast<float>(bestX), static_cast<float>(bestY)};
        poly.erase(poly.begin() + static_cast<long>((best + 1) % n));
    }
    return poly;
}

std::vector<Vec2> SpriteOutline(const Sprite& sprite, uint8_t alphaThreshold, size_t maxVertices) {
    if (!sprite.image || sprite.pixelsPerUnit <= 0) return {};
    std::vector<Vec2> poly =
        ReduceEnclosing(OpaqueHull(*sprite.image, sprite.region, alphaThreshold), maxVertices);
    const Vec2 pivotPx{sprite.pivot.x * sprite.region.w, sprite.pivot.y * sprite.region.h};
    for (Vec2& v : poly) v = (v - pivotPx) / sprite.pixelsPerUnit;
    return poly;
}

namespace {

// Image ids are never reused and the version changes with the pixels, so a key never meets an
// outline of other pixels.
using OutlineKey = std::tuple<unsigned, unsigned, float, float, float, float, float, float, float, uint8_t>;

OutlineKey KeyOf(const Sprite& sprite, uint8_t alphaThreshold) {
    const Image& img = *sprite.image;
    return {img.Id(),        img.Version(),  sprite.region.x, sprite.region.y,      sprite.region.w,
            sprite.region.h, sprite.pivot.x, sprite.pivot.y,  sprite.pixelsPerUnit, alphaThreshold};
}

struct OutlineCache {
    std::mutex mutex;
    std::map<OutlineKey, std::vector<Vec2>> outlines;
    // Outlines are small; the bound only keeps a program that makes pictures without end in check.
    static constexpr size_t MAX_OUTLINES = 4096;

    void MakeRoom() {
        if (outlines.size() >= MAX_OUTLINES) outlines.clear();
    }
};

OutlineCache& Outlines() {
    static OutlineCache cache;
    return cache;
}

}  // namespace

std::vector<Vec2> CachedSpriteOutline(const Sprite& sprite, uint8_t alphaThreshold) {
    if (!sprite.image || sprite.pixelsPerUnit <= 0) return {};
    const OutlineKey key = KeyOf(sprite, alphaThreshold);
    OutlineCache& cache = Outlines();
    std::lock_guard lock(cache.mutex);
    if (auto it = cache.outlines.find(key); it != cache.outlines.end()) return it->second;
    cache.MakeRoom();
    return cache.outlines.emplace(key, SpriteOutline(sprite, alphaThreshold)).first->second;
}

void RememberSpriteOutline(const Sprite& sprite, uint8_t alphaThreshold, std::vector<Vec2> outline) {
    if (!sprite.image || sprite.pixelsPerUnit <= 0) return;
    OutlineCache& cache = Outlines();
    std::lock_guard lock(cache.mutex);
    cache.MakeRoom();
    cache.outlines.insert_or_assign(KeyOf(sprite, alphaThreshold), std::move(outline));
}

float PolygonArea(const std::vector<Vec2>& poly) {
    double sum = 0;
    for (size_t i = 0, n = poly.size(); i < n; ++i) {
        const Vec2 a = poly[i], b = poly[(i + 1) % n];
        sum += double(a.x) * b.y - double(b.x) * a.y;
    }
    return static_cast<float>(sum * 0.5);
}

bool ConvexContains(const std::vector<Vec2>& poly, Vec2 p, float tolerance) {
    if (poly.size() < 3) return false;
    for (size_t i = 0, n = poly.size(); i < n; ++i) {
        const Vec2 a = poly[i], b = poly[(i + 1) % n];
        const Vec2 e = b - a;
        const double len = std::sqrt(double(e.x) * e.x + double(e.y) * e.y);
        if (len <= 0) continue;
        // Distance of p to the right of edge a->b (outside for a counter-clockwise polygon).
        const double outside = -CrossD(e.x, e.y, double(p.x) - a.x, double(p.y) - a.y) / len;
        if (outside > tolerance) return false;
    }
    return true;
}

}  // namespace engine::outline
