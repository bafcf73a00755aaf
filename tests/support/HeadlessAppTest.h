#pragma once
// The fixture of the suites that drive the game through SDL's own event queue: the real app,
// headless, with the game's scene built in it, stepped by App::RunFrame as the program steps it.
// The events themselves come from SdlEvents.h.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>

#include "GameSceneDriver.h"
#include "SdlEvents.h"
#include "engine/app/App.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Services.h"
#include "game/core/GameContext.h"
#include "game/model/SavedGame.h"
#include "game/ui/UIController.h"

namespace testutil {

class HeadlessAppTest : public ::testing::Test {
  public:
    void TearDown() override {
        CloseApp();
        engine::Input::SetScreen({540, 960}, {1, 1});
    }

    // The scene, then the app, closed, and the input cleared.
    void CloseApp() {
        m_scene.reset();
        m_app.reset();
        engine::Input::Reset();
    }

    // The app (headless, `w` x `h` window points at `scale` pixels a point) and the game's scene
    // built in it with `seed`, on the data folder `data`, after five frames of start-up: the
    // splash is up.
    void OpenApp(const std::filesystem::path& data, uint32_t seed, int w = 540, int h = 960,
                 float scale = 1) {
        game::SavedGame::SetDataFolder(data);
        m_parts = OpenHeadlessGame(m_services, m_app, m_scene, w, h, seed, scale);
        ASSERT_NE(m_app, nullptr);
        Frames(5);
        ASSERT_NE(game::UIController::Instance(), nullptr);
    }

    // Runs `n` frames of the app; false when the app ended before.
    bool Frames(int n = 1) { return RunFrames(*m_app, *m_scene, n); }

    engine::Services m_services;  // the test's process, served by its app (outlives both)
    std::unique_ptr<engine::App> m_app;
    std::unique_ptr<engine::Scene> m_scene;
    game::GameContext m_parts;
};

}  // namespace testutil
