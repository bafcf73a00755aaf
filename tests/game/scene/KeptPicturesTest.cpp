// The software renderer keeps the pictures it draws scaled (and turned, and the tiles of tiled
// sprites as one picture) from one frame to the next; a frame of the real game drawn from them
// must be the very frame it draws afresh, at the phone sizes where the play field is scaled up or
// down and on the screens that stretch their backgrounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "GameSceneDriver.h"
#include "TestUtil.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Scene.h"
#include "game/flow/GameManager.h"
#include "game/model/SavedGame.h"
#include "game/scene/GameScene.h"

using namespace game;

namespace {

// Builds a seeded game of `level` (-1: the menu) at w x h pixels and plays it on, without
// drawing, far enough for items on the belts (30 frames of the menu).
void PlayWithoutDrawing(engine::Scene& scene, int w, int h, int level) {
    GameSceneOptions options;
    options.startLevel = level;
    testutil::BuildSeededGameScene(scene, engine::Vec2{static_cast<float>(w), static_cast<float>(h)}, 5,
                                   options);
    testutil::Frames(scene, level < 0 ? 30 : 400);
}

struct Case {
    int w, h;
    int level;  // -1: the menu
};

class KeptPicturesTest : public ::testing::TestWithParam<Case> {
  protected:
    testutil::TempDir m_data;
};

TEST_P(KeptPicturesTest, AFrameDrawnFromKeptPicturesIsTheFrameDrawnAfresh) {
    const Case c = GetParam();
    SavedGame::SetDataFolder(m_data.Path());
    auto renderer = engine::Renderer::CreateHeadless(c.w, c.h);
    ASSERT_NE(renderer, nullptr);
    engine::Scene scene;
    scene.GetSystem<engine::RenderSystem>().SetRenderer(renderer.get());
    PlayWithoutDrawing(scene, c.w, c.h, c.level);
    // The same state drawn afresh (every scaled copy stretched by SDL, the clear under everything,
    // no kept layer), then six times with the kept pictures, the clear of what the opaque floor
    // leaves and the kept layer.
    auto& render = scene.GetSystem<engine::RenderSystem>();
    auto& sdl = dynamic_cast<engine::SdlRenderer&>(*renderer);
    sdl.SetFadedCopies(false);  // they round differently: BeltShadowsComeFromFadedCopies
    sdl.SetKeepScaledPictures(false);
    sdl.SetFastPaths(false);
    render.OnRender(scene);
    const std::shared_ptr<engine::Image> fresh = renderer->Capture();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(sdl.PreScaledCount(), 0u);
    sdl.SetKeepScaledPictures(true);
    sdl.SetFastPaths(true);
    // Six drawings: the kept layer of the floor and the belts is learnt, made and then drawn from.
    for (int i = 0; i < 6; ++i) {
        render.OnRender(scene);
        const std::shared_ptr<engine::Image> kept = renderer->Capture();
        ASSERT_EQ(std::memcmp(kept->Data(), fresh->Data(), static_cast<size_t>(c.w) * c.h * 4), 0)
            << c.w << "x" << c.h << ", drawing " << i + 2;
    }
    EXPECT_GT(sdl.PreScaledCount(), 5u);
    std::printf("%dx%d: %zu calls drawn from the kept layer\n", c.w, c.h, sdl.LayerCalls());
    if (c.level >= 0) {
        EXPECT_GT(sdl.LayerCalls(), 0u);
    }
    // On the small screen the floor and the belts are kept as one picture each.
    if (c.w == 540) {
        EXPECT_GE(sdl.BakedCount(), 3u);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, KeptPicturesTest,
                         ::testing::Values(Case{540, 960, 10}, Case{1080, 1920, 10}, Case{1440, 3120, 10},
                                           Case{1080, 2340, 7}, Case{720, 1280, -1}),
                         [](const auto& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h) + "_" +
                                    (info.param.level < 0 ? std::string("menu")
                                                          : "level" + std::to_string(info.param.level));
                         });

// The belts' shadows (drawn at alpha 89) come from copies with that alpha in their pixels: within
// two steps of a channel of SDL's modulated blend, and only where something is drawn tinted.
TEST(FadedCopiesTest, BeltShadowsComeFromFadedCopiesWithinTwoStepsOfTheBlend) {
    testutil::TempDir data;
    SavedGame::SetDataFolder(data.Path());
    const int w = 1080, h = 1920;
    auto renderer = engine::Renderer::CreateHeadless(w, h);
    ASSERT_NE(renderer, nullptr);
    engine::Scene scene;
    PlayWithoutDrawing(scene, w, h, 10);
    auto& render = scene.GetSystem<engine::RenderSystem>();
    render.SetRenderer(renderer.get());
    auto& sdl = dynamic_cast<engine::SdlRenderer&>(*renderer);
    sdl.SetFadedCopies(false);
    for (int i = 0; i < 3; ++i) render.OnRender(scene);
    const std::shared_ptr<engine::Image> blended = renderer->Capture();
    sdl.SetFadedCopies(true);
    for (int i = 0; i < 3; ++i) render.OnRender(scene);
    const std::shared_ptr<engine::Image> faded = renderer->Capture();
    EXPECT_GT(sdl.FadedCount(), 0u);
    if (const char* dir = std::getenv("SORTLINE_TEST_SHOTS")) {
        blended->SavePng(std::string(dir) + "/blended.png");
        faded->SavePng(std::string(dir) + "/faded.png");
    }
    int most = 0;
    size_t differ = 0;
    for (size_t p = 0; p < static_cast<size_t>(w) * h; ++p) {
        bool d = false;
        for (int k = 0; k < 3; ++k) {
            const int diff = std::abs(int{faded->Data()[p * 4 + k]} - int{blended->Data()[p * 4 + k]});
            most = std::max(most, diff);
            d = d || diff != 0;
        }
        differ += d;
    }
    std::printf("faded copies: %zu pixels differ, by up to %d\n", differ, most);
    EXPECT_LE(most, 2);
    EXPECT_GT(differ, 0u);
    EXPECT_LT(differ, static_cast<size_t>(w) * h / 4) << "more than the shadows changed";
}

// The browser's 2D canvas is a target with red in the low byte: the renderer's textures follow
// it (so SDL blends them by its fast path), its kept pictures are made all the same, and it draws
// the picture the usual target does.
TEST(KeptPicturesOnOtherTargetsTest, ATargetWithRedInTheLowByteDrawsTheSamePicture) {
    testutil::TempDir data;
    SavedGame::SetDataFolder(data.Path());
    const int w = 540, h = 960;
    engine::Scene scene;
    PlayWithoutDrawing(scene, w, h, 10);
    auto& render = scene.GetSystem<engine::RenderSystem>();
    auto usual = engine::Renderer::CreateHeadless(w, h);
    ASSERT_NE(usual, nullptr);
    dynamic_cast<engine::SdlRenderer&>(*usual).SetFadedCopies(false);
    render.SetRenderer(usual.get());
    render.OnRender(scene);
    render.OnRender(scene);
    const std::shared_ptr<engine::Image> expected = usual->Capture();
    EXPECT_EQ(dynamic_cast<engine::SdlRenderer&>(*usual).TextureFormat(), SDL_PIXELFORMAT_ARGB8888);
    usual.reset();

    SDL_Surface* target = engine::SdlRenderer::MakeTarget(w, h, SDL_PIXELFORMAT_BGR888);
    ASSERT_NE(target, nullptr);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(r, nullptr);
    auto canvas = std::make_unique<engine::SdlRenderer>(r, target, true);
    canvas->SetFadedCopies(false);
    EXPECT_EQ(canvas->TextureFormat(), SDL_PIXELFORMAT_ABGR8888);
    render.SetRenderer(canvas.get());
    for (int i = 0; i < 3; ++i) {
        render.OnRender(scene);
        const std::shared_ptr<engine::Image> shown = canvas->Capture();
        ASSERT_NE(shown, nullptr);
        size_t differ = 0;
        for (size_t p = 0; p < static_cast<size_t>(w) * h; ++p)
            differ += std::memcmp(shown->Data() + p * 4, expected->Data() + p * 4, 3) != 0;
        EXPECT_EQ(differ, 0u) << "drawing " << i + 1;
    }
    EXPECT_GT(canvas->PreScaledCount(), 5u);
    EXPECT_GE(canvas->BakedCount(), 3u);
}

}  // namespace
