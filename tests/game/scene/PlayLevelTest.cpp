// A level played through the real scene with the pointer, headless and seeded: items are dragged
// from the belt onto the bin of their colour; the score rises, popups show over the bins and
// crates complete. Screenshots are written on the way (SORTLINE_SHOTS=DIR keeps copies). Also the
// level snapshots: a picture of every level, then the run ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "game/field/BinView.h"
#include "game/field/ManagerView.h"
#include "game/flow/GameManager.h"
#include "game/flow/ScoreView.h"
#include "game/flow/ScoringController.h"
#include "game/items/GarbageItemView.h"
#include "game/model/ModelManager.h"
#include "game/model/SavedGame.h"
#include "game/scene/GameScene.h"

using namespace game;

namespace fs = std::filesystem;

namespace {
// The renderer and the scene use this one size. With DT a sixtieth of a second, frame counts read
// as time: 60 * 120 frames are 120 seconds of play.
constexpr int W = 540, H = 960;
constexpr float DT = 1.0f / 60.0f;

class PlayLevelTest : public ::testing::Test {
  protected:
    // The data folder is set before the scene is built, so saves go to the temporary folder. A
    // failed assertion here keeps the test body from running.
    void SetUp() override {
        SavedGame::SetDataFolder(m_data.Path());
        m_renderer = engine::Renderer::CreateHeadless(W, H);
        ASSERT_NE(m_renderer, nullptr);
        m_scene.GetSystem<engine::RenderSystem>().SetRenderer(m_renderer.get());
        GameSceneOptions options;
        options.startLevel = -1;
        m_parts = testutil::BuildSeededGameScene(m_scene, engine::Vec2{W, H}, 3, options);
        Frames(2);
    }

    // Steps n frames; only a frame that takes a screenshot is drawn. Watches for crate popups.
    void Frames(int n, bool render = false) {
        // Callers inject pointer events before calling this, so Step sees them before BeginFrame
        // starts the next input frame. The popup check runs on each frame because a popup could
        // come and go within a single drag.
        for (int i = 0; i < n; ++i) {
            m_scene.Step(DT, render);
            engine::Input::BeginFrame();
            m_sawCrate = m_sawCrate || ShowsCratePopup();
        }
    }
    engine::Vec2 Screen(engine::Vec2 world) const { return m_parts.camera->WorldToScreenPoint(world); }
    BinView* BinOf(ModelManagerTypes::BinTypes type) const { return testutil::BinOf(m_scene, type); }
    // Presses on the item, drags it over `frames` frames onto the bin and lets go there.
    void DragOnto(GarbageItemView* item, BinView* bin, int frames = 12) {
        // Both ends are fixed before the press, so the path stays the same even while the item
        // moves.
        const engine::Vec2 from = Screen(item->transform().Position());
        const engine::Vec2 to = Screen(bin->transform().Position());
        engine::Input::InjectPointerDown(from);
        Frames(1);
        for (int i = 1; i <= frames; ++i) {
            // With 12 frames, i = 6 is halfway and i = 12 is exactly `to`, where the release
            // follows. The cast keeps the fraction from being cut to zero by integer division.
            engine::Input::InjectPointerMove(from + (to - from) * (static_cast<float>(i) / frames));
            Frames(1);
        }
        engine::Input::InjectPointerUp(to);
        Frames(1);
    }
    // Takes one drawn frame to write the picture, so each shot also moves the game on by a frame.
    // A copy that fails is ignored through `ec` and does not fail the test.
    fs::path Shot(const std::string& name) {
        const fs::path path = m_data.Path() / (name + ".png");
        m_scene.GetSystem<engine::RenderSystem>().RequestScreenshot(path.string());
        Frames(1, true);
        if (const char* keep = std::getenv("SORTLINE_SHOTS"); keep && *keep) {
            std::error_code ec;
            fs::copy_file(path, fs::path(keep) / path.filename(), fs::copy_options::overwrite_existing, ec);
        }
        return path;
    }
    bool ShowsCratePopup() const {
        for (const auto& child : m_parts.dynamicItemsHolder->Children())
            if (auto* v = child->GetComponent<ScoreView>())
                if (v->GetText().find("CRATE") != std::string::npos) return true;
        return false;
    }

