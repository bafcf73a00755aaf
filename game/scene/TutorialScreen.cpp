#include "game/scene/TutorialScreen.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/core/GameContext.h"
#include "game/items/TutorialHandView.h"
#include "game/scene/ScreenKit.h"
#include "game/scene/ScreenTemplates.h"

namespace game {

using namespace ScreenKit;

namespace TutorialScreen {

TutorialHandView* BuildHand(Scene& scene, GameObject* canvas, const GameContext& context) {
    GameObject* layer = FullRect(scene, ScreenTemplates::TUTORIAL_HAND, canvas);
    auto* group = layer->AddComponent<engine::CanvasGroup>();
    group->SetAlpha(0);
    group->SetBlocksRaycasts(false);
    // The copy of the item the hand moves (its picture is the item's, set when the hand shows),
    // then the hand over it.
    GameObject* ghostObject = Rect(scene, "Ghost", layer, {80, 80});
    auto* ghost = ghostObject->AddComponent<engine::UIImage>();
    ghost->SetPreserveAspect(true);
    ghost->SetColor({1, 1, 1, 0});
    engine::UIImage* hand = Picture(scene, "Hand", layer, "hand_pointer", TutorialHandView::HAND_SIZE);
    hand->SetColor({1, 1, 1, 0});
    auto* view = layer->AddComponent<TutorialHandView>();
    view->SetParts({group, hand, ghost});
    view->Connect(context);
    return view;
}

}  // namespace TutorialScreen

}  // namespace game
