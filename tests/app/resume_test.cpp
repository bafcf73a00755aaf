// The program killed with SIGKILL in the middle of a level, and started again on the same data
// folder: it resumes the level at the journal's last frame in the state an uninterrupted run had
// at that frame, and the next start after that finds the journal still there to resume from.
// About eight seconds: the killed games play at their own speed.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include "RunProgram.h"
#include "TestUtil.h"

namespace fs = std::filesystem;

namespace {

std::optional<std::string> Match(const std::string& text, const std::string& pattern) {
    std::smatch m;
    const std::regex re(pattern);
    if (!std::regex_search(text, m, re)) return std::nullopt;
    return m[1].str();
}

std::vector<std::string> Play(int level) {
    return {"--headless", "--level", std::to_string(level), "--autoplay=0.8", "--seed", "5"};
}

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The last frame a journal names ("at FRAMES LEVEL"), or -1.
long long JournalFrame(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto at = Match(text, "\nat ([0-9]+) [0-9]+\n$");
    return at ? std::stoll(*at) : -1;
}

}  // namespace

TEST(ResumeTest, AGameKilledMidLevelResumesTheSameMoment) {
    // The killed game plays as a player's does, in a window (SDL's dummy driver) at its own speed,
    // so its journal is written as often as in play; the autoplay player's touches are its input.
    const std::map<std::string, std::string> window = {{"SDL_VIDEODRIVER", "dummy"},
                                                       {"ALSOFT_DRIVERS", "null"}};
    struct Case {
        int level;
        long long frame;  // killed once the journal has reached this frame
    };
    for (const Case c : {Case{3, 30}, Case{3, 200}, Case{10, 100}, Case{10, 260}}) {
        SCOPED_TRACE(fmt::format("level {}, killed after frame {}", c.level, c.frame));
        testutil::TempDir data;
        const fs::path journal = data.Path() / "level.journal";
        {
            std::vector<std::string> args = Play(c.level);
            args.erase(args.begin());  // not headless
            ProgramRun run(With(args, {"--data-dir", data.Path().string()}), window);
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (run.Running() && JournalFrame(journal) < c.frame &&
                   std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // A moment later, between two writes of the journal.
            std::this_thread::sleep_for(std::chrono::milliseconds(130));
            ASSERT_TRUE(run.Running()) << "it ended before it was killed";
        }  // SIGKILL
        ASSERT_GE(JournalFrame(journal), c.frame);
        // Resumed headless on a screen of the window's size (on another, the journal would stop).
        std::ifstream in(journal);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const auto size = Match(text, "\nsize ([0-9]+x[0-9]+)\n");
        ASSERT_TRUE(size);
        const ProgramResult again =
            RunProgram({"--headless", "--size", *size, "--data-dir", data.Path().string(), "--frames", "1"});
        ASSERT_EQ(again.exitCode, 0) << again.err;
        const auto frame = Match(again.err, fmt::format("Resumed level {} at frame ([0-9]+)\n", c.level));
        const auto hash = Match(again.err, "State hash at resume: ([0-9a-f]{16})\n");
        ASSERT_TRUE(frame && hash) << again.err;
        EXPECT_EQ(CountLines(again.err, "Level journal"), 0) << again.err;

        // The same play, headless and uninterrupted, has that state at that frame.
        testutil::TempDir fresh;
        const ProgramResult straight =
            RunProgram(With(Play(c.level), {"--data-dir", fresh.Path().string(), "--frames", *frame}));
        EXPECT_EQ(Match(straight.err, "State hash: ([0-9a-f]{16})\n"), hash) << "at frame " << *frame;

        // Stopped again while paused there: the next start finds the same moment.
        const ProgramResult third =
            RunProgram({"--headless", "--size", *size, "--data-dir", data.Path().string(), "--frames", "90"});
        EXPECT_EQ(Match(third.err, "State hash at resume: ([0-9a-f]{16})\n"), hash) << third.err;
    }
}
