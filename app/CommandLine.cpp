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
           "  --size WxH            window or surface size in pixels (default: the window fits\n"
           "                        the display; headless 540x960)\n"
           "  --fullscreen          start fullscreen (F11 or Alt+Enter switch back and forth)\n"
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
           "  --dump-save FILE      print a saved game as JSON\n"
           "  --autoplay[=SKILL]    a simulated player plays (SKILL 0..1, default 0.9)\n"
           "  --levels A-B          start at level A, stop after level B\n"
           "  --record FILE         write every pointer and key event for a replay\n"
           "  --replay FILE         play a recorded session back\n"
           "  --report json         print one JSON object per level played\n"
           "  --level-report        play every level many times and print a table\n"
           "  --runs N              runs per level and skill in the level report (default 10)\n"
           "  --skills LIST         skills of the level report (default 0.5,0.7,0.9)\n"
           "  --exit-after-first-frame  stop once the first frame is shown\n";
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
            sizeGiven = true;
        } else if (a == "--fullscreen") {
            fullscreen = true;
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
        } else if (a == "--autoplay") {
            autoplay = 0.9f;
        } else if (a.rfind("--autoplay=", 0) == 0) {
            float k = 0;
            if (!ParseNumber(a.substr(11), k) || !(k >= 0.0f && k <= 1.0f))
                return "--autoplay=SKILL needs a skill from 0 to 1";
            autoplay = k;
        } else if (a == "--levels") {
            int first = 0, last = 0;
            const size_t dash = value(v) ? v.find('-') : std::string::npos;
            if (dash == std::string::npos || !ParseNumber(v.substr(0, dash), first) ||
                !ParseNumber(v.substr(dash + 1), last) || first < 0 || last < first)
                return "--levels needs A-B, e.g. 1-10";
            levelsFirst = first;
            levelsLast = last;
        } else if (a == "--record") {
            if (!value(recordFile)) return "--record needs a file";
        } else if (a == "--replay") {
            if (!value(replayFile)) return "--replay needs a file";
        } else if (a == "--report") {
            if (!value(v) || v != "json") return "--report needs a format: json";
            reportJson = true;
        } else if (a == "--level-report") {
            levelReport = true;
        } else if (a == "--runs") {
            if (!value(v) || !ParseNumber(v, runs) || runs < 1) return "--runs needs a positive number";
        } else if (a == "--skills") {
            if (!value(skills)) return "--skills needs a list, e.g. 0.5,0.7,0.9";
        } else if (a == "--exit-after-first-frame") {
            exitAfterFirstFrame = true;
        } else if (a == "--dump-save") {
            if (!value(dumpSave)) return "--dump-save needs a file";
        } else {
            return "unknown option: " + a;
        }
    }
    if (levelsFirst && level && *level != *levelsFirst)
        return "--level and --levels name different first levels";
    if (!recordFile.empty() && !replayFile.empty()) return "--record and --replay cannot be used together";
    return {};
}
