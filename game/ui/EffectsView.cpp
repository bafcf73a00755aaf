#include "game/ui/EffectsView.h"

#include <utility>
#include <vector>

#include "engine/core/Expect.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/SoundsController.h"
#include "game/field/ManagerView.h"
#include "game/ui/BalanceCoinTextbox.h"
#include "game/ui/Comet.h"

namespace game {

using engine::GameObject;
using engine::Vec2;

void EffectsView::Connect(const GameContext& context) {
    constexpr const char* WHO = "EffectsView";
    m_field = GameContext::Require(context.managerView, WHO, "ManagerView");
    m_sounds = GameContext::Require(context.soundsController, WHO, "SoundsController");
}

void EffectsView::Reset() {
    for (GameObject* holder : {m_parts.boostEffectsHolder.Get(), m_parts.dynamicItemsHolder.Get()})
        if (holder)
            for (const auto& child : holder->Children()) scene().Destroy(child.get());
}

void EffectsView::PlayBoostEffect(engine::Component* boostView) {
    if (!SORTLINE_EXPECT(m_parts.boostEffect && m_parts.boostEffectsHolder)) return;
    GameObject* effect = scene().Instantiate(m_parts.boostEffect, m_parts.boostEffectsHolder.Get());
    if (!SORTLINE_EXPECT(effect)) return;
    GameObject* slot = boostView && boostView->gameObject() ? boostView->gameObject()->Parent() : nullptr;
    // The holder fills the canvas about its centre: the slot's place on the canvas (the tray is
    // held to the screen's bottom edge) is the effect's local position.
    if (slot) {
        const engine::RectTransform* rect = engine::RectOf(slot);
        effect->transform().SetLocalPosition(rect ? rect->CanvasPosition()
                                                  : slot->transform().LocalPosition());
    }
    effect->transform().SetLocalScale(1.0f);
    m_sounds->PlayClip(m_sounds->GetClips().boostCollected, 1, 1);
}

void EffectsView::PlayComet(GameObject* start_from, GameObject* end_target, int numObjectsToFly,
                            BalanceCoinTextbox* text_object, int amount, float posxPath,
                            std::function<void()> cometFlyDone, float scale) {
    if (!m_parts.cometGroup || !start_from) return;
    // A flight from the play field (a bin) starts at the bin's place on the canvas, in the
    // dynamic items holder; one from a screen object flies with that object.
    GameObject* parent = start_from;
    Vec2 at{0, 0};
    if (!engine::RectOf(start_from)) {
        parent = m_parts.dynamicItemsHolder.Get();
        at = m_field->WorldToCanvas(start_from->transform().Position());
    }
    GameObject* group = scene().Instantiate(m_parts.cometGroup, parent);
    if (!SORTLINE_EXPECT(group)) return;
    group->transform().SetLocalScale(1.0f);
    group->transform().SetLocalPosition(at);
    Comet* comet = group->GetComponent<Comet>();
    if (!SORTLINE_EXPECT(comet)) return;
    const std::vector<Vec2> path{{posxPath, 0}};
    // The caller hears of the end only while this view is there (as long as the scene's screens).
    engine::Ref<EffectsView> self(this);
    auto done = [self, cometFlyDone = std::move(cometFlyDone)] {
        if (self && cometFlyDone) cometFlyDone();
    };
    comet->FlyComets(group, m_parts.coinsComet, numObjectsToFly, parent == start_from ? start_from : group,
                     end_target, 0, 0.05f, COINS_FLIGHT_TIME, text_object, amount, end_target, scale,
                     COINS_FLIGHT_TIME * 0.5f, COINS_FLIGHT_TIME * 0.5f, done, path);
}

}  // namespace game
