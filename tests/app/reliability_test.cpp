// The program against what an attack on it tried: two games on one data folder, levels files
// nested deep, huge, endless or beyond a float, links planted in the data folder, pipes and devices
// given as files, saves and replays with values no game gives, a full disk, and unusable
// temporary and home folders. Each case ends with one line and a sound state; nothing is lost.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "RunProgram.h"
#include "TestUtil.h"
#include "engine/core/FolderLock.h"
#include "game/model/SavedGame.h"
#include "game/model/UserNrbf.h"

using namespace game;

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void WriteAll(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}
std::string SaveBytes(const User& u) {
    const std::vector<uint8_t> b = UserNrbf::Encode(u);
    return {b.begin(), b.end()};
}
// The save in `folder` as a record; nothing when there is none or it is not one.
std::optional<User> SavedUser(const fs::path& folder) {
    const std::string b = ReadAll(folder / "gamesave.save");
    return UserNrbf::Decode(std::span(reinterpret_cast<const uint8_t*>(b.data()), b.size())).user;
}
RunOptions Within(int seconds) {
    RunOptions options;
    options.timeoutSeconds = seconds;
    return options;
}
// All the program said: its log lines and its messages.
std::string Said(const ProgramResult& r) {
    return r.out + r.err;
}

class ReliabilityTest : public ::testing::Test {
  protected:
    // A resource folder that is the game's own but for the levels file.
    fs::path ResourcesWithLevels(const std::string& levels) {
        const fs::path res = m_dir.Path() / ("resources-" + std::to_string(m_next++));
        fs::create_directories(res / "Data");
        for (const auto& e : fs::directory_iterator(SORTLINE_RESOURCES_DIR))
            if (e.path().filename() != "Data") fs::create_symlink(e.path(), res / e.path().filename());
        for (const auto& e : fs::directory_iterator(fs::path(SORTLINE_RESOURCES_DIR) / "Data"))
            if (e.path().filename() != "levels.json")
                fs::create_symlink(e.path(), res / "Data" / e.path().filename());
        WriteAll(res / "Data" / "levels.json", levels);
        return res;
    }
    fs::path Folder(const std::string& name) {
        const fs::path p = m_dir.Path() / name;
        fs::create_directories(p);
        return p;
    }
    static json GameLevels() {
        return json::parse(ReadAll(fs::path(SORTLINE_RESOURCES_DIR) / "Data" / "levels.json"));
    }
    static std::vector<std::string> Autoplay(const fs::path& data, const char* levels = "1-2") {
        return {"--headless", "--autoplay", "--levels", levels, "--data-dir", data.string()};
    }

    testutil::TempDir m_dir;
    int m_next = 0;
};

// Fault 1: two games on one folder used to save over each other through one temporary file,
// and a reader could find the save empty; then the second one saved nothing for its whole run.
TEST_F(ReliabilityTest, TwoGamesOnOneDataFolderLoseNoSaveAndTheSecondSaysSo) {
    const char* LINE = "Another game is using the data folder";
    int overlapped = 0;
    for (int round = 0; round < 6; ++round) {
        const fs::path data = Folder("shared-" + std::to_string(round));
        std::atomic<bool> running{true};
        std::atomic<int> empty{0}, damaged{0}, reads{0};
        std::thread reader([&] {
            while (running) {
                std::ifstream in(data / "gamesave.save", std::ios::binary);
                if (!in) continue;  // not saved yet
                const std::string b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
                ++reads;
                if (b.empty())
                    ++empty;
                else if (!UserNrbf::Decode(std::span(reinterpret_cast<const uint8_t*>(b.data()), b.size()))
                              .user)
                    ++damaged;
            }
        });
        ProgramRun first(Autoplay(data, "1-5"));
        ProgramRun second(Autoplay(data, "6-10"));
        const ProgramResult a = first.Wait(), b = second.Wait();
        running = false;
        reader.join();
        ASSERT_EQ(a.exitCode, 0) << a.err;
        ASSERT_EQ(b.exitCode, 0) << b.err;
        EXPECT_EQ(empty, 0) << "round " << round;
        EXPECT_EQ(damaged, 0) << "round " << round;

        const std::optional<User> saved = SavedUser(data);
        ASSERT_TRUE(saved) << "round " << round;
        const std::pair<const ProgramResult*, std::pair<int, int>> games[] = {{&a, {1, 5}}, {&b, {6, 10}}};
        int refused = 0;
        for (const auto& [r, levels] : games) {
            const int lines = CountLines(Said(*r), LINE);
            EXPECT_LE(lines, 1) << Said(*r);
            EXPECT_EQ(CountLines(Said(*r), "Game not saved"), 0) << "round " << round << "\n" << Said(*r);
            // The one that waited took the folder once the other had left, and saved what both
            // played: every level of either game is in the save.
            EXPECT_EQ(CountLines(Said(*r), "The other game has left the data folder"), lines) << Said(*r);
            for (int level = levels.first; level <= levels.second; ++level)
                EXPECT_GT(saved->LevelScores()[level], 0) << "round " << round << ", level " << level;
            refused += lines;
        }
        EXPECT_LE(refused, 1) << "one of the two holds the folder";
        overlapped += refused;
    }
    // The two must have run at the same time at least once, or the test shows nothing.
    EXPECT_GT(overlapped, 0);
}

