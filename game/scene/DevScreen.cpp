/*
 * Builds a full-screen layer holding a box with a caption and four buttons, and hands the buttons
 * and the frame-time overlay to a DevPanelView. The view gets its parts before it connects to the
 * context. The panel is returned switched off, so whoever opens it has to activate it.
 */
#include "game/scene/DevScreen.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scene/ScreenKit.h"
#include "game/scene/ScreenTemplates.h"
#include "game/ui/DevPanelView.h"

namespace game {

using namespace ScreenKit;

namespace DevScreen {

GameObject* Build(Scene& scene, GameObject* canvas, GameObject* frameOverlay, const GameContext& context) {
    GameObject* panel = FullRect(scene, ScreenTemplates::DEV_PANEL, canvas);
    Fill(panel, {0, 0, 0, 0.6f}, true);
    GameObject* box = Rect(scene, "Box", panel, {760, 860}, {0, 0});
    box->AddComponent<engine::UIImage>(UiPic("dev_panel"));
    Localized(Label(scene, "Caption", box, "Developer", 64, {700, 100}, {0, 330}, TEXT_DARK), "developer");
    auto* view = panel->AddComponent<DevPanelView>();
    DevPanelView::Parts parts;
    // Makes one labelled button in the box; y is its centre. Buttons are 150 tall, so the steps of
    // 170 leave gaps of 20, and the last step, from -170 to -330, leaves 10.
    auto entry = [&](const char* name, const char* text, const char* key, float y) {
        engine::Button* b = MakeButton(scene, name, box, "button", {560, 150}, {0, y});
        // Lets the picture fill the whole 560 x 150 rectangle instead of keeping its own
        // proportions.
        b->gameObject()->GetComponent<engine::UIImage>()->SetPreserveAspect(false);
        ButtonLabel(scene, b, text, 44, key);
        return b;
    };
    parts.debugButton = entry("DebugMode", "Debug mode", "debugMode", 170);
    parts.deleteSaveButton = entry("DeleteSave", "Delete save", "deleteSave", 0);
    parts.fillBoostsButton = entry("FillBoosts", "Fill boosts", "fillBoosts", -170);
    parts.closeButton = entry("Close", "Close", "close", -330);
    parts.frameTimeOverlay = frameOverlay;
    view->SetParts(parts);
    view->Connect(context);
    panel->SetActive(false);
    return panel;
}

}  // namespace DevScreen

}  // namespace game
