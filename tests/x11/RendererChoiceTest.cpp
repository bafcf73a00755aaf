// Which renderer draws the window: without a GPU, SDL's accelerated renderer is GL on a driver that
// rasterises on the CPU (Mesa's llvmpipe under Xvfb), which costs more a frame than SDL's own
// software renderer; the window then gets the software renderer, and the log says which one runs.
// SDL_RENDER_DRIVER still has the last word.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderer.h"

namespace {

class RendererChoiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run through run_on_xvfb.sh)";
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        m_window = SDL_CreateWindow("renderer choice", 0, 0, 90, 160, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        ASSERT_NE(m_window, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
        if (m_window) SDL_DestroyWindow(m_window);
        if (std::getenv("DISPLAY")) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // What GL driver SDL's accelerated renderer runs on for this window ("" when it is not GL).
    std::string GlDriver() {
        SDL_Renderer* r = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED);
        if (!r) return {};
        SDL_RendererInfo info{};
        std::string out;
        if (SDL_GetRendererInfo(r, &info) == 0 && SDL_strncasecmp(info.name, "opengl", 6) == 0) {
            using GetString = const unsigned char* (*)(unsigned);
            auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
            const unsigned char* name = get ? get(0x1F01) : nullptr;
            if (name) out = reinterpret_cast<const char*>(name);
        }
        SDL_DestroyRenderer(r);
        return out;
    }
    SDL_Window* m_window = nullptr;
};

TEST_F(RendererChoiceTest, AGlDriverThatRasterisesOnTheCpuGivesWayToTheSoftwareRenderer) {
    const std::string driver = GlDriver();
    if (driver.empty()) GTEST_SKIP() << "no GL renderer on this display";
    engine::LogCapture log;
    auto renderer = engine::Renderer::CreateForWindow(m_window, false);
    ASSERT_NE(renderer, nullptr);
    auto& sdl = dynamic_cast<engine::SdlRenderer&>(*renderer);
    SDL_RendererInfo info{};
    ASSERT_EQ(SDL_GetRendererInfo(sdl.Native(), &info), 0);
    if (engine::Renderer::IsSoftwareRasteriser(driver)) {
        EXPECT_TRUE(sdl.Software());
        EXPECT_STREQ(info.name, "software");
        EXPECT_EQ(log.Count("renderer: software (the GL driver, " + driver + ", rasterises on the CPU)"), 1);
    } else {
        EXPECT_FALSE(sdl.Software());
        EXPECT_EQ(log.Count("renderer: " + std::string(info.name) + " (" + driver + ")"), 1);
    }
    // It draws: a frame of the background colour reads back as that colour.
    renderer->BeginFrame(engine::Color::Bytes(38, 50, 56, 255));
    const std::shared_ptr<engine::Image> shown = renderer->Capture();
    renderer->EndFrame();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Data()[0], 38);
    EXPECT_EQ(shown->Data()[1], 50);
    EXPECT_EQ(shown->Data()[2], 56);
}

TEST_F(RendererChoiceTest, TheRendererNamedInSdlRenderDriverIsKept) {
    const std::string driver = GlDriver();
    if (driver.empty()) GTEST_SKIP() << "no GL renderer on this display";
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    engine::LogCapture log;
    auto renderer = engine::Renderer::CreateForWindow(m_window, false);
    ASSERT_NE(renderer, nullptr);
    EXPECT_FALSE(dynamic_cast<engine::SdlRenderer&>(*renderer).Software());
    EXPECT_EQ(log.Count("renderer: opengl (" + driver + ")"), 1);
}

}  // namespace
