#pragma once
// The tween builder most code uses. Each function starts one tween on a scene object and returns
// a small builder for its options, written in one chain right where the tween is made:
//
//   Tweens::Move(*go, {0, 2}, 0.35f).SetDelay(0.1f).SetEase(Ease::InSine).SetSpace(Space::World)
//       .OnComplete([this] { MoveDone(); });
//   Tweens::MovePath(*comet, points, 1.25f).SetSpace(Space::World).SetEase(Ease::InSine);
//   Tweens::Scale(*go, 3.0f, 0.3f);                       // to a uniform local scale of 3
//   Tweens::RotateBy(*go, 360, 5).SetLoop(LoopMode::Restart);   // spins for ever
//   Tweens::PunchScale(*go, {3, 3}, 1.5f);                // springs out and settles back
//   Tweens::Value(*panel, 0.0f, 1.0f, 0.25f).SetEase(Ease::OutCirc)
//       .OnUpdate(this, &MyView::FadeCanvas).OnComplete(this, &MyView::FadeInDone);
//
// What every tween shares (see TweenSystem.h for the frame rules):
// - Duration in seconds of game time (0 or less: it ends on the next frame). Progress runs
//   through the ease curve (default Linear) before it is applied.
// - SetDelay(s): waits s seconds first; start values (position, scale, rotation) are read when
//   the delay is over, so a chain of delayed tweens on one object picks up where the last ended.
// - SetSpace(Space::Local) (default): points, angles and scales are the object's local ones,
//   relative to its parent, so the object still follows a parent that moves meanwhile.
//   Space::World: they are world values, and the object lands there whatever its parent does.
// - SetLoop(mode, cycles): Restart plays again from the start values, PingPong plays back and
//   forth (each direction counts as one cycle); cycles is the number of runs in total,
//   TweenOptions::FOREVER (the default) for an endless loop, which never completes by itself.
// - OnUpdate(fn): called every frame the tween moves, after the object was changed, with the
//   current value (position, scale, angle or the tweened value).
// - OnComplete(fn): called exactly once when the last run ends; never for a cancelled tween.
// - The tween dies with its object (and with the guard object of SetGuard, if given): from the
//   frame the object is destroyed on, none of its callbacks run. The member-function forms of
//   OnUpdate / OnComplete also skip the call once the receiving component's object is
//   destroyed (from that frame on), while the tween itself runs on.
//
// Builder calls belong right after the tween is made; on a tween that is gone they do nothing.
#include <algorithm>
#include <cmath>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

// Options of one started tween; V is the type its OnUpdate callback receives.
template <typename V>
class Tween {
  public:
    Tween() = default;
    explicit Tween(TweenHandle handle) : m_handle(handle) {}

    Tween& SetDelay(float seconds) {
        if (TweenOptions* o = Options()) o->delay = seconds > 0.0f && std::isfinite(seconds) ? seconds : 0.0f;
        return *this;
    }
    Tween& SetEase(Ease ease) {
        if (TweenOptions* o = Options()) o->ease = ease;
        return *this;
    }
    Tween& SetLoop(LoopMode mode, int cycles = TweenOptions::FOREVER) {
        if (TweenOptions* o = Options()) {
            o->loop = mode;
            o->cycles = cycles < 0 ? TweenOptions::FOREVER : std::max(cycles, 1);
        }
        return *this;
    }
    Tween& SetSpace(Space space) {
        if (TweenOptions* o = Options()) o->space = space;
        return *this;
    }
    // The tween also dies with `guard` (for example the object whose method its callbacks call).
    Tween& SetGuard(GameObject* guard) {
        if (TweenOptions* o = Options()) {
            o->guard = guard;
            o->hasGuard = true;
        }
        return *this;
    }

