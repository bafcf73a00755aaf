#pragma once
// The scene: owns every object, runs one frame per Step in a fixed order, and hosts the
// per-scene systems (input, tweens, physics, rendering) that plug into the frame's phases:
//   1 input  2 Start/Update  3 routines and delayed calls  4 tweens  5 physics  6 render
//   7 end-of-frame routines  8 deferred destroys.
// It also keeps what is the scene's own and not the process's: its game time (Time reads the
// clock of the scene being run), its random generator (Random draws from it) and, when it is
// given one, the size of the screen it is shown on.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Clock.h"
#include "engine/time/Routine.h"

namespace engine {

class Scene;
struct Services;

// A per-scene service. Hooks run in the phase of the same name, systems in creation order.
class SceneSystem {
  public:
    virtual ~SceneSystem() = default;
    virtual void OnInput(Scene&) {}
    virtual void OnTweens(Scene&) {}
    virtual void OnPhysics(Scene&) {}
    virtual void OnRender(Scene&) {}
    // An object (or a single component) is about to be freed.
    virtual void OnObjectDestroyed(GameObject*) {}
    virtual void OnComponentDestroyed(Component*) {}
};

// A template builds an object tree under `parent` and returns its root.
using Template = std::function<GameObject*(Scene&, GameObject* parent)>;

class Scene {
  public:
    // `services`: the process's (engine/scene/Services.h), which must outlive the scene; none:
    // the scene makes its own.
    explicit Scene(Services* services = nullptr);
    ~Scene();
    // Where every scene's effects stream starts.
    static constexpr uint64_t EFFECTS_SEED = 0x5EEDEFFEC75ull;

    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene the game is running (the last one constructed that is still alive, or the one
    // being stepped).
    static Scene* Current() { return s_current; }

    // What the process has once, shared by the scenes it runs.
    Services& GetServices() const { return *m_services; }

    // The scene's game time, from zero when it was made, and its random generators: the play
    // stream (unseeded until Seed is called on it, or on Random while it is the scene being run)
    // and the effects stream (engine/core/Random.h says which is for what; it starts the same in
    // every scene, so pictures are the same run after run).
    Clock& GetClock() { return m_clock; }
    RandomGenerator& GetRandom() { return m_random; }
    RandomGenerator& GetEffectsRandom() { return m_effectsRandom; }
    // The screen the scene is shown on, in pixels, when it is not its renderer's (a headless run,
    // a test): the canvas and the cameras fit themselves to it (RenderSystem::ScreenSize).
    void SetScreenSize(std::optional<Vec2> pixels) { m_screenSize = pixels; }
    std::optional<Vec2> ScreenSize() const { return m_screenSize; }

    GameObject* Create(std::string name, GameObject* parent = nullptr);
    GameObject* Instantiate(const Template& t, GameObject* parent = nullptr) { return t(*this, parent); }
    // Deferred: the object and its children disappear at the end of the frame.
    void Destroy(GameObject* go);
    void Destroy(Component* c);
    // Destroys every object now (used when tearing down).
    void Clear();

    // One frame of `dt` seconds. `render` false skips the render phase (headless logic).
    void Step(float dt, bool render = true);

    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& ch : m_root->Children())
            if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& ch : m_root->Children()) ch->GetComponentsInChildren<T>(out, includeInactive);
        return out;
    }
    GameObject* FindByName(std::string_view name) const { return m_root->FindDeep(name); }
    GameObject* FindWithTag(std::string_view tag) const;
    const std::vector<std::unique_ptr<GameObject>>& Roots() const { return m_root->Children(); }
    GameObject* RootHolder() const { return m_root.get(); }

    // Per-scene systems, made on first use.
    template <typename T>
    T& GetSystem() {
        for (auto& s : m_systems)
            if (s.type == std::type_index(typeid(T))) return static_cast<T&>(*s.system);
        auto sys = std::make_unique<T>(*this);
        T& ref = *sys;
        m_systems.push_back({std::type_index(typeid(T)), std::move(sys)});
        return ref;
    }
    template <typename T>
    T* TryGetSystem() const {
        for (auto& s : m_systems)
            if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.system.get());
        return nullptr;
    }

    void SendAppEvent(AppEvent e);

    // Routine and delayed-call bookkeeping (used by Component).
    RoutineHandle StartRoutine(Component* owner, Routine r);
    void StopRoutine(RoutineHandle h);
    void StopRoutinesOf(Component* owner);
    void AddInvoke(Component* owner, float seconds, std::function<void()> fn, std::string name);
    void CancelInvokes(Component* owner, const std::string* name);
    bool HasInvokes(const Component* owner, const std::string* name) const;
    size_t RoutineCount() const;
    size_t InvokeCount() const;
    size_t ObjectCount() const;

    // The frame's lists, kept up to date by GameObject and Component as components are added,
    // enabled, disabled, started or destroyed and objects turn active or inactive or move, so a
    // frame never looks through the tree for what to start or update.
    //   The components waiting for Start, in the order they were queued (a component of an
    // inactive object waits there until its object turns active); QueueStart queues a new one or
    // marks a waiting one as possibly startable now.
    void QueueStart(Component* c);
    //   The components to update, in tree order (depth first, an object's components in the
    // order added): started, enabled, not being destroyed, with an Update of their own, on an
    // object active in the hierarchy. RefreshUpdate puts c in or takes it out as that changes.
    void RefreshUpdate(Component* c);
    //   `go` moved to another parent or among its siblings.
    void TreeOrderChanged(GameObject* go);
    // Components waiting for Start and components to update (for tests and diagnostics).
    size_t StartsWaiting() const { return m_startCount; }
    const std::vector<Component*>& UpdateList() const { return m_updatables; }

  private:
    friend class GameObject;  // counts its transforms' changes and the components added to it
    struct RoutineEntry;
    struct InvokeEntry;
    struct SystemSlot {
        std::type_index type;
        std::unique_ptr<SceneSystem> system;
    };

    void RunStarts();
    void RunUpdates();
    void MarkStartReady(StartSlot* s);
    void LinkStart(StartSlot* s, StartSlot* before);
    void UnlinkStart(StartSlot* s);
    void RelabelStarts();
    void ForgetStart(Component* c);
    void ClearStarts();
    bool ShouldUpdate(const Component* c) const;
    bool TreeBefore(const Component* a, const Component* b) const;
    void RemoveUpdatesUnder(const GameObject* go);
    void RebuildUpdateList();
    void RunRoutines(bool endOfFrame);
    void RunInvokes();
    void Resume(RoutineEntry& e);
    void KillRoutine(RoutineEntry& e);
    void FlushDestroys();
    void DestroyNow(GameObject* go);
    void NotifyDestroyTree(GameObject* go);
    void TearDownComponent(Component* c);
    void DestroyComponentNow(Component* c);

    // Makes `scene` the one being run: Time and Random follow it.
    static void MakeCurrent(Scene* scene);

    static inline Scene* s_current = nullptr;
    // The scenes alive, oldest first: when the current one goes, the last made of the others is
    // current again (whatever order they go in).
    static inline std::vector<Scene*> s_alive;
    // The changes to the transforms of the scene's objects, which their kept world matrices
    // are checked against (engine/scene/Transform.h); declared before the root that uses it.
    std::unique_ptr<Services> m_ownServices;  // made when none was given
    Services* m_services;
    uint64_t m_transformChanges = 1;
    uint64_t m_componentsAdded = 0;  // Component::AddedOrder of the last one added
    Clock m_clock;
    RandomGenerator m_random;
    RandomGenerator m_effectsRandom;
    std::optional<Vec2> m_screenSize;
    std::unique_ptr<GameObject> m_root;
    std::vector<SystemSlot> m_systems;
    // The components waiting for Start: a list in queue order, each slot labelled with a number
    // that grows along it, and those among them that may be startable now.
    StartSlot* m_startHead = nullptr;
    StartSlot* m_startTail = nullptr;
    size_t m_startCount = 0;
    std::vector<StartSlot*> m_readyStarts;
    // While the starts run: the slot starting now, where the components it queues go (ahead of
    // the slots after it, as a walk of the queue in order would put them) and the run's number.
    bool m_runningStarts = false;
    uint64_t m_startingLabel = 0;
    StartSlot* m_queueBefore = nullptr;
    uint64_t m_startRun = 0;
    std::vector<StartSlot*> m_startHeap;
    // The components to update, in tree order; the frame's snapshot of it.
    std::vector<Component*> m_updatables;
    bool m_updateOrderDirty = false;
    std::vector<Component*> m_updateList;
    std::vector<GameObject*> m_walkStack;  // scratch of the list's rebuild, kept for its capacity
    mutable std::vector<const GameObject*> m_chainA, m_chainB;  // scratch of TreeBefore
    std::vector<Ref<GameObject>> m_destroyQueue;
    std::vector<Ref<Component>> m_componentDestroyQueue;
    std::vector<std::unique_ptr<RoutineEntry>> m_routines;
    std::vector<std::unique_ptr<InvokeEntry>> m_invokes;
    uint64_t m_nextRoutineId = 1;
    uint64_t m_nextInvokeOrder = 1;
    bool m_clearing = false;
};

}  // namespace engine
