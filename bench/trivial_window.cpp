// The smallest SDL program with a window, to set the game's start beside: it opens a window of
// the given size, clears it to one colour and shows it, and waits for the window to be closed.
// What it costs to map and first draw is the floor every SDL program on this display stands on.
//
// usage: trivial_window [--size WxH] [--background R,G,B]
#include <SDL.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    int w = 540, h = 960, r = 38, g = 50, b = 56;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--size" && std::sscanf(argv[i + 1], "%dx%d", &w, &h) == 2) continue;
        if (a == "--background" && std::sscanf(argv[i + 1], "%d,%d,%d", &r, &g, &b) == 3) continue;
        std::fprintf(stderr, "usage: trivial_window [--size WxH] [--background R,G,B]\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "trivial_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("trivial", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "trivial_window: %s\n", SDL_GetError());
        return 1;
    }
    for (bool quit = false; !quit;) {
        SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b),
                               255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, 100) && e.type == SDL_QUIT) quit = true;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) quit = true;
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