    Tween& OnUpdate(std::function<void(V)> fn) {
        if (auto* a = TypedAction()) a->onUpdate = std::move(fn);
        return *this;
    }
    // Calls receiver->method(value); skipped once the receiver is destroyed.
    template <typename T>
    Tween& OnUpdate(T* receiver, void (T::*method)(V)) {
        static_assert(std::is_base_of_v<Object, T>, "the receiver must be a scene component or object");
        Ref<T> ref(receiver);
        return OnUpdate([ref, method](V v) {
            if (T* t = ref.Get(); t && !ReceiverGone(t)) (t->*method)(v);
        });
    }

    Tween& OnComplete(std::function<void()> fn) {
        if (TweenOptions* o = Options()) o->onComplete = std::move(fn);
        return *this;
    }
    // Calls receiver->method(); skipped once the receiver is destroyed.
    template <typename T>
    Tween& OnComplete(T* receiver, void (T::*method)()) {
        static_assert(std::is_base_of_v<Object, T>, "the receiver must be a scene component or object");
        Ref<T> ref(receiver);
        return OnComplete([ref, method] {
            if (T* t = ref.Get(); t && !ReceiverGone(t)) (t->*method)();
        });
    }

    TweenHandle Handle() const { return m_handle; }
    operator TweenHandle() const { return m_handle; }
    bool Active() const { return m_handle.Active(); }
    void Cancel() const { m_handle.Cancel(); }

  private:
    // The receiver is gone, or its object is marked for destruction this frame.
    template <typename T>
    static bool ReceiverGone(T* t) {
        if constexpr (std::is_base_of_v<Component, T>)
            return !t->gameObject() || t->gameObject()->IsDestroyed();
        else if constexpr (std::is_base_of_v<GameObject, T>)
            return t->IsDestroyed();
        else
            return false;
    }
    TweenSystem* System() const {
        GameObject* g = m_handle.Target().Get();
        return g ? g->scene().TryGetSystem<TweenSystem>() : nullptr;
    }
    TweenOptions* Options() const {
        TweenSystem* s = System();
        return s ? s->Options(m_handle.Id()) : nullptr;
    }
    TypedTweenAction<V>* TypedAction() const {
        TweenSystem* s = System();
        return s ? dynamic_cast<TypedTweenAction<V>*>(s->Action(m_handle.Id())) : nullptr;
    }

    TweenHandle m_handle;
};

namespace Tweens {

// Moves the object's position to `to`.
Tween<Vec2> Move(GameObject& go, Vec2 to, float duration);
// Moves the object along a smooth curve (centripetal Catmull-Rom, CurvePath) through every one
// of `points`, from the first to the last, at a nearly steady speed. The object jumps to the
// first point when the tween starts; give its current position first to start where it is.
Tween<Vec2> MovePath(GameObject& go, std::vector<Vec2> points, float duration);
// Scales the object to `to` (Space::World: to that lossy scale).
Tween<Vec2> Scale(GameObject& go, Vec2 to, float duration);
Tween<Vec2> Scale(GameObject& go, float to, float duration);
// Turns the object by `degrees` (counter-clockwise) from its rotation at the start; the
// on-update value is the object's angle.
Tween<float> RotateBy(GameObject& go, float degrees, float duration);
// Springs the scale out by up to about 0.6 x `amount` and lets it settle back in a few
// shrinking swings; it ends exactly on the scale it started with.
Tween<Vec2> PunchScale(GameObject& go, Vec2 amount, float duration);
// Runs a value from `from` to `to`; the object only gives the tween its lifetime. The value
// reaches the callback through OnUpdate.
Tween<float> Value(GameObject& go, float from, float to, float duration);
Tween<Vec2> Value(GameObject& go, Vec2 from, Vec2 to, float duration);
Tween<Color> Value(GameObject& go, Color from, Color to, float duration);

// Stops every tween of `go` (see CancelMode). Returns how many were stopped.
size_t Cancel(GameObject& go, CancelMode mode = CancelMode::Stop);
bool IsTweening(const GameObject& go);

// The offset shape of PunchScale at linear progress t: 0 at both ends, first peak near t = 0.07.
float PunchCurve(float t);

}  // namespace Tweens

}  // namespace engine
