// The program itself, run headless: the engine sandbox draws a full picture at the default size,
// and the command line refuses what it cannot use.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <set>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "engine/render/Sprite.h"

extern char** environ;

namespace {

int RunProgram(std::vector<std::string> args) {
    args.insert(args.begin(), SORTLINE_EXE);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 0, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 0, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, SORTLINE_EXE, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(ProgramTest, SandboxScreenshotIsTheWindowSizeAndShowsEveryPart) {
    testutil::TempDir dir;
    const std::string shot = (dir.Path() / "demo.png").string();
    ASSERT_EQ(RunProgram({"--demo", "--headless", "--frames", "120", "--screenshot", shot}), 0);
    auto img = engine::Image::Load(shot);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->Width(), 540);
    EXPECT_EQ(img->Height(), 960);

    // Not blank: most of the background is the clear colour, but a real share of the picture is
    // drawn, in many colours (sprites, text, trail, particles).
    const uint8_t* bg = img->Pixel(2, img->Height() / 2 - 150);
    int drawn = 0;
    std::set<uint32_t> colours;
    for (int y = 0; y < img->Height(); y += 2)
        for (int x = 0; x < img->Width(); x += 2) {
            const uint8_t* p = img->Pixel(x, y);
            if (std::abs(p[0] - bg[0]) + std::abs(p[1] - bg[1]) + std::abs(p[2] - bg[2]) > 24) ++drawn;
            colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
        }
    const int samples = (img->Width() / 2) * (img->Height() / 2);
    EXPECT_GT(drawn, samples / 10);
    EXPECT_LT(drawn, samples * 9 / 10);
    EXPECT_GT(colours.size(), 200u);
}

TEST(ProgramTest, BadCommandLinesExitWithTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"--no-such-option"}, {"--size", "12x34"},
        {"--size", "wide"},   {"--frames", "many"},
        {"--seed"},           {"--resources", "/no/such/folder", "--headless", "--frames", "1"}};
    for (const auto& args : cases) {
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        EXPECT_EQ(RunProgram(args), 2) << joined;
    }
}