// Faults 2, 3 and 5: --check-levels and the game apply the same checks, and every levels file
// ends in one line, never a crash, a hang or a level that cannot end.
TEST_F(ReliabilityTest, LevelsFilesThatCannotBePlayedAreRefusedInOneLine) {
    struct Case {
        const char* what;
        std::function<std::string()> levels;
        const char* mentions;
    };
    auto changed = [](std::function<void(json&)> change) {
        return [change] {
            json levels = GameLevels();
            change(levels);
            return levels.dump();
        };
    };
    const Case cases[] = {
        {"100,000 nested brackets in a level value (150 KB)",
         [] {
             json levels = GameLevels();
             levels[1]["createInterval"] = "DEEP";
             std::string text = levels.dump();
             return text.replace(text.find("\"DEEP\""), 6,
                                 std::string(100000, '[') + std::string(100000, ']'));
         },
         "nested more than"},
        {"a bin centre beyond a float", changed([](json& l) {
             l[1]["bins"][0]["center"] = {1e39, 0};
         }),
         "center"},
        {"a belt width beyond a float", changed([](json& l) { l[2]["belts"][0]["width"] = 1e39; }), "width"},
        {"a create interval of 1e6", changed([](json& l) { l[3]["createInterval"] = 1e6; }),
         "createInterval"},
        {"a belt that does not move", changed([](json& l) { l[4]["belts"][0]["speed"] = 0; }), "speed"},
        {"a bin off the field", changed([](json& l) {
             l[5]["bins"][0]["center"] = {0, -30};
         }),
         "center"},
        {"100,000 specials", changed([](json& l) {
             l[6]["specials"] = json::array();
             for (int i = 0; i < 100000; ++i)
                 l[6]["specials"].push_back({{"pos", 0}, {"subType", "Diamond"}});
         }),
         "specials"},
        {"a file of 5 MB", [] { return GameLevels().dump() + std::string(5'000'000, ' '); }, "larger than"},
        // An index beyond an int, in an item and in a coin: refused, never an uncaught out_of_range.
        {"an item index of 11 digits", changed([](json& l) { l[1]["items"][0] = "RED_99999999999"; }),
         "\"RED_99999999999\""},
        {"a coin index of 11 digits", changed([](json& l) {
             l[1]["specials"] = {{{"pos", 0}, {"subType", "GreenCoin_99999999999"}}};
         }),
         "\"GreenCoin_99999999999\""},
    };
    for (const Case& c : cases) {
        const std::string text = c.levels();
        const fs::path file = m_dir.Path() / "levels.json";
        WriteAll(file, text);
        const ProgramResult check = RunProgram({"--check-levels", file.string()}, {}, {}, Within(60));
        EXPECT_EQ(check.exitCode, 2) << c.what << "\n" << check.err;
        EXPECT_EQ(CountLines(check.err, file.string()), 1) << c.what << "\n" << check.err;
        EXPECT_EQ(CountLines(check.err, c.mentions), 1) << c.what << "\n" << check.err;

        const fs::path res = ResourcesWithLevels(text);
        const ProgramResult game =
            RunProgram({"--headless", "--frames", "30", "--resources", res.string(), "--data-dir",
                        Folder("data-" + std::to_string(m_next)).string()},
                       {}, {}, Within(60));
        EXPECT_EQ(game.exitCode, 2) << c.what << "\n" << game.err;
        EXPECT_EQ(CountLines(game.err, "sortline: "), 1) << c.what << "\n" << game.err;
        EXPECT_EQ(CountLines(game.err, c.mentions), 1) << c.what << "\n" << game.err;
    }
}

// Fault 5: files that are not files are refused at once, whatever waits behind them.
TEST_F(ReliabilityTest, PipesDevicesAndFoldersAreNotReadAsFiles) {
    const fs::path fifo = m_dir.Path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    const Case cases[] = {
        {{"--check-levels", "/dev/zero"}, "is not a regular file"},
        {{"--check-levels", fifo.string()}, "is not a regular file"},
        {{"--check-levels", m_dir.Path().string()}, "is a folder"},
        {{"--dump-save", fifo.string()}, "is not a regular file"},
        {{"--dump-save", "/dev/zero"}, "is not a regular file"},
    };
    for (const Case& c : cases) {
        const ProgramResult r = RunProgram(c.args, {}, {}, Within(30));
        EXPECT_FALSE(r.timedOut) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(r.exitCode, 2) << c.args[0] << " " << c.args[1] << "\n" << r.err;
        EXPECT_EQ(CountLines(r.err, c.mentions), 1) << c.args[0] << " " << c.args[1] << "\n" << r.err;
    }
}

// Fault 4: a data folder that others can write lets them plant links; we never write through one,
// and a folder every user may write in (not sticky) is not written at all.
TEST_F(ReliabilityTest, LinksPlantedInTheDataFolderAreNeverWrittenThrough) {
    const fs::path data = Folder("planted");
    const fs::path victim = m_dir.Path() / "victim.txt", victim2 = m_dir.Path() / "victim2.txt";
    WriteAll(victim, "not yours\n");
    WriteAll(victim2, "not yours either\n");
    fs::create_symlink(victim2, data / "analytics.jsonl");
    // The temporary file's old name is planted once the game is running (at the start it cleared
    // leftovers), between two of its saves.
    ProgramRun game(Autoplay(data, "1-10"));
    while (!fs::exists(data / "gamesave.save") && game.Running()) std::this_thread::yield();
    fs::create_symlink(victim, data / "gamesave.save.tmp");
    ASSERT_TRUE(game.Running()) << "the game ended before the link was planted";
    const ProgramResult r = game.Wait();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_GE(CountLines(Said(r), "Game Saved"), 10) << Said(r);
    EXPECT_EQ(ReadAll(victim), "not yours\n");
    EXPECT_EQ(ReadAll(victim2), "not yours either\n");
    EXPECT_TRUE(SavedUser(data)) << "the game still saves";
    EXPECT_GE(CountLines(Said(r), "Game Saved"), 1) << Said(r);
    EXPECT_EQ(CountLines(Said(r), "Analytics: cannot write"), 1) << Said(r);
    EXPECT_TRUE(fs::is_symlink(data / "analytics.jsonl"));

    struct Case {
        fs::perms perms;
        bool written;
    };
    const Case cases[] = {{fs::perms::all, false}, {fs::perms::all | fs::perms::sticky_bit, true}};
    for (const Case& c : cases) {
        const fs::path open = Folder("open-" + std::to_string(m_next++));
        fs::permissions(open, c.perms);
        const ProgramResult o = RunProgram(Autoplay(open, "1-1"));
        EXPECT_EQ(o.exitCode, 0) << o.err;
        EXPECT_EQ(fs::exists(open / "gamesave.save"), c.written);
        EXPECT_EQ(fs::exists(open / "analytics.jsonl"), c.written);
        EXPECT_EQ(CountLines(Said(o), "can be written by every user"), c.written ? 0 : 1) << Said(o);
    }
}

