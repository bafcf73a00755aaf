// The program itself, run headless: the engine sandbox draws a full picture at the default size,
// and the command line refuses what it cannot use.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "TestUtil.h"
#include "engine/render/Sprite.h"

TEST(ProgramTest, SandboxScreenshotIsTheWindowSizeAndShowsEveryPart) {
    testutil::TempDir dir;
    const std::string shot = (dir.Path() / "demo.png").string();
    ASSERT_EQ(RunProgram({"--demo", "--headless", "--frames", "120", "--screenshot", shot}).exitCode, 0);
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
        {"--no-such-option"},
        {"--size", "12x34"},
        {"--size", "wide"},
        {"--frames", "many"},
        {"--seed"},
        {"--resources", "/no/such/folder", "--headless", "--frames", "1"},
        {"--headless", "--", "--frames"},
        {"stray-word"}};
    for (const auto& args : cases) {
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        const ProgramResult r = RunProgram(args);
        EXPECT_EQ(r.exitCode, 2) << joined;
        // One line saying what is wrong; where the command line itself is wrong, a pointer to
        // --help follows it, not the whole usage.
        EXPECT_GE(CountLines(r.err, "sortline: "), 1) << joined << r.err;
        EXPECT_TRUE(r.out.empty()) << joined;
        if (args[0] != "--resources") {
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << joined << r.err;
            EXPECT_EQ(r.err.substr(r.err.find('\n') + 1), "Try 'sortline --help' for more information.\n")
                << joined << r.err;
        }
    }
    // "--" ends the options: what comes before it holds, and nothing is left to refuse.
    const ProgramResult ended = RunProgram({"--version", "--"});
    EXPECT_EQ(ended.exitCode, 0) << ended.err;
    EXPECT_EQ(ended.out, std::string("sortline ") + SORTLINE_VERSION + "\n");
    const ProgramResult headless = RunProgram({"--headless", "--frames", "5", "--"});
    EXPECT_EQ(headless.exitCode, 0) << headless.err;
}
