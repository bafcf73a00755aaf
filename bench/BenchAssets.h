#pragma once
// What every benchmark program does first: the resource root (SORTLINE_RESOURCES, else found from
// the program's own place in the build tree) and SDL's event queue, once per process; the
// program's scratch folder; and how a benchmark whose work failed ends the program.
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

inline void RemoveScratchFolder();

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
        std::atexit(RemoveScratchFolder);
        return made;
    }();
    return *folder;
}

inline void RemoveScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(ScratchFolder(), ec);
}

// Ends the program when a benchmark finds its work failed. Debian's libbenchmark (1.7.1) crashes
// in its statistics (a SIGSEGV in ComputeStats) when any repetition but the first is skipped with
// SkipWithError, so a failure is never reported that way: the benchmark's name and the reason go
// to standard error and the program exits with status 3, its scratch folder removed.
[[noreturn]] inline void Fail(const char* benchmark, const std::string& why) {
    std::fprintf(stderr, "benchmark %s failed: %s\n", benchmark, why.c_str());
    std::fflush(stdout);
    RemoveScratchFolder();
    // Not exit(): the scene and singletons of the benchmark in progress are still in use.
    std::_Exit(3);
}

}  // namespace bench
