// The program in a hostile environment: broken or missing game files, a save that is not a
// file, a data folder that cannot be written, no fonts, no sound device, no display. Each case
// gives one clear line and either a clean fallback or exit code 2, never a crash or a hang.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "RunProgram.h"
#include "TestUtil.h"

namespace fs = std::filesystem;

namespace {

class HostileEnvTest : public ::testing::Test {
  protected:
    // A private copy of the game's resources to break.
    fs::path CopyResources(const std::string& name) {
        const fs::path copy = m_dir.Path() / name;
        fs::copy(SORTLINE_RESOURCES_DIR, copy, fs::copy_options::recursive);
        return copy;
    }
    std::vector<std::string> Headless(const fs::path& data, int frames = 40) {
        return {"--headless", "--frames", std::to_string(frames), "--data-dir", data.string()};
    }
    testutil::TempDir m_dir;
};

TEST_F(HostileEnvTest, BrokenGameFilesEndWithOneLineAndExitTwo) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& res)> breakIt;
        const char* mentions;
    };
    const Case cases[] = {
        {"levels file that is not JSON",
         [](const fs::path& res) { std::ofstream(res / "Data" / "levels.json") << "this is not { json"; },
         "levels.json"},
        {"levels file that is JSON but not levels",
         [](const fs::path& res) { std::ofstream(res / "Data" / "levels.json") << "{\"a\": 1}"; },
         "levels.json"},
        {"a picture folder missing", [](const fs::path& res) { fs::remove_all(res / "Purple"); }, "Purple"},
    };
    for (const Case& c : cases) {
        const fs::path res = CopyResources(c.what);
        c.breakIt(res);
        std::vector<std::string> args = Headless(m_dir.Path() / "data");
        args.insert(args.end(), {"--resources", res.string()});
        const ProgramResult r = RunProgram(args);
        EXPECT_EQ(r.exitCode, 2) << c.what << "\n" << r.err;
        EXPECT_EQ(CountLines(r.err, "sortline: "), 1) << c.what << "\n" << r.err;
        EXPECT_EQ(CountLines(r.err, c.mentions), 1) << c.what << "\n" << r.err;
    }

    const ProgramResult missing =
        RunProgram({"--headless", "--frames", "5", "--resources", "/no/such/resources"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(CountLines(missing.err, "/no/such/resources"), 1) << missing.err;
}

TEST_F(HostileEnvTest, BadDataFoldersAndSavesFallBackAndTheGameGoesOn) {
    // The save is a folder: set aside, fresh game.
    const fs::path withDir = m_dir.Path() / "save-is-a-folder";
    fs::create_directories(withDir / "gamesave.save");
    ProgramResult r = RunProgram(Headless(withDir));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(CountLines(r.err, "set aside"), 1) << r.err;
    EXPECT_EQ(CountLines(r.err, "AfterInit"), 1) << r.err;
    EXPECT_EQ(r.out, "");

    // The data folder is a file: nothing can be saved there, the game plays on.
    const fs::path asFile = m_dir.Path() / "data-is-a-file";
    std::ofstream(asFile) << "x";
    r = RunProgram(Headless(asFile));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(CountLines(r.err, "No game saved!"), 1) << r.err;
    EXPECT_EQ(CountLines(r.err, "AfterInit"), 1) << r.err;
}

TEST_F(HostileEnvTest, NoFontsNoSoundNoDisplay) {
    // No font at all: one line, the game still runs (texts stay empty).
    const fs::path conf = m_dir.Path() / "no-fonts.conf";
    std::ofstream(conf)
        << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig></fontconfig>\n";
    ProgramResult r = RunProgram(
        {"--demo", "--headless", "--frames", "20", "--screenshot", (m_dir.Path() / "no-fonts.png").string()},
        {{"FONTCONFIG_FILE", conf.string()}});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_GE(CountLines(r.err, "No font for"), 1) << r.err;
    EXPECT_LE(CountLines(r.err, "No font for"), 2) << "logged once per face";

    // No sound device: OpenAL finds none, the game says so once and runs silent, and the audio
    // libraries' own error lines are not shown. (Headless runs never open a device; these are
    // windowed runs on SDL's dummy video driver.) OpenAL without a driver it knows, and OpenAL
    // going to ALSA whose default device names a card that is not there (ALSA prints an error
    // for it, as it does on a machine without a sound card).
    const fs::path noCard = m_dir.Path() / "no-card.conf";
    std::ofstream(noCard) << "pcm.!default { type hw card nosuchcard }\n";
    const std::map<std::string, std::string> noDevices[] = {
        {{"ALSOFT_DRIVERS", "none-such"}},
        {{"ALSOFT_DRIVERS", "alsa"}, {"ALSA_CONFIG_PATH", noCard.string()}},
    };
    for (std::map<std::string, std::string> env : noDevices) {
        env["SDL_VIDEODRIVER"] = "dummy";
        r = RunProgram({"--demo", "--frames", "20"}, env, {"ALSOFT_LOGLEVEL"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(CountLines(r.err, "audio: no sound device, running silent"), 1) << r.err;
        EXPECT_EQ(CountLines(r.err, "AL lib"), 0) << r.err;
        EXPECT_EQ(CountLines(r.err, "ALSA lib"), 0) << r.err;
        EXPECT_EQ(r.out, "");
    }

    // No display: a windowed start says so in one line that names the headless command.
    r = RunProgram({"--frames", "5"}, {{"SDL_VIDEODRIVER", "x11"}}, {"DISPLAY", "WAYLAND_DISPLAY"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(CountLines(r.out + r.err, "--headless"), 1) << r.out << r.err;
}

}  // namespace
