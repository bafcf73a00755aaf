// The program killed with SIGKILL in the middle of a level, and started again on the same data
// folder: it resumes the level at the journal's last frame in the state an uninterrupted run had
// at that frame, and the next start after that finds the journal still there to resume from.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <fstream>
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
    struct Case {
        int level;
        long long frame;  // killed once the journal has reached this frame
    };
    for (const Case c : {Case{3, 60}, Case{3, 700}, Case{3, 1500}, Case{10, 300}, Case{10, 1500}}) {
        SCOPED_TRACE(fmt::format("level {}, killed after frame {}", c.level, c.frame));
        testutil::TempDir data;
        const fs::path journal = data.Path() / "level.journal";
        {
            ProgramRun run(With(Play(c.level), {"--data-dir", data.Path().string()}));
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (run.Running() && JournalFrame(journal) < c.frame &&
                   std::chrono::steady_clock::now() < until) {
            }
            ASSERT_TRUE(run.Running()) << "it ended before it was killed";
        }  // SIGKILL
        ASSERT_GE(JournalFrame(journal), c.frame);
        const ProgramResult again =
            RunProgram({"--headless", "--data-dir", data.Path().string(), "--frames", "1"});
        ASSERT_EQ(again.exitCode, 0) << again.err;
        const auto frame = Match(again.err, fmt::format("Resumed level {} at frame ([0-9]+)\n", c.level));
        const auto hash = Match(again.err, "State hash at resume: ([0-9a-f]{16})\n");
        ASSERT_TRUE(frame && hash) << again.err;
        EXPECT_EQ(CountLines(again.err, "Level journal"), 0) << again.err;

        testutil::TempDir fresh;
        const ProgramResult straight =
            RunProgram(With(Play(c.level), {"--data-dir", fresh.Path().string(), "--frames", *frame}));
        EXPECT_EQ(Match(straight.err, "State hash: ([0-9a-f]{16})\n"), hash) << "at frame " << *frame;

        // Stopped again while paused there: the next start finds the same moment.
        const ProgramResult third =
            RunProgram({"--headless", "--data-dir", data.Path().string(), "--frames", "90"});
        EXPECT_EQ(Match(third.err, "State hash at resume: ([0-9a-f]{16})\n"), hash) << third.err;
    }
}
