#include "CommandLine.h"

#include <charconv>
#include <cstring>

#include "engine/app/App.h"

namespace {
template <typename T>
bool ParseNumber(const std::string& s, T& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc{} && r.ptr == s.data() + s.size();
}
}  // namespace

const char* CommandLine::Usage() {
    return "usage: sortline [options]\n"
           "  --size WxH            window or surface size in pixels (default 540x960)\n"
           "  --headless            no window: draw off-screen, run as fast as possible\n"
           "  --frames N            stop after N frames\n"
           "  --screenshot PATH     write a PNG of the last frame\n"
           "  --seed N              seed of the random generator\n"
           "  --level K             start at level K\n"
           "  --resources DIR       resource folder (default: next to the executable)\n"
           "  --data-dir DIR        folder for the saved game and logs\n"
           "  --snaps DIR           write a picture of each level as it is built\n"
           "  --demo                the engine sandbox\n"
           "  --check-levels [FILE] validate a levels file and print its levels\n"
           "  --dump-save FILE      print a saved game as JSON\n";
}

std::string CommandLine::Parse(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            help = true;
        } else if (a == "--headless") {
            headless = true;
        } else if (a == "--demo") {
            demo = true;
        } else if (a == "--size") {
            if (!value(v) || !engine::ParseSize(v, width, height)) return "--size needs WxH, e.g. 1080x1920";
        } else if (a == "--frames") {
            if (!value(v) || !ParseNumber(v, frames) || frames < 1) return "--frames needs a positive number";
        } else if (a == "--seed") {
            unsigned long long s = 0;
            if (!value(v) || !ParseNumber(v, s)) return "--seed needs a number";
            seed = s;
        } else if (a == "--level") {
            int k = 0;
            if (!value(v) || !ParseNumber(v, k) || k < 0) return "--level needs a level number";
            level = k;
        } else if (a == "--screenshot") {
            if (!value(screenshot)) return "--screenshot needs a path";
        } else if (a == "--resources") {
            if (!value(resources)) return "--resources needs a folder";
        } else if (a == "--data-dir") {
            if (!value(dataDir)) return "--data-dir needs a folder";
        } else if (a == "--snaps") {
            if (!value(snapsDir)) return "--snaps needs a folder";
        } else if (a == "--check-levels") {
            checkLevels = true;
            if (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) checkLevelsFile = argv[++i];
        } else if (a == "--dump-save") {
            if (!value(dumpSave)) return "--dump-save needs a file";
        } else {
            return "unknown option: " + a;
        }
    }
    return {};
}
