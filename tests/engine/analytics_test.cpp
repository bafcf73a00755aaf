// Analytics events: JSON lines appended to the data folder's file, counted, and never a reason
// for the game to stop.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "engine/analytics/Analytics.h"
#include "engine/core/Log.h"

using namespace engine;
using nlohmann::json;

namespace {

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<json> ReadLines(const std::filesystem::path& p) {
    std::vector<json> out;
    std::ifstream in(p);
    std::string line;
    while (std::getline(in, line)) out.push_back(json::parse(line));  // throws when a line is not JSON
    return out;
}

class AnalyticsTest : public ::testing::Test {
  protected:
    testutil::TempDir dir;
    Analytics events;
};

TEST_F(AnalyticsTest, EventsAreAppendedAsOneJsonObjectALine) {
    events.Open(dir.Path());
    EXPECT_EQ(events.File(), dir.Path() / "analytics.jsonl");
    events.LogEvent("level_started", {{"level", 3}});
    events.LogEvent("level_completed", {{"level", 3}, {"score", 12500}});
    // Text with a newline, a quote and bytes that are not UTF-8 still makes one valid line.
    events.LogEvent("note\n", {{"text", std::string("a \"b\"\n\xff")}});
    events.LogEvent("tutorial_completed");
    EXPECT_EQ(events.Events(), 4);

    const auto lines = ReadLines(dir.Path() / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["event"], "level_started");
    EXPECT_EQ(lines[0]["params"], (json{{"level", 3}}));
    EXPECT_EQ(lines[1]["params"], (json{{"level", 3}, {"score", 12500}}));
    EXPECT_EQ(lines[2]["event"], "note\n");
    EXPECT_EQ(lines[2]["params"]["text"], "a \"b\"\n\uFFFD");  // the stray byte replaced
    EXPECT_EQ(lines[3]["params"], json::object());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i]["seq"], i + 1);
        EXPECT_TRUE(lines[i]["time"].is_string());
    }
    EXPECT_EQ(events.Recent().back()["event"], "tutorial_completed");

    // A later run appends to the same file.
    events.Reset();
    events.Open(dir.Path());
    events.LogEvent("level_failed", {{"level", 1}, {"score", 0}});
    EXPECT_EQ(ReadLines(dir.Path() / "analytics.jsonl").size(), 5u);
}

TEST_F(AnalyticsTest, AnUnwritableFileDropsEventsWithOneLogLine) {
    LogCapture log;
    events.SetFile(dir.Path() / "missing-folder" / "analytics.jsonl");
    events.LogEvent("a");
    events.LogEvent("b");
    EXPECT_EQ(events.Events(), 2);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("Analytics: cannot write"));
    // No file: counted and kept in memory only.
    events.SetFile("");
    events.LogEvent("c", {{"x", 1.5}});
    EXPECT_EQ(events.Events(), 3);
    EXPECT_EQ(events.Recent().back()["params"]["x"], 1.5);
}

TEST_F(AnalyticsTest, AnEventIsWrittenWholeOrNotAtAll) {
    events.Open(dir.Path());
    const auto file = dir.Path() / "analytics.jsonl";
    events.LogEvent("level_started", {{"level", 1}});
    events.LogEvent("level_completed", {{"level", 1}, {"score", 9000}});
    const auto before = std::filesystem::file_size(file);
    {
        // The disk fills up ten bytes into the next line.
        testutil::FileSizeLimit full(before + 10);
        LogCapture log;
        events.LogEvent("level_started", {{"level", 2}});
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains("Analytics: cannot write"));
        EXPECT_EQ(std::filesystem::file_size(file), before) << "the part that got in is taken back";
    }
    events.LogEvent("level_failed", {{"level", 2}, {"score", 10}});
    const auto lines = ReadLines(file);  // every line is whole JSON
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2]["event"], "level_failed");
}

TEST_F(AnalyticsTest, ATornLastLineIsCutWhenTheFileIsOpened) {
    const auto file = dir.Path() / "analytics.jsonl";
    const std::string whole =
        R"({"event":"level_started","params":{"level":1},"seq":1,"time":"2024-05-01T10:00:00Z"})";
    struct Case {
        std::string left;  // what an earlier run left in the file
        size_t kept;       // whole lines of it kept
    } cases[] = {
        {whole + "\n" + whole + "\n" + R"({"event":"level_compl)", 2},
        {R"({"event":"level_compl)", 0},
        {whole + "\n", 1},
        {std::string(10000, 'x'), 0},  // a torn line longer than one read back
    };
    for (const Case& c : cases) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.left;
        events.Reset();
        events.Open(dir.Path());
        events.LogEvent("tutorial_completed");
        const auto lines = ReadLines(file);
        ASSERT_EQ(lines.size(), c.kept + 1) << c.left.substr(0, 40);
        EXPECT_EQ(lines.back()["event"], "tutorial_completed");
    }
}

TEST_F(AnalyticsTest, TheFileRollsOverToOneOlderFileAtOneMebibyte) {
    namespace fs = std::filesystem;
    events.Open(dir.Path());
    const fs::path file = dir.Path() / "analytics.jsonl", rolled = dir.Path() / "analytics.1.jsonl";
    EXPECT_EQ(events.RolledFile(), rolled);
    // An earlier run's file, a few events short of the limit.
    std::string filler;
    const std::string line = R"({"event":"x","params":{},"seq":0,"time":"2024-05-01T10:00:00Z"})"
                             "\n";
    while (filler.size() + line.size() <= Analytics::MAX_FILE_SIZE - 300) filler += line;
    for (int round = 0; round < 2; ++round) {
        std::ofstream(file, std::ios::binary | std::ios::app) << filler;
        std::string last = ReadAll(file);
        int logged = 0;
        while (!fs::exists(rolled) || (round == 1 && ReadAll(rolled) != last)) {
            last = ReadAll(file);
            events.LogEvent("level_started", {{"level", logged++}});
            ASSERT_LE(fs::file_size(file), Analytics::MAX_FILE_SIZE);
            ASSERT_LT(logged, 100) << "never rolled over";
        }
        // The full file became the older one whole; the new one starts with the event that did
        // not fit; the one before is gone: at most about twice the limit is kept.
        EXPECT_EQ(ReadAll(rolled), last);
        EXPECT_GT(last.size() + 80, Analytics::MAX_FILE_SIZE) << "rolled only when full";
        const auto lines = ReadLines(file);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]["params"]["level"], logged - 1);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2);
    }
}

}  // namespace
