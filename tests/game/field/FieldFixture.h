#pragma once
// The play field in a headless, seeded scene: a main camera, the UI canvas with its holder of
// dynamic items, the play field's item holder, the finger trail, the real data model (levels and
// catalogue from the game's resources, the save in a fresh folder), the game flow controller with
// its scoring and what it calls (tutorial, analytics, sounds), and the play-field manager with the
// real templates; no screens. Open(w, h) starts it on a screen of w x h pixels and steps the first
// frame (the scene's start).
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "TestUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameContext.h"
#include "game/field/BeltView.h"
#include "game/field/BinView.h"
#include "game/field/ManagerView.h"
#include "game/flow/AnalyticsController.h"
#include "game/flow/GameManager.h"
#include "game/flow/ScoringController.h"
#include "game/items/TutorialController.h"
#include "game/model/ModelManager.h"
#include "game/model/SavedGame.h"
#include "game/scene/AudioTemplates.h"
#include "game/scene/FieldTemplates.h"

class FieldFixture : public ::testing::Test {
  protected:
    using BinTypes = game::ModelManagerTypes::BinTypes;
    static constexpr float DT = 1.0f / 60.0f;

    void SetUp() override { game::SavedGame::SetDataFolder(m_data.Path()); }
    void TearDown() override {
        m_scene.reset();
        m_model.reset();
        m_renderer.reset();
    }

    // Builds the scene for a w x h screen (with a headless renderer when `render`) and steps the
    // first frame.
    void Open(int w, int h, bool render = false) {
        if (render) m_renderer = engine::Renderer::CreateHeadless(w, h);
        m_model = std::make_unique<game::ModelManager>();
        m_scene = std::make_unique<engine::Scene>();
        engine::Scene& s = *m_scene;
        s.GetRandom().Seed(11);
        s.GetSystem<engine::RenderSystem>().SetRenderer(m_renderer.get());
        s.SetScreenSize(engine::Vec2{float(w), float(h)});
        m_camera = s.Create("Main Camera")->AddComponent<engine::Camera>();
        engine::GameObject* canvasGo = s.Create("Canvas");
        m_canvas = canvasGo->AddComponent<engine::Canvas>();
        m_dynamic = s.Create("DynamicItems", canvasGo);
        m_dynamic->AddComponent<engine::RectTransform>()->SetFillParent(true);
        engine::GameObject* field = s.Create("PlayField");
        m_holder = s.Create("StaticItems", field);
        m_trail = s.Create("FingerTrail", field)->AddComponent<engine::TrailRenderer>();
        m_trail->SetEnabled(false);
        engine::GameObject* controllers = s.Create("Controllers");
        game::GameContext& context = game::GameContext::Of(s);
        context.camera = m_camera;
        context.modelManager = m_model.get();
        m_game = controllers->AddComponent<game::GameManager>();
        m_scoring = controllers->AddComponent<game::ScoringController>();
        controllers->AddComponent<game::TutorialController>();
        controllers->AddComponent<game::AnalyticsController>();
        game::MakeSoundsObject(s);
        m_view = game::FieldTemplates::AddManagerView(s, controllers, m_holder, m_canvas, m_dynamic, m_trail);
        m_game->Connect(context);
        m_scoring->Connect(context);
        m_view->Connect(context);
        Step(1);
    }

    void Step(int frames, float dt = DT) {
        testutil::StepFrames(*m_scene, frames, dt, m_renderer != nullptr);
    }

    game::Level& LevelAt(int index) {
        return game::ModelManager::Instance()->Levels().at(static_cast<size_t>(index));
    }

    std::vector<game::BinView*> Bins() const { return m_scene->FindObjectsOfType<game::BinView>(); }
    std::vector<game::BeltView*> Belts() const { return m_scene->FindObjectsOfType<game::BeltView>(); }
    game::BinView* BinOf(BinTypes type) const {
        for (game::BinView* b : Bins())
            if (b->GetModel().BinType() == type) return b;
        return nullptr;
    }

    engine::LogCapture m_log;
    testutil::TempDir m_data;
    std::unique_ptr<engine::Renderer> m_renderer;
    std::unique_ptr<game::ModelManager> m_model;
    std::unique_ptr<engine::Scene> m_scene;
    engine::Camera* m_camera = nullptr;
    engine::Canvas* m_canvas = nullptr;
    engine::GameObject* m_dynamic = nullptr;
    engine::GameObject* m_holder = nullptr;
    engine::TrailRenderer* m_trail = nullptr;
    game::GameManager* m_game = nullptr;
    game::ScoringController* m_scoring = nullptr;
    game::ManagerView* m_view = nullptr;
};
