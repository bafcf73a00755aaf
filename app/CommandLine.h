#pragma once
// The program's options, parsed from argv. Unknown or malformed options are errors (exit 2).
#include <optional>
#include <string>
#include <vector>

struct CommandLine {
    int width = 540, height = 960;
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
    bool help = false;

    // Returns an error message, or empty on success.
    std::string Parse(int argc, char** argv);
    static const char* Usage();
};
