#include "game/scene/GameScene.h"

#include <memory>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/i18n/Localization.h"
#include "engine/render/Camera.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerSurface.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/field/ManagerView.h"
#include "game/flow/AnalyticsController.h"
#include "game/flow/GameManager.h"
#include "game/flow/ScoreView.h"
#include "game/flow/ScoringController.h"
#include "game/flow/StateController.h"
#include "game/items/TutorialController.h"
#include "game/items/UIController.h"
#include "game/model/ModelManager.h"
#include "game/scene/AudioTemplates.h"
#include "game/scene/BoostTemplates.h"
#include "game/scene/FieldTemplates.h"
#include "game/scene/ItemTemplates.h"
#include "game/scene/ScreenTemplates.h"
#include "game/ui/DevPanelView.h"
#include "game/ui/KeyNavigation.h"
#include "game/ui/LevelSummaryView.h"
#include "game/ui/PausePanel.h"
#include "game/ui/Settings.h"
#include "game/ui/SettingsPanel.h"

namespace {

// The canvas's reference resolution: one unit is one pixel of a 1080 x 1920 portrait screen.
constexpr engine::Vec2 CANVAS_REFERENCE{1080, 1920};
// Popup text box; wide enough for "2 IN A ROW" at the largest size.
constexpr engine::Vec2 SCORE_TEXT_SIZE{520, 320};
constexpr engine::Color SCORE_TEXT_OUTLINE{30.0f / 255, 30.0f / 255, 35.0f / 255, 1};
constexpr float SCORE_TEXT_OUTLINE_WIDTH = 5;

// Holds the data model for the life of the scene (the model itself is a plain object).
class ModelManagerHolder : public engine::Component {
  public:
    ModelManagerHolder() : m_model(std::make_unique<ModelManager>()) {}
    ModelManager* Model() const { return m_model.get(); }

  private:
    std::unique_ptr<ModelManager> m_model;
};

engine::GameObject* MakeUiHolder(engine::Scene& scene, const char* name, engine::GameObject* parent) {
    engine::GameObject* go = scene.Create(name, parent);
    auto* rt = go->AddComponent<engine::RectTransform>(CANVAS_REFERENCE);
    rt->SetFillParent(true);
    return go;
}

template <typename T>
T* ComponentOf(engine::GameObject* root, const char* name) {
    engine::GameObject* go = root->FindDeep(name);
    return go ? go->GetComponent<T>() : nullptr;
}

// Escape / back and Enter / Space over the screens.
void AddKeyNavigation(engine::GameObject* host, engine::GameObject* canvas) {
    KeyNavigation::Parts keys;
    keys.splash = canvas->FindDeep(ScreenTemplates::SPLASH);
    keys.startButton = ComponentOf<engine::Button>(canvas, ScreenTemplates::START_BUTTON);
    keys.menu = canvas->FindDeep(ScreenTemplates::MENU);
    keys.pause = ComponentOf<PausePanel>(canvas, ScreenTemplates::PAUSE_LAYER);
    keys.settings = ComponentOf<SettingsPanel>(canvas, ScreenTemplates::SETTINGS_PANEL);
    keys.devPanel = ComponentOf<DevPanelView>(canvas, ScreenTemplates::DEV_PANEL);
    keys.summary = ComponentOf<LevelSummaryView>(canvas, ScreenTemplates::LEVEL_SUMMARY);
    keys.tryAgainButton = ComponentOf<engine::Button>(canvas, ScreenTemplates::TRY_AGAIN_BUTTON);
    keys.normalCoinsButton = ComponentOf<engine::Button>(canvas, ScreenTemplates::NORMAL_COINS_BUTTON);
    keys.quit = [] {
#ifndef __EMSCRIPTEN__  // a browser page is closed by its browser, not by the game
        if (engine::App* app = engine::App::Current()) app->Close();
#endif
    };
    host->AddComponent<KeyNavigation>()->SetParts(std::move(keys));
}

}  // namespace

engine::GameObject* MakeScoreText(engine::Scene& scene, engine::GameObject* parent) {
    engine::GameObject* go = scene.Create("ScoreText", parent);
    go->AddComponent<engine::RectTransform>(SCORE_TEXT_SIZE);
    go->AddComponent<engine::CanvasGroup>();
    auto* text = go->AddComponent<engine::Text>();
    text->SetFontSize(static_cast<float>(ScoringController::BASE_SCORE_FONT_SIZE));
    text->SetBold(true);
    text->SetAlignment(engine::Text::Align::Center);
    text->SetRichText(true);
    text->SetBestFit(true, static_cast<float>(ScoringController::BASE_SCORE_FONT_SIZE) * 0.5f);
    text->SetColor({1, 1, 1, 1});
    // White with a dark outline reads over the play field whatever lies beneath.
    text->SetOutline(SCORE_TEXT_OUTLINE, SCORE_TEXT_OUTLINE_WIDTH);
    auto* view = go->AddComponent<ScoreView>();
    view->SetScoreText(text);
    return go;
}

