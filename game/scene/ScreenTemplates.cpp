/*
 * Assembles the game's screens under one canvas and ties them to the running game. Three functions
 * return builders, which create a comet group, a coin or a burst only when they are called. The
 * assembly builds the screens back to front, collects their pointers in one Screens struct for the
 * UI controller, then gives the game flow, scoring and data model callbacks into the views. Those
 * callbacks hold Refs and test them on each call, so a call made after a view is gone does
 * nothing. The context's canvas, controller, managers and views must exist beforehand.
 */
#include "game/scene/ScreenTemplates.h"

#include <string>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameContext.h"
#include "game/field/ClearCrateEffectView.h"
#include "game/field/ManagerView.h"
#include "game/flow/GameManager.h"
#include "game/flow/ScoringController.h"
#include "game/model/ModelManager.h"
#include "game/scene/DevScreen.h"
#include "game/scene/GardenScreen.h"
#include "game/scene/InGameScreen.h"
#include "game/scene/InventoryScreen.h"
#include "game/scene/MenuScreen.h"
#include "game/scene/PauseScreen.h"
#include "game/scene/QuitScreen.h"
#include "game/scene/ScreenKit.h"
#include "game/scene/SettingsScreen.h"
#include "game/scene/SplashScreen.h"
#include "game/scene/StoreScreen.h"
#include "game/scene/SummaryScreen.h"
#include "game/scene/TutorialScreen.h"
#include "game/ui/Comet.h"
#include "game/ui/DevPanelView.h"
#include "game/ui/EffectsView.h"
#include "game/ui/FrameTimeOverlay.h"
#include "game/ui/GardenView.h"
#include "game/ui/HiddenButtonView.h"
#include "game/ui/InGameHUDView.h"
#include "game/ui/InstructionsBoxView.h"
#include "game/ui/InventoryHUDView.h"
#include "game/ui/LevelSummaryView.h"
#include "game/ui/SettingsPanel.h"
#include "game/ui/StoreView.h"
#include "game/ui/UIController.h"

