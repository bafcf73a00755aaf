/*
 * Turns the program's arguments into the fields of a CommandLine and builds the texts that answer
 * --help, --version and a refused command line. Parse looks each word up in OPTIONS, settles its
 * value by what the row takes, and then lets the row set a flag, store the text or run its own
 * reader. Parsing ends at the first error, and what earlier options set stays set, so a caller
 * must drop the object after a non-empty result. Usage walks the same rows in table order, so that
 * order is also the order of the help text.
 */
#include "CommandLine.h"

#include <fmt/format.h>

#include <charconv>
#include <cstring>
#include <string_view>

#include "engine/app/App.h"

namespace {

// Succeeds only when the whole string is one number that fits T: std::from_chars skips no blanks
// and takes no leading "+", and an empty string fails. For "12x" it stops at the "x", so the
// pointer check refuses it, yet `out` already holds 12; do not use `out` after false.
template <typename T>
bool ParseNumber(const std::string& s, T& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc{} && r.ptr == s.data() + s.size();
}

// What an option takes after its name.
enum class Takes {
    Nothing,
    Value,          // --opt VALUE or --opt=VALUE
    OptionalValue,  // --opt, --opt=VALUE, or --opt VALUE when VALUE does not start with "-"
};

// The parts of --help. Every option of the developer section makes the run a developer's.
enum class Section { General, Developer, Tools };

// Sets what an option with a value of its own syntax means; `value` is unset when an optional
// value was not given (and always set for an option that needs one). Returns an error message,
// or empty.
using Apply = std::string (*)(CommandLine& cl, const std::optional<std::string>& value);

// One row of the table. An option sets exactly one of `flag` (options that take nothing), `text`
// (a value kept as given) or `apply` (a value that must be read).
struct Option {
    const char* name;
    const char* alias = nullptr;      // a short form
    // A row that takes a value must set this, because Synopsis and the message for a missing value
    // both format it.
    const char* valueName = nullptr;  // null when the option takes nothing
    Takes takes = Takes::Nothing;
    // This does more than group the help: Parse marks the run as a developer's from it, so moving
    // a row to another section also changes which data folder a run gets.
    Section section = Section::General;
    const char* help = "";
    bool CommandLine::*flag = nullptr;
    // Such a row must use Takes::Value, since Parse dereferences the value without a test.
    std::string CommandLine::*text = nullptr;
    Apply apply = nullptr;
};

// The option table: the parser and --help both read it.
const Option OPTIONS[] = {
    {.name = "--help", .alias = "-h", .help = "print this help and exit", .flag = &CommandLine::help},
    {.name = "--version", .help = "print the name and version and exit", .flag = &CommandLine::version},
    {.name = "--size",
     .valueName = "WxH",
     .takes = Takes::Value,
     .help = "window or surface size in pixels (default: a window that fits the display; headless "
             "540x960)",
     .apply = [](CommandLine& c, const std::optional<std::string>& v) -> std::string {
         if (!engine::ParseSize(*v, c.width, c.height)) return "--size needs WxH, e.g. 1080x1920";
         // Kept apart from the numbers so that asking for exactly the default 540x960 still counts
         // as a request; main then does not fit the window to the display.
         c.sizeGiven = true;
         return {};
     }},
    {.name = "--fullscreen",
     .help = "start fullscreen (F11 or Alt+Enter switch back and forth; the choice is kept)",
     .flag = &CommandLine::fullscreen},
    {.name = "--level",
     .valueName = "K",
     .takes = Takes::Value,
     .help = "start at level K (0 is the tutorial)",
     .apply = [](CommandLine& c, const std::optional<std::string>& v) -> std::string {
         int k = 0;
         // from_chars accepts a minus sign for an int, so "-1" parses and needs the range test.
         // Reading into a local leaves c.level unset when the value is refused.
         if (!ParseNumber(*v, k) || k < 0) return "--level needs a level number";
         c.level = k;
         return {};
     }},
    {.name = "--seed",
     .valueName = "N",
     .takes = Takes::Value,
     .help = "seed of the random generator",
     .apply = [](CommandLine& c, const std::optional<std::string>& v) -> std::string {
         unsigned long long s = 0;
         // The type is unsigned, so from_chars refuses "-1" instead of wrapping it to a huge seed.
         if (!ParseNumber(*v, s)) return "--seed needs a number";
         c.seed = s;
         return {};
     }},
    {.name = "--resources",
     .valueName = "DIR",
     .takes = Takes::Value,
     .help = "resource folder (default: next to the executable)",
     .text = &CommandLine::resources},
    {.name = "--data-dir",
     .valueName = "DIR",
     .takes = Takes::Value,
     .help = "folder of the player's files: the saved game (gamesave.save), settings.json, the event log "
             "(analytics.jsonl) and the M key's level pictures (snaps/); default: the per-user data "
             "folder, $XDG_DATA_HOME/Sortline/Sortline (~/.local/share/Sortline/Sortline)",
     .text = &CommandLine::dataDir},
    {.name = "--dev",
     .help = "debug mode from the start: the development keys T, A, M and S work (as after the "
             "developer panel's Debug mode); M writes level pictures into the data folder's \"snaps\" "
             "folder",
     .flag = &CommandLine::dev},

    {.name = "--headless",
     .section = Section::Developer,
     .help = "no window, no sound: draw off-screen, run as fast as possible",
     .flag = &CommandLine::headless},
    {.name = "--frames",
     .valueName = "N",
     .takes = Takes::Value,
     .section = Section::Developer,
     .help = "stop after N frames",
     .apply = [](CommandLine& c, const std::optional<std::string>& v) -> std::string {
         // Read straight into the field, whose default of -1 stays when the option is not given; 0
         // and negative counts are refused.
         if (!ParseNumber(*v, c.frames) || c.frames < 1) return "--frames needs a positive number";
         return {};
     }},
    {.name = "--screenshot",
     .valueName = "PATH",
     .takes = Takes::Value,
     .section = Section::Developer,
     .help = "write a PNG of the last frame",
     .text = &CommandLine::screenshot},
    {.name = "--exit-after-first-frame",
     .section = Section::Developer,
     .help = "stop once the first frame is shown",
     .flag = &CommandLine::exitAfterFirstFrame},
    {.name = "--demo",
     .section = Section::Developer,
     .help = "the engine sandbox",
     .flag = &CommandLine::demo},
    {.name = "--snaps",
     .valueName = "DIR",
     .takes = Takes::Value,
     .section = Section::Developer,
     .help = "write a picture of each level into DIR (SomeLevel0.png, ...), then exit",
     .text = &CommandLine::snapsDir},
    {.name = "--autoplay",
     .valueName = "SKILL",
     .takes = Takes::OptionalValue,
     .section = Section::Developer,
     .help = "a simulated player plays, through the pointer (SKILL 0..1, default 0.9); it also plays "
             "the tutorial's three lessons",
     .apply = [](CommandLine& c, const std::optional<std::string>& v) -> std::string {
         float k = 0.9f;
         // The range test is written as a negation so that "nan", which from_chars can read as a
         // float, is refused too: both comparisons are false for it. "--autoplay=" gives a set but
         // empty value and fails in ParseNumber, while a bare "--autoplay" skips the test and
         // keeps 0.9.
         if (v && (!ParseNumber(*v, k) || !(k >= 0.0f && k <= 1.0f)))
             return "--autoplay=SKILL needs a skill from 0 to 1";
         // Setting the optional is what turns autoplay on, so a skill of 0 still means a simulated
         // player.
         c.autoplay = k;
         return {};
     }},
    {.name = "--autoplay-input",
     .valueName = "MODE",
     .takes = Takes::Value,
     .section = Section::Developer,
     .help = "what the simulated player plays through, also in the level report: pointer (the "
             "default), keys or gamepad; keys and gamepad send only key or controller button events",
     .apply = [](CommandLine& c, const std::optional<std::string>& v) -> std::string {
         if (!v || (*v != "pointer" && *v != "keys" && *v != "gamepad"))
             return "--autoplay-input needs pointer, keys or gamepad";
         // main hands this word to AutoPlayer::ParseMode without looking at a result, so a wrong
         // word has to be caught here.
         c.autoplayInput = *v;
         return {};
     }},
    {.name = "--levels",
     .valueName = "A-B",
     .takes = Takes::Value,
     .section = Section::Developer,
     .help = "start at level A, stop after level B",
     .apply = [](CommandLine& c, const std::optional<std::string>& v) -> std::string {
         int first = 0, last = 0;
         // The first dash splits the range: "1-10" gives 1 and 10, and "3-3" is a range of one
         // level. In "-1-5" the dash is at position 0, so the first part is empty and fails to
         // parse; "5-" fails the same way on its second part, and "3--1" reads -1 as the last
         // level, which is below the first.
         const size_t dash = v->find('-');
         if (dash == std::string::npos || !ParseNumber(v->substr(0, dash), first) ||
             !ParseNumber(v->substr(dash + 1), last) || first < 0 || last < first)
             return "--levels needs A-B, e.g. 1-10";
         c.levelsFirst = first;
         c.levelsLast = last;
         return {};
     }},
    {.name = "--record",
     .valueName = "FILE",
     .takes = Takes::Value,
     .section = Section::Developer,
     .help = "write every pointer and key event for a replay",
     .text = &CommandLine::recordFile},
    {.name = "--replay",
     .valueName = "FILE",
     .takes = Takes::Value,
     .section = Section::Developer,
     .help = "play a recorded session back (with the player's record as it was then)",
     .text = &CommandLine::replayFile},
    {.name = "--report",
     .valueName = "FORMAT",
     .takes = Takes::Value,
     .section = Section::Developer,
     .help = "print the result of every level played on standard output (FORMAT: json)",
     .apply = [](CommandLine& c, const std::optional<std::string>& v) -> std::string {
         if (*v != "json") return "--report needs a format: json";
         c.reportJson = true;
         return {};
     }},
    {.name = "--level-report",
     .section = Section::Developer,
     .help = "play every level many times and print a table",
     .flag = &CommandLine::levelReport},
    {.name = "--runs",
     .valueName = "N",
     .takes = Takes::Value,
     .section = Section::Developer,
     .help = "runs per level and skill in the level report (default 10)",
     .apply = [](CommandLine& c, const std::optional<std::string>& v) -> std::string {
         if (!ParseNumber(*v, c.runs) || c.runs < 1) return "--runs needs a positive number";
         return {};
     }},
    {.name = "--skills",
     .valueName = "LIST",
     .takes = Takes::Value,
     .section = Section::Developer,
     .help = "skills of the level report (default 0.5,0.7,0.9)",
     .text = &CommandLine::skills},

    {.name = "--check-levels",
     .valueName = "FILE",
     .takes = Takes::OptionalValue,
     .section = Section::Tools,
     .help = "validate a levels file (default: the game's own) and print its levels",
     .apply = [](CommandLine& c, const std::optional<std::string>& v) -> std::string {
         // The request has its own flag because the file may be left out; main decides by the flag
         // and passes the name on, empty when none was given.
         c.checkLevels = true;
         c.checkLevelsFile = v.value_or("");
         return {};
     }},
    {.name = "--dump-save",
     .valueName = "FILE",
     .takes = Takes::Value,
     .section = Section::Tools,
     .help = "print a saved game as JSON",
     .text = &CommandLine::dumpSave},
};

// Names must match in full, so a shortened "--siz" is not found. The alias is tested for null
// before the comparison, which would otherwise read through a null pointer. The result points into
// the static table and stays valid for the whole run.
const Option* FindOption(std::string_view name) {
    for (const Option& o : OPTIONS)
        if (name == o.name || (o.alias && name == o.alias)) return &o;
    return nullptr;
}

// "--size WxH", "--autoplay[=SKILL]", "-h, --help".
std::string Synopsis(const Option& o) {
    std::string s = o.alias ? fmt::format("{}, {}", o.alias, o.name) : std::string(o.name);
    switch (o.takes) {
        case Takes::Nothing:
            break;
        case Takes::Value:
            s += fmt::format(" {}", o.valueName);
            break;
        case Takes::OptionalValue:
            // The help shows only the attached form, though Parse also accepts the value as the
            // next word.
            s += fmt::format("[={}]", o.valueName);
            break;
    }
    return s;
}

// Appends `text` from `column` on, word-wrapped to lines of at most `width` characters.
void Wrap(std::string& out, std::string_view text, size_t column, size_t width) {
    // The caller has already filled the line up to `column`, so counting starts there and not at
    // 0.
    size_t lineLength = column;
    bool first = true;
    while (!text.empty()) {
        const size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        // The last word has no space after it; npos + 1 would wrap round to 0 and hand back the
        // same text, and the loop would never end.
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
        // The 1 is the space before the word. A word too long for a line is not cut: at the start
        // of a line `first` is true, so it is written whole and may pass `width`.
        if (!first && lineLength + 1 + word.size() > width) {
            out += '\n';
            out.append(column, ' ');
            lineLength = column;
            first = true;
        }
        if (!first) {
            out += ' ';
            ++lineLength;
        }
        out += word;
        lineLength += word.size();
        first = false;
    }
    out += '\n';
}

}  // namespace

