/*
 * Launches a row of objects along one shared path and reports once when the last has landed.
 * FlyComets builds the path and starts StartAnim, which spawns the objects or, with less motion,
 * only times their landings. Either way each landing goes through CometReachedEnd, whose counter
 * starts FullHideComet when it equals the number launched. That counter is not set back, so one
 * component serves one flight.
 */
#include "game/ui/Comet.h"

#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/SoundsController.h"
#include "game/core/GameContext.h"
#include "game/field/ManagerView.h"
#include "game/model/Settings.h"
#include "game/ui/BalanceCoinTextbox.h"

namespace game {

using engine::Ease;
using engine::GameObject;
using engine::Vec2;
namespace Tweens = engine::Tweens;

Vec2 Comet::CanvasPointOf(const GameObject* object) {
    if (!object) return {};
    if (const engine::RectTransform* rect = engine::RectOf(object)) return rect->CanvasPosition();
    return object->transform().Position();
}

void Comet::FlyComets(GameObject* comet_group, const engine::Template& objectTemplate, int num_objects,
                      GameObject* start_object, GameObject* target_object, float initial_delay,
                      float between_items_delay, float flight_time, BalanceCoinTextbox* text_object,
                      int amount, GameObject* animation_controller, float comet_scale_factor,
                      float comet_scale_timing, float comet_scale_delay,
                      std::function<void()> CometsFlightDone, const std::vector<Vec2>& path_points) {
    m_comets_flight_done = std::move(CometsFlightDone);
    m_still = Settings::Current().LessMotion();
    m_comet_group = engine::Ref<GameObject>(comet_group);

    // Canvas objects live in canvas units (their world position is their canvas position): a
    // middle point (x, y) lies that fraction of the half canvas away from the centre.
    const GameContext& context = GameContext::Of(scene());
    const ManagerView* mv = GameContext::Require(context.managerView, "Comet", "ManagerView").Get();
    m_sounds = GameContext::Require(context.soundsController, "Comet", "SoundsController");
    // A size of zero or less falls back to 1080 by 1920; otherwise the middle points would
    // collapse onto the centre.
    const float width = mv->WidthPixel() > 0 ? mv->WidthPixel() : 1080.0f;
    const float height = mv->HeightPixel() > 0 ? mv->HeightPixel() : 1920.0f;
    m_path.clear();
    // Both ends are read now, before the initial delay: a start or target that moves later is not
    // followed. A middle point (0.5, 0) on a canvas 1080 wide becomes (270, 0).
    m_path.push_back(CanvasPointOf(start_object));
    for (const Vec2& p : path_points) m_path.push_back({width * p.x * 0.5f, height * p.y * 0.5f});
    m_path.push_back(CanvasPointOf(target_object));

    StartRoutine(StartAnim(objectTemplate, num_objects, initial_delay, between_items_delay, flight_time,
                           engine::Ref<BalanceCoinTextbox>(text_object), amount,
                           engine::Ref<GameObject>(animation_controller), comet_scale_factor,
                           comet_scale_timing, comet_scale_delay));
}

// Takes its parameters by value because the routine goes on after FlyComets has returned, when
// references to the caller's arguments could dangle. num_objects has to be at least 1, since the
// end is reported from the last landing.
engine::Routine Comet::StartAnim(engine::Template objectTemplate, int num_objects, float initial_delay,
                                 float between_items_delay, float flight_time,
                                 engine::Ref<BalanceCoinTextbox> text_object, int amount,
                                 engine::Ref<GameObject> animation_controller, float comet_scale_factor,
                                 float comet_scale_timing, float comet_scale_delay) {
    m_num_comets = num_objects;
    co_await engine::WaitSeconds{initial_delay};
    // The count-up starts as the first object lands and is spread over the landings of the others.
    if (BalanceCoinTextbox* box = text_object.Get())
        box->StartRoutine(BalanceCoinTextbox::UpdateText(
            text_object, amount, between_items_delay * static_cast<float>(num_objects - 1), flight_time));
    if (m_still) {
        // The landings come when the flights would have ended, one after another.
        co_await engine::WaitSeconds{flight_time};
        // Landing i comes at flight_time + i * between_items_delay, just as for an object launched
        // i gaps after the first. The empty map means there is no head to hide, so only the sound
        // and the count remain.
        for (int i = 0; i < num_objects; ++i) {
            CometReachedEnd({});
            if (i + 1 < num_objects) co_await engine::WaitSeconds{between_items_delay};
        }
        co_return;
    }
    for (int i = 0; i < num_objects; ++i) {
        GameObject* object = objectTemplate ? scene().Instantiate(objectTemplate, gameObject()) : nullptr;
        if (object) {
            object->transform().SetLocalScale(1.0f);
            // Placed at the path's start in world space, the same space the tween below moves it
            // in.
            object->transform().SetPosition(m_path.front());
            engine::Ref<GameObject> landed(object);
            Tweens::MovePath(*object, m_path, flight_time)
                .SetSpace(engine::Space::World)
                .SetEase(Ease::InSine)
                .OnComplete([self = engine::Ref<Comet>(this), landed, animation_controller] {
                    if (Comet* c = self.Get())
                        c->CometReachedEnd({{"anim", animation_controller}, {"object", landed}});
                });
            if (comet_scale_factor != 1.0f) {
                if (GameObject* head = object->Find(COMET_CHILD)) {
                    // Half the time to grow, half to shrink back, the second tween delayed until
                    // the first ends. With delay and timing both half the flight, as EffectsView
                    // passes them, the head grows from 50% to 75% of the flight and is back at
                    // scale 1 on landing.
                    const float half = comet_scale_timing * 0.5f;
                    Tweens::Scale(*head, comet_scale_factor, half)
                        .SetEase(Ease::Linear)
                        .SetDelay(comet_scale_delay);
                    Tweens::Scale(*head, 1.0f, half).SetEase(Ease::Linear).SetDelay(comet_scale_delay + half);
                }
            }
        }
        co_await engine::WaitSeconds{between_items_delay};
    }
}

void Comet::CometReachedEnd(const std::map<std::string, std::any>& values) {
    auto it = values.find("object");
    // The pointer form of any_cast gives null for another type instead of throwing, so "object"
    // must hold exactly a Ref<GameObject> for the head to be hidden. The head is taken as the
    // first child here, not by name as in StartAnim.
    if (it != values.end())
        if (const auto* ref = std::any_cast<engine::Ref<GameObject>>(&it->second))
            if (GameObject* object = ref->Get())
                if (GameObject* head = object->FirstChild()) head->SetActive(false);
    m_sounds->PlayCoinsBalance();
    m_comet_reach_end_counter += 1;
    if (m_comet_reach_end_counter == m_num_comets) StartRoutine(FullHideComet());
}

engine::Routine Comet::FullHideComet() {
    // Only the heads were hidden on landing; the rest of each object stays on screen through this
    // wait.
    co_await engine::WaitSeconds{COMET_TRAIL_DELAY};
    // The group goes at the end of this frame; this routine is not resumed again, so the action
    // is called now, once.
    std::function<void()> done = std::move(m_comets_flight_done);
    if (GameObject* group = m_comet_group.Get()) scene().Destroy(group);
    if (done) done();
}

}  // namespace game
