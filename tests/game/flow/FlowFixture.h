/*
 * Gives a test control of the clock and of the summary: frames run only when the test steps them,
 * and the manager's instruction and summary hooks are replaced by recorders that fill vectors. A
 * typical test shapes a level in the model, loads it through Game(), steps the scene and checks
 * what was recorded. The callback that ends the summary is stored, not called, so the flow stays
 * there until a test calls it.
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
    using BinTypes = game::ModelManagerTypes::BinTypes;
    using Status = game::GameManager::GameStatus;

    void SetUp() override {
        game::SavedGame::SetDataFolder(m_data.Path());
        game::GameSceneOptions options;
        options.startLevel = -1;
        m_parts = testutil::BuildSeededGameScene(m_scene, engine::Vec2{1080, 1920}, 7, options);
        // Start-up needs these frames: the model must exist before the asserts below and before a
        // test asks for a level.
        Step(2, 1.0f / 60.0f);
        ASSERT_NE(game::ModelManager::Instance(), nullptr);
        ASSERT_EQ(game::ModelManager::Instance()->Levels().size(), 11u);
        game::GameManager::Hooks& hooks = Game().GetHooks();
        hooks.showInstructions = [this](const std::string& text, float) { m_instructions.push_back(text); };
        hooks.showSummary = [this](const game::LevelScore& score, std::function<void()> done) {
            m_summaries.push_back(score);
            m_summaryDone = std::move(done);
        };
    }

    game::GameManager& Game() { return *m_parts.gameManager; }
    game::ScoringController& Scoring() { return *m_parts.scoringController; }
    // at() throws for an index outside the list; a negative one becomes a huge size_t and throws
    // too.
    game::Level& LevelAt(int index) {
        return game::ModelManager::Instance()->Levels().at(static_cast<size_t>(index));
    }
    game::User& Player() { return game::ModelManager::Instance()->User(); }

    // Gives level `index` `count` entries of `entry` and the creation interval `interval`.
    void ShapeLevel(int index, int count, float interval, const std::string& entry = "RED_0") {
        game::Level& level = LevelAt(index);
        // The entry list and the item count are separate fields and have to be set together.
        level.Items().assign(static_cast<size_t>(count), entry);
        level.SetNumItems(count);
        level.SetItemsCreateInterval(interval);
    }
    // 0.25 is exact in binary, so four default frames add up to exactly 1.0 s and a tick falls on
    // the expected frame.
    void Step(int frames, float dt = 0.25f) { testutil::Frames(m_scene, frames, false, dt); }

    std::vector<game::BinView*> Bins() const { return m_scene.FindObjectsOfType<game::BinView>(); }
    game::BinView* BinOf(BinTypes type) const { return testutil::BinOf(m_scene, type); }
    game::GarbageItemView* Oldest() {
        auto items = Game().CurrGarbageItemViews();
        return items.empty() ? nullptr : items.front();
    }

    // Declared before the scene, so it hears the start-up lines and, as members are destroyed in
    // reverse order, outlives the scene.
    engine::LogCapture m_log;
    testutil::TempDir m_data;
    engine::Scene m_scene;
    game::GameContext m_parts;
    std::vector<std::string> m_instructions;
    std::vector<game::LevelScore> m_summaries;
    std::function<void()> m_summaryDone;
};
