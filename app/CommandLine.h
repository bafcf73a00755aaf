#pragma once
// The program's options, parsed from argv. Unknown or malformed options are errors (exit 2).
#include <optional>
#include <string>
#include <vector>

struct CommandLine {
    int width = 540, height = 960;
    bool sizeGiven = false;  // --size: a window of exactly that size instead of one fitted to the display
    bool fullscreen = false;
    bool headless = false;
    long long frames = -1;
    std::optional<unsigned long long> seed;
    std::string screenshot;
    std::string resources;
    std::string dataDir;
    bool demo = false;
    std::optional<int> level;
    bool checkLevels = false;
    std::string checkLevelsFile;
    std::string dumpSave;
    std::string snapsDir;
    // Development tools.
    std::optional<float> autoplay;               // --autoplay[=SKILL]
    std::optional<int> levelsFirst, levelsLast;  // --levels A-B
    std::string recordFile, replayFile;
    bool reportJson = false;
    bool levelReport = false;
    int runs = 10;
    std::string skills = "0.5,0.7,0.9";
    bool exitAfterFirstFrame = false;
    bool help = false;

    // Returns an error message, or empty on success.
    std::string Parse(int argc, char** argv);
    static const char* Usage();
};