GameSceneParts BuildGameScene(engine::Scene& scene, const GameSceneOptions& options) {
    GameSceneParts parts;

    // The camera looks at the play field from in front; ManagerView sizes it to the screen.
    engine::GameObject* cameraObject = scene.Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform().SetZ(-10);
    parts.camera = cameraObject->AddComponent<engine::Camera>();

    // Every play-field object of a level lives under this holder, which sits at the world origin.
    parts.playField = scene.Create("PlayField");

    // The UI canvas and its holders, drawn over the play field.
    parts.canvas = scene.Create("Canvas");
    parts.canvas->AddComponent<engine::RectTransform>(CANVAS_REFERENCE);
    auto* canvas = parts.canvas->AddComponent<engine::Canvas>();
    canvas->SetReferenceResolution(CANVAS_REFERENCE);
    canvas->SetMatchWidthOrHeight(0);
    // The play surface first, so that every screen above it takes presses before it.
    engine::GameObject* surfaceObject = MakeUiHolder(scene, "PlaySurface", parts.canvas);
    auto* surface = surfaceObject->AddComponent<engine::PointerSurface>();
    parts.dynamicItemsHolder = MakeUiHolder(scene, "DynamicItemsHolder", parts.canvas);
    parts.boostEffectsHolder = MakeUiHolder(scene, "BoostEffectsHolder", parts.canvas);

    // The finger trail; its parent is the world frame, like the play field's.
    engine::GameObject* trailObject = scene.Instantiate(ItemTemplates::FingerTrail(), nullptr);
    auto* fingerTrail = trailObject ? trailObject->GetComponent<engine::TrailRenderer>() : nullptr;

    // Controllers. They register themselves as their class's instance when created.
    engine::GameObject* controllers = scene.Create("Controllers");
    parts.modelManager = controllers->AddComponent<ModelManagerHolder>()->Model();
    parts.gameManager = controllers->AddComponent<GameManager>();
    parts.scoringController = controllers->AddComponent<ScoringController>();
    parts.gameManager->SetScoringController(parts.scoringController);
    controllers->AddComponent<StateController>();
    auto* ui = controllers->AddComponent<UIController>();
    controllers->AddComponent<TutorialController>();
    controllers->AddComponent<AnalyticsController>();
    MakeSoundsObject(scene);
    // The player's settings, before any caption is made: the language, the sound, the symbols.
    Settings::Load();
    Settings::Apply();

    parts.gameManager->GetHooks().localize = [](const std::string& key) {
        return engine::Localization::Get(key);
    };
    parts.scoringController->SetPopupHolder(parts.dynamicItemsHolder);
    parts.scoringController->SetScoreTextTemplate(MakeScoreText);

    engine::Ref<UIController> uiRef(ui);
    // Each pointer event at its own place: a press, the moves and a release of one frame are
    // handled one by one.
    surface->onPointerDown.AddListener([uiRef](engine::Vec2 at) {
        if (UIController* u = uiRef.Get()) u->PointerDown(at);
    });
    surface->onPointerUp.AddListener([uiRef](engine::Vec2 at) {
        if (UIController* u = uiRef.Get()) u->PointerUp(at);
    });
    surface->onPointerCancel.AddListener([uiRef](engine::Vec2) {
        if (UIController* u = uiRef.Get()) u->PointerCancel();
    });
    // The window's fullscreen state is the player's setting.
    if (engine::App* app = engine::App::Current())
        app->SetFullscreenListener([](bool on) { Settings::ChangeFullscreen(on); });

    // The play-field manager starts everything when the scene starts.
    ManagerView* managerView = FieldTemplates::AddManagerView(
        scene, scene.Create("ManagerView"), parts.playField, canvas, parts.dynamicItemsHolder, fingerTrail);
    engine::Ref<GameManager> gameRef(parts.gameManager);
    engine::Ref<ManagerView> managerRef(managerView);
    const int startLevel = options.startLevel;
    const bool snaps = !options.snapsFolder.empty();
    if (snaps) {
        managerView->SetSnapsFolder(options.snapsFolder);
        managerView->GetHooks().snapsDone = options.snapsDone;
    }
    if (options.debugMode) managerView->DebugModeEnabled();
    // The screens, above the play surface and the popups; they take over the flow's screen calls.
    ScreenTemplates::BuildScreens(scene, parts.canvas, ui, parts.gameManager, managerView,
                                  parts.dynamicItemsHolder, parts.boostEffectsHolder);
    // The boost tray lives on the in-game screen and fades with it.
    engine::GameObject* hud = parts.canvas->Find(ScreenTemplates::IN_GAME_HUD);
    BoostTemplates::BuildBoostTray(scene, hud ? hud : parts.canvas, parts.gameManager, managerView,
                                   parts.modelManager);
    AddKeyNavigation(controllers, parts.canvas);
    engine::Ref<UIController> uiStart(ui);
    managerView->GetHooks().uiInit = [gameRef, managerRef, uiStart, startLevel, snaps] {
        UIController* u = uiStart.Get();
        if (u) u->Init();
        if (snaps) {
            if (ManagerView* m = managerRef.Get()) m->MakeLevelSnaps();
        }
        if (!snaps && startLevel >= 0) {
            GameManager* g = gameRef.Get();
            if (!g || !ModelManager::Instance) return;
            if (static_cast<size_t>(startLevel) < ModelManager::Instance->Levels().size())
                g->LoadLevel(startLevel);
            else
                engine::Log("No level " + std::to_string(startLevel));
        }
    };
    return parts;
}
