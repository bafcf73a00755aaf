#pragma once
// What every benchmark program does first: the resource root (SORTLINE_RESOURCES, else found from
// the program's own place in the build tree) and SDL's event queue, once per process.
#include <SDL.h>

#include <cstdlib>

#include "engine/assets/Assets.h"

namespace bench {

inline void SetUpAssets(const char* program) {
    static bool done = false;
    if (done) return;
    done = true;
    if (const char* r = std::getenv("SORTLINE_RESOURCES"); r && *r)
        engine::Assets::SetRoot(r);
    else
        engine::Assets::SetRoot(engine::Assets::FindRoot(program));
    SDL_Init(SDL_INIT_EVENTS);
}

}  // namespace bench
