/*
 * Puts a test inside the running game scene and lets it act as both the clock and the screens.
 * SetUp builds the scene, steps it through start-up and then takes over the hooks for instructions
 * and summaries, so that what the flow would show lands in plain vectors. A test usually shapes a
 * level, loads it, moves time on with Step and reads the outcome through the accessors.
 */
#pragma once
// The game's real scene, headless, seeded, on a 1080 x 1920 screen, with the save in a fresh
// folder; start-up has run (levels read) and no level is loaded yet.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "GameSceneDriver.h"
#include "TestUtil.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "game/field/BinView.h"
#include "game/flow/GameManager.h"
#include "game/flow/ScoringController.h"
#include "game/items/GarbageItemView.h"
#include "game/model/ModelManager.h"
#include "game/model/SavedGame.h"
#include "game/scene/GameScene.h"

class FlowFixture : public ::testing::Test {
  protected:
    using BinTypes = ModelManagerTypes::BinTypes;
    using Status = GameManager::GameStatus;

    void SetUp() override {
        // Set before the scene is built, so that start-up already works in the fresh folder.
        SavedGame::SetDataFolder(m_data.Path());
        GameSceneOptions options;
        options.startLevel = -1;
        m_parts = testutil::BuildSeededGameScene(m_scene, engine::Vec2{1080, 1920}, 7, options);
        Step(2, 1.0f / 60.0f);
        ASSERT_NE(ModelManager::Instance(), nullptr);
        ASSERT_EQ(ModelManager::Instance()->Levels().size(), 11u);
        GameManager::Hooks& hooks = Game().GetHooks();
        hooks.showInstructions = [this](const std::string& text, float) { m_instructions.push_back(text); };
        // The summary does not close by itself here: the test plays the player's part by calling
        // m_summaryDone.
        hooks.showSummary = [this](const LevelScore& score, std::function<void()> done) {
            m_summaries.push_back(score);
            m_summaryDone = std::move(done);
        };
    }

    GameManager& Game() { return *m_parts.gameManager; }
    ScoringController& Scoring() { return *m_parts.scoringController; }
    Level& LevelAt(int index) { return ModelManager::Instance()->Levels().at(static_cast<size_t>(index)); }
    User& Player() { return ModelManager::Instance()->User(); }

    // Gives level `index` `count` entries of `entry` and the creation interval `interval`.
    void ShapeLevel(int index, int count, float interval, const std::string& entry = "RED_0") {
        // The list and the count are separate values and have to agree. Shape a level before
        // loading it.
        Level& level = LevelAt(index);
        level.Items().assign(static_cast<size_t>(count), entry);
        level.SetNumItems(count);
        level.SetItemsCreateInterval(interval);
    }
    // A quarter second is exact in binary, so four frames add up to exactly 1 s and ticks fall on
    // the expected frame.
    void Step(int frames, float dt = 0.25f) { testutil::Frames(m_scene, frames, false, dt); }

    std::vector<BinView*> Bins() const { return m_scene.FindObjectsOfType<BinView>(); }
    BinView* BinOf(BinTypes type) const { return testutil::BinOf(m_scene, type); }
    GarbageItemView* Oldest() {
        auto items = Game().CurrGarbageItemViews();
        return items.empty() ? nullptr : items.front();
    }

    engine::LogCapture m_log;
    // Declared before the scene, so the folder is removed after the scene is destroyed.
    testutil::TempDir m_data;
    engine::Scene m_scene;
    GameContext m_parts;
    std::vector<std::string> m_instructions;
    std::vector<LevelScore> m_summaries;
    std::function<void()> m_summaryDone;
};
