#include "game/scene/GameScene.h"

#include <memory>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/i18n/Localization.h"
#include "engine/render/Camera.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerSurface.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/audio/MusicController.h"
#include "game/audio/SoundsController.h"
#include "game/field/BinView.h"
#include "game/field/ManagerView.h"
#include "game/flow/AnalyticsController.h"
#include "game/flow/GameManager.h"
#include "game/flow/ScoreView.h"
#include "game/flow/ScoringController.h"
#include "game/items/GarbageItemView.h"
#include "game/items/PointerController.h"
#include "game/items/TutorialController.h"
#include "game/model/ModelManager.h"
#include "game/model/Settings.h"
#include "game/scene/AudioTemplates.h"
#include "game/scene/BoostTemplates.h"
#include "game/scene/FieldTemplates.h"
#include "game/scene/ItemTemplates.h"
#include "game/scene/KeysScreen.h"
#include "game/scene/ScreenTemplates.h"
#include "game/ui/BoostView.h"
#include "game/ui/BoostsView.h"
#include "game/ui/DevPanelView.h"
#include "game/ui/EffectsView.h"
#include "game/ui/GardenView.h"
#include "game/ui/InstructionsBoxView.h"
#include "game/ui/KeyNavigation.h"
#include "game/ui/KeyPlay.h"
#include "game/ui/LevelSummaryView.h"
#include "game/ui/PausePanel.h"
#include "game/ui/QuitPanel.h"
#include "game/ui/SettingsPanel.h"
#include "game/ui/StoreView.h"
#include "game/ui/UIController.h"

namespace game {

namespace {

// The canvas's reference resolution: one unit is one pixel of a 1080 x 1920 portrait screen.
constexpr engine::Vec2 CANVAS_REFERENCE{1080, 1920};
// Popup text box; wide enough for "2 IN A ROW" at the largest size.
constexpr engine::Vec2 SCORE_TEXT_SIZE{520, 320};
constexpr engine::Color SCORE_TEXT_OUTLINE{30.0f / 255, 30.0f / 255, 35.0f / 255, 1};
constexpr float SCORE_TEXT_OUTLINE_WIDTH = 5;

// Holds the data model for the life of the scene (the model itself is a plain object) and enters
// it in the scene's context.
class ModelManagerHolder : public engine::Component {
  public:
    ModelManagerHolder() : m_model(std::make_unique<ModelManager>()) {}
    void Awake() override { GameContext::Of(scene()).modelManager = m_model.get(); }
    ModelManager* Model() const { return m_model.get(); }

  private:
    std::unique_ptr<ModelManager> m_model;
};

// Gives the player's settings, whenever they are applied, to this scene's parts: the sound to the
// mixer, the symbols to the bins and items in play, the language to the screens' captions.
class SettingsFollower : public engine::Component {
  public:
    void Connect(const GameContext& context) {
        m_sounds = GameContext::Require(context.soundsController, "SettingsFollower", "SoundsController");
        m_music = GameContext::Require(context.musicController, "SettingsFollower", "MusicController");
        m_ui = GameContext::Require(context.uiController, "SettingsFollower", "UIController");
        engine::Ref<SettingsFollower> self(this);
        m_listener = Settings::OnApply().AddListener([self](const Settings& s) {
            if (SettingsFollower* f = self.Get()) f->Follow(s);
        });
        m_volumeListener = Settings::OnVolumeChange().AddListener([self](const Settings& s) {
            if (SettingsFollower* f = self.Get()) f->FollowVolumes(s);
        });
    }
    void OnDestroy() override {
        if (m_listener >= 0) Settings::OnApply().RemoveListener(m_listener);
        if (m_volumeListener >= 0) Settings::OnVolumeChange().RemoveListener(m_volumeListener);
        m_listener = m_volumeListener = -1;
    }
    void FollowVolumes(const Settings& s) {
        m_music->SetVolume(SoundsController::SliderGain(s.MusicVolume()));
        m_sounds->SetEffectsVolume(SoundsController::SliderGain(s.EffectsVolume()));
    }
    void Follow(const Settings& s) {
        m_sounds->DisableEnableMixer(!s.SoundOn());
        FollowVolumes(s);
        for (BinView* bin : scene().FindObjectsOfType<BinView>(true)) bin->ShowSymbol(s.ColourBlindSymbols());
        for (GarbageItemView* item : scene().FindObjectsOfType<GarbageItemView>(true))
            item->ShowSymbol(s.ColourBlindSymbols());
        m_ui->LanguageChanged();
    }

