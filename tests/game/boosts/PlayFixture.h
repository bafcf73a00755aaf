#pragma once
// The game's real scene with its screens, headless and seeded on a 1080 x 1920 screen, the save in
// a fresh folder (optionally holding a saved player before start-up). Everything the player does
// goes through the pointer: presses, moves and releases at world points on the play field, taps on
// UI objects; one 1/60 s frame per event. Restart() builds the scene anew on the same data folder,
// as the next run of the program would.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameSceneDriver.h"
#include "TestUtil.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/field/BinView.h"
#include "game/flow/GameManager.h"
#include "game/items/GarbageItemView.h"
#include "game/items/TutorialController.h"
#include "game/model/ModelManager.h"
#include "game/model/SavedGame.h"
#include "game/scene/BoostTemplates.h"
#include "game/scene/GameScene.h"
#include "game/ui/BoostView.h"
#include "game/ui/BoostsView.h"
#include "game/ui/Comet.h"
#include "game/ui/InstructionsBoxView.h"
#include "game/ui/UIController.h"

class PlayFixture : public ::testing::Test {
  protected:
    using BinTypes = game::ModelManagerTypes::BinTypes;
    using BoostTypes = game::Boost::BoostTypes;
    using Status = game::GarbageItemView::ItemStatus;
    using Vec2 = engine::Vec2;
    static constexpr float FRAME = 1.0f / 60.0f;

    void TearDown() override {
        m_scene.reset();
        m_services.Reset();
    }

    // Builds the scene and runs start-up; `saved` is written as the save file first.
    void Start(std::optional<game::User> saved = std::nullopt) {
        game::SavedGame::SetDataFolder(m_data.Path());
        if (saved) {
            ASSERT_TRUE(game::SavedGame::SaveGame(*saved));
        }
        Build();
    }
    // The next run of the program: a new scene reading the same data folder.
    void Restart() {
        m_scene.reset();
        Build();
    }
    // Loads `level` with its creation timer stopped: the test makes the items it needs.
    void StartLevel(int level) {
        game::ModelManager::Instance()
            ->Levels()
            .at(static_cast<size_t>(level))
            .SetItemsCreateInterval(1.0e6f);
        Game().LoadLevel(level);
        Step();
    }

    game::GameManager& Game() { return *game::GameManager::Instance(); }
    game::User& Player() { return game::ModelManager::Instance()->User(); }
    game::Level& CurrentLevel() { return *Game().CurrLevel(); }
    std::vector<game::GarbageItemView*> Items() { return Game().CurrGarbageItemViews(); }
    static Vec2 Pos(game::GarbageItemView* item) { return item->transform().LocalPosition(); }
    engine::GameObject* Find(const std::string& name) const { return m_scene->FindByName(name); }

    // A still item of level entry `entry` at `at` on the level's first belt.
    game::GarbageItemView* Spawn(const std::string& entry, Vec2 at) {
        game::Level& level = CurrentLevel();
        const std::vector<std::string> entries = level.Items();
        level.Items().assign(1, entry);
        game::Belt& belt = level.Belts().at(0);
        const float speed = belt.BeltSpeed();
        belt.SetBeltSpeed(0);
        const size_t before = Items().size();
        Game().GenerateItem(belt);
        belt.SetBeltSpeed(speed);
        level.Items() = entries;
        EXPECT_EQ(Items().size(), before + 1) << entry;
        game::GarbageItemView* item = Items().back();
        item->transform().SetLocalPosition(at);
        return item;
    }

    game::BinView* BinOf(BinTypes type) const { return testutil::BinOf(*m_scene, type); }

    void Step(int frames = 1) { testutil::Frames(*m_scene, frames); }
    void Seconds(float s) { Step(static_cast<int>(std::lround(s * 60.0f))); }
    testutil::WorldFinger Finger() const { return {*m_scene, *m_parts.camera}; }
    void Press(Vec2 world) const { Finger().Press(world); }
    void Release(Vec2 world) const { Finger().Release(world); }
    void Stroke(Vec2 from, Vec2 to, int frames) const { Finger().Stroke(from, to, frames); }
    // Carries the item onto the bin slowly (half a second: no throw) and lets go over it.
    void DropInto(game::GarbageItemView* item, game::BinView* bin) {
        Stroke(Pos(item), bin->GetModel().BinCenter(), 30);
    }
    // A quick flick (3 frames) pressed at `from`, in the direction from `item` to the aim point of
    // `bin`, 1.5 units long.
    void FlickTowards(Vec2 from, game::GarbageItemView* item, game::BinView* bin) {
        Vec2 d = game::GarbageItemView::AimPoint(bin->GetModel()) - Pos(item);
        d = d * (1.5f / d.Length());
        Stroke(from, from + d, 3);
    }
    // Taps a UI object at its centre.
    void Tap(engine::GameObject* go) {
        ASSERT_NE(go, nullptr);
        testutil::TapAt(*m_scene, testutil::ScreenCentre(go));
    }
    engine::GameObject* Slot(int i) const { return Tray().BoostsBG()[static_cast<size_t>(i)]; }
    game::BoostsView& Tray() const { return *game::BoostsView::Instance(); }
    void TapSlot(int i) { Tap(Slot(i)); }
    int Comets() const { return static_cast<int>(m_scene->FindObjectsOfType<game::Comet>().size()); }
    // The boosts in the tray, slot by slot: (type, index), or (-1, -1) for an empty slot.
    std::vector<std::pair<int, int>> TrayContents() const {
        std::vector<std::pair<int, int>> out;
        for (game::BoostView* v : Tray().BoostViews())
            out.emplace_back(v ? static_cast<int>(v->GetBoost().BoostType()) : -1,
                             v ? v->GetBoost().BoostItemInternalIndex() : -1);
        return out;
    }
    // The same from the player's record.
    std::vector<std::pair<int, int>> RecordContents(const game::User& user) const {
        std::vector<std::pair<int, int>> out;
        for (size_t i = 0; i < game::User::NUM_POWER_UP_SLOTS; ++i)
            out.emplace_back(user.Powerups()[i], user.PowerupsIndex()[i]);
        return out;
    }
    std::string Instructions() const {
        const engine::Text* t = game::InstructionsBoxView::Instance()->GetParts().text;
        return t ? t->GetText() : std::string();
    }
    // Writes a picture of the next frame; SORTLINE_SHOTS=DIR keeps a copy there.
    std::filesystem::path Shot(const std::string& name) {
        return testutil::Shot(*m_scene, m_data.Path(), name);
    }

    engine::LogCapture m_log;
    testutil::TempDir m_data;
    // The test's process: what its scenes share (a restart keeps it, as the program's run does).
    engine::Services m_services;
    std::unique_ptr<engine::Renderer> m_renderer;
    std::unique_ptr<engine::Scene> m_scene;
    game::GameContext m_parts;

  private:
    void Build() {
        if (!m_renderer) m_renderer = engine::Renderer::CreateHeadless(1080, 1920);
        m_services.renderer = m_renderer.get();
        m_scene = std::make_unique<engine::Scene>(&m_services);
        m_parts = testutil::BuildSeededGameScene(*m_scene, Vec2{1080, 1920}, 11);
        Step(20);
        ASSERT_NE(game::ModelManager::Instance(), nullptr);
        ASSERT_NE(game::BoostsView::Instance(), nullptr);
    }
};
