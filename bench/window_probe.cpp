// Watches a windowed program start and close on an X display, from the outside, as a player sees
// it (tests/x11/WindowWatch.h says how): the times to the window's map, its first picture (the
// background colour, --background R,G,B), the splash (--reference PNG: the first frame the
// program means to show, at the window's size), and from the close request to the end of the
// process. Without a reference it closes the window at its first picture, or (--until map) once
// it maps, or (--until drawn) once it shows more than the plain background. Prints one JSON
// object per run on a line: {"w":..,"h":..,"map":..,"picture":..,"splash":..,"exit":..,
// "drawn":..,"blank":..,"code":..}; a time not reached is -1, "blank" counts the readings of the
// mapped window before its first picture. The window's size as it was closed is printed too, so
// the caller can make the reference picture at that size.
//
// usage: window_probe [--runs N] [--background R,G,B] [--reference PNG | --until map|picture|drawn]
//                     [--timeout S] [--hold S] -- CMD ARGS...
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "tests/x11/WindowWatch.h"

int main(int argc, char** argv) {
    int runs = 1;
    windowwatch::Options options;
    const char* refPath = nullptr;
    std::string until = "picture";  // without a reference
    int i = 1;
    for (; i + 1 < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--") break;
        if (a == "--runs")
            runs = std::atoi(argv[++i]);
        else if (a == "--background")
            std::sscanf(argv[++i], "%d,%d,%d", &options.background.r, &options.background.g,
                        &options.background.b);
        else if (a == "--reference")
            refPath = argv[++i];
        else if (a == "--timeout")
            options.timeout = std::atof(argv[++i]);
        else if (a == "--hold")
            options.hold = std::atof(argv[++i]);
        else if (a == "--until")
            until = argv[++i];
        else
            break;
    }
    if (i >= argc || std::string(argv[i]) != "--" || i + 1 >= argc) {
        std::fprintf(stderr,
                     "usage: window_probe [--runs N] [--background R,G,B] [--reference PNG | --until "
                     "map|picture|drawn] "
                     "[--timeout S] [--hold S] -- CMD ARGS...\n");
        return 2;
    }
    std::optional<windowwatch::Picture> ref;
    if (refPath) {
        ref = windowwatch::LoadPicture(refPath);
        if (!ref) {
            std::fprintf(stderr, "window_probe: cannot read %s\n", refPath);
            return 2;
        }
        options.reference = &*ref;
    } else {
        using Until = windowwatch::Options::Until;
        options.until = until == "map" ? Until::Map : until == "drawn" ? Until::Drawn : Until::Picture;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "window_probe: no X display\n");
        return 2;
    }
    XSetErrorHandler(windowwatch::IgnoreErrors);
    for (int r = 0; r < runs; ++r) {
        const windowwatch::Result res = windowwatch::Watch(d, argv + i + 1, options);
        std::printf(
            "{\"w\": %d, \"h\": %d, \"map\": %.1f, \"picture\": %.1f, \"splash\": %.1f, \"exit\": %.1f, "
            "\"drawn\": %.1f, \"blank\": %d, \"code\": %d}\n",
            res.w, res.h, res.map, res.picture, res.splash, res.exit, res.drawn, res.blankReadings,
            res.Code());
        std::fflush(stdout);
    }
    XCloseDisplay(d);
    return 0;
}
