// The game as the player starts it, in a real window on the X display: killed with SIGKILL in the
// middle of a level, and started again on the same data folder, it shows that level paused, with
// the pause panel over it. Run by run_on_xvfb.sh with the rest of the real-window suite.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "../app/RunProgram.h"
#include "TestUtil.h"

namespace fs = std::filesystem;

namespace {

// The last frame a journal names ("at FRAMES LEVEL" on its last line), or -1.
long long JournalFrame(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const size_t at = text.rfind("\nat ");
    if (at == std::string::npos || text.empty() || text.back() != '\n') return -1;
    return std::atoll(text.c_str() + at + 4);
}

// The colour at a point of a picture, as 8-bit red, green and blue.
SDL_Color PixelAt(const fs::path& png, float fx, float fy) {
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (!loaded) return {0, 0, 0, 0};
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    const int x = static_cast<int>(fx * static_cast<float>(s->w)),
              y = static_cast<int>(fy * static_cast<float>(s->h));
    const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    const SDL_Color c{p[0], p[1], p[2], p[3]};
    SDL_FreeSurface(s);
    return c;
}

}  // namespace

TEST(ResumeWindowTest, AWindowKilledMidLevelStartsAgainOnThePausedLevel) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run through run_on_xvfb.sh)";
    testutil::TempDir data;
    const fs::path journal = data.Path() / "level.journal";
    {
        ProgramRun run({"--data-dir", data.Path().string(), "--level", "3"});
        // Two seconds of the level in play, in real time.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (run.Running() && JournalFrame(journal) < 120 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(run.Running());
    }  // SIGKILL
    ASSERT_GE(JournalFrame(journal), 120);

    const fs::path shot = data.Path() / "resumed.png";
    const ProgramResult again =
        RunProgram({"--data-dir", data.Path().string(), "--frames", "30", "--screenshot", shot.string()});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_NE(again.err.find("Resumed level 3 at frame "), std::string::npos) << again.err;
    // Left of the buttons, half-way down, the window shows the pause panel's white box, not the field.
    const SDL_Color c = PixelAt(shot, 0.2f, 0.5f);
    EXPECT_GT(c.r, 225);
    EXPECT_GT(c.g, 225);
    EXPECT_GT(c.b, 225);
    EXPECT_TRUE(fs::exists(journal)) << "still the level in play, paused";
    if (const char* keep = std::getenv("SORTLINE_SHOTS"))
        fs::copy_file(shot, fs::path(keep) / "resumed-window.png", fs::copy_options::overwrite_existing);
}
