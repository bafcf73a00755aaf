#pragma once
// Behaviour attached to a scene object. Override what you need; the scene calls:
//   Awake      when added (or when its object first becomes active),
//   Start      once, before its first Update,
//   Update     every frame while enabled and its object is active,
//   OnEnable / OnDisable when it starts or stops taking part,
//   OnDestroy  when it (or its object) is destroyed at the end of the frame,
//   OnAppEvent for app events (background, foreground, quit, a new screen size),
//   OnContactBegin when its object's collider starts touching another.
//
// What a component keeps beyond one call: another scene object or component only as a Ref (a
// weak handle that reads as gone once its object is destroyed). A raw pointer or reference is kept
// only into the component's own subtree (its object, that object's children and their
// components, all destroyed with it, such as the parts a template wires together) or into a plain
// record that outlives every component of the scene (the data model's levels).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "engine/time/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
struct StartSlot;

// ScreenSizeChanged: the window was resized, went fullscreen or back, or the display turned; the
// new size is already the renderer's and the pointer's.
enum class AppEvent { WillEnterBackground, DidEnterForeground, Quit, ScreenSizeChanged };

struct Contact {
    Ref<GameObject> other;
    std::vector<Vec2> points;  // world points of the contact manifold (may be empty)
};

class Component : public Object {
  public:
    Component() = default;
    ~Component() override = default;

    virtual void Awake() {}
    virtual void Start() {}
    // The base Update does nothing and, once called, tells the scene that this component has no
    // Update of its own, so the per-frame walk passes it by. An override need not call it.
    virtual void Update() { m_noUpdate = true; }
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnAppEvent(AppEvent) {}
    virtual void OnContactBegin(const Contact&) {}

    GameObject* gameObject() const { return m_gameObject; }
    Transform& transform() const;
    Scene& scene() const;

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool e);
    // Enabled and its object active in the hierarchy, not being destroyed.
    bool IsActiveAndEnabled() const;

    // Routines: runs `r` at once up to its first wait.
    RoutineHandle StartRoutine(Routine r);
    void StopRoutine(RoutineHandle& h);
    void StopAllRoutines();

    // Delayed calls: `fn` runs once after `seconds` of game time (in the routines phase).
    void Invoke(float seconds, std::function<void()> fn, std::string name = {});
    template <typename T>
    void Invoke(void (T::*method)(), float seconds, std::string name = {}) {
        T* self = static_cast<T*>(this);
        Invoke(
            seconds, [self, method] { (self->*method)(); }, std::move(name));
    }
    void CancelInvoke();                         // every pending call of this component
    void CancelInvoke(const std::string& name);  // pending calls given this name
    bool IsInvoking() const;
    bool IsInvoking(const std::string& name) const;

  public:
    // Kinds of component that hot paths look for, as bits: a canvas, which every UI element
    // finds up its parents; a canvas group, asked at every object a canvas draws; a graphic,
    // which a canvas draws. Their constructors set them, so such a search passes over objects
    // and components without casting each component.
    enum Kind : uint8_t { CANVAS = 1, CANVAS_GROUP = 2, GRAPHIC = 4 };
    uint8_t Kinds() const { return m_kinds; }
    // Where the component stands among those added to its scene so far (1 for the first): the
    // order of creation, for ties such as equal drawing orders.
    uint64_t AddedOrder() const { return m_addedOrder; }

  protected:
    uint8_t m_kinds = 0;

  private:
    friend class GameObject;
    friend class Scene;
    GameObject* m_gameObject = nullptr;
    uint64_t m_addedOrder = 0;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_destroyPending = false;
    bool m_enabledCalled = false;      // OnEnable delivered and not yet balanced by OnDisable
    bool m_noUpdate = false;           // its Update is the base one: not called again
    bool m_inUpdateList = false;       // among the scene's components to update
    StartSlot* m_startSlot = nullptr;  // its place among the scene's components waiting for Start
};

}  // namespace engine
