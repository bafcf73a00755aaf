#pragma once
// One comet flight: a group of small objects that leave a start object one after another, fly
// along a curve through middle points to a target, hide their head as they land (counting a coin
// counter up meanwhile, when one is given) and, a moment after the last has landed, remove the
// whole group and report that the flight is over. With less motion nothing flies: the counter
// counts, the landings sound and the flight ends at the moments they would have come. Sits on the root of the
// group it flies; the play field (the canvas size) and the sounds come from the scene's context when it
// starts flying.
#include <any>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/time/Routine.h"

namespace game {

class BalanceCoinTextbox;
class SoundsController;

class Comet : public engine::Component {
  public:
    // Wait between the last landing and the end of the flight.
    static constexpr float COMET_TRAIL_DELAY = 0.85f;
    // Name of the child of a flying object that pulses in scale.
    static constexpr const char* COMET_CHILD = "Comet";

    void FlyComets(engine::GameObject* comet_group, const engine::Template& objectTemplate, int num_objects,
                   engine::GameObject* start_object, engine::GameObject* target_object, float initial_delay,
                   float between_items_delay, float flight_time, BalanceCoinTextbox* text_object, int amount,
                   engine::GameObject* animation_controller, float comet_scale_factor,
                   float comet_scale_timing, float comet_scale_delay, std::function<void()> CometsFlightDone,
                   const std::vector<engine::Vec2>& path_points);
    // On-complete call of one object's flight; `values` holds "anim" and "object".
    void CometReachedEnd(const std::map<std::string, std::any>& values);

    // Where an object sits on the canvas (canvas units from the centre); the world position of an
    // object that is not on the canvas.
    static engine::Vec2 CanvasPointOf(const engine::GameObject* object);

    int ReachedEnd() const { return m_comet_reach_end_counter; }
    // The curve the objects fly along (world positions), once FlyComets has built it.
    const std::vector<engine::Vec2>& Path() const { return m_path; }

  private:
    engine::Routine StartAnim(engine::Template objectTemplate, int num_objects, float initial_delay,
                              float between_items_delay, float flight_time,
                              engine::Ref<BalanceCoinTextbox> text_object, int amount,
                              engine::Ref<engine::GameObject> animation_controller, float comet_scale_factor,
                              float comet_scale_timing, float comet_scale_delay);
    engine::Routine FullHideComet();

    engine::Ref<SoundsController> m_sounds;
    int m_num_comets = 0;
    // Nothing flies (less motion): only the landings' sounds and the counter.
    bool m_still = false;
    int m_comet_reach_end_counter = 0;
    std::function<void()> m_comets_flight_done;
    engine::Ref<engine::GameObject> m_comet_group;
    std::vector<engine::Vec2> m_path;
};

}  // namespace game
