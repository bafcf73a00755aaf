#pragma once
// Where a quad lands in whole pixels: the corner snapping of the software renderer and the test
// for quads that make an upright rectangle, shared by the draw path and the kept pictures.
#include <SDL.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// SDL's software renderer turns triangle pairs that form an upright rectangle into a rectangle
// copy at whole pixels, cutting the float corners: two quads sharing an edge at 49.99998 then
// leave a one-pixel seam between them. Corners snapped to whole pixels first meet exactly.
// std::nearbyint (halves to even), without a library call for the coordinates of a screen: below
// 2^22, adding and taking away 1.5 * 2^23 leaves the nearest whole number, halves to even, in the
// default rounding mode; the sign of a zero is kept as nearbyint keeps it.
inline float NearestWhole(float v) {
    constexpr float SHIFT = 12582912.0f;  // 1.5 * 2^23
    if (!(std::fabs(v) < 4194304.0f)) return std::nearbyint(v);
    const float r = (v + SHIFT) - SHIFT;
    return r == 0.0f ? std::copysign(0.0f, v) : r;
}

inline SDL_FPoint Place(Vec2 p, bool snap) {
    if (!snap) return {p.x, p.y};
    return {NearestWhole(p.x), NearestWhole(p.y)};
}

// `r` as whole pixels in `out`; false when it is not whole or is empty.
bool WholePixels(const Rect& r, SDL_Rect& out);
// For a quad whose corners `p` (the source's top-left, top-right, bottom-right, bottom-left) make
// an upright rectangle on screen, the source corner at each corner of that rectangle:
// sourceAt[k] for screen corner k, in the same order (0 top-left ... 3 bottom-left). False when
// the quad is not such a rectangle (turned by other than a whole quarter, skewed, empty).
bool Placement(const SDL_FPoint p[4], int sourceAt[4]);

// The parts of `area` that none of `rects` covers, as rectangles that do not overlap (in `out`,
// emptied first; none when the rectangles cover it all). `scratch` holds working space.
struct CoverScratch {
    std::vector<SDL_Rect> inside;
    std::vector<int> edges;
    std::vector<std::pair<int, int>> spans;
};
void Uncovered(const SDL_Rect& area, const std::vector<SDL_Rect>& rects, std::vector<SDL_Rect>& out,
               CoverScratch& scratch);

}  // namespace engine
