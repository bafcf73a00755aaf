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

std::vector<json> ReadLines(const std::filesystem::path& p) {
    std::vector<json> out;
    std::ifstream in(p);
    std::string line;
    while (std::getline(in, line)) out.push_back(json::parse(line));  // throws when a line is not JSON
    return out;
}

class AnalyticsTest : public ::testing::Test {
  protected:
    void SetUp() override { Analytics::Reset(); }
    void TearDown() override { Analytics::Reset(); }
    testutil::TempDir dir;
};

TEST_F(AnalyticsTest, EventsAreAppendedAsOneJsonObjectALine) {
    Analytics::Open(dir.Path());
    EXPECT_EQ(Analytics::File(), dir.Path() / "analytics.jsonl");
    Analytics::LogEvent("level_started", {{"level", 3}});
    Analytics::LogEvent("level_completed", {{"level", 3}, {"score", 12500}});
    // Text with a newline, a quote and bytes that are not UTF-8 still makes one valid line.
    Analytics::LogEvent("note\n", {{"text", std::string("a \"b\"\n\xff")}});
    Analytics::LogEvent("tutorial_completed");
    EXPECT_EQ(Analytics::Events(), 4);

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
    EXPECT_EQ(Analytics::Recent().back()["event"], "tutorial_completed");

    // A later run appends to the same file.
    Analytics::Reset();
    Analytics::Open(dir.Path());
    Analytics::LogEvent("level_failed", {{"level", 1}, {"score", 0}});
    EXPECT_EQ(ReadLines(dir.Path() / "analytics.jsonl").size(), 5u);
}

TEST_F(AnalyticsTest, AnUnwritableFileDropsEventsWithOneLogLine) {
    LogCapture log;
    Analytics::SetFile(dir.Path() / "missing-folder" / "analytics.jsonl");
    Analytics::LogEvent("a");
    Analytics::LogEvent("b");
    EXPECT_EQ(Analytics::Events(), 2);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("Analytics: cannot write"));
    // No file: counted and kept in memory only.
    Analytics::SetFile("");
    Analytics::LogEvent("c", {{"x", 1.5}});
    EXPECT_EQ(Analytics::Events(), 3);
    EXPECT_EQ(Analytics::Recent().back()["params"]["x"], 1.5);
}

}  // namespace
