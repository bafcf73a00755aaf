// The two command-line tools as functions: their report on `out`, their reason on `err`, exit 0 or 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "ModelFixture.h"
#include "game/dev/DevCommands.h"
#include "game/model/UserNrbf.h"

using namespace game;

namespace {

// A temporary stream the tool writes to, read back as text.
class Capture {
  public:
    Capture() : m_file(std::tmpfile(), &std::fclose) {}
    std::FILE* File() { return m_file.get(); }
    std::string Text() {
        std::fflush(m_file.get());
        std::rewind(m_file.get());
        std::string s;
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof(buf), m_file.get())) > 0;) s.append(buf, n);
        return s;
    }

  private:
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> m_file;
};

void WriteFile(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

}  // namespace

using DevCommandsTest = ModelFixture;

TEST_F(DevCommandsTest, CheckLevelsPrintsARowPerLevelOrTheReason) {
    Capture out, err;
    ASSERT_EQ(RunCheckLevels("", out.File(), err.File()), 0) << err.Text();
    const std::string report = out.Text();
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 12) << report;  // header and 11 rows
    EXPECT_NE(report.find("\n    0  RED GRN LOT "), std::string::npos) << report;
    EXPECT_EQ(err.Text(), "");

    // A level with a bin whose sign names no catalogue item: one message naming file, level and key.
    const auto levels = nlohmann::json::parse(engine::Assets::LoadText("Data/levels.json"));
    nlohmann::json broken = levels;
    broken[4]["bins"][0]["type"] = "RED_9";
    const auto file = m_data.Path() / "levels.json";
    WriteFile(file, broken.dump());
    Capture out2, err2;
    EXPECT_EQ(RunCheckLevels(file.string(), out2.File(), err2.File()), 2);
    EXPECT_EQ(out2.Text(), "");
    const std::string why = err2.Text();
    EXPECT_NE(why.find(file.string() + ": level 4"), std::string::npos) << why;
    EXPECT_NE(why.find("\"bins\"[0].\"type\""), std::string::npos) << why;

    Capture out3, err3;
    EXPECT_EQ(RunCheckLevels((m_data.Path() / "missing.json").string(), out3.File(), err3.File()), 2);
    EXPECT_NE(err3.Text().find("cannot read the levels file"), std::string::npos) << err3.Text();
}

TEST_F(DevCommandsTest, DumpSavePrintsTheSixMembersAsJson) {
    User u;
    u.LevelScores()[3] = 12000;
    u.LevelStars()[3] = 2;
    u.Powerups()[1] = 4;
    u.PowerupsIndex()[1] = 6;
    u.SetCurrCoins(5);
    u.SetCurrPotion(0.1f);
    ASSERT_TRUE(SavedGame::SaveGame(u));
    Capture out, err;
    ASSERT_EQ(RunDumpSave(SavedGame::SavePath().string(), out.File(), err.File()), 0) << err.Text();
    EXPECT_EQ(err.Text(), "");
    const auto j = nlohmann::json::parse(out.Text());
    EXPECT_EQ(j.at("m_levelScores")[3], 12000);
    EXPECT_EQ(j.at("m_levelStars")[3], 2);
    EXPECT_EQ(j.at("m_powerups"), nlohmann::json({-1, 4, -1, -1, -1}));
    EXPECT_EQ(j.at("m_powerupsIndex"), nlohmann::json({-1, 6, -1, -1, -1}));
    EXPECT_EQ(j.at("m_currCoins"), 5);
    EXPECT_EQ(static_cast<float>(j.at("m_currPotion").get<double>()), 0.1f);  // shortest text, same float

    // A record the game would set aside (a potion that is not a number, negative coins) is still
    // printed as valid JSON, and the verdict is the game's: exit 2, with the reason.
    u.SetCurrPotion(std::nanf(""));
    u.SetCurrCoins(-5);
    const auto nan = m_data.Path() / "nan.save";
    const std::vector<uint8_t> bytes = UserNrbf::Encode(u);
    WriteFile(nan, std::string(bytes.begin(), bytes.end()));
    Capture out2, err2;
    EXPECT_EQ(RunDumpSave(nan.string(), out2.File(), err2.File()), 2);
    EXPECT_TRUE(nlohmann::json::parse(out2.Text()).at("m_currPotion").is_null());
    EXPECT_EQ(nlohmann::json::parse(out2.Text()).at("m_currCoins"), -5);
    EXPECT_EQ(err2.Text(), nan.string() + ": not a saved game the game would load (" +
                               SavedGame::ValuesOutOfRange(u) + "): it would set it aside\n");

    // Not a save: exit 2 with the reason, nothing on `out`.
    const auto text = m_data.Path() / "notes.txt";
    WriteFile(text, "hello");
    Capture out3, err3;
    EXPECT_EQ(RunDumpSave(text.string(), out3.File(), err3.File()), 2);
    EXPECT_EQ(out3.Text(), "");
    EXPECT_NE(err3.Text().find("not a saved game"), std::string::npos) << err3.Text();
}
