#pragma once
// The program's options, parsed from argv. Every option is one row of one table (its name, the
// name of its value, its help text and what it sets), read both by the parser and by --help, so
// the two never disagree. An option that takes a value accepts "--opt VALUE" and "--opt=VALUE";
// one whose value may be left out (--autoplay[=SKILL], --check-levels[=FILE]) takes the next word
// as its value unless that word is an option. Unknown or malformed options are errors (exit 2).
#include <optional>
#include <string>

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
    bool dev = false;  // debug mode from the start: the development keys work
    // Development tools.
    std::optional<float> autoplay;               // --autoplay[=SKILL]
    std::string autoplayInput = "pointer";       // --autoplay-input=pointer|keys|gamepad
    std::optional<int> levelsFirst, levelsLast;  // --levels A-B
    std::string recordFile, replayFile;
    bool reportJson = false;
    bool levelReport = false;
    int runs = 10;
    std::string skills = "0.5,0.7,0.9";
    bool exitAfterFirstFrame = false;
    bool help = false;
    bool version = false;

    // Returns an error message, or empty on success.
    std::string Parse(int argc, char** argv);
    // What a refused command line prints on standard error: the error on one line, then a
    // pointer to --help (the whole usage would bury the one line that matters).
    static std::string ErrorText(const std::string& error);
    // The --help text, built from the option table.
    static std::string Usage();
    // "sortline 0.1.0": what --version prints.
    static std::string VersionLine();

    // A developer's run: one of the options marked so in the table was given (headless runs,
    // autoplay, recording and replays, reports, snapshots, the sandbox...). Such a run keeps the
    // player's own files out of reach: it uses a fresh temporary data folder unless --data-dir
    // names one.
    bool DeveloperRun() const { return m_developerRun; }

  private:
    bool m_developerRun = false;
};
