// The command line as a player and a developer meet it: developer runs never reach the player's
// own files, a normal start does; standard output carries only what was asked for, the log goes to
// standard error; --version, and the "--opt=value" form of every kind of option; the autoplay
// player takes the tutorial and goes on to level 1.
#include <gtest/gtest.h>
#include <sys/time.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "TestUtil.h"
#include "engine/core/FolderLock.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Every file below `dir` with its bytes.
std::map<std::string, std::string> Contents(const fs::path& dir) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator(); ++it)
        out[fs::relative(it->path(), dir).string()] =
            it->is_regular_file() ? ReadFile(it->path()) : "<folder>";
    return out;
}

// The temporary data folders a run's log names.
std::vector<std::string> TemporaryFolders(const std::string& log) {
    const std::string head = "Data folder: ", tail = " (temporary, removed at exit)";
    std::vector<std::string> out;
    std::istringstream in(log);
    for (std::string l; std::getline(in, l);)
        if (l.size() > head.size() + tail.size() && l.rfind(head, 0) == 0 &&
            l.compare(l.size() - tail.size(), tail.size(), tail) == 0)
            out.push_back(l.substr(head.size(), l.size() - head.size() - tail.size()));
    return out;
}

std::vector<std::string> EventNames(const fs::path& analytics) {
    std::vector<std::string> out;
    std::ifstream in(analytics);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line).at("event"));
    return out;
}

// The player's machine: a per-user data folder (seen by the game through XDG_DATA_HOME) that
// holds a saved game with progress, settings and an event log, all made by a real run; a private
// temporary folder (TMPDIR) and a folder for the runs' outputs.
class PlayersFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(m_tmp);
        fs::create_directories(m_out);
        fs::create_directories(m_players);
        const ProgramResult made = RunProgram(
            {"--headless", "--autoplay=1", "--levels", "1-2", "--data-dir", m_players.string()}, Env());
        ASSERT_EQ(made.exitCode, 0) << made.err;
        std::ofstream(m_players / "settings.json")
            << "{\n  \"sound\": false,\n  \"language\": \"de\",\n  \"colourBlindSymbols\": true\n}\n";
        m_before = Contents(m_players);
        ASSERT_TRUE(m_before.count("gamesave.save"));
        ASSERT_TRUE(m_before.count("analytics.jsonl"));
    }
    std::map<std::string, std::string> Env() const {
        return {{"XDG_DATA_HOME", m_xdg.string()}, {"TMPDIR", m_tmp.string()}, {"SDL_VIDEODRIVER", "dummy"}};
    }

    testutil::TempDir m_dir;
    const fs::path m_xdg = m_dir.Path() / "xdg";
    const fs::path m_players = m_xdg / "Sortline" / "Sortline";
    const fs::path m_tmp = m_dir.Path() / "tmp";
    const fs::path m_out = m_dir.Path() / "out";
    std::map<std::string, std::string> m_before;
};

TEST_F(PlayersFilesTest, DeveloperRunsLeaveThePlayersFilesAsTheyWere) {
    const std::string out = m_out.string();
    struct Run {
        std::vector<std::string> args;
        bool freshPlayer = true;  // a replay plays with the record it was made with
    };
    const std::vector<Run> runs = {
        // The README's screenshot command, and the autoplay of two levels.
        {{"--headless", "--autoplay", "--levels", "7-7", "--frames", "1300", "--screenshot",
          out + "/shot.png"}},
        {{"--headless", "--autoplay", "--levels", "1-2"}},
        {{"--headless", "--frames", "60"}},
        {{"--headless", "--autoplay", "--level", "0", "--levels", "0-1", "--report", "json"}},
        // Windowed (SDL's dummy driver) but driven: autoplay, a recording, its replay, the sandbox.
        {{"--autoplay=0.7", "--frames", "90"}},
        {{"--record", out + "/session.replay", "--frames", "60"}},
        {{"--replay", out + "/session.replay"}, false},
        {{"--demo", "--frames", "20"}},
        {{"--exit-after-first-frame"}},
        {{"--level-report", "--runs", "1", "--levels", "1-1", "--skills", "0.9"}},
        {{"--headless", "--snaps", out + "/snaps"}},
    };
    for (const Run& run : runs) {
        std::string joined;
        for (const auto& a : run.args) joined += a + " ";
        SCOPED_TRACE(joined);
        const ProgramResult r = RunProgram(run.args, Env());
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(Contents(m_players), m_before);
        // A player's record of its own, in a folder that the log names and that is gone afterwards.
        if (run.freshPlayer) {
            EXPECT_EQ(CountLines(r.err, "Game Loaded"), 0);
        }
        const std::vector<std::string> folders = TemporaryFolders(r.err);
        ASSERT_EQ(folders.size(), 1u) << r.err;
        EXPECT_EQ(fs::path(folders[0]).parent_path(), m_tmp);
        EXPECT_TRUE(fs::is_empty(m_tmp)) << "left behind in the temporary folder";
    }
    EXPECT_TRUE(fs::exists(m_out / "shot.png"));
    EXPECT_TRUE(fs::exists(m_out / "session.replay"));
    EXPECT_TRUE(fs::exists(m_out / "snaps" / "SomeLevel10.png"));
}

