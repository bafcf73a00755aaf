#pragma once
// The game's real scene with its screens, headless and seeded, on a phone screen of the chosen
// size, with the save in a fresh folder (optionally holding a saved user before start-up). Start-up
// has run: the splash is up and no level is loaded. Taps go through the UI's pointer routing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "GameSceneDriver.h"
#include "TestUtil.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/field/BinView.h"
#include "game/flow/GameManager.h"
#include "game/items/GarbageItemView.h"
#include "game/model/ModelManager.h"
#include "game/model/SavedGame.h"
#include "game/scene/GameScene.h"
#include "game/scene/ScreenTemplates.h"
#include "game/ui/UIController.h"

class ScreensFixture : public ::testing::Test {
  protected:
    static constexpr float DT = 1.0f / 60.0f;

    // Builds the scene; `saved` is written as the save file first. Call once per test (SetUp
    // calls it with no save unless the test sets m_deferStart).
    void Start(std::optional<game::User> saved = std::nullopt, engine::Vec2 screen = {1080, 1920}) {
        game::SavedGame::SetDataFolder(m_data.Path());
        if (saved) {
            ASSERT_TRUE(game::SavedGame::SaveGame(*saved));
        }
        m_screen = screen;
        m_renderer = engine::Renderer::CreateHeadless(static_cast<int>(screen.x), static_cast<int>(screen.y));
        ASSERT_NE(m_renderer, nullptr);
        m_scene.GetSystem<engine::RenderSystem>().SetRenderer(m_renderer.get());
        m_parts = testutil::BuildSeededGameScene(m_scene, screen, 11);
        Frames(20);
        ASSERT_NE(game::UIController::Instance(), nullptr);
        m_started = true;
    }

    void Frames(int n, bool render = false) { testutil::Frames(m_scene, n, render, DT); }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    game::UIController& UI() { return *game::UIController::Instance(); }
    game::GameManager& Game() { return *m_parts.gameManager; }
    game::User& Player() { return game::ModelManager::Instance()->User(); }
    engine::GameObject* Find(const std::string& name) const { return m_scene.FindByName(name); }

    // Screen point (pixels, y down) of the centre of a UI object.
    static engine::Vec2 ScreenCentre(engine::GameObject* go) { return testutil::ScreenCentre(go); }
    // Presses and releases the pointer on the centre of a UI object.
    void Tap(engine::GameObject* go) {
        ASSERT_NE(go, nullptr);
        testutil::TapAt(m_scene, ScreenCentre(go));
    }
    engine::Vec2 ScreenOfWorld(engine::Vec2 world) const { return m_parts.camera->WorldToScreenPoint(world); }
    // Drags an item from the belt onto a bin with the pointer.
    void DragOnto(game::GarbageItemView* item, game::BinView* bin, int frames = 10) {
        testutil::DragOnScreen(m_scene, ScreenOfWorld(item->transform().Position()),
                               ScreenOfWorld(bin->transform().Position()), frames);
    }
    game::BinView* BinOf(game::ModelManagerTypes::BinTypes type) const {
        return testutil::BinOf(m_scene, type);
    }
    // Plays the running level to its end by dragging each item onto its bin.
    void PlayLevelByDragging(int maxSeconds = 120) {
        for (int frame = 0;
             frame < 60 * maxSeconds && Game().GetGameStatus() != game::GameManager::GameStatus::AllItemsDone;
             ++frame) {
            game::GarbageItemView* item = testutil::ItemInReach(Game());
            if (!item) {
                Frames(1);
                continue;
            }
            game::BinView* bin = BinOf(item->GetBinType());
            ASSERT_NE(bin, nullptr);
            DragOnto(item, bin);
        }
    }

    // Writes a picture of the next frame; SORTLINE_SHOTS=DIR keeps a copy there.
    std::filesystem::path Shot(const std::string& name) {
        return testutil::Shot(m_scene, m_data.Path(), name);
    }

    static bool Visible(const engine::GameObject* go) { return go && go->ActiveInHierarchy(); }
    static float Alpha(const engine::GameObject* go) { return engine::CanvasGroup::AlphaOf(go); }

    engine::LogCapture m_log;
    testutil::TempDir m_data;
    std::unique_ptr<engine::Renderer> m_renderer;
    engine::Scene m_scene;
    game::GameContext m_parts;
    engine::Vec2 m_screen{1080, 1920};
    bool m_started = false;
};
