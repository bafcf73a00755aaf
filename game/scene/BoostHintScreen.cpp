#include "game/scene/BoostHintScreen.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scene/ScreenKit.h"
#include "game/ui/BoostHintView.h"

namespace game {

using namespace ScreenKit;

namespace BoostHintScreen {

BoostHintView* Build(Scene& scene, GameObject* tray, const std::array<GameObject*, 5>& slots) {
    GameObject* root = FullRect(scene, ROOT, tray);
    auto* group = root->AddComponent<engine::CanvasGroup>();
    group->SetAlpha(0);
    // It takes no touches: the slots and the field under it stay as they are.
    group->SetBlocksRaycasts(false);
    group->SetInteractable(false);
    auto* view = root->AddComponent<BoostHintView>();

    // Placed and sized by the view, in the slots' space (held to the bottom edge, as they are).
    GameObject* plateObject = Rect(scene, PLATE, root, {600, 140});
    plateObject->GetComponent<engine::RectTransform>()->SetAnchor({0.5f, 0});
    auto* plate = plateObject->AddComponent<engine::UIImage>(UiPic("panel"));
    plate->SetColor({1, 1, 1, 0.95f});
    plate->SetSliced({48, 48, 48, 48, 0.4f});
    plate->SetRaycastTarget(false);
    engine::Text* text = Localized(
        Label(scene, TEXT, plateObject, "New boost! Tap it to send every item like its picture into its bin.",
              TEXT_SIZE, {560, 100}, {0, 0}, TEXT_DARK),
        "boostHint");
    text->SetWrap(true);
    text->SetBalancedWrap(true);
    text->SetRaycastTarget(false);

    engine::UIImage* hand = Picture(scene, HAND, root, "hand_pointer", {100, 122});
    hand->gameObject()->GetComponent<engine::RectTransform>()->SetAnchor({0.5f, 0});
    hand->SetRaycastTarget(false);

    BoostHintView::Parts parts;
    parts.group = group;
    parts.plate = plateObject;
    parts.text = text;
    parts.hand = hand->gameObject();
    parts.slots = slots;
    view->SetParts(parts);
    root->SetActive(false);
    return view;
}

}  // namespace BoostHintScreen

}  // namespace game
