/*
 * Builds the splash as a full-screen layer of background, logo, tagline, play button and save
 * notice, and routes a tap on the button to the UI controller.
 */
#include "game/scene/SplashScreen.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scene/SaveNoticeScreen.h"
#include "game/scene/ScreenKit.h"
#include "game/scene/ScreenTemplates.h"
#include "game/ui/UIController.h"

namespace game {

using namespace ScreenKit;

namespace SplashScreen {

GameObject* Build(Scene& scene, GameObject* canvas, UIController* ui) {
    GameObject* splash = FullRect(scene, ScreenTemplates::SPLASH, canvas);
    GameObject* bg = FullRect(scene, "Background", splash);
    // Catches presses over the whole screen, so they do not reach the menu lying beneath.
    bg->AddComponent<engine::UIImage>(UiPic("splash_background"))->SetRaycastTarget(true);
    Picture(scene, "Logo", splash, "title_logo", {945, 317}, {0, 420});
    Localized(OverLabel(scene, "Tagline", splash, "Sort it, swipe it, recycle it!", 48, {1000, 80}, {0, 220}),
              "tagline");
    engine::Button* start =
        MakeButton(scene, ScreenTemplates::START_BUTTON, splash, "button", {480, 250}, {0, -330});
    ButtonLabel(scene, start, "PLAY", 72, "play");
    // The click is connected right away but the button stays unresponsive until it is made
    // interactable elsewhere.
    start->SetInteractable(false);
    OnClick(start, ui, &UIController::SplashScreenClicked);
    // Sits below the play button, whose lower edge is at -330 - 125 = -455.
    SaveNoticeScreen::Build(scene, splash, {0, -690});
    return splash;
}

}  // namespace SplashScreen

}  // namespace game
