/*
 * Builds the pause layer and connects its buttons, and the HUD's pause button, to one PausePanel.
 * That component sits on the outer layer while the dimmed panel inside it is what gets hidden, so
 * hiding the panel leaves the component's own object active.
 */
#include "game/scene/PauseScreen.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scene/ScreenKit.h"
#include "game/scene/ScreenTemplates.h"
#include "game/ui/LevelSummaryView.h"
#include "game/ui/PausePanel.h"

namespace game {

using namespace ScreenKit;

namespace PauseScreen {

// The menu, the splash, the summary and the HUD are read from `s` during this call, so they must
// be filled in before it; a screen set later does not reach the panel.
PausePanel* Build(Scene& scene, GameObject* canvas, UIController::Screens& s) {
    GameObject* layer = FullRect(scene, ScreenTemplates::PAUSE_LAYER, canvas);
    auto* view = layer->AddComponent<PausePanel>();
    PausePanel::Parts parts;
    GameObject* panel = FullRect(scene, ScreenTemplates::PAUSE_PANEL, layer);
    Fill(panel, {0.05f, 0.07f, 0.08f, 0.6f}, true);
    // The box reaches further down than the others' to hold "Restart level" under Menu; Resume,
    // the sound switch and Menu keep their places on the screen.
    GameObject* box = Rect(scene, "Box", panel, {760, 1040}, {0, -90});
    box->AddComponent<engine::UIImage>(UiPic("dev_panel"))->SetRaycastTarget(true);
    Localized(Label(scene, "Caption", box, "Paused", BANNER_SIZE, {700, 100}, {0, 410}, TEXT_DARK), "paused");
    // Positions count from the box's centre, itself 90 below the panel's: Resume at 240 stands at
    // 150 on the panel. The controls are stacked closely, with gaps of 25, 35 and 20 between them,
    // so a taller one means moving its neighbours.
    parts.resumeButton = WideButton(scene, ScreenTemplates::RESUME_BUTTON, box, "button", {560, 160},
                                    {0, 240}, "Resume", "resume");
    // No OnClick for this one below: SoundButton connects its own press.
    parts.soundButton = SoundButton(scene, ScreenTemplates::PAUSE_SOUND_BUTTON, box, {150, 150}, {0, 60});
    parts.menuButton = WideButton(scene, ScreenTemplates::PAUSE_MENU_BUTTON, box, "button_orange", {560, 160},
                                  {0, -130}, "Menu", "menu");
    parts.restartButton = WideButton(scene, ScreenTemplates::RESTART_LEVEL_BUTTON, box, "button", {560, 160},
                                     {0, -310}, "Restart level", "restartLevel");
    parts.panel = panel;
    parts.menuScreen = s.menuScreen;
    parts.splashScreen = s.splashScreen;
    // Without a summary view the panel gets null here.
    parts.summaryScreen = s.levelSummary ? s.levelSummary->gameObject() : nullptr;
    view->SetParts(parts);
    OnClick(parts.resumeButton, view, &PausePanel::ResumeClicked);
    OnClick(parts.restartButton, view, &PausePanel::RestartClicked);
    OnClick(parts.menuButton, view, &PausePanel::MenuClicked);
    panel->SetActive(false);
    // With no HUD, or no object of that name anywhere under it, the layer is still built, but
    // nothing here opens it.
    if (GameObject* hud = s.inGameHUD.Get())
        if (GameObject* pause = hud->FindDeep(ScreenTemplates::PAUSE_BUTTON))
            OnClick(pause->GetComponent<engine::Button>(), view, &PausePanel::PauseClicked);
    return view;
}

}  // namespace PauseScreen

}  // namespace game
