/*
 * Builds the notice as a root that stays active and carries the SaveNoticeView, with a plate
 * inside it that holds the two texts and starts hidden. The view gets the plate and the reason's
 * LocalizedText. Plate and texts all let presses through, so the notice never blocks what lies
 * under it.
 */
#include "game/scene/SaveNoticeScreen.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scene/ScreenKit.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/SaveNoticeView.h"

namespace game {

using namespace ScreenKit;

namespace SaveNoticeScreen {

SaveNoticeView* Build(Scene& scene, GameObject* parent, Vec2 pos) {
    GameObject* root = Rect(scene, ROOT, parent, SIZE, pos);
    auto* view = root->AddComponent<SaveNoticeView>();
    GameObject* plateObject = Rect(scene, PLATE, root, SIZE);
    auto* plate = plateObject->AddComponent<engine::UIImage>(UiPic("panel"));
    plate->SetColor({1, 1, 1, 0.95f});
    plate->SetSliced({48, 48, 48, 48, 0.4f});
    plate->SetRaycastTarget(false);
    engine::Text* title = Localized(Label(scene, TITLE, plateObject, "Progress is not being saved", 42,
                                          {SIZE.x - 80, 48}, {0, 36}, TEXT_DARK),
                                    "notSaved");
    title->SetRaycastTarget(false);
    // The title's box spans 12 to 60 and this one -61 to 9, within the plate's half height of 70;
    // a longer reason has to wrap or shrink inside that.
    engine::Text* reason = Localized(Label(scene, REASON, plateObject, "", 32, {SIZE.x - 80, 70}, {0, -26},
                                           TEXT_DARK, engine::Text::Align::Center, false),
                                     "notSavedOtherGame");
    reason->SetWrap(true);
    reason->SetBalancedWrap(true);
    reason->SetRaycastTarget(false);
    SaveNoticeView::Parts parts;
    parts.plate = plateObject;
    // Localized has just added this component, so the lookup finds it.
    parts.reason = reason->gameObject()->GetComponent<LocalizedText>();
    view->SetParts(parts);
    plateObject->SetActive(false);
    return view;
}

}  // namespace SaveNoticeScreen

}  // namespace game
