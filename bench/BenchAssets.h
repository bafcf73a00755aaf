#pragma once
// What every benchmark program does first: the resource root (SORTLINE_RESOURCES, else found from
// the program's own place in the build tree) and SDL's event queue, once per process; and the
// program's scratch folder.
#include <SDL.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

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

// A folder of this process's own (two benchmark runs at once never share one), made on first use
// and removed at exit.
inline std::filesystem::path ScratchFolder() {
    namespace fs = std::filesystem;
    // Kept for the life of the process (never destroyed), so the clean-up at exit can read it.
    static const fs::path* folder = [] {
        std::string pattern = (fs::temp_directory_path() / "sortline-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("benchmark: cannot make a scratch folder");
            std::exit(1);
        }
        auto* made = new fs::path(pattern);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(ScratchFolder(), ec);
        });
        return made;
    }();
    return *folder;
}

}  // namespace bench
