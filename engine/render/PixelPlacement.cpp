#include "engine/render/PixelPlacement.h"

#include <algorithm>

namespace engine {

bool WholePixels(const Rect& r, SDL_Rect& out) {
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
    if (!(x1 > x0 && y1 > y0)) return false;
    for (int k = 0; k < 4; ++k) sourceAt[k] = -1;
    for (int i = 0; i < 4; ++i) {
        const bool left = p[i].x == x0, right = p[i].x == x1, top = p[i].y == y0, bottom = p[i].y == y1;
        if (!(left || right) || !(top || bottom)) return false;
        const int k = top ? (left ? 0 : 1) : (right ? 2 : 3);
        if (sourceAt[k] >= 0) return false;
        sourceAt[k] = i;
    }
    // Neighbouring corners on screen are neighbouring corners of the source.
    for (int k = 0; k < 4; ++k) {
        const int d = (sourceAt[k] - sourceAt[(k + 1) % 4] + 4) % 4;
        if (d != 1 && d != 3) return false;
    }
    return true;
}

}  // namespace engine
