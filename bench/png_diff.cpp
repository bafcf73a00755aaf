// Where two pictures of the same size differ: the number of pixels that differ, the largest
// difference of a channel, and the boxes (in 64-pixel cells, merged into rows of cells) where they
// lie. For bench/compare_builds.py, to say which part of a screenshot a change touched.
//
// usage: png_diff A.png B.png   (exit 0: same pixels, 1: they differ, 2: cannot compare)
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

SDL_Surface* LoadRgba(const char* path) {
    SDL_Surface* raw = IMG_Load(path);
    if (!raw) return nullptr;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: png_diff A.png B.png\n");
        return 2;
    }
    SDL_Surface* a = LoadRgba(argv[1]);
    SDL_Surface* b = LoadRgba(argv[2]);
    if (!a || !b || a->w != b->w || a->h != b->h) {
        std::fprintf(stderr, "png_diff: cannot compare %s and %s\n", argv[1], argv[2]);
        return 2;
    }
    constexpr int CELL = 64;
    const int cw = (a->w + CELL - 1) / CELL, ch = (a->h + CELL - 1) / CELL;
    std::vector<int> cells(static_cast<size_t>(cw) * ch, 0);
    long long differ = 0;
    int largest = 0;
    int x0 = a->w, y0 = a->h, x1 = -1, y1 = -1;
    for (int y = 0; y < a->h; ++y) {
        const auto* pa = static_cast<const Uint8*>(a->pixels) + static_cast<size_t>(y) * a->pitch;
        const auto* pb = static_cast<const Uint8*>(b->pixels) + static_cast<size_t>(y) * b->pitch;
        for (int x = 0; x < a->w; ++x) {
            int d = 0;
            for (int k = 0; k < 4; ++k) d = std::max(d, std::abs(pa[x * 4 + k] - pb[x * 4 + k]));
            if (d == 0) continue;
            ++differ;
            largest = std::max(largest, d);
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            ++cells[static_cast<size_t>(y / CELL) * cw + x / CELL];
        }
    }
    std::printf("%lld of %d pixels differ, by up to %d", differ, a->w * a->h, largest);
    if (differ) std::printf(", within x %d-%d y %d-%d", x0, x1, y0, y1);
    std::printf("\n");
    // Rows of cells with changes, each as its runs of changed cells.
    for (int cy = 0; cy < ch; ++cy) {
        bool any = false;
        for (int cx = 0; cx < cw; ++cx) {
            if (!cells[static_cast<size_t>(cy) * cw + cx]) continue;
            int end = cx;
            long long n = 0;
            while (end < cw && cells[static_cast<size_t>(cy) * cw + end])
                n += cells[static_cast<size_t>(cy) * cw + end++];
            if (!any) std::printf("  y %4d-%4d:", cy * CELL, std::min(a->h, (cy + 1) * CELL) - 1);
            any = true;
            std::printf(" x %d-%d (%lld px)", cx * CELL, std::min(a->w, end * CELL) - 1, n);
            cx = end;
        }
        if (any) std::printf("\n");
    }
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
    return differ ? 1 : 0;
}
