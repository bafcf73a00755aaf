// The scene's context: every part of a game scene is found through its class's Instance(), a
// second game scene built and destroyed inside the first leaves the first one's parts in place
// (and the first plays on through them), and a part whose collaborator is missing is refused
// when the scene is put together.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "GameSceneDriver.h"
#include "TestUtil.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "game/audio/SoundsController.h"
#include "game/core/GameContext.h"
#include "game/field/BinView.h"
#include "game/field/ManagerView.h"
#include "game/flow/AnalyticsController.h"
#include "game/flow/GameManager.h"
#include "game/flow/ScoringController.h"
#include "game/items/GarbageItemView.h"
#include "game/items/PointerController.h"
#include "game/items/TutorialController.h"
#include "game/model/ModelManager.h"
#include "game/model/SavedGame.h"
#include "game/scene/GameScene.h"
#include "game/ui/BoostsView.h"
#include "game/ui/PausePanel.h"
#include "game/ui/UIController.h"

using namespace game;

namespace {

// What every Instance() answers now, in one list.
std::vector<const void*> Instances() {
    return {GameManager::Instance(),         ModelManager::Instance(),       ManagerView::Instance(),
            UIController::Instance(),        TutorialController::Instance(), PointerController::Instance(),
            AnalyticsController::Instance(), SoundsController::Instance(),   PausePanel::Instance(),
            BoostsView::Instance()};
}

std::vector<const void*> PartsOf(const GameContext& c) {
    return {c.gameManager.Get(),         c.modelManager.Get(),       c.managerView.Get(),
            c.uiController.Get(),        c.tutorialController.Get(), c.pointerController.Get(),
            c.analyticsController.Get(), c.soundsController.Get(),   c.pausePanel.Get(),
            c.boostsView.Get()};
}

class ContextTest : public ::testing::Test {
  protected:
    static constexpr engine::Vec2 SCREEN{1080, 1920};

    void SetUp() override {
        SavedGame::SetDataFolder(m_data.Path());
        m_options.startLevel = -1;
        m_parts = testutil::BuildSeededGameScene(m_scene, SCREEN, 5, m_options);
        testutil::Frames(m_scene, 2);
    }

    engine::LogCapture m_log;
    testutil::TempDir m_data;
    GameSceneOptions m_options;
    engine::Scene m_scene;
    GameContext m_parts;
};

}  // namespace

TEST_F(ContextTest, EveryPartIsItsClassesInstanceAndANestedSceneLeavesThemInPlace) {
    const std::vector<const void*> outer = PartsOf(m_parts);
    for (size_t i = 0; i < outer.size(); ++i) EXPECT_NE(outer[i], nullptr) << "part " << i;
    EXPECT_EQ(Instances(), outer);

    {
        // A second game scene, built, started and stepped while the first is alive: while it is
        // the scene being run, its parts are the instances.
        engine::Scene inner;
        inner.SetScreenSize(SCREEN);
        const GameContext innerParts = BuildGameScene(inner, m_options);
        testutil::Frames(inner, 2);
        const std::vector<const void*> nested = PartsOf(innerParts);
        EXPECT_EQ(Instances(), nested);
        for (size_t i = 0; i < outer.size(); ++i) EXPECT_NE(nested[i], outer[i]) << "part " << i;
        ASSERT_EQ(innerParts.modelManager->Levels().size(), 11u);
    }

    // Gone again: the first scene's parts are back, every one of them.
    EXPECT_EQ(Instances(), outer);

    // And the first scene plays on through them: a level loads, an item is made, and a drop of
    // it on its bin with the pointer scores.
    GameManager& game = *GameManager::Instance();
    ModelManager::Instance()->Levels().at(3).SetItemsCreateInterval(1.0e6f);
    game.LoadLevel(3);
    testutil::Frames(m_scene, 1);
    engine::Ref<GarbageItemView> item = testutil::SpawnStillItem(game, "GRN_1", {0, 0});
    BinView* bin = testutil::BinOf(m_scene, ModelManagerTypes::BinTypes::Green);
    ASSERT_NE(bin, nullptr);
    const engine::Vec2 from = m_parts.camera->WorldToScreenPoint(item->transform().Position());
    const engine::Vec2 to = m_parts.camera->WorldToScreenPoint(bin->transform().Position());
    testutil::DragOnScreen(m_scene, from, to, 8);
    EXPECT_EQ(item->GetItemStatus(), GarbageItemView::ItemStatus::InBin);
    EXPECT_EQ(m_parts.scoringController->CurrGameScore(), ScoringController::BASE_ITEM_SCORE);
}

TEST_F(ContextTest, AScenesPartsAreNoInstancesOnceItIsGone) {
    {
        engine::Scene other;
        BuildGameScene(other, m_options);
        EXPECT_NE(GameManager::Instance(), m_parts.gameManager.Get());
    }
    // No scene is left at all: nothing is anyone's instance, and asking is no error.
    m_scene.Clear();
    for (const void* instance : Instances()) EXPECT_EQ(instance, nullptr);
}

TEST(ContextAssembly, APartWithoutItsCollaboratorsIsRefusedWhenTheSceneIsPutTogether) {
    engine::Scene scene;
    engine::GameObject* controllers = scene.Create("Controllers");
    auto* game = controllers->AddComponent<GameManager>();
    auto* ui = controllers->AddComponent<UIController>();
    const GameContext& context = GameContext::Of(scene);
    EXPECT_EQ(context.gameManager.Get(), game);
    const struct {
        const char* what;
        std::function<void()> connect;
        std::string message;
    } cases[] = {
        {"game flow", [&] { game->Connect(context); }, "GameManager needs a ScoringController in its scene"},
        {"screens", [&] { ui->Connect(context); }, "UIController needs a ModelManager in its scene"},
    };
    for (const auto& c : cases) {
        try {
            c.connect();
            ADD_FAILURE() << c.what << ": connected without its collaborators";
        } catch (const std::logic_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.what;
        }
    }
}