TEST_F(PlayersFilesTest, ANormalStartAndDataDirUseTheFolderTheyName) {
    // A windowed start, closed by the desktop once it is up: the player's own folder.
    ProgramResult r = RunProgramUntil("AfterInit", {}, Env());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(CountLines(r.err, "Game Loaded"), 1) << r.err;
    EXPECT_TRUE(TemporaryFolders(r.err).empty()) << r.err;
    EXPECT_TRUE(fs::is_empty(m_tmp));

    // A developer run with --data-dir uses that folder and keeps it.
    const fs::path given = m_dir.Path() / "given";
    r = RunProgram({"--headless", "--autoplay=1", "--levels", "1-1", "--data-dir=" + given.string()}, Env());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(TemporaryFolders(r.err).empty()) << r.err;
    EXPECT_TRUE(fs::exists(given / "gamesave.save"));
    EXPECT_EQ(Contents(m_players), m_before);
}

// A developer run that was killed cannot remove its folder; the next developer run removes the
// folders of earlier runs that no running game holds, and leaves a running game's and young ones.
TEST_F(PlayersFilesTest, AKilledRunsFolderIsRemovedByTheNextDeveloperRun) {
    const fs::path stale = m_tmp / "sortline-data-killed00", held = m_tmp / "sortline-data-running0",
                   young = m_tmp / "sortline-data-justmade", other = m_tmp / "sortline-somebody-else";
    for (const fs::path& p : {stale, held, young, other}) {
        fs::create_directories(p);
        std::ofstream(p / "gamesave.save") << "x";
    }
    const timeval hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    for (const fs::path& p : {stale, held, other}) ::utimes(p.c_str(), hourAgo);
    engine::FolderLock running;
    ASSERT_EQ(running.TryLock(held), engine::FolderLock::Result::Locked);

    const ProgramResult r = RunProgram({"--headless", "--frames", "30"}, Env());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(fs::exists(stale));
    for (const fs::path& p : {held, young, other}) EXPECT_TRUE(fs::exists(p / "gamesave.save")) << p;
    EXPECT_EQ(Contents(m_players), m_before);
}

