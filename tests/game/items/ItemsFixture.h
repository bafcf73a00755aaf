#pragma once
// The game's real scene, headless and seeded on a 1080 x 1920 screen, with level 3 loaded and its
// timer stopped, so each test puts the items it needs where it needs them and plays them with the
// pointer: press, move and release at world points, one 1/60 s frame per event.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "GameSceneDriver.h"
#include "TestUtil.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "game/field/BinView.h"
#include "game/field/ManagerView.h"
#include "game/flow/GameManager.h"
#include "game/items/GarbageItemView.h"
#include "game/model/ModelManager.h"
#include "game/model/SavedGame.h"
#include "game/scene/GameScene.h"
#include "game/ui/UIController.h"

class ItemsFixture : public ::testing::Test {
  protected:
    using BinTypes = game::ModelManagerTypes::BinTypes;
    using Status = game::GarbageItemView::ItemStatus;
    using Vec2 = engine::Vec2;
    static constexpr float FRAME = 1.0f / 60.0f;
    // Level 3: one vertical belt down the middle; red and green bins at the bottom, orange and
    // yellow above them, the lot bag on the right.
    static constexpr int LEVEL = 3;

    void SetUp() override {
        game::SavedGame::SetDataFolder(m_data.Path());
        game::GameSceneOptions options;
        options.startLevel = -1;
        m_parts = testutil::BuildSeededGameScene(m_scene, Vec2{1080, 1920}, 11, options);
        Step(2);
        ASSERT_NE(game::ModelManager::Instance(), nullptr);
        ASSERT_NE(game::UIController::Instance(), nullptr);
        // No timed creation: the tests create every item themselves.
        Level().SetItemsCreateInterval(1.0e6f);
        game::GameManager::Instance()->LoadLevel(LEVEL);
        Step(1);
    }
    void TearDown() override { engine::Input::Reset(); }

    game::Level& Level() { return game::ModelManager::Instance()->Levels().at(LEVEL); }
    game::GameManager& Game() { return *game::GameManager::Instance(); }
    std::vector<game::GarbageItemView*> Items() { return Game().CurrGarbageItemViews(); }
    bool InPlay(game::GarbageItemView* item) {
        for (game::GarbageItemView* v : Items())
            if (v == item) return true;
        return false;
    }
    Vec2 Pos(game::GarbageItemView* item) { return item->transform().LocalPosition(); }

    // A new item of level entry `entry` on the belt at `speed`, moved to `at` (nothing moves it
    // when the speed is 0).
    game::GarbageItemView* Spawn(const std::string& entry, Vec2 at, float speed = 0.0f) {
        Level().Items().at(0) = entry;
        game::Belt& belt = Level().Belts().at(0);
        const float oldSpeed = belt.BeltSpeed();
        belt.SetBeltSpeed(speed);
        const size_t before = Items().size();
        Game().GenerateItem(belt);
        belt.SetBeltSpeed(oldSpeed);
        EXPECT_EQ(Items().size(), before + 1) << entry;
        game::GarbageItemView* item = Items().back();
        item->transform().SetLocalPosition(at);
        return item;
    }

    game::BinView* BinOf(BinTypes type) { return testutil::BinOf(m_scene, type); }
    static Vec2 Aim(game::BinView* bin) { return game::GarbageItemView::AimPoint(bin->GetModel()); }

    void Step(int frames = 1) { testutil::Frames(m_scene, frames); }
    testutil::WorldFinger Finger() { return {m_scene, *m_parts.camera}; }
    void Press(Vec2 world) { Finger().Press(world); }
    void Move(Vec2 world) { Finger().Move(world); }
    void Release(Vec2 world) { Finger().Release(world); }
    void Stroke(Vec2 from, Vec2 to, int frames) { Finger().Stroke(from, to, frames); }
    // A quick flick (3 frames, 0.05 s) from `from` in `directionDeg`, `pixels` long on screen.
    void Flick(Vec2 from, float directionDeg, float pixels) {
        const float ppu = m_parts.camera->PixelsPerUnit();
        Stroke(from, from + Vec2{pixels / ppu, 0}.Rotated(directionDeg), 3);
    }
    // Steps until the item's flight has ended or `maxFrames` have passed; the frames taken.
    int StepUntilHidden(game::GarbageItemView* item, int maxFrames = 120) {
        for (int i = 1; i <= maxFrames; ++i) {
            Step();
            if (!item->SpriteRenderer()->Enabled()) return i;
        }
        return -1;
    }

    engine::LogCapture m_log;
    testutil::TempDir m_data;
    engine::Scene m_scene;
    game::GameContext m_parts;
};