std::string CommandLine::VersionLine() {
    return std::string("sortline ") + SORTLINE_VERSION;
}

std::string CommandLine::Usage() {
    constexpr size_t HELP_COLUMN = 28, WIDTH = 80;
    std::string out = "usage: sortline [options]\n";
    // Starts empty, which differs from every section, so the first row prints its heading too.
    // Rows of one section must stay together in the table, or the heading would appear again.
    std::optional<Section> section;
    for (const Option& o : OPTIONS) {
        if (section != o.section) {
            section = o.section;
            switch (o.section) {
                case Section::General:
                    out += "\nOptions:\n";
                    break;
                case Section::Developer:
                    out +=
                        "\nDeveloper runs: each of these options keeps the player's files out of reach:\n"
                        "the run uses a fresh temporary data folder (named in the log, removed at\n"
                        "exit) unless --data-dir is given.\n";
                    break;
                case Section::Tools:
                    out += "\nTools: they print their result on standard output and exit:\n";
                    break;
            }
        }
        std::string left = "  " + Synopsis(o);
        // At least one blank must separate the option from its help. "  --exit-after-first-frame"
        // has 26 characters, so it fits and is padded to 28; with 28 or more the option gets a
        // line of its own, and the cleared `left` becomes the indent of the next one.
        if (left.size() + 1 > HELP_COLUMN) {
            out += left + '\n';
            left.clear();
        }
        left.resize(HELP_COLUMN, ' ');
        out += left;
        Wrap(out, o.help, HELP_COLUMN, WIDTH);
    }
    out +=
        "\nA value follows its option as the next word or after \"=\" (--size=1080x1920);\n"
        "\"--\" ends the options.\n"
        "Log lines and diagnostics go to standard error; standard output carries only\n"
        "what was asked for (--report, the tools, --help, --version).\n";
    return out;
}