    // Stays true once set, so a popup seen in the middle of a drag is still known afterwards.
    bool m_sawCrate = false;
    engine::LogCapture m_log;
    testutil::TempDir m_data;
    // Declared before the scene, and so destroyed after it: the scene's RenderSystem holds a raw
    // pointer to this renderer.
    std::unique_ptr<engine::Renderer> m_renderer;
    engine::Scene m_scene;
    GameContext m_parts;
};
}  // namespace

TEST_F(PlayLevelTest, LevelThreeSortedByDragging) {
    GameManager& game = *m_parts.gameManager;
    game.LoadLevel(3);
    const int numItems = game.CurrLevel()->NumItems();
    int sorted = 0;
    bool tookPopupShot = false;
    bool tookCrateShot = false;
    // The limit counts turns, not frames: a turn with a drag steps at least 14 (press, 12 moves,
    // release). It ends the loop if the level gets stuck, and the status check below then fails.
    for (int frame = 0; frame < 60 * 120 && game.GetGameStatus() != GameManager::GameStatus::AllItemsDone;
         ++frame) {
        if (m_sawCrate && !tookCrateShot) {
            Frames(10);
            Shot("level3_crate");
            tookCrateShot = true;
        }
        GarbageItemView* item = testutil::ItemInReach(game);
        if (!item) {
            Frames(1);
            continue;
        }
        BinView* bin = BinOf(item->GetBinType());
        ASSERT_NE(bin, nullptr) << item->gameObject()->Name();
        DragOnto(item, bin);
        // Counts drags, not successful drops. An item that had to be dragged twice would push the
        // count past numItems and fail the comparison at the end.
        ++sorted;
        if (!tookPopupShot) {
            EXPECT_GT(fs::file_size(Shot("level3_popup")), 0u);
            tookPopupShot = true;
        }
    }
    EXPECT_EQ(game.GetGameStatus(), GameManager::GameStatus::AllItemsDone);
    EXPECT_EQ(sorted, numItems);
    EXPECT_TRUE(m_sawCrate);
    ScoringController& scoring = *m_parts.scoringController;
    EXPECT_TRUE(scoring.PerfectGame());
    EXPECT_EQ(scoring.NumOutOfBoundsItems(), 0);
    // Strictly greater, so base points alone are not enough: some item must have earned more.
    EXPECT_GT(scoring.CurrGameScore(), numItems * ScoringController::BASE_ITEM_SCORE);
    Frames(20);
    Shot("level3_end");
}

TEST(GameSceneSnaps, EveryLevelIsPicturedThenTheRunEnds) {
    testutil::TempDir data, snaps;
    SavedGame::SetDataFolder(data.Path());
    auto renderer = engine::Renderer::CreateHeadless(W, H);
    ASSERT_NE(renderer, nullptr);
    engine::LogCapture log;
    engine::Scene scene;
    scene.GetSystem<engine::RenderSystem>().SetRenderer(renderer.get());
    scene.SetScreenSize(engine::Vec2{W, H});
    bool done = false;
    GameSceneOptions options;
    options.snapsFolder = snaps.Path().string();
    options.snapsDone = [&done] { done = true; };
    const GameContext parts = BuildGameScene(scene, options);
    // Every frame is drawn here, unlike in the drag test, since the pictures come from rendering.
    // It stops at the callback or after 600 frames.
    for (int frame = 0; frame < 60 * 10 && !done; ++frame) scene.Step(DT, true);
    ASSERT_TRUE(done);
    // The upper bound is included: level 0, the tutorial, is pictured as well as levels 1 to
    // NUM_LEVELS.
    for (int i = 0; i <= ManagerView::NUM_LEVELS; ++i) {
        const fs::path shot = snaps.Path() / ("SomeLevel" + std::to_string(i) + ".png");
        // Checked first because file_size throws on a missing file.
        ASSERT_TRUE(fs::exists(shot)) << shot;
        EXPECT_GT(fs::file_size(shot), 1000u);
    }
    // The last level stays loaded and running.
    EXPECT_EQ(parts.gameManager->CurrLevelIndex(), ManagerView::NUM_LEVELS);
}
