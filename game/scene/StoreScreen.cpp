/*
 * Builds the store as a hidden full-screen layer: the coin balance, a grid of offers, a message
 * line, the tray count and a close button. Pointers to the parts that change are gathered in
 * StoreView::Parts and handed to the view, which is then connected to the game context and the
 * inventory HUD. Taps go back to the view, an offer's tap carrying its index.
 */
#include "game/scene/StoreScreen.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scene/ScreenKit.h"
#include "game/scene/ScreenTemplates.h"
#include "game/ui/BalanceCoinTextbox.h"
#include "game/ui/StoreView.h"

namespace game {

using namespace ScreenKit;

namespace StoreScreen {

StoreView* Build(Scene& scene, GameObject* canvas, const GameContext& context, InventoryHUDView* inventory) {
    GameObject* root = FullRect(scene, ScreenTemplates::STORE, canvas);
    // The background takes presses too, so the menu underneath cannot be tapped while the store is
    // open.
    root->AddComponent<engine::UIImage>(UiPic("menu_background"))->SetRaycastTarget(true);
    auto* view = root->AddComponent<StoreView>();
    StoreView::Parts parts;
    Localized(OverLabel(scene, "Caption", root, "Store", 88, {900, 130}, {0, 800}), "store");
    // The balance, as the coin HUD shows it.
    GameObject* balance = Rect(scene, "Balance", root, {420, 110}, {0, 640});
    balance->AddComponent<engine::UIImage>(UiPic("coin_panel"));
    Picture(scene, "Coin", balance, "coin", {90, 90}, {-145, 0});
    parts.balance = Counter(scene, "BalanceText", balance, HUD_SIZE, {290, 90}, {45, 0}, WHITE,
                            engine::Text::Align::Center);
    parts.balance->TextField()->SetOutline(OUTLINE_DARK, 5);
    // Seven offers in rows of three, two and two: the five colours, then the machine breaker and
    // the wild card.
    GameObject* offers = Rect(scene, ScreenTemplates::STORE_OFFERS, root, {1000, 1050}, {0, 30});
    auto* grid = offers->AddComponent<engine::GridLayout>();
    grid->SetColumns(3);
    grid->SetRowLengths({3, 2, 2});
    // Three cells and two gaps are 3 x 300 + 2 x 30 = 960 wide, within the holder's 1000; three
    // rows are 3 x 330 + 2 x 30 = 1050, exactly its height. Larger cells or gaps need a larger
    // holder.
    grid->SetCellSize({300, 330});
    grid->SetSpacing({30, 30});
    for (int i = 0; i < StoreView::NUM_OFFERS; ++i) {
        // A reference into parts, so what is set below reaches the view through SetParts.
        StoreView::Offer& offer = parts.offers[static_cast<size_t>(i)];
        // The index is also the boost type's number in the name, so the order of the offers
        // matters: the last one, 6, becomes "Offer6".
        GameObject* cell =
            Rect(scene, std::string(ScreenTemplates::STORE_OFFER) + std::to_string(i), offers, {300, 330});
        // The highlight of the chosen offer: a gold panel just larger than the offer's own.
        GameObject* selected = Rect(scene, "Selected", cell, {300, 330});
        // Panels keep their rounded corners and stretch their middle.
        auto* highlight = selected->AddComponent<engine::UIImage>(UiPic("panel"));
        highlight->SetColor(GOLD);
        highlight->SetSliced({44, 44, 44, 44, 1});
        selected->SetActive(false);
        offer.selected = selected;
        // 32 units smaller than the cell each way, which leaves a gold rim of 16 on every side
        // when the highlight is on.
        GameObject* face = Rect(scene, "Face", cell, {268, 298});
        auto* plate = face->AddComponent<engine::UIImage>(UiPic("panel"));
        plate->SetSliced({44, 44, 44, 44, 1});
        offer.button = face->AddComponent<engine::Button>();
        offer.button->SetTargetGraphic(plate);
        Picture(scene, "Slot", face, "boost_slot", {170, 170}, {0, 42});
        // Each offer is built with the same icon and a price of 0; the view gets both pointers.
        offer.icon = Picture(scene, "Icon", face, "boost_wild_card", {130, 130}, {0, 42});
        Picture(scene, "Coin", face, "coin", {56, 56}, {-70, -96});
        offer.price = Label(scene, "Price", face, "0", ROW_SIZE, {140, 64}, {30, -96}, TEXT_DARK);
        engine::Ref<StoreView> ref(view);
        // OnClick takes methods without arguments, so the index needs its own listener. It is
        // captured by value, and each button keeps its own number after the loop moves on.
        offer.button->onClick.AddListener([ref, i] {
            if (StoreView* v = ref.Get()) v->OfferClicked(i);
        });
    }
    parts.message = OverLabel(scene, "Message", root, "", ROW_SIZE, {1000, 90}, {0, -560});
    Localized(OverLabel(scene, "TrayCaption", root, "Boosts in the tray", 44, {620, 70}, {-120, -660},
                        engine::Text::Align::Right),
              "storeTray");
    parts.trayCount =
        OverLabel(scene, "TrayCount", root, "0 / 5", 44, {200, 70}, {300, -660}, engine::Text::Align::Left);
    parts.closeButton = WideButton(scene, ScreenTemplates::STORE_CLOSE_BUTTON, root, "button", {440, 170},
                                   {0, -800}, "Close", "close");
    // The parts are set before the view is connected. The root is switched off last, so the store
    // starts hidden.
    view->SetParts(parts);
    view->Connect(context, inventory);
    OnClick(parts.closeButton, view, &StoreView::Hide);
    root->SetActive(false);
    return view;
}

}  // namespace StoreScreen

}  // namespace game