// Adds the program's name and the line end, so the messages from Parse carry neither.
std::string CommandLine::ErrorText(const std::string& error) {
    return fmt::format("sortline: {}\nTry 'sortline --help' for more information.\n", error);
}

// When an option is repeated the later one wins: "--level 2 --level 5" starts at 5.
std::string CommandLine::Parse(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // "--" ends the options; the program takes no words of its own, so nothing may follow it.
        if (arg == "--") {
            if (i + 1 < argc) return fmt::format("unexpected argument: {}", argv[i + 1]);
            // Leaves the loop, not the function, so the checks on combined options below still
            // run.
            break;
        }
        std::string name = arg;
        std::optional<std::string> value;
        // Only words that begin with "--" are split, and at the first "=", so "--record=a=b" keeps
        // "a=b" as its value. "-h=x" stays whole and ends as an unknown option.
        if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        const Option* o = FindOption(name);
        if (!o) return "unknown option: " + arg;
        switch (o->takes) {
            case Takes::Nothing:
                // "--dev=" is refused as well, because an empty value still counts as given.
                if (value) return fmt::format("{} takes no value", o->name);
                break;
            case Takes::Value:
                if (!value) {
                    if (i + 1 >= argc) return fmt::format("{} needs {}", o->name, o->valueName);
                    // The next word is taken whatever it starts with, so "--level -1" reaches the
                    // row's own check. Advancing i keeps the loop from reading that word again as
                    // an option.
                    value = argv[++i];
                }
                break;
            // "--autoplay 0.7" uses up the next word, while in "--autoplay --headless" the value
            // stays unset and the row falls back to its default. A value that starts with "-" must
            // be attached with "=".
            case Takes::OptionalValue:
                // The program takes no words of its own, so a word that is not an option is the value.
                if (!value && i + 1 < argc && argv[i + 1][0] != '-') value = argv[++i];
                break;
        }
        if (o->flag) this->*(o->flag) = true;
        if (o->text) this->*(o->text) = *value;
        if (o->apply)
            if (std::string err = o->apply(*this, value); !err.empty()) return err;
        if (o->section == Section::Developer) m_developerRun = true;
    }
    // Checked after the loop so that the order of the options does not matter. "--level 3 --levels
    // 3-8" agrees and passes; "--level 2 --levels 3-8" is refused, because main would take 3 and
    // silently ignore the 2.
    if (levelsFirst && level && *level != *levelsFirst)
        return "--level and --levels name different first levels";
    if (!recordFile.empty() && !replayFile.empty()) return "--record and --replay cannot be used together";
    return {};
}