  private:
    engine::Ref<SoundsController> m_sounds;
    engine::Ref<MusicController> m_music;
    engine::Ref<UIController> m_ui;
    int m_listener = -1;
    int m_volumeListener = -1;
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
void AddKeyNavigation(engine::GameObject* host, engine::GameObject* canvas, const GameContext& context) {
    KeyNavigation::Parts keys;
    keys.splash = canvas->FindDeep(ScreenTemplates::SPLASH);
    keys.startButton = ComponentOf<engine::Button>(canvas, ScreenTemplates::START_BUTTON);
    keys.menu = canvas->FindDeep(ScreenTemplates::MENU);
    if (keys.menu) keys.menuLevels = keys.menu->FindDeep(ScreenTemplates::LEVELS_HOLDER);
    keys.pause = ComponentOf<PausePanel>(canvas, ScreenTemplates::PAUSE_LAYER);
    keys.settings = ComponentOf<SettingsPanel>(canvas, ScreenTemplates::SETTINGS_PANEL);
    keys.devPanel = ComponentOf<DevPanelView>(canvas, ScreenTemplates::DEV_PANEL);
    keys.store = ComponentOf<StoreView>(canvas, ScreenTemplates::STORE);
    keys.garden = ComponentOf<GardenView>(canvas, ScreenTemplates::GARDEN);
    keys.summary = ComponentOf<LevelSummaryView>(canvas, ScreenTemplates::LEVEL_SUMMARY);
    keys.tryAgainButton = ComponentOf<engine::Button>(canvas, ScreenTemplates::TRY_AGAIN_BUTTON);
    keys.normalCoinsButton = ComponentOf<engine::Button>(canvas, ScreenTemplates::NORMAL_COINS_BUTTON);
#ifndef __EMSCRIPTEN__  // a browser page is closed by its browser, not by the game: no question
    if (auto* quit = ComponentOf<QuitPanel>(canvas, ScreenTemplates::QUIT_PANEL)) {
        // Closes the app as the window's close button does: the record is saved on the way out.
        quit->SetQuit([services = &canvas->scene().GetServices()] {
            if (engine::App* app = services->app) app->Close();
        });
        keys.quitPanel = quit;
    }
#endif
    auto* navigation = host->AddComponent<KeyNavigation>();
    navigation->SetParts(std::move(keys));
    navigation->Connect(context);
}

}  // namespace

engine::GameObject* MakeScoreText(engine::Scene& scene, engine::GameObject* parent) {
    engine::GameObject* go = scene.Create("ScoreText", parent);
    // The box grows with larger text, so a popup keeps the size its words are set at.
    go->AddComponent<engine::RectTransform>(SCORE_TEXT_SIZE * engine::Text::SizeScale());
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

namespace {

// What the music follows: which theme (a level or its summary on screen, or the menu and the
// splash), when it ducks (the summary's count-up, a completed crate), when it fades (a pause), and
// the play theme's layer (in when the level speeds up, out at the next level).
void ConnectMusic(const GameContext& parts) {
    MusicController* music =
        GameContext::Require(parts.musicController, "the music", "MusicController").Get();
    engine::GameObject* canvas = parts.canvas.Get();
    engine::Ref<engine::GameObject> menu(canvas ? canvas->FindDeep(ScreenTemplates::MENU) : nullptr);
    engine::Ref<engine::GameObject> splash(canvas ? canvas->FindDeep(ScreenTemplates::SPLASH) : nullptr);
    engine::Ref<LevelSummaryView> summary(
        canvas ? ComponentOf<LevelSummaryView>(canvas, ScreenTemplates::LEVEL_SUMMARY) : nullptr);
    engine::Ref<GameManager> game = parts.gameManager;
    engine::Ref<PausePanel> pause = parts.pausePanel;
    auto shown = [](const engine::Ref<engine::GameObject>& go) { return go && go->ActiveInHierarchy(); };
    music->GetHooks().inPlay = [game, menu, splash, shown] {
        return game && game->GetGameStatus() != GameManager::GameStatus::Init && !shown(menu) &&
               !shown(splash);
    };
    music->GetHooks().duckHeld = [summary] { return summary && summary->Counting(); };
    music->GetHooks().paused = [pause] { return pause && pause->IsPaused(); };
    engine::Ref<MusicController> musicRef(music);
    game->OnSpeedIncreased.AddListener([musicRef] {
        if (MusicController* m = musicRef.Get()) m->AddPlayLayer();
    });
    game->OnLevelChange.AddListener([musicRef](int) {
        if (MusicController* m = musicRef.Get()) m->RemovePlayLayer();
    });
    parts.managerView->OnCrateComplete.AddListener([musicRef](BinView*) {
        if (MusicController* m = musicRef.Get()) m->Duck(MusicController::CRATE_DUCK_TIME);
    });
}

}  // namespace

GameContext BuildGameScene(engine::Scene& scene, const GameSceneOptions& options) {
    GameContext& parts = GameContext::Of(scene);

    // The camera looks at the play field from in front; ManagerView sizes it to the screen.
    engine::GameObject* cameraObject = scene.Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform().SetZ(-10);
    parts.camera = cameraObject->AddComponent<engine::Camera>();

    // Play by keys and controller reads its keys before the items move, as the input phase gives a
    // press to the pointer handling before they do: a throw by key leaves from the same place as
    // the same flick would. (Its parts come with the screens, below.)
    engine::GameObject* keysHost = scene.Create("KeyPlay");

    // Every play-field object of a level lives under this holder, which sits at the world origin.
    engine::GameObject* playField = scene.Create("PlayField");
    parts.playField = playField;

    // The UI canvas and its holders, drawn over the play field.
    engine::GameObject* canvasObject = scene.Create("Canvas");
    parts.canvas = canvasObject;
    canvasObject->AddComponent<engine::RectTransform>(CANVAS_REFERENCE);
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    canvas->SetReferenceResolution(CANVAS_REFERENCE);
    canvas->SetMatchWidthOrHeight(0);
    // The play surface first, so that every screen above it takes presses before it.
    engine::GameObject* surfaceObject = MakeUiHolder(scene, "PlaySurface", canvasObject);
    auto* surface = surfaceObject->AddComponent<engine::PointerSurface>();
    engine::GameObject* dynamicItemsHolder = MakeUiHolder(scene, "DynamicItemsHolder", canvasObject);
    parts.dynamicItemsHolder = dynamicItemsHolder;
    parts.boostEffectsHolder = MakeUiHolder(scene, "BoostEffectsHolder", canvasObject);

    // The finger trail; its parent is the world frame, like the play field's.
    engine::GameObject* trailObject = scene.Instantiate(ItemTemplates::FingerTrail(), nullptr);
    auto* fingerTrail = trailObject ? trailObject->GetComponent<engine::TrailRenderer>() : nullptr;

    // Controllers. Each enters the scene's context as it is made.
    engine::GameObject* controllers = scene.Create("Controllers");
    controllers->AddComponent<ModelManagerHolder>();
    GameManager* game = controllers->AddComponent<GameManager>();
    ScoringController* scoring = controllers->AddComponent<ScoringController>();
    auto* ui = controllers->AddComponent<UIController>();
    auto* effects = controllers->AddComponent<EffectsView>();
    controllers->AddComponent<TutorialController>();
    controllers->AddComponent<AnalyticsController>();
    auto* pointer = controllers->AddComponent<PointerController>();
    auto* settings = controllers->AddComponent<SettingsFollower>();
    MakeSoundsObject(scene);
    // The player's settings, before any caption is made: the language now, the rest once the
    // parts that follow them are connected.
    Settings::Load();
    Settings::Apply();

    game->GetHooks().localize = [](const std::string& key) { return engine::Localization::Get(key); };
    scoring->SetPopupHolder(dynamicItemsHolder);
    scoring->SetScoreTextTemplate(MakeScoreText);

    // Each pointer event at its own place: a press, the moves and a release of one frame are
    // handled one by one, each with the items and the level in play at that moment.
    engine::Ref<PointerController> pointerRef(pointer);
    engine::Ref<GameManager> gameRef(game);
    surface->onPointerDown.AddListener([pointerRef, gameRef](engine::Vec2 at) {
        if (PointerController* p = pointerRef.Get()) p->PointerDown(at, gameRef->CurrGarbageItemViews());
    });
    surface->onPointerUp.AddListener([pointerRef, gameRef](engine::Vec2 at) {
        if (PointerController* p = pointerRef.Get()) p->PointerUp(at, gameRef->CurrLevel());
    });
    surface->onPointerCancel.AddListener([pointerRef](engine::Vec2) {
        if (PointerController* p = pointerRef.Get()) p->PointerCancel();
    });
    // A drop on a bin is a hit, without a contact point.
    pointer->OnDroppedOnBin.AddListener([gameRef](GarbageItemView* item, BinView* bin) {
        if (GameManager* g = gameRef.Get()) g->GarbageItemHitBin(item->gameObject(), bin, std::nullopt);
    });
    // The window's fullscreen state is the player's setting.
    if (engine::App* app = scene.GetServices().app)
        app->SetFullscreenListener([](bool on) { Settings::ChangeFullscreen(on); });

    // The play-field manager starts everything when the scene starts.
    ManagerView* managerView = FieldTemplates::AddManagerView(scene, scene.Create("ManagerView"), playField,
                                                              canvas, dynamicItemsHolder, fingerTrail);
    engine::Ref<ManagerView> managerRef(managerView);
    const int startLevel = options.startLevel;
    const bool snaps = !options.snapsFolder.empty();
    if (snaps) {
        managerView->SetSnapsFolder(options.snapsFolder);
        managerView->GetHooks().snapsDone = options.snapsDone;
    }
    if (options.debugMode) managerView->DebugModeEnabled();
    engine::Ref<UIController> uiRef(ui);
    // The screens, above the play surface and the popups; they take over the flow's screen calls.
    ScreenTemplates::BuildScreens(scene, parts);
    // The tutorial's messages go to the instruction box.
    engine::Ref<InstructionsBoxView> boxRef = parts.instructionsBox;
    parts.tutorialController->OnShowInstructions.AddListener(
        [boxRef](const std::string& text, float autoHide, const std::function<void()>& done) {
            if (InstructionsBoxView* b = boxRef.Get()) b->Show(text, autoHide, done, false);
        });
    // The boost tray lives on the in-game screen and fades with it.
    engine::GameObject* hud = canvasObject->Find(ScreenTemplates::IN_GAME_HUD);
    BoostsView* tray = BoostTemplates::BuildBoostTray(scene, hud ? hud : canvasObject, parts);
    // The development key T plays the boost effect of the tray's first slot.
    engine::Ref<BoostsView> trayRef(tray);
    engine::Ref<EffectsView> effectsRef(effects);
    game->GetHooks().playBoostEffectSlot0 = [trayRef, effectsRef] {
        BoostsView* t = trayRef.Get();
        EffectsView* e = effectsRef.Get();
        if (BoostView* first = t ? t->ViewAt(0) : nullptr; first && e) e->PlayBoostEffect(first);
    };
    // Play by keys and controller; read before the key navigation (see KeysScreen::Build).
    KeyPlay* keyPlay = KeysScreen::Build(scene, keysHost, hud ? hud : canvasObject);
    AddKeyNavigation(controllers, canvasObject, parts);
    engine::Ref<ModelManager> modelRef = parts.modelManager;
    managerView->GetHooks().uiInit = [gameRef, managerRef, uiRef, modelRef, startLevel, snaps] {
        uiRef->Init();
        if (snaps) managerRef->MakeLevelSnaps();
        if (!snaps && startLevel >= 0) {
            if (static_cast<size_t>(startLevel) < modelRef->Levels().size())
                gameRef->LoadLevel(startLevel);
            else
                engine::Log("No level " + std::to_string(startLevel));
        }
    };

    // Every part is there: each takes the collaborators it needs.
    game->Connect(parts);
    scoring->Connect(parts);
    managerView->Connect(parts);
    pointer->Connect(parts);
    ui->Connect(parts);
    effects->Connect(parts);
    parts.pausePanel->Connect(parts);
    tray->Connect(parts);
    settings->Connect(parts);
    keyPlay->Connect(parts);
    // The settings' sound reaches the mixer now (no bin, item or caption exists yet to follow).
    parts.soundsController->DisableEnableMixer(!Settings::Current().SoundOn());
    settings->FollowVolumes(Settings::Current());
    ConnectMusic(parts);
    return parts;
}

}  // namespace game