// Fault 7: a full disk used to leave half a line in the event log, which the next run's first
// line was glued to. The disk is full as far as the program goes (its file size limit); the
// limit's signal is ignored, so writes fail as they do on a full disk.
TEST_F(ReliabilityTest, AFullDiskNeverLeavesATornLineInTheEventLog) {
    const fs::path data = Folder("full-disk");
    std::string earlier;
    while (earlier.size() < 3000)
        earlier += R"({"event":"level_started","params":{"level":1},"seq":1,"time":"2024-05-01T10:00:00Z"})"
                   "\n";
    WriteAll(data / "analytics.jsonl", earlier);
    const std::string limit = std::to_string(earlier.size() + 40);  // part of the next line fits
    RunOptions full;
    full.wrapper = {"bash", "-c", "trap '' XFSZ; exec prlimit --fsize=" + limit + " -- \"$0\" \"$@\""};
    ProgramResult r = RunProgram(Autoplay(data, "1-2"), {}, {}, full);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(CountLines(Said(r), "Analytics: cannot write"), 1) << Said(r);
    EXPECT_TRUE(ReadAll(data / "analytics.jsonl") == earlier) << "nothing torn, nothing lost";
    EXPECT_GE(CountLines(Said(r), "Game Saved"), 1) << "the save is small enough to fit";

    // A line torn by a crash is cut when the next run opens the log.
    WriteAll(data / "analytics.jsonl", earlier + R"({"event":"level_comp)");
    r = RunProgram(Autoplay(data, "1-1"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(ReadAll(data / "analytics.jsonl"));
    int whole = 0;
    for (std::string line; std::getline(lines, line); ++whole)
        EXPECT_FALSE(json::parse(line, nullptr, false).is_discarded()) << line;
    EXPECT_GT(whole, static_cast<int>(std::count(earlier.begin(), earlier.end(), '\n')));
}

// Fault 6: a save whose values no game gives a player is set aside, and the game starts fresh
// (a NaN potion used to stay NaN, and huge values reached a float-to-int cast in the HUD).
TEST_F(ReliabilityTest, SavesAndReplaysWithValuesOutOfRangeAreRefused) {
    struct Case {
        const char* what;
        std::function<void(User&)> change;
    };
    const Case cases[] = {
        {"a NaN potion", [](User& u) { u.SetCurrPotion(std::numeric_limits<float>::quiet_NaN()); }},
        {"an infinite potion", [](User& u) { u.SetCurrPotion(std::numeric_limits<float>::infinity()); }},
        {"a potion of 3.4e38", [](User& u) { u.SetCurrPotion(3.4e38f); }},
        {"a negative potion", [](User& u) { u.SetCurrPotion(-0.5f); }},
        {"INT_MAX coins", [](User& u) { u.SetCurrCoins(std::numeric_limits<int>::max()); }},
        {"negative coins", [](User& u) { u.SetCurrCoins(-1); }},
        {"a negative score", [](User& u) { u.LevelScores()[2] = -5; }},
        {"four stars", [](User& u) { u.LevelStars()[3] = 4; }},
        {"a boost type that does not exist", [](User& u) { u.Powerups()[1] = 7; }},
        {"a boost item index of five digits", [](User& u) { u.PowerupsIndex()[1] = 10000; }},
    };
    for (const Case& c : cases) {
        User u;
        u.LevelScores()[1] = 12000;
        u.LevelStars()[1] = 2;
        c.change(u);
        const fs::path data = Folder("values-" + std::to_string(m_next++));
        WriteAll(data / "gamesave.save", SaveBytes(u));
        const ProgramResult r = RunProgram({"--headless", "--frames", "30", "--data-dir", data.string()});
        EXPECT_EQ(r.exitCode, 0) << c.what << "\n" << r.err;
        EXPECT_EQ(CountLines(Said(r), "is not a saved game"), 1) << c.what << "\n" << Said(r);
        EXPECT_EQ(CountLines(Said(r), "Game Loaded"), 0) << c.what;
        EXPECT_EQ(ReadAll(data / "gamesave.save.bad"), SaveBytes(u)) << c.what;
    }
    // The largest values the game can reach still load.
    User rich;
    rich.SetCurrCoins(999'999'999);
    rich.SetCurrPotion(16777216.0f);
    rich.Powerups() = {-1, 6, -1, -1, -1};
    rich.PowerupsIndex() = {5, 9999, -1, -1, -1};  // slot 0 was used: its index stays
    const fs::path data = Folder("rich");
    WriteAll(data / "gamesave.save", SaveBytes(rich));
    const ProgramResult r = RunProgram({"--headless", "--frames", "30", "--data-dir", data.string()});
    EXPECT_EQ(CountLines(Said(r), "Game Loaded"), 1) << Said(r);

    // A replay is a record of the player too.
    const fs::path replay = m_dir.Path() / "nan.replay";
    const ProgramResult rec = RunProgram({"--headless", "--frames", "20", "--record", replay.string(),
                                          "--data-dir", Folder("recorder").string()});
    ASSERT_EQ(rec.exitCode, 0) << rec.err;
    std::string text = ReadAll(replay);
    const size_t user = text.find("\nuser ");
    ASSERT_NE(user, std::string::npos);
    const size_t end = text.find('\n', user + 1);
    text.replace(end - 8, 8, "7fc00000");  // the potion: a NaN
    WriteAll(replay, text);
    const ProgramResult play = RunProgram({"--headless", "--replay", replay.string()});
    EXPECT_EQ(play.exitCode, 2) << play.err;
    EXPECT_EQ(CountLines(play.err, "potion"), 1) << play.err;
}

// Fault 8, the smaller ones, each a table row of its own kind.
TEST_F(ReliabilityTest, TemporaryFoldersHomeScreenshotsAndRecordingsFailInOneLine) {
    // An unusable TMPDIR used to abort --replay with an uncaught error.
    const fs::path replay = m_dir.Path() / "r.replay";
    ASSERT_EQ(RunProgram({"--headless", "--frames", "10", "--record", replay.string(), "--data-dir",
                          Folder("rec").string()})
                  .exitCode,
              0);
    ProgramResult r =
        RunProgram({"--headless", "--replay", replay.string()}, {{"TMPDIR", "/no/such/folder"}});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(CountLines(r.err, "sortline: "), 1) << r.err;
    EXPECT_EQ(CountLines(r.err, "temporary"), 1) << r.err;

    // The folders of killed replays are removed at the next replay's start; others are kept.
    const fs::path tmp = Folder("tmp");
    const fs::path stale = tmp / "sortline-replay-stale000", young = tmp / "sortline-replay-young000",
                   held = tmp / "sortline-replay-held0000", other = tmp / "something-else";
    for (const fs::path& p : {stale, young, held, other}) {
        fs::create_directories(p);
        WriteAll(p / "gamesave.save", "x");
    }
    const timeval old[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    for (const fs::path& p : {stale, held, other}) ::utimes(p.c_str(), old);
    engine::FolderLock holding;
    ASSERT_EQ(holding.TryLock(held), engine::FolderLock::Result::Locked);
    r = RunProgram({"--headless", "--replay", replay.string()}, {{"TMPDIR", tmp.string()}});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(young));
    EXPECT_TRUE(fs::exists(held));
    EXPECT_TRUE(fs::exists(other));
    int left = 0;
    for (const auto& e : fs::directory_iterator(tmp))
        left += e.path().filename().string().starts_with("sortline-replay-");
    EXPECT_EQ(left, 2) << "the replay's own folder is gone too";

    // --screenshot to a full disk used to exit 0 without a word.
    r = RunProgram(
        {"--headless", "--frames", "3", "--screenshot", "/dev/full", "--data-dir", Folder("shot").string()});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_EQ(CountLines(Said(r), "cannot write picture /dev/full"), 1) << Said(r);

    // --record never overwrites a file that is not a recording; a recording it replaces.
    const fs::path notes = m_dir.Path() / "notes.txt";
    WriteAll(notes, "my notes\n");
    r = RunProgram(
        {"--headless", "--frames", "10", "--record", notes.string(), "--data-dir", Folder("rec2").string()});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(CountLines(r.err, "not a recording"), 1) << r.err;
    EXPECT_EQ(ReadAll(notes), "my notes\n");
    r = RunProgram(
        {"--headless", "--frames", "12", "--record", replay.string(), "--data-dir", Folder("rec3").string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(ReadAll(replay).find("frames 12\n"), std::string::npos);

    // With no home folder the data folder used to be the current one, silently. The player's own
    // start (in a window, on the dummy video driver), closed once it is up.
    const fs::path cwd = Folder("cwd");
    RunOptions options;
    options.workingFolder = cwd.string();
    options.stopWhen = "AfterInit";
    r = RunProgram({}, {{"SDL_VIDEODRIVER", "dummy"}, {"ALSOFT_DRIVERS", "null"}}, {"HOME", "XDG_DATA_HOME"},
                   options);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(CountLines(Said(r), "AfterInit"), 1) << Said(r);
    EXPECT_EQ(CountLines(Said(r), "No data folder"), 1) << Said(r);
    EXPECT_TRUE(fs::is_empty(cwd));
}

// Fault 8 again: the save file's place is the player's. A save we may not read is not called
// "not a saved game" and set aside, nor saved over; a full row of set-aside files is not
// overwritten.
TEST_F(ReliabilityTest, ASaveThatCannotBeReadOrSetAsideIsLeftAlone) {
    User played;
    played.LevelScores()[1] = 15000;
    played.LevelStars()[1] = 3;
    const fs::path data = Folder("unreadable");
    WriteAll(data / "gamesave.save", SaveBytes(played));
    fs::permissions(data / "gamesave.save", fs::perms::none);
    RunOptions options;
    std::vector<std::string> args = Autoplay(data, "1-1");
    if (::geteuid() == 0) {
        // Root reads every file: run as nobody, in a folder nobody owns. The build tree may sit
        // in a folder only root can enter (a clone into `mktemp -d`), so nobody runs a copy of
        // the program and its resources kept in the test's own folder.
        ASSERT_EQ(::chown(data.c_str(), 65534, 65534), 0);
        options.wrapper = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
        const fs::path copy = Folder("program");
        fs::copy_file(SORTLINE_EXE, copy / "sortline");
        fs::copy(SORTLINE_RESOURCES_DIR, copy / "resources", fs::copy_options::recursive);
        options.program = (copy / "sortline").string();
        args.insert(args.end(), {"--resources", (copy / "resources").string()});
    }
    ProgramResult r = RunProgram(args, {}, {}, options);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(CountLines(Said(r), "cannot be read"), 1) << Said(r);
    EXPECT_EQ(CountLines(Said(r), "not a saved game"), 0) << Said(r);
    EXPECT_EQ(CountLines(Said(r), "Game Saved"), 0) << Said(r);
    fs::permissions(data / "gamesave.save", fs::perms::owner_read);
    EXPECT_EQ(SavedUser(data), played);
    EXPECT_FALSE(fs::exists(data / "gamesave.save.bad"));

    const fs::path full = Folder("full-row");
    WriteAll(full / "gamesave.save", "broken");
    WriteAll(full / "gamesave.save.bad", "bad 0");
    for (int n = 1; n <= 1000; ++n)
        WriteAll(full / ("gamesave.save.bad." + std::to_string(n)), "bad " + std::to_string(n));
    r = RunProgram(Autoplay(full, "1-1"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(CountLines(Said(r), "could not be set aside"), 1) << Said(r);
    EXPECT_EQ(ReadAll(full / "gamesave.save.bad.1000"), "bad 1000");
    EXPECT_EQ(ReadAll(full / "gamesave.save"), "broken") << "not saved over";
}

// ---- Round three: the clean-up of developer runs' folders, signals and the file-size limit ----

namespace round3 {

const std::string OLD = std::to_string(::time(nullptr) - 3600);

void MakeOld(const fs::path& p) {
    const timeval old[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ::lutimes(p.c_str(), old);
}

int Entries(const fs::path& folder, const std::string& prefix) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(folder))
        n += e.path().filename().string().starts_with(prefix);
    return n;
}

}  // namespace round3

// The clean-up of killed developer runs' folders used to remove what a mount named like one held
// (or a mount inside one), and never removed a killed level report's folder. The mounts are made
// in a namespace of the test's own (unshare -rm), so they vanish with it.
TEST_F(ReliabilityTest, TheCleanUpOfKilledRunsNeverCrossesAMountNorFollowsALink) {
    if (std::system("unshare -rm true 2>/dev/null") != 0) GTEST_SKIP() << "no user namespaces here";
    const fs::path tmp = Folder("tmp-mounts");
    const fs::path keepBind = Folder("keep-bind"), keepInner = Folder("keep-inner"),
                   target = Folder("target");
    for (const fs::path& p : {keepBind, keepInner, target}) WriteAll(p / "precious", "mine");
    for (const char* name : {"sortline-data-mnt", "sortline-data-bind", "sortline-data-holds/inner",
                             "sortline-data-plain", "sortline-report-killed"})
        fs::create_directories(tmp / name);
    WriteAll(tmp / "sortline-data-holds" / "leftover", "x");
    WriteAll(tmp / "sortline-data-plain" / "gamesave.save", "x");
    WriteAll(tmp / "sortline-report-killed" / "gamesave.save", "x");
    fs::create_directory_symlink(target, tmp / "sortline-data-link");
    for (const char* name :
         {"sortline-data-holds", "sortline-data-plain", "sortline-report-killed", "sortline-data-link"})
        round3::MakeOld(tmp / name);

    RunOptions ns;
    // A tmpfs named like a stale folder, a bind mount (the same device: only the mount tells) named
    // like one, and a bind mount inside a stale folder; every mount point an hour old.
    ns.wrapper = {
        "unshare", "-rm", "sh", "-c",
        "set -e; T=\"$TMPDIR\"\n"
        "mount -t tmpfs none \"$T/sortline-data-mnt\"; echo mine > \"$T/sortline-data-mnt/precious\"\n"
        "mount --bind \"$KEEP_BIND\" \"$T/sortline-data-bind\"\n"
        "mount --bind \"$KEEP_INNER\" \"$T/sortline-data-holds/inner\"\n"
        "touch -d @$OLD \"$T/sortline-data-mnt\" \"$T/sortline-data-bind\" \"$T/sortline-data-holds\"\n"
        "set +e; \"$0\" \"$@\"; rc=$?\n"
        "test -f \"$T/sortline-data-mnt/precious\" && echo 'tmpfs kept' >&2\n"
        "exit $rc"};
    const ProgramResult r = RunProgram({"--headless", "--frames", "30"},
                                       {{"TMPDIR", tmp.string()},
                                        {"KEEP_BIND", keepBind.string()},
                                        {"KEEP_INNER", keepInner.string()},
                                        {"OLD", round3::OLD}},
                                       {}, ns);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(CountLines(r.err, "tmpfs kept"), 1) << r.err;
    for (const fs::path& p : {keepBind, keepInner, target}) EXPECT_EQ(ReadAll(p / "precious"), "mine") << p;
    EXPECT_TRUE(fs::is_symlink(tmp / "sortline-data-link")) << "a link is not followed nor removed";
    EXPECT_FALSE(fs::exists(tmp / "sortline-data-plain"));
    EXPECT_FALSE(fs::exists(tmp / "sortline-report-killed")) << "a killed level report's folder goes too";
    EXPECT_FALSE(fs::exists(tmp / "sortline-data-holds" / "leftover")) << "what is not in the mount goes";
}

// A --level-report used to let go of its run's data folder (its saves go to a scratch folder of
// its own), so another developer run took both for a killed run's; each is held to the end, and
// a report stopped by a signal removes both.
TEST_F(ReliabilityTest, ALevelReportHoldsItsFoldersUntilItEnds) {
    const fs::path tmp = Folder("tmp-report");
    ProgramRun report({"--level-report", "--runs", "500", "--levels", "1-10"}, {{"TMPDIR", tmp.string()}});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((round3::Entries(tmp, "sortline-data-") < 1 || round3::Entries(tmp, "sortline-report-") < 1) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(round3::Entries(tmp, "sortline-data-"), 1);
    ASSERT_EQ(round3::Entries(tmp, "sortline-report-"), 1);
    std::vector<fs::path> held;
    for (const auto& e : fs::directory_iterator(tmp)) {
        round3::MakeOld(e.path());
        held.push_back(e.path());
    }
    ProgramResult other = RunProgram({"--headless", "--frames", "10"}, {{"TMPDIR", tmp.string()}});
    EXPECT_EQ(other.exitCode, 0) << other.err;
    for (const fs::path& p : held) EXPECT_TRUE(fs::exists(p)) << p << " was taken while the report ran";
    ASSERT_TRUE(report.Running());
    report.Signal(SIGTERM);
    const ProgramResult r = report.Wait();
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(CountLines(r.err, "report stopped by signal"), 1) << r.err;
    EXPECT_TRUE(fs::is_empty(tmp));
}

// SIGHUP (a closed terminal) and SIGPIPE (a reader of the output gone) used to end the game
// outright: no quit-time save, no recording, the temporary folder left. Each is a quit now, as
// SIGTERM and SIGINT are, and so is a signal that comes while the game is still starting.
TEST_F(ReliabilityTest, EverySignalThatEndsTheGameEndsItAsItsQuitDoes) {
    const std::pair<const char*, int> signals[] = {
        {"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}, {"SIGPIPE", SIGPIPE}};
    for (const auto& [name, signal] : signals) {
        const fs::path tmp = Folder(std::string("tmp-") + name);
        const fs::path rec = m_dir.Path() / (std::string(name) + ".replay");
        RunOptions stop;
        stop.stopWhen = "AfterInit";
        stop.stopSignal = signal;
        const ProgramResult r = RunProgram({"--headless", "--frames", "100000000", "--record", rec.string()},
                                           {{"TMPDIR", tmp.string()}}, {}, stop);
        EXPECT_EQ(r.exitCode, 0) << name << "\n" << r.err;
        EXPECT_EQ(CountLines(r.err, "Game Saved"), 1) << name << ": the quit-time save\n" << r.err;
        EXPECT_EQ(ReadAll(rec).rfind("SORTLINE-REPLAY 1\n", 0), 0u) << name << ": the recording";
        EXPECT_TRUE(fs::is_empty(tmp)) << name << ": the temporary data folder";
    }

    // The real broken pipe: the log read by `head -1`, which is gone after its line.
    const fs::path tmp = Folder("tmp-pipe"), rec = m_dir.Path() / "pipe.replay";
    RunOptions piped;
    piped.wrapper = {"bash", "-c", "\"$0\" \"$@\" 2>&1 | head -1 >/dev/null; exit ${PIPESTATUS[0]}"};
    ProgramResult r = RunProgram({"--headless", "--autoplay", "--levels", "1-10", "--record", rec.string()},
                                 {{"TMPDIR", tmp.string()}}, {}, piped);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadAll(rec).rfind("SORTLINE-REPLAY 1\n", 0), 0u);
    EXPECT_TRUE(fs::is_empty(tmp));

    // Early in the start: the game's first log line ("Data folder: ...", the folder made, nothing
    // else started) is held up by a full pipe on its standard error, and the signal comes then.
    const fs::path early = Folder("tmp-early");
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
    const std::string block(4096, 'x');
    while (::write(fds[1], block.data(), block.size()) > 0) {
    }
    ::fcntl(fds[1], F_SETFL, 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const std::string tmpdir = "TMPDIR=" + early.string();
    std::vector<std::string> args = {SORTLINE_EXE, "--headless", "--frames", "100000000"};
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    envp.push_back(const_cast<char*>(tmpdir.c_str()));
    envp.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, SORTLINE_EXE, &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (round3::Entries(early, "sortline-data-") == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(round3::Entries(early, "sortline-data-"), 1);
    ::kill(pid, SIGTERM);
    std::thread drain([fd = fds[0]] {
        char buffer[4096];
        while (::read(fd, buffer, sizeof buffer) > 0) {
        }
    });
    int status = 0;
    ::waitpid(pid, &status, 0);
    drain.join();
    ::close(fds[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_TRUE(fs::is_empty(early));
}

// A file-size limit used to kill the game (SIGXFSZ, exit 153) with the event log cut mid-line;
// the write fails now, as on a full disk, and the game plays on. The log goes through a pipe, out
// of the limit's reach.
TEST_F(ReliabilityTest, AFileSizeLimitIsAFullDiskNotAnEnd) {
    const fs::path data = Folder("fsize");
    RunOptions limited;
    limited.wrapper = {"bash", "-c",
                       "prlimit --fsize=200 -- \"$0\" \"$@\" 2>&1 | cat >&2; exit ${PIPESTATUS[0]}"};
    const ProgramResult r = RunProgram(Autoplay(data, "1-3"), {}, {}, limited);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(CountLines(r.err, "Analytics: cannot write"), 1) << r.err;
    EXPECT_GE(CountLines(r.err, "Game not saved: "), 1) << r.err;
    EXPECT_EQ(CountLines(r.err, "State hash: "), 1) << "played to the end\n" << r.err;
    const std::string log = ReadAll(data / "analytics.jsonl");
    EXPECT_LE(log.size(), 200u);
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        EXPECT_FALSE(json::parse(line, nullptr, false).is_discarded()) << line;
}

// Pictures used to be read outside the safe reader: a folder named like one aborted the game
// (std::bad_alloc), a pipe blocked its start for ever; a pipe named like a sound or a theme was a
// "missing resource", and a translation that could not be read fell back without a word. Each is
// one line now that says what is wrong, and nothing waits.
TEST_F(ReliabilityTest, ResourcesThatAreNotFilesAreRefusedInOneLine) {
    // The game's resources, each a link to the game's own, but for `rel`, made by `make`.
    auto resourcesWith = [this](const std::string& rel, const std::function<void(const fs::path&)>& make) {
        fs::path src = SORTLINE_RESOURCES_DIR, dst = m_dir.Path() / ("res-" + std::to_string(m_next++));
        fs::create_directories(dst);
        const fs::path relPath = rel;
        for (auto part = relPath.begin(); part != relPath.end();) {
            const fs::path name = *part++;
            for (const auto& e : fs::directory_iterator(src))
                if (e.path().filename() != name) fs::create_symlink(e.path(), dst / e.path().filename());
            src /= name;
            dst /= name;
            if (part != relPath.end()) fs::create_directory(dst);
        }
        make(dst);
        return dst.string().substr(0, dst.string().size() - rel.size());
    };
    const auto folder = [](const fs::path& p) { fs::create_directory(p); };
    const auto fifo = [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); };
    struct Case {
        const char* rel;
        std::function<void(const fs::path&)> make;
        int exitCode;
        const char* line;
    };
    const Case cases[] = {
        {"Sprites/Field/floor_tile.png", folder, 2,
         "cannot load picture *Sprites/Field/floor_tile.png: it is a folder"},
        {"Sprites/Field/floor_tile.png", fifo, 2, "cannot load picture *: it is not a regular file"},
        {"Sounds/woosh.wav", fifo, 2, "cannot load sound *Sounds/woosh.wav: it is not a regular file"},
        {"Sounds/woosh.wav", folder, 2, "cannot load sound *: it is a folder"},
        {"Music/menu_theme.ogg", fifo, 2,
         "cannot load music *Music/menu_theme.ogg: it is not a regular file"},
        {"Localization/de.json", folder, 0, "Localization file de.json cannot be read (it is a folder)"},
    };
    for (const Case& c : cases) {
        const std::string res = resourcesWith(c.rel, c.make);
        const ProgramResult r = RunProgram({"--headless", "--frames", "30", "--resources", res, "--data-dir",
                                            Folder("data-" + std::to_string(m_next)).string()},
                                           {{"LANGUAGE", "de"}, {"LANG", "de_DE.UTF-8"}}, {}, Within(20));
        EXPECT_EQ(r.exitCode, c.exitCode) << c.rel << "\n" << r.err;
        // The line, with its path, once; and for a game file that cannot be used, the only line
        // the program itself adds.
        const std::string line = c.line;
        const std::string head = line.substr(0, line.find('*')),
                          tail = line.find('*') == std::string::npos ? "" : line.substr(line.find('*') + 1);
        int found = 0;
        std::istringstream lines(Said(r));
        for (std::string l; std::getline(lines, l);)
            found += l.find(head) != std::string::npos && l.find(tail) != std::string::npos;
        EXPECT_EQ(found, 1) << c.rel << ": " << c.line << "\n" << Said(r);
        if (c.exitCode == 2) {
            EXPECT_EQ(CountLines(r.err, "sortline: "), 1) << c.rel << "\n" << r.err;
        }
        EXPECT_EQ(CountLines(Said(r), "missing resource"), 0) << c.rel;
    }
}

// Messages that said something other than what happened, and --dump-save that passed a save
// the game itself sets aside. Each row is one start and the line it must give.
TEST_F(ReliabilityTest, EachFaultIsNamedForWhatItIs) {
    // The player's own start (in a window, on the dummy video driver), closed once it is up.
    RunOptions up;
    up.stopWhen = "AfterInit";
    const std::map<std::string, std::string> window = {{"SDL_VIDEODRIVER", "dummy"},
                                                       {"ALSOFT_DRIVERS", "null"}};
    auto env = [&](std::map<std::string, std::string> more) {
        more.insert(window.begin(), window.end());
        return more;
    };
    const fs::path home = Folder("home"), players = home / ".local/share/Sortline/Sortline";

    // XDG_DATA_HOME naming a file: the folder cannot be made there, and it says so.
    const fs::path file = m_dir.Path() / "a-file";
    WriteAll(file, "x");
    ProgramResult r =
        RunProgram({}, env({{"XDG_DATA_HOME", file.string()}, {"HOME", home.string()}}), {}, up);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(CountLines(r.err, "The data folder " + file.string() + "/Sortline/Sortline cannot be used"), 1)
        << r.err;
    EXPECT_EQ(CountLines(r.err, "no home folder"), 0) << r.err;

    // Empty or relative XDG_DATA_HOME is as if it were unset: ~/.local/share.
    const fs::path cwd = Folder("cwd");
    for (const char* xdg : {"", "relative/data"}) {
        fs::remove_all(home / ".local");
        RunOptions inCwd = up;
        inCwd.workingFolder = cwd.string();
        r = RunProgram({}, env({{"XDG_DATA_HOME", xdg}, {"HOME", home.string()}}), {}, inCwd);
        EXPECT_EQ(r.exitCode, 0) << xdg << "\n" << r.err;
        EXPECT_TRUE(fs::exists(players / "gamesave.save")) << "XDG_DATA_HOME=\"" << xdg << "\"\n" << r.err;
        EXPECT_TRUE(fs::is_empty(cwd)) << xdg;
        EXPECT_EQ(fs::status(players).permissions() & (fs::perms::group_all | fs::perms::others_all),
                  fs::perms::none)
            << "the player's folder is the player's alone";
    }

    // An event log that is a link is not written through, and the line says it is a link.
    const fs::path linked = Folder("linked-log");
    fs::create_symlink(m_dir.Path() / "elsewhere.jsonl", linked / "analytics.jsonl");
    r = RunProgram(Autoplay(linked, "1-1"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(CountLines(r.err, "analytics.jsonl: it is a link, which is never written through"), 1) << r.err;
    EXPECT_FALSE(fs::exists(m_dir.Path() / "elsewhere.jsonl"));

    // A recording whose line ends were made CR LF on the way.
    const fs::path rec = m_dir.Path() / "crlf.replay";
    ASSERT_EQ(RunProgram({"--headless", "--frames", "10", "--record", rec.string(), "--data-dir",
                          Folder("crlf-data").string()})
                  .exitCode,
              0);
    std::string crlf;
    for (char c : ReadAll(rec)) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    WriteAll(rec, crlf);
    r = RunProgram({"--headless", "--replay", rec.string()});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(CountLines(r.err, "line 1: the line ends in CR LF"), 1) << r.err;

    // Settings not of the game's shape: one line, though the settings are read twice in a start.
    const fs::path settings = Folder("bad-settings");
    WriteAll(settings / "settings.json", "{garbage");
    r = RunProgram(Autoplay(settings, "1-1"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(CountLines(r.err, "Settings not used"), 1) << r.err;

    // --dump-save gives the game's verdict: a save it would set aside is exit 2, with the reason.
    User nan;
    nan.SetCurrPotion(std::numeric_limits<float>::quiet_NaN());
    const fs::path dump = m_dir.Path() / "nan.save";
    WriteAll(dump, SaveBytes(nan));
    r = RunProgram({"--dump-save", dump.string()});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(CountLines(r.err, "a potion of nan): it would set it aside"), 1) << r.err;
    WriteAll(dump, SaveBytes(User()));
    r = RunProgram({"--dump-save", dump.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

}  // namespace

// ---- A second copy that tells, and writes that follow the lock ----------------------------------

namespace {

// Waits (up to `seconds`) for `ready`; false when it never came.
bool WaitFor(const std::function<bool()>& ready, double seconds = 30) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!ready())
        if (std::chrono::steady_clock::now() > end)
            return false;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return true;
}

// Another program holds the lock of `folder`.
bool Held(const fs::path& folder) {
    engine::FolderLock probe;
    return probe.TryLock(folder) == engine::FolderLock::Result::Busy;
}

const char* const WAITING = "Another game is using the data folder";
const char* const TAKEN = "The other game has left the data folder";

// Runs of the game as the player whose folders are at stake: as root, as nobody (uid 65534), from
// a copy of the program and its resources that nobody can enter (the build tree may sit where
// nobody cannot); else as the user running the tests.
struct PlayerRuns {
    PlayerRuns(const fs::path& scratch, const fs::path& copy) {
        if (!root) return;
        fs::permissions(scratch, fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
        fs::copy_file(SORTLINE_EXE, copy / "sortline");
        fs::copy(SORTLINE_RESOURCES_DIR, copy / "resources", fs::copy_options::recursive);
        options.wrapper = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
        options.program = (copy / "sortline").string();
        resources = {"--resources", (copy / "resources").string()};
    }
    // The player's own file or folder.
    void Own(const fs::path& p) const {
        if (root) {
            ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0) << p;
        }
    }
    std::vector<std::string> Args(const fs::path& data, const char* levels) const {
        std::vector<std::string> a = {"--headless", "--autoplay", "--levels",
                                      levels,       "--data-dir", data.string()};
        a.insert(a.end(), resources.begin(), resources.end());
        return a;
    }

    const bool root = ::geteuid() == 0;
    RunOptions options;
    std::vector<std::string> resources;
};

}  // namespace

// A second game on a folder another one holds played on, saved nothing, and never asked again:
// it now takes the folder once the other has left and saves the merge of both games' progress.
TEST_F(ReliabilityTest, ASecondGameTakesTheFolderOnceTheFirstHasLeftAndSavesWhatBothPlayed) {
    struct Case {
        const char* what;
        int signal;  // how the first game ends
    };
    const Case cases[] = {{"the first game closed (SIGTERM)", SIGTERM}, {"the first game killed", SIGKILL}};
    for (const Case& c : cases) {
        const fs::path data = Folder("second-" + std::to_string(m_next++));
        ProgramRun first({"--headless", "--frames", "100000000", "--data-dir", data.string()});
        ASSERT_TRUE(WaitFor([&] { return Held(data); })) << c.what;
        ProgramRun second(Autoplay(data, "1-10"));
        ASSERT_TRUE(WaitFor([&] { return CountLines(second.ErrSoFar(), WAITING) == 1; })) << c.what;
        first.Signal(c.signal);
        const ProgramResult r = second.Wait();
        EXPECT_EQ(r.exitCode, 0) << c.what << "\n" << r.err;
        EXPECT_EQ(CountLines(Said(r), TAKEN), 1) << c.what << "\n" << Said(r);
        EXPECT_EQ(CountLines(Said(r), "Game not saved"), 0) << c.what << "\n" << Said(r);
        const std::optional<User> saved = SavedUser(data);
        ASSERT_TRUE(saved) << c.what;
        for (int level = 1; level <= 10; ++level)
            EXPECT_GT(saved->LevelScores()[level], 0) << c.what << ", level " << level;
        first.Wait();
    }

    // The game that held the folder saved progress of its own meanwhile (the test plays its part:
    // it holds the lock and saves): the second game keeps both, exactly as the merge says.
    const fs::path solo = Folder("solo");
    ASSERT_EQ(RunProgram(Autoplay(solo, "3-5")).exitCode, 0);
    const std::optional<User> alone = SavedUser(solo);
    ASSERT_TRUE(alone);
    const fs::path data = Folder("merged");
    User before;
    before.SetCurrCoins(40);
    WriteAll(data / "gamesave.save", SaveBytes(before));
    engine::FolderLock holder;
    ASSERT_EQ(holder.TryLock(data), engine::FolderLock::Result::Locked);
    ProgramRun second(Autoplay(data, "3-5"));
    ASSERT_TRUE(WaitFor([&] { return CountLines(second.ErrSoFar(), WAITING) == 1; }));
    User theirs = before;
    theirs.LevelScores()[1] = 12345;
    theirs.LevelStars()[1] = 2;
    theirs.LevelScores()[4] = 1;  // lower than the second game's: its own best stays
    theirs.SetCurrCoins(540);
    theirs.Powerups()[4] = 2;
    theirs.PowerupsIndex()[4] = 7;
    WriteAll(data / "gamesave.save", SaveBytes(theirs));
    holder.Release();
    const ProgramResult r = second.Wait();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(CountLines(Said(r), TAKEN), 1) << Said(r);
    User alonePlayed = *alone;
    alonePlayed.SetCurrCoins(alone->CurrCoins() + before.CurrCoins());  // it started with 40 here
    EXPECT_EQ(SavedUser(data), SavedGame::Merge(before, alonePlayed, theirs));
    EXPECT_EQ(SavedUser(data)->LevelScores()[1], 12345);
    EXPECT_EQ(SavedUser(data)->CurrCoins(), 540 + alone->CurrCoins());
}

// What a game that played while another saved writes: the other's save with its own changes.
TEST_F(ReliabilityTest, TheMergeKeepsTheProgressOfBothGames) {
    struct Case {
        const char* what;
        std::function<void(User& base, User& ours, User& theirs, User& expected)> set;
    };
    const Case cases[] = {
        {"each its own level: both kept",
         [](User&, User& o, User& t, User& e) {
             o.LevelScores()[2] = e.LevelScores()[2] = 800;
             t.LevelScores()[5] = e.LevelScores()[5] = 900;
         }},
        {"one level: the better score and the more stars, each on its own",
         [](User& b, User& o, User& t, User& e) {
             b.LevelScores()[3] = o.LevelScores()[3] = 100;
             o.LevelScores()[3] = 700, o.LevelStars()[3] = 1;
             t.LevelScores()[3] = 500, t.LevelStars()[3] = 3;
             e.LevelScores()[3] = 700, e.LevelStars()[3] = 3;
         }},
        {"coins and the potion: both games' differences",
         [](User& b, User& o, User& t, User& e) {
             b.SetCurrCoins(100), b.SetCurrPotion(1.5f);
             o.SetCurrCoins(130), o.SetCurrPotion(2.0f);  // +30, +0.5
             t.SetCurrCoins(60), t.SetCurrPotion(1.75f);  // spent 40, +0.25
             e.SetCurrCoins(90), e.SetCurrPotion(2.25f);
         }},
        {"coins past the top: held there",
         [](User& b, User& o, User& t, User& e) {
             o.SetCurrCoins(User::MAX_COINS);
             t.SetCurrCoins(5);
             e.SetCurrCoins(User::MAX_COINS);
             (void)b;
         }},
        {"a boost slot the game in play changed: as it left it; the others: theirs",
         [](User& b, User& o, User& t, User& e) {
             b.Powerups()[0] = t.Powerups()[0] = 3, b.PowerupsIndex()[0] = t.PowerupsIndex()[0] = 4;
             o.Powerups()[0] = e.Powerups()[0] = -1, o.PowerupsIndex()[0] = e.PowerupsIndex()[0] = -1;
             t.Powerups()[2] = e.Powerups()[2] = 1, t.PowerupsIndex()[2] = e.PowerupsIndex()[2] = 9;
         }},
        {"nothing changed by the game in play: theirs as it is",
         [](User&, User&, User& t, User& e) {
             t.LevelScores()[7] = e.LevelScores()[7] = 5;
             t.SetCurrCoins(77), e.SetCurrCoins(77);
         }},
    };
    for (const Case& c : cases) {
        User base, ours, theirs, expected;
        c.set(base, ours, theirs, expected);
        EXPECT_EQ(SavedGame::Merge(base, ours, theirs), expected) << c.what;
    }
}

// The lock was on the folder and the writes went to its path: a folder moved during play was made
// again and written there, one swapped for a link had the game save over the folder it led to.
// Every write now goes through the folder the game holds. As root the game runs as another user
// (nobody), so the one who moves the folder is another user, as in an attack.
TEST_F(ReliabilityTest, AFolderMovedSwappedOrRemovedDuringPlayTakesNoWriteElsewhere) {
    PlayerRuns as(m_dir.Path(), Folder("program"));
    auto own = [&](const fs::path& p) { as.Own(p); };
    auto args = [&](const fs::path& data) { return as.Args(data, "1-10"); };
    const RunOptions& asPlayer = as.options;
    // The player's real folder, with levels 1-2 played at three stars.
    User played;
    played.LevelScores()[1] = 15000, played.LevelStars()[1] = 3;
    played.LevelScores()[2] = 16000, played.LevelStars()[2] = 3;
    const fs::path real = Folder("real");
    own(real);
    WriteAll(real / "gamesave.save", SaveBytes(played));
    own(real / "gamesave.save");

    struct Case {
        const char* what;
        bool removed;  // removed, or moved away and a link to the real folder put in its place
    };
    for (const Case& c : {Case{"moved away, a link to the player's real folder in its place", false},
                          Case{"removed", true}}) {
        const fs::path parent = Folder("parent-" + std::to_string(m_next++));  // the other user's
        fs::permissions(parent, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
        const fs::path data = parent / "data", moved = parent / "moved";
        fs::create_directories(data);
        own(data);
        ProgramRun game(args(data), {}, {}, asPlayer);
        ASSERT_TRUE(
            WaitFor([&] { return CountLines(game.ErrSoFar(), "Game Saved") >= 1 || !game.Running(); }));
        ASSERT_TRUE(game.Running()) << c.what << ": it ended before the folder was changed";
        if (c.removed) {
            // The game may put a file in it between the listing and the removal: again until gone.
            std::error_code ec;
            for (int i = 0; i < 1000 && fs::exists(data); ++i) fs::remove_all(data, ec);
            ASSERT_FALSE(fs::exists(data));
        } else {
            fs::rename(data, moved);
            fs::create_directory_symlink(real, data);
        }
        const ProgramResult r = game.Wait();
        EXPECT_EQ(r.exitCode, 0) << c.what << "\n" << r.err;
        EXPECT_EQ(SavedUser(real), played) << c.what << ": the real save is as it was";
        EXPECT_EQ(fs::directory_iterator(real)->path().filename(), "gamesave.save") << c.what;
        EXPECT_EQ(std::distance(fs::directory_iterator(real), fs::directory_iterator()), 1)
            << c.what << ": nothing else written in the real folder";
        if (c.removed) {
            EXPECT_FALSE(fs::exists(fs::symlink_status(data))) << c.what << ": never made again";
            EXPECT_GE(CountLines(Said(r), "was removed"), 1) << c.what << "\n" << Said(r);
            EXPECT_LE(CountLines(Said(r), "Game not saved"), 1) << c.what << "\n" << Said(r);
        } else {
            EXPECT_TRUE(fs::is_symlink(data)) << c.what;
            const std::optional<User> followed = SavedUser(moved);
            ASSERT_TRUE(followed) << c.what << ": the moved folder keeps being written";
            for (int level = 1; level <= 10; ++level) EXPECT_GT(followed->LevelScores()[level], 0) << level;
            EXPECT_TRUE(fs::exists(moved / "analytics.jsonl")) << c.what;
            EXPECT_EQ(CountLines(Said(r), "Game not saved"), 0) << c.what << "\n" << Said(r);
        }
    }

    // A folder whose parent every user may write in (not sticky) could be swapped before the game
    // opens it: refused like a folder every user may write in; a sticky parent (as /tmp) is not.
    struct Parent {
        fs::perms perms;
        bool written;
    };
    for (const Parent& p :
         {Parent{fs::perms::all, false}, Parent{fs::perms::all | fs::perms::sticky_bit, true}}) {
        const fs::path parent = Folder("open-parent-" + std::to_string(m_next++));
        fs::permissions(parent, p.perms);
        const fs::path data = parent / "data";
        fs::create_directories(data);
        own(data);
        const ProgramResult o = RunProgram(args(data), {}, {}, asPlayer);
        EXPECT_EQ(o.exitCode, 0) << o.err;
        EXPECT_EQ(fs::exists(data / "gamesave.save"), p.written);
        EXPECT_EQ(fs::exists(data / "analytics.jsonl"), p.written);
        EXPECT_EQ(CountLines(Said(o), "is in a folder every user can write in"), p.written ? 0 : 1)
            << Said(o);
    }
}

// A folder the game may not write in used to be found only by the first save that failed: the
// game now says so from the start, and saves as soon as it may write there again.
TEST_F(ReliabilityTest, AFolderMadeReadOnlySavesOnceItMayBeWrittenAgain) {
    PlayerRuns as(m_dir.Path(), Folder("program"));
    const fs::path data = Folder("read-only");
    as.Own(data);
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
    ProgramRun game(as.Args(data, "1-10"), {}, {}, as.options);
    ASSERT_TRUE(
        WaitFor([&] { return CountLines(game.ErrSoFar(), "cannot be written") == 1 || !game.Running(); }));
    fs::permissions(data, fs::perms::owner_all);
    const ProgramResult r = game.Wait();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(CountLines(Said(r), "cannot be written"), 1) << Said(r);
    const std::optional<User> saved = SavedUser(data);
    ASSERT_TRUE(saved) << Said(r);
    for (int level = 1; level <= 10; ++level) EXPECT_GT(saved->LevelScores()[level], 0) << level;
}
