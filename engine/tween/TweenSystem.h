#pragma once
// The scene's tweens: small animations bound to a scene object, advanced once per frame in the
// tween phase (after routines, before physics) by the frame's time step.
//
// Rules every tween follows:
// - It belongs to its target object and dies with it: once the object is destroyed (or only
//   marked for destruction this frame) the tween stops and none of its callbacks run again.
// - A tween made during a frame starts counting from the next frame's step; its delay runs
//   first, and its start values (position, scale, rotation) are read when the delay is over.
// - on-complete runs at most once, never for a cancelled tween, and never for an endless loop
//   unless the tween is finished by CancelAll(..., CancelMode::Complete).
// - Callbacks may start, cancel or finish tweens, on any object, including their own, and may
//   destroy any object, including the tween's own or its parent.
// - A tween runs whether or not its object is active, and pauses with Time::SetTimeScale(0).
//
// Most code uses the builder in Tweens.h; this header holds the system and the handle.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Ease.h"

namespace engine {

// Whether a tween's points and angles are in the parent's space or in world space.
enum class Space { Local, World };

// What a tween does once its run reaches the end.
enum class LoopMode {
    None,      // plays once
    Restart,   // jumps back to its start values and plays again
    PingPong,  // plays forwards, then backwards, and so on (each direction is one cycle)
};

// How CancelAll treats the tweens it stops.
enum class CancelMode {
    Stop,       // leave everything where it is now; no callbacks
    JumpToEnd,  // apply the end values (with one last on-update); no on-complete
    Complete,   // as JumpToEnd, then on-complete
};

// A weak handle to one tween. Stays valid to hold after the tween or its object are gone.
class TweenHandle {
  public:
    TweenHandle() = default;
    TweenHandle(Ref<GameObject> target, uint64_t id) : m_target(target), m_id(id) {}

    // The tween still exists (waiting for its delay or running).
    bool Active() const;
    // Stops the tween where it is; it calls nothing more.
    void Cancel() const;
    uint64_t Id() const { return m_id; }
    Ref<GameObject> Target() const { return m_target; }

  private:
    Ref<GameObject> m_target;
    uint64_t m_id = 0;
};

// What a tween animates. The system calls Begin once when the delay is over (start values are
// read there), then Apply with the eased progress every frame; the last Apply of a finished
// tween gets exactly 1 (exactly 0 for a ping-pong that ends on a backward run), a restarted run
// starts again from progress 0.
class TweenAction {
  public:
    virtual ~TweenAction() = default;
    virtual void Begin(GameObject& target, Space space) = 0;
    virtual void Apply(GameObject& target, Space space, float eased) = 0;
};

// Action with an on-update callback whose argument is of type V.
template <typename V>
class TypedTweenAction : public TweenAction {
  public:
    std::function<void(V)> onUpdate;
};

// Options shared by every kind of tween (what the builder sets).
struct TweenOptions {
    float duration = 0;
    float delay = 0;
    Ease ease = Ease::Linear;
    LoopMode loop = LoopMode::None;
    int cycles = 1;  // runs of the loop in total; FOREVER for endless
    Space space = Space::Local;
    Ref<GameObject> guard;  // optional second object the tween also dies with
    bool hasGuard = false;
    std::function<void()> onComplete;

    static constexpr int FOREVER = -1;
};

class TweenSystem : public SceneSystem {
  public:
    explicit TweenSystem(Scene& scene);
    ~TweenSystem() override;

    // The system of the scene `go` lives in.
    static TweenSystem& Of(GameObject& go) { return go.scene().GetSystem<TweenSystem>(); }

    // Adds a tween of `target`; it starts counting with the next frame's step.
    TweenHandle Add(GameObject& target, std::unique_ptr<TweenAction> action, float duration);

    // Options and action of a live tween, for the builder; nullptr when it is gone.
    TweenOptions* Options(uint64_t id);
    TweenAction* Action(uint64_t id);

    bool IsActive(uint64_t id) const;
    void Cancel(uint64_t id, CancelMode mode = CancelMode::Stop);
    // Stops every tween of `target` (not of its children). Returns how many were stopped.
    size_t CancelAll(const GameObject& target, CancelMode mode = CancelMode::Stop);
    bool IsTweening(const GameObject& target) const;
    // Live tweens in this scene (waiting or running).
    size_t Count() const;

    void OnTweens(Scene& scene) override;
    void OnObjectDestroyed(GameObject* go) override;

  private:
    struct Record;
    Record* Find(uint64_t id) const;
    void Advance(Record& r, double dt);
    void Finish(Record& r, bool complete);
    bool TargetGone(const Record& r) const;
    void Kill(Record& r);
    void Begin(Record& r, GameObject& target);
    float EasedAt(const Record& r, double runTime, bool& finished) const;

    std::vector<std::unique_ptr<Record>> m_records;  // creation order
    std::unordered_map<uint64_t, Record*> m_byId;
    uint64_t m_nextId = 1;
    size_t m_live = 0;
};

}  // namespace engine
