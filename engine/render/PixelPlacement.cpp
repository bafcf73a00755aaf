/*
 * Answers geometric questions about pixel rectangles: whether one lies on whole pixels, how four
 * points map onto an upright rectangle's corners, and which parts of an area a set of rectangles
 * leaves open. The functions are independent and keep no state; Uncovered borrows its working
 * vectors from the caller's scratch. The two tests may have written their output even when they
 * return false, so it counts only after true.
 */
#include "engine/render/PixelPlacement.h"

#include <algorithm>

namespace engine {

bool WholePixels(const Rect& r, SDL_Rect& out) {
    // The casts cut off fractions and the comparison back exposes them: 2.5 becomes 2 and fails.
    out = {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h)};
    return static_cast<float>(out.x) == r.x && static_cast<float>(out.y) == r.y &&
           static_cast<float>(out.w) == r.w && static_cast<float>(out.h) == r.h && out.w > 0 && out.h > 0;
}

bool Placement(const SDL_FPoint p[4], int sourceAt[4]) {
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, p[i].x), x1 = std::max(x1, p[i].x);
        y0 = std::min(y0, p[i].y), y1 = std::max(y1, p[i].y);
    }
    // Rejecting zero width or height means no point can be both left and right, or both top and
    // bottom.
    if (!(x1 > x0 && y1 > y0)) return false;
    for (int k = 0; k < 4; ++k) sourceAt[k] = -1;
    for (int i = 0; i < 4; ++i) {
        const bool left = p[i].x == x0, right = p[i].x == x1, top = p[i].y == y0, bottom = p[i].y == y1;
        if (!(left || right) || !(top || bottom)) return false;
        // Slots run clockwise from the top left: 0 and 1 on top, 2 bottom right, 3 bottom left.
        const int k = top ? (left ? 0 : 1) : (right ? 2 : 3);
        if (sourceAt[k] >= 0) return false;
        sourceAt[k] = i;
    }
    // Neighbouring corners on screen are neighbouring corners of the source.
    for (int k = 0; k < 4; ++k) {
        // A quarter turn {1, 2, 3, 0} steps by 3 and a mirror {1, 0, 3, 2} by 1, both accepted; a
        // crossed {0, 2, 1, 3} starts with 2 and fails.
        const int d = (sourceAt[k] - sourceAt[(k + 1) % 4] + 4) % 4;
        if (d != 1 && d != 3) return false;
    }
    return true;
}

void Uncovered(const SDL_Rect& area, const std::vector<SDL_Rect>& rects, std::vector<SDL_Rect>& out,
               CoverScratch& scratch) {
    // Cleared before rects is read, so the two must not be the same vector.
    out.clear();
    if (area.w <= 0 || area.h <= 0) return;
    std::vector<SDL_Rect>& inside = scratch.inside;
    inside.clear();
    for (const SDL_Rect& r : rects) {
        SDL_Rect part;
        if (!SDL_IntersectRect(&r, &area, &part)) continue;
        if (part.x == area.x && part.y == area.y && part.w == area.w && part.h == area.h) return;
        inside.push_back(part);
    }
    if (inside.empty()) {
        out.push_back(area);
        return;
    }
    // Bands between the rectangles' top and bottom edges: within a band every rectangle covers
    // the whole band's height or none of it, so its gaps are the spans of x no rectangle covers.
    std::vector<int>& edges = scratch.edges;
    // The area's own edges go in too, so the bands reach from its top to its bottom.
    edges.assign({area.y, area.y + area.h});
    for (const SDL_Rect& r : inside) edges.insert(edges.end(), {r.y, r.y + r.h});
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<std::pair<int, int>>& spans = scratch.spans;
    for (size_t e = 0; e + 1 < edges.size(); ++e) {
        const int y0 = edges[e], y1 = edges[e + 1];
        spans.clear();
        for (const SDL_Rect& r : inside)
            if (r.y <= y0 && r.y + r.h >= y1) spans.emplace_back(r.x, r.x + r.w);
        std::sort(spans.begin(), spans.end());
        int x = area.x;
        auto gap = [&](int x0, int x1) {
            // A gap of the same span that ends where this band starts grows down instead.
            for (size_t k = 0; k < out.size(); ++k)
                if (out[k].x == x0 && out[k].w == x1 - x0 && out[k].y + out[k].h == y0) {
                    out[k].h += y1 - y0;
                    return;
                }
            out.push_back({x0, y0, x1 - x0, y1 - y0});
        };
        // For an area from 0 to 10, spans 2-5 and 4-7 leave the gaps 0-2 and 7-10. Sorting by left
        // edge makes one sweep enough, and max stops a nested span from moving x back.
        for (const auto& [s0, s1] : spans) {
            if (s0 > x) gap(x, s0);
            x = std::max(x, s1);
        }
        if (x < area.x + area.w) gap(x, area.x + area.w);
    }
}

}  // namespace engine
