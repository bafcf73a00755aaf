#include "game/scene/QuitScreen.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scene/ScreenKit.h"
#include "game/scene/ScreenTemplates.h"
#include "game/ui/QuitPanel.h"

namespace game {

using namespace ScreenKit;

namespace QuitScreen {

namespace {

constexpr Vec2 BOX_SIZE{860, 660};
constexpr Vec2 BUTTON{560, 160};
// How far the focus ring reaches beyond its button on each side.
constexpr float RING = 18;

// A button in a slot of its own, with its focus ring behind it (hidden until it has the focus).
engine::Button* FocusButton(Scene& scene, const std::string& name, GameObject* box, const char* sprite,
                            float y, const char* caption, const char* key, GameObject*& ring) {
    GameObject* slot = Rect(scene, name + "Slot", box, {BUTTON.x + 2 * RING, BUTTON.y + 2 * RING}, {0, y});
    engine::UIImage* halo =
        Picture(scene, "Focus", slot, "panel", {BUTTON.x + 2 * RING, BUTTON.y + 2 * RING});
    halo->SetPreserveAspect(false);
    // The plate's round corners kept at any size; white tinted gold, its dark outline kept.
    halo->SetSliced({48, 48, 48, 48, 1.1f});
    halo->SetColor(GOLD);
    ring = halo->gameObject();
    ring->SetActive(false);
    return WideButton(scene, name, slot, sprite, BUTTON, {0, 0}, caption, key);
}

}  // namespace

QuitPanel* Build(Scene& scene, GameObject* canvas) {
    GameObject* root = FullRect(scene, ScreenTemplates::QUIT_PANEL, canvas);
    // The dimmed screen takes every press, so nothing under the question is pressed by mistake.
    Fill(root, {0.05f, 0.07f, 0.08f, 0.6f}, true);
    auto* view = root->AddComponent<QuitPanel>();
    GameObject* box = Rect(scene, "Box", root, BOX_SIZE, {0, 0});
    // The pause panel's plate, its corners and outline kept at their drawn size.
    engine::UIImage* plate = box->AddComponent<engine::UIImage>(UiPic("dev_panel"));
    plate->SetRaycastTarget(true);
    plate->SetSliced({100, 100, 100, 100, 1});
    Localized(Label(scene, "Caption", box, "Quit Sortline?", BANNER_SIZE, {780, 110}, {0, 215}, TEXT_DARK),
              "quitQuestion");
    QuitPanel::Parts parts;
    parts.quitButton = FocusButton(scene, ScreenTemplates::QUIT_BUTTON, box, "button_orange", 30, "Quit",
                                   "quit", parts.quitFocus);
    parts.cancelButton = FocusButton(scene, ScreenTemplates::QUIT_CANCEL_BUTTON, box, "button", -185,
                                     "Cancel", "cancel", parts.cancelFocus);
    view->SetParts(parts);
    OnClick(parts.quitButton, view, &QuitPanel::QuitClicked);
    OnClick(parts.cancelButton, view, &QuitPanel::CancelClicked);
    root->SetActive(false);
    return view;
}

}  // namespace QuitScreen

}  // namespace game
