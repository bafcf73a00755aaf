#include "engine/app/WindowBackground.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cmath>

namespace engine {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// A channel's 0..1 value placed under the visual's mask for it.
unsigned long Channel(float value, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    const unsigned long top = mask >> shift;
    const auto v =
        static_cast<unsigned long>(std::lround(std::clamp(value, 0.0f, 1.0f) * static_cast<float>(top)));
    return (v << shift) & mask;
}

}  // namespace

bool SetWindowBackground(SDL_Window* window, Color color) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    // The X library SDL has loaded already (SDL itself finds it at run time, so the game does not
    // link it).
    void* x11 = SDL_LoadObject("libX11.so.6");
    if (!x11) return false;
    using GetAttributes = Status (*)(Display*, Window, XWindowAttributes*);
    using SetBackground = int (*)(Display*, Window, unsigned long);
    using Flush = int (*)(Display*);
    auto getAttributes = reinterpret_cast<GetAttributes>(SDL_LoadFunction(x11, "XGetWindowAttributes"));
    auto setBackground = reinterpret_cast<SetBackground>(SDL_LoadFunction(x11, "XSetWindowBackground"));
    auto flush = reinterpret_cast<Flush>(SDL_LoadFunction(x11, "XFlush"));
    bool done = false;
    XWindowAttributes a{};
    if (getAttributes && setBackground && flush &&
        getAttributes(info.info.x11.display, info.info.x11.window, &a) && a.visual &&
        (a.visual->c_class == TrueColor || a.visual->c_class == DirectColor)) {
        // (A direct-colour visual, as GL often picks, has the even ramp SDL gives its colour map.)
        const unsigned long pixel = Channel(color.r, a.visual->red_mask) |
                                    Channel(color.g, a.visual->green_mask) |
                                    Channel(color.b, a.visual->blue_mask);
        setBackground(info.info.x11.display, info.info.x11.window, pixel);
        flush(info.info.x11.display);
        done = true;
    }
    SDL_UnloadObject(x11);  // SDL keeps its own hold on the library
    return done;
}

#else

bool SetWindowBackground(SDL_Window*, Color) {
    return false;
}

#endif

}  // namespace engine
