#include "game/scene/InventoryScreen.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scene/ScreenKit.h"
#include "game/scene/ScreenTemplates.h"
#include "game/ui/BalanceCoinTextbox.h"
#include "game/ui/InventoryHUDView.h"

namespace game {

using namespace ScreenKit;

namespace InventoryScreen {

InventoryHUDView* Build(Scene& scene, GameObject* canvas, const GameContext& context) {
    GameObject* root = FullRect(scene, ScreenTemplates::INVENTORY_HUD, canvas);
    root->AddComponent<engine::CanvasGroup>()->SetAlpha(0);
    auto* view = root->AddComponent<InventoryHUDView>();
    GameObject* band = TopBand(scene, "Bar", root, TOP_BAND);
    InventoryHUDView::Parts parts;
    parts.potionObject = Rect(scene, "Potion", band, {100, 132}, {-330, 0});
    parts.potionScaleObject = Rect(scene, "Scale", parts.potionObject, {100, 132});
    Picture(scene, "Bottle", parts.potionScaleObject, "potion_bottle", {100, 132});
    // The liquid covers the flask's inside only (neck top to bulb bottom, the lower 94 of the
    // bottle's 132), so its fill amount is the share of that height that shows.
    parts.potionFill =
        Picture(scene, "Liquid", parts.potionScaleObject, "potion_liquid", {100, 94}, {0, -10});
    parts.potionFill->SetPreserveAspect(false);
    parts.potionFill->SetFill(engine::UIImage::FillMethod::Vertical, engine::UIImage::FillOrigin::Bottom);
    parts.potionText =
        OverLabel(scene, "PotionText", parts.potionScaleObject, "0.0%", 30, {160, 44}, {0, -88});
    // The count of full potions on a badge at the bottle's shoulder, inside the top of the screen;
    // badge and count are one object (the picture drawn first), so the count's punch grows the
    // badge with it.
    parts.numPotionsIndication = Rect(scene, "PotionsBadge", parts.potionObject, {84, 60}, {64, 34});
    parts.numPotionsIndication->AddComponent<engine::UIImage>(UiPic("coin_panel"))->SetColor(GOLD);
    parts.numPotionsText = parts.numPotionsIndication->AddComponent<engine::Text>("0X");
    parts.numPotionsText->SetFontSize(36);
    parts.numPotionsText->SetBold(true);
    parts.numPotionsText->SetColor(WHITE);
    parts.numPotionsText->SetOutline(OUTLINE_DARK, 4);
    parts.numPotionsText->SetBestFit(true, 36 * MIN_FIT);
    GameObject* coinsPanel = Rect(scene, "CoinsPanel", band, {360, 110}, {300, 0});
    coinsPanel->AddComponent<engine::UIImage>(UiPic("coin_panel"));
    parts.coinsTarget = Rect(scene, "CoinsTarget", coinsPanel, {90, 90}, {-125, 0});
    parts.coinsTarget->AddComponent<engine::UIImage>(UiPic("coin"))->SetPreserveAspect(true);
    parts.coinsText = Counter(scene, "CoinsText", coinsPanel, HUD_SIZE, {240, 90}, {48, 0}, WHITE,
                              engine::Text::Align::Center);
    parts.coinsText->TextField()->SetOutline(OUTLINE_DARK, 5);
    // The hint of a player's first full potion, under the HUD's band, above the summary's panel.
    parts.potionHint = Rect(scene, "PotionHint", band, {940, 120}, {0, -190});
    // The panel keeps its rounded corners and stretches its middle.
    parts.potionHint->AddComponent<engine::UIImage>(UiPic("instruction_box"))->SetSliced({44, 44, 44, 44, 1});
    Localized(Label(scene, "Text", parts.potionHint, "A full potion! It grows a plant in your garden.", 40,
                    {880, 96}, {0, 0}, TEXT_DARK),
              "potionHint");
    parts.potionHint->SetActive(false);
    view->SetParts(parts);
    view->Connect(context);
    return view;
}

}  // namespace InventoryScreen

}  // namespace game