namespace game {

using namespace ScreenKit;

// --- templates ----------------------------------------------------------------------------------------

engine::Template ScreenTemplates::CometGroup() {
    return [](Scene& scene, GameObject* parent) {
        GameObject* group = Rect(scene, "CometGroup", parent, {0, 0});
        group->AddComponent<Comet>();
        return group;
    };
}

engine::Template ScreenTemplates::CoinComet() {
    return [](Scene& scene, GameObject* parent) {
        // The root is an empty, zero-sized object and the picture sits on a child. That child
        // takes its name from Comet's own constant, so both sides agree on it.
        GameObject* coin = Rect(scene, "CoinComet", parent, {0, 0});
        GameObject* head = Rect(scene, Comet::COMET_CHILD, coin, {70, 70});
        head->AddComponent<engine::UIImage>(UiPic("coin"))->SetPreserveAspect(true);
        return coin;
    };
}

engine::Template ScreenTemplates::BoostEffect() {
    return [](Scene& scene, GameObject* parent) {
        GameObject* effect = Rect(scene, "BoostEffect", parent, {0, 0});
        auto* view = effect->AddComponent<ClearCrateEffectView>();
        // In Burst's parameter order: 30 particles, lifetime 0.7, speed 2.4, size 0.22, coloured
        // from gold and white. The particles are a child of the effect, and the view is given them
        // to handle.
        view->SetParticles(
            Burst(scene, "Burst", effect, 30, 0.7f, 2.4f, 0.22f, GOLD, WHITE, "particle_square"));
        return effect;
    };
}

// --- assembly -----------------------------------------------------------------------------------------

void ScreenTemplates::BuildScreens(Scene& scene, const GameContext& context) {
    // Raw pointers serve while building; whatever outlives this function captures a Ref instead.
    GameObject* canvas = context.canvas.Get();
    UIController* ui = context.uiController.Get();
    GameManager* game = context.gameManager.Get();
    UIController::Screens s;
    s.menuButton = MenuScreen::LevelButton();
    EffectsView::Parts effects;
    effects.dynamicItemsHolder = context.dynamicItemsHolder.Get();
    effects.boostEffectsHolder = context.boostEffectsHolder.Get();
    effects.cometGroup = CometGroup();
    effects.coinsComet = CoinComet();
    effects.boostEffect = BoostEffect();

    // Drawing order, back to front: HUD, the tutorial's hand (under the see-through banner, so it
    // never hides the lesson's words), instruction box, summary, inventory HUD (the potion moves
    // over the summary), menu, its settings panel, store and garden, splash, the quit question,
    // developer panel, frame-time overlay.
    s.inGameHUD = InGameScreen::Build(scene, canvas, ui, s);
    TutorialScreen::BuildHand(scene, canvas, context);
    InGameScreen::BuildInstructions(scene, canvas);
    InventoryHUDView* inventory = InventoryScreen::Build(scene, canvas, context);
    s.levelSummary = SummaryScreen::Build(scene, canvas, inventory, context);
    // The summary's builder needs the inventory HUD, so the HUD is built first and would be drawn
    // beneath the summary. Moving it to the end puts it on top; screens built from here on still
    // land above both.
    inventory->gameObject()->SetAsLastSibling();
    s.inventoryHUD = inventory;
    // Both are filled in by MenuScreen::Build. The hidden button is used further down without a
    // test, so the menu has to set it.
    HiddenButtonView* hidden = nullptr;
    GameObject* levelsHolder = nullptr;
    s.menuScreen = MenuScreen::Build(scene, canvas, ui, levelsHolder, hidden);
    s.menuLevelsHolder = levelsHolder;
    SettingsPanel* settings = SettingsScreen::Build(scene, canvas);
    if (GameObject* open = s.menuScreen->Find(SETTINGS_BUTTON))
        OnClick(open->GetComponent<engine::Button>(), settings, &SettingsPanel::Show);
    // The store also takes the inventory HUD, which is another reason that HUD is built early.
    s.store = StoreScreen::Build(scene, canvas, context, inventory);
    s.garden = GardenScreen::Build(scene, canvas, context);
    s.splashScreen = SplashScreen::Build(scene, canvas, ui);
    // Found by name, so the splash must create its button under START_BUTTON. It starts out not
    // interactable.
    s.spalshStartButton = s.splashScreen->Find(START_BUTTON)->GetComponent<engine::Button>();
    QuitScreen::Build(scene, canvas);
    // Comes after the other screens because it is passed s, which by now holds the HUD, summary,
    // menu, store, garden and splash.
    PauseScreen::Build(scene, canvas, s);

    GameObject* overlay = Rect(scene, FRAME_TIME, canvas, {420, 60});
    overlay->GetComponent<engine::RectTransform>()->SetAnchor({0, 0});
    // The box is 420 x 60 and placed by its centre: 220 - 210 and 40 - 30 leave a margin of 10
    // units on both axes from the anchored corner.
    overlay->transform().SetLocalPosition({220, 40});
    overlay->AddComponent<FrameTimeOverlay>()->SetText(
        OverLabel(scene, "Text", overlay, "", 36, {420, 60}, {0, 0}, engine::Text::Align::Left));
    // The developer panel takes the overlay, so the overlay is built first and then lifted above
    // the panel. It starts switched off.
    GameObject* devPanel = DevScreen::Build(scene, canvas, overlay, context);
    overlay->SetAsLastSibling();
    overlay->SetActive(false);
    auto* devView = devPanel->GetComponent<DevPanelView>();
    engine::Ref<DevPanelView> devRef(devView);
    hidden->myActionEvent.AddListener([devRef] {
        if (DevPanelView* d = devRef.Get()) d->Show();
    });

    // Both structs are complete at this point; a new screen or effect template has to be set above
    // here to be handed over.
    ui->SetScreens(s);
    context.effectsView->SetParts(effects);

    // The flow's calls into the screens.
    engine::Ref<UIController> uiRef(ui);
    engine::Ref<EffectsView> effectsRef = context.effectsView;
    engine::Ref<LevelSummaryView> summaryRef(s.levelSummary);
    // This must stay a reference: assigning to a copy would leave the manager's own hooks empty.
    GameManager::Hooks& hooks = game->GetHooks();
    hooks.uiReset = [effectsRef] {
        if (EffectsView* e = effectsRef.Get()) e->Reset();
    };
    hooks.fadeGameHUD = [uiRef](bool fadeIn) {
        if (UIController* u = uiRef.Get()) u->FadeGameHUD(fadeIn);
    };
    engine::Ref<InstructionsBoxView> boxRef = context.instructionsBox;
    // The flow chooses only the text and the hiding time; the last two arguments are the same for
    // every call made through this hook.
    hooks.showInstructions = [boxRef](const std::string& text, float autoHide) {
        if (InstructionsBoxView* b = boxRef.Get()) b->Show(text, autoHide, {}, false);
    };
    // The score's follow-up is moved into the summary, which then holds it. If the summary is
    // gone, it is not called.
    hooks.showSummary = [summaryRef](const LevelScore& score, std::function<void()> done) {
        if (LevelSummaryView* v = summaryRef.Get()) v->Init(score, std::move(done));
    };

    // The HUD's bar lays itself out for each level (the tutorial shows its caption alone).
    if (GameObject* bar = s.inGameHUD ? s.inGameHUD->Find("Bar") : nullptr) {
        // A HUD without a Bar object gets no listener, and level changes then pass it by.
        engine::Ref<InGameHUDView> hudRef(bar->GetComponent<InGameHUDView>());
        game->OnLevelChange.AddListener([hudRef](int level) {
            if (InGameHUDView* v = hudRef.Get()) v->ShowLevel(level);
        });
    }

    // Praise words over runs of correct hits.
    context.scoringController->SetPositiveFeedback([uiRef] {
        if (UIController* u = uiRef.Get()) u->PlayPositiveFeedback();
    });

    // The data model fills the inventory HUD when it has read the saved user.
    engine::Ref<InventoryHUDView> inventoryRef(inventory);
    context.modelManager->SetInitInventory([inventoryRef] {
        if (InventoryHUDView* v = inventoryRef.Get()) v->InitInventory();
    });

    // A reference again, so the assignments reach the manager itself. It shares the menu button
    // template with the UI controller and the burst template with the effects view, so both users
    // build the same objects.
    ManagerView::Templates& t = context.managerView->GetTemplates();
    t.menuButton = s.menuButton;
    t.boostEffect = effects.boostEffect;
}

}  // namespace game