TEST(CommandLineTest, StandardOutputCarriesOnlyTheReportTheLogGoesToStandardError) {
    const ProgramResult r = RunProgram({"--headless", "--autoplay=1", "--levels", "2-3", "--report", "json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json report = nlohmann::json::parse(r.out);  // throws when anything else is there
    ASSERT_EQ(report.size(), 2u);
    EXPECT_EQ(report[0]["level"], 2);
    EXPECT_EQ(report[1]["level"], 3);
    for (const char* line : {"AfterInit", "Max Score:  ", "Game Saved", "State hash: "})
        EXPECT_GE(CountLines(r.err, line), 1) << line;

    // A plain headless run prints nothing on standard output at all.
    const ProgramResult plain = RunProgram({"--headless", "--frames", "30"});
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(plain.out, "");
    EXPECT_GE(CountLines(plain.err, "State hash: "), 1);
}

TEST(CommandLineTest, VersionAndBothFormsOfEveryKindOfOption) {
    ProgramResult r = RunProgram({"--version"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, std::string("sortline ") + SORTLINE_VERSION + "\n");
    EXPECT_EQ(r.err, "");

    r = RunProgram({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    for (const char* option : {"--version", "--data-dir DIR", "--autoplay[=SKILL]", "--check-levels[=FILE]",
                               "--dev", "--report FORMAT"})
        EXPECT_EQ(CountLines(r.out, std::string("  ") + option + " "), 1) << option;

    // A value after "=" or as the next word gives the same run.
    testutil::TempDir dir;
    const fs::path a = dir.Path() / "a.png", b = dir.Path() / "b.png";
    const ProgramResult spaced = RunProgram({"--headless", "--size", "360x640", "--seed", "5", "--frames",
                                             "40", "--level", "3", "--screenshot", a.string()});
    const ProgramResult joined = RunProgram({"--headless", "--size=360x640", "--seed=5", "--frames=40",
                                             "--level=3", "--screenshot=" + b.string()});
    ASSERT_EQ(spaced.exitCode, 0) << spaced.err;
    ASSERT_EQ(joined.exitCode, 0) << joined.err;
    EXPECT_EQ(CountLines(joined.err, "Max Score:  "), 1) << joined.err;  // level 3 was started
    ASSERT_TRUE(fs::exists(a) && fs::exists(b));
    EXPECT_EQ(ReadFile(a), ReadFile(b));

    // Values that may be left out take either form too.
    const ProgramResult skillSpaced =
        RunProgram({"--headless", "--autoplay", "0.3", "--levels", "1-1", "--report", "json"});
    const ProgramResult skillJoined =
        RunProgram({"--headless", "--autoplay=0.3", "--levels=1-1", "--report=json"});
    const ProgramResult skillDefault =
        RunProgram({"--headless", "--autoplay", "--levels", "1-1", "--report", "json"});
    ASSERT_EQ(skillSpaced.exitCode, 0) << skillSpaced.err;
    EXPECT_EQ(skillSpaced.out, skillJoined.out);
    EXPECT_NE(skillSpaced.out, skillDefault.out);  // 0.3 is not the default skill
    const std::string levels = (fs::path(SORTLINE_RESOURCES_DIR) / "Data" / "levels.json").string();
    for (const auto& args :
         {std::vector<std::string>{"--check-levels=" + levels},
          std::vector<std::string>{"--check-levels", levels}, std::vector<std::string>{"--check-levels"}}) {
        r = RunProgram(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(CountLines(r.out, "max score"), 1) << r.out;
    }

    // What is refused.
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{{"--headless=yes"},
                                                                                     {"--autoplay=2"},
                                                                                     {"--frames="},
                                                                                     {"--size=12"},
                                                                                     {"--report=xml"},
                                                                                     {"--nope=1"}}) {
        r = RunProgram(bad);
        EXPECT_EQ(r.exitCode, 2) << bad[0];
        EXPECT_EQ(CountLines(r.err, "sortline: "), 1) << bad[0] << "\n" << r.err;
        EXPECT_EQ(r.out, "") << bad[0];
    }
}

TEST(CommandLineTest, AutoplayTakesTheTutorialAndGoesOnToLevelOne) {
    testutil::TempDir data;
    const ProgramResult r = RunProgram({"--headless", "--autoplay", "--level", "0", "--levels", "0-1",
                                        "--report", "json", "--data-dir", data.Path().string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json report = nlohmann::json::parse(r.out);
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0]["level"], 1);
    EXPECT_GT(report[0]["totalScore"].get<int>(), 0);
    const std::vector<std::string> events = EventNames(data.Path() / "analytics.jsonl");
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 3),
              (std::vector<std::string>{"level_started", "tutorial_completed", "level_started"}));
}

}  // namespace

// A replay plays only on a build whose play is the same: the kept recording plays; the same
// recording stamped by another build (other levels, another play version) is refused with one line
// and nothing is played.
TEST(CommandLineTest, AReplayFromABuildThatPlaysDifferentlyIsRefused) {
    testutil::TempDir dir;
    const fs::path kept = testutil::Fixtures() / "replay" / "level10.replay";
    ProgramResult r = RunProgram({"--headless", "--replay", kept.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("State hash: aa7759653441f752"), std::string::npos) << r.err;

    const std::string text = ReadFile(kept);
    const size_t at = text.find("\nbuild ") + 1;
    const std::string line = text.substr(at, text.find('\n', at) - at);
    for (const std::string& other : {std::string("build play 999") + line.substr(line.find(" levels:")),
                                     std::string("build play 1 levels:00000000 catalogue:00000000")}) {
        const fs::path changed = dir.Path() / "other.replay";
        std::ofstream(changed, std::ios::binary)
            << text.substr(0, at) << other << text.substr(at + line.size());
        r = RunProgram({"--headless", "--replay", changed.string()});
        EXPECT_EQ(r.exitCode, 2) << other;
        EXPECT_EQ(CountLines(r.err, "it would not play the same"), 1) << r.err;
        EXPECT_EQ(r.err.find("State hash"), std::string::npos) << "nothing is played:\n" << r.err;
    }
}
