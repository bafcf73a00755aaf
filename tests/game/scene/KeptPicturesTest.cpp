// The software renderer keeps the pictures it draws scaled (and turned, and the tiles of tiled
// sprites as one picture) from one frame to the next; a frame of the real game drawn from them
// must be the very frame it draws afresh, at the phone sizes where the play field is scaled up or
// down and on the screens that stretch their backgrounds.
#include <gtest/gtest.h>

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

namespace {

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
    GameSceneOptions options;
    options.startLevel = c.level;
    testutil::BuildSeededGameScene(scene, engine::Vec2{static_cast<float>(c.w), static_cast<float>(c.h)}, 5,
                                   options);
    // Into the level far enough for items on the belts, without drawing.
    testutil::Frames(scene, c.level < 0 ? 30 : 400);
    // The same state drawn afresh (every scaled copy stretched by SDL), then three times keeping
    // the scaled pictures.
    auto& render = scene.GetSystem<engine::RenderSystem>();
    auto& sdl = dynamic_cast<engine::SdlRenderer&>(*renderer);
    sdl.SetKeepScaledPictures(false);
    render.OnRender(scene);
    const std::shared_ptr<engine::Image> fresh = renderer->Capture();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(sdl.PreScaledCount(), 0u);
    sdl.SetKeepScaledPictures(true);
    for (int i = 0; i < 3; ++i) {
        render.OnRender(scene);
        const std::shared_ptr<engine::Image> kept = renderer->Capture();
        ASSERT_EQ(std::memcmp(kept->Data(), fresh->Data(), static_cast<size_t>(c.w) * c.h * 4), 0)
            << c.w << "x" << c.h << ", drawing " << i + 2;
    }
    EXPECT_GT(sdl.PreScaledCount(), 5u);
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

}  // namespace
