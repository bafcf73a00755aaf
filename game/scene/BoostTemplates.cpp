/*
 * Lays out the row of boost slots and ties it to the data model. BuildBoostTray creates the slots,
 * gives the same set to the BoostsView and the hint, and registers three callbacks through which
 * the model adds, places and clears boosts. BoostButton only describes a button; the play-field
 * manager receives it as a template. The context's managerView and modelManager are dereferenced
 * without a test, so both must be entered before the tray is built.
 */
#include "game/scene/BoostTemplates.h"

#include <string>

#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameContext.h"
#include "game/field/ManagerView.h"
#include "game/model/ModelManager.h"
#include "game/scene/BoostHintScreen.h"
#include "game/scene/ScreenKit.h"
#include "game/ui/BoostView.h"
#include "game/ui/BoostsView.h"

namespace game {

using ScreenKit::GameObject;
using ScreenKit::Rect;
using ScreenKit::Scene;
using ScreenKit::Vec2;

namespace {

// The icon inside a slot: a little smaller than the slot, so the slot's rim shows around it.
constexpr float ICON_SIZE = 112;

}  // namespace

engine::Template BoostTemplates::BoostButton() {
    return [](Scene& scene, GameObject* parent) {
        GameObject* root = Rect(scene, BUTTON, parent, {SLOT_SIZE, SLOT_SIZE});
        auto* view = root->AddComponent<BoostView>();
        GameObject* iconObject = Rect(scene, ICON, root, {ICON_SIZE, ICON_SIZE});
        auto* icon = iconObject->AddComponent<engine::UIImage>();
        icon->SetPreserveAspect(true);
        view->SetBoostIcon(icon);
        // The whole slot takes the tap.
        auto* button = root->AddComponent<engine::Button>();
        button->SetTargetGraphic(icon);
        // The listener keeps a Ref and tests it at each tap, so a tap that finds no view does
        // nothing.
        engine::Ref<BoostView> ref(view);
        button->onClick.AddListener([ref] {
            if (BoostView* v = ref.Get()) v->ButtonClicked();
        });
        return root;
    };
}

BoostsView* BoostTemplates::BuildBoostTray(Scene& scene, GameObject* parent, const GameContext& context) {
    GameObject* tray = scene.Create(TRAY, parent);
    tray->AddComponent<engine::RectTransform>(Vec2{0, 0})->SetFillParent(true);
    auto* view = tray->AddComponent<BoostsView>();
    BoostsView::SlotObjects slots{};
    const auto slotPicture = ScreenKit::UiPic("boost_slot");
    for (int i = 0; i < BoostsView::NUM_BOOSTS; ++i) {
        // Centres the row on x = 0: with five slots the middle index is 2, so i = 0 gives (0 - 2)
        // * 164 = -328, i = 2 gives 0 and i = 4 gives 328.
        const float x = (static_cast<float>(i) - (BoostsView::NUM_BOOSTS - 1) * 0.5f) * SLOT_SPACING;
        GameObject* slot = Rect(scene, SLOT + std::to_string(i), tray, {SLOT_SIZE, SLOT_SIZE}, {x, ROW_Y});
        slot->GetComponent<engine::RectTransform>()->SetAnchor({0.5f, 0});  // held to the bottom edge
        slot->AddComponent<engine::UIImage>(slotPicture)->SetPreserveAspect(true);
        slots[static_cast<size_t>(i)] = slot;
    }
    // Both the view and the hint below take the slot array, so the loop must have filled it by
    // now.
    view->SetBoostsBG(slots);
    // The first boost the player earns explains itself, over the tray.
    view->SetHint(BoostHintScreen::Build(scene, tray, slots));

    // Sets only the boost entry; the manager's other templates come from
    // FieldTemplates::AddManagerView.
    context.managerView->GetTemplates().boost = BoostButton();
    engine::Ref<BoostsView> ref(view);
    ModelManager& model = *context.modelManager;
    model.SetAddBoostToTray([ref](const Boost& boost) {
        if (BoostsView* v = ref.Get()) v->AddBoost(boost);
    });
    // The model passes the boost first and the slot second, while AddBoostAt takes the slot first.
    model.SetPlaceBoostInTray([ref](const Boost& boost, int slot) {
        if (BoostsView* v = ref.Get()) v->AddBoostAt(slot, boost);
    });
    model.SetClearTray([ref] {
        if (BoostsView* v = ref.Get()) v->RemoveAllBoosts();
    });
    return view;
}

}  // namespace game
