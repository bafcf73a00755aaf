#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
// Slack for sums of frame steps that land a hair under a wait's end.
constexpr double TIME_EPSILON = 1e-6;
}  // namespace

struct Scene::RoutineEntry {
    uint64_t id = 0;
    Component* owner = nullptr;
    Ref<Component> ownerRef;
    std::vector<Routine::Handle> stack;  // outermost first; the back one runs
    RoutineWait::Kind wait = RoutineWait::Kind::None;
    double wakeTime = 0;
    long long waitFrame = 0;
    bool running = false;
    bool dead = false;
};

struct Scene::InvokeEntry {
    uint64_t order = 0;
    Component* owner = nullptr;
    Ref<Component> ownerRef;
    double due = 0;
    long long frame = 0;
    std::function<void()> fn;
    std::string name;
    bool dead = false;
};

void Scene::MakeCurrent(Scene* scene) {
    s_current = scene;
    Time::SetCurrent(scene ? &scene->m_clock : nullptr);
    Random::SetCurrent(scene ? &scene->m_random : nullptr);
}

Scene::Scene() : m_root(std::make_unique<GameObject>(this, "")) {
    s_alive.push_back(this);
    MakeCurrent(this);
}

Scene::~Scene() {
    Clear();
    m_systems.clear();
    m_root.reset();
    std::erase(s_alive, this);
    if (s_current == this) MakeCurrent(s_alive.empty() ? nullptr : s_alive.back());
}

GameObject* Scene::Create(std::string name, GameObject* parent) {
    GameObject* holder = parent ? parent : m_root.get();
    auto go = std::make_unique<GameObject>(this, std::move(name));
    GameObject* raw = go.get();
    raw->m_parent = parent;
    holder->m_children.push_back(std::move(go));
    return raw;
}

void Scene::Destroy(GameObject* go) {
    if (!go || go == m_root.get() || go->m_destroyPending) return;
    go->m_destroyPending = true;
    m_destroyQueue.emplace_back(go);
}

void Scene::Destroy(Component* c) {
    if (!c || c->m_destroyPending) return;
    c->m_destroyPending = true;
    m_componentDestroyQueue.emplace_back(c);
}

void Scene::Clear() {
    m_clearing = true;
    for (int guard = 0; guard < 16 && !m_root->m_children.empty(); ++guard) {
        for (auto& ch : m_root->m_children) Destroy(ch.get());
        FlushDestroys();
    }
    for (auto& e : m_routines) KillRoutine(*e);
    m_routines.clear();
    m_invokes.clear();
    m_startQueue.clear();
    m_clearing = false;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    std::vector<const GameObject*> stack;
    for (auto it = m_root->m_children.rbegin(); it != m_root->m_children.rend(); ++it)
        stack.push_back(it->get());
    while (!stack.empty()) {
        const GameObject* g = stack.back();
        stack.pop_back();
        if (g->m_destroyPending || !g->m_active) continue;
        if (g->m_tag == tag) return const_cast<GameObject*>(g);
        for (auto it = g->m_children.rbegin(); it != g->m_children.rend(); ++it) stack.push_back(it->get());
    }
    return nullptr;
}

void Scene::QueueStart(Component* c) {
    if (c->m_startQueued || c->m_started) return;
    c->m_startQueued = true;
    m_startQueue.emplace_back(c);
}

void Scene::Step(float dt, bool render) {
    Scene* prev = s_current;
    MakeCurrent(this);
    Time::Advance(dt);
    for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i].system->OnInput(*this);
    RunStartsAndUpdates();
    RunRoutines(false);
    RunInvokes();
    for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i].system->OnTweens(*this);
    for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i].system->OnPhysics(*this);
    if (render)
        for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i].system->OnRender(*this);
    RunRoutines(true);
    FlushDestroys();
    MakeCurrent(prev ? prev : this);
}

void Scene::RunStartsAndUpdates() {
    std::vector<Ref<Component>> starts;
    starts.swap(m_startQueue);
    for (auto& r : starts) {
        Component* c = r.Get();
        if (!c || c->m_started) continue;
        if (!c->IsActiveAndEnabled()) {
            if (!c->m_destroyPending) m_startQueue.push_back(r);  // starts when it becomes active
            continue;
        }
        c->m_startQueued = false;
        c->m_started = true;
        c->Start();
    }

    // Snapshot of the components to update: objects are only freed at the end of the frame,
    // so the pointers stay valid even when an Update destroys things.
    m_updateList.clear();
    std::vector<GameObject*>& stack = m_walkStack;
    stack.clear();
    for (auto it = m_root->m_children.rbegin(); it != m_root->m_children.rend(); ++it)
        stack.push_back(it->get());
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        if (!g->m_active || g->m_destroyPending) continue;
        for (auto& c : g->m_components)
            if (c->m_started && c->m_enabled && !c->m_destroyPending && !c->m_noUpdate)
                m_updateList.push_back(c.get());
        for (auto it = g->m_children.rbegin(); it != g->m_children.rend(); ++it) stack.push_back(it->get());
    }
    for (size_t i = 0; i < m_updateList.size(); ++i) {
        Component* c = m_updateList[i];
        if (c->IsActiveAndEnabled()) c->Update();
    }
}

RoutineHandle Scene::StartRoutine(Component* owner, Routine r) {
    Routine::Handle h = r.Release();
    if (!h) return {};
    auto e = std::make_unique<RoutineEntry>();
    e->id = m_nextRoutineId++;
    e->owner = owner;
    e->ownerRef = owner;
    e->stack.push_back(h);
    RoutineEntry& ref = *e;
    m_routines.push_back(std::move(e));
    Resume(ref);
    return ref.dead ? RoutineHandle{} : RoutineHandle{ref.id};
}

void Scene::Resume(RoutineEntry& e) {
    e.running = true;
    while (!e.stack.empty() && !e.dead) {
        Routine::Handle h = e.stack.back();
        h.resume();
        if (e.dead) break;  // stopped from inside its own body
        if (h.done()) {
            std::exception_ptr err = h.promise().error;
            h.destroy();
            e.stack.pop_back();
            if (err) {
                e.running = false;
                KillRoutine(e);
                std::rethrow_exception(err);
            }
            continue;  // resume the routine that awaited this one
        }
        RoutineWait w = h.promise().wait;
        if (w.kind == RoutineWait::Kind::Child) {
            e.stack.push_back(h.promise().child);
            h.promise().child = {};
            continue;
        }
        e.wait = w.kind;
        e.wakeTime = Time::GameTime() + w.seconds;
        e.waitFrame = Time::FrameCount();
        e.running = false;
        return;
    }
    e.running = false;
    KillRoutine(e);
}

void Scene::KillRoutine(RoutineEntry& e) {
    e.dead = true;
    if (e.running) return;  // the frames are freed once its body has returned to the scheduler
    for (auto it = e.stack.rbegin(); it != e.stack.rend(); ++it) it->destroy();
    e.stack.clear();
}

void Scene::StopRoutine(RoutineHandle h) {
    for (auto& e : m_routines)
        if (e->id == h.id && !e->dead) {
            KillRoutine(*e);
            return;
        }
}

void Scene::StopRoutinesOf(Component* owner) {
    for (auto& e : m_routines)
        if (e->owner == owner && !e->dead) KillRoutine(*e);
}

void Scene::RunRoutines(bool endOfFrame) {
    const double now = Time::GameTime();
    const long long frame = Time::FrameCount();
    const size_t n = m_routines.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *m_routines[i];
        if (e.dead || e.running) continue;
        bool due = false;
        if (endOfFrame)
            due = e.wait == RoutineWait::Kind::EndOfFrame;
        else if (e.wait == RoutineWait::Kind::NextFrame)
            due = e.waitFrame < frame;
        else if (e.wait == RoutineWait::Kind::Seconds)
            due = e.waitFrame < frame && now + TIME_EPSILON >= e.wakeTime;
        if (due) Resume(e);
    }
    // Finished and stopped routines leave the list, unless a body is still on the stack.
    std::erase_if(m_routines, [](const auto& e) {
        if (!e->dead || e->running) return false;
        for (auto it = e->stack.rbegin(); it != e->stack.rend(); ++it) it->destroy();
        e->stack.clear();
        return true;
    });
}

void Scene::AddInvoke(Component* owner, float seconds, std::function<void()> fn, std::string name) {
    auto e = std::make_unique<InvokeEntry>();
    e->order = m_nextInvokeOrder++;
    e->owner = owner;
    e->ownerRef = owner;
    e->due = Time::GameTime() + seconds;
    e->frame = Time::FrameCount();
    e->fn = std::move(fn);
    e->name = std::move(name);
    m_invokes.push_back(std::move(e));
}

void Scene::RunInvokes() {
    const double now = Time::GameTime();
    const long long frame = Time::FrameCount();
    std::vector<InvokeEntry*> due;
    for (auto& e : m_invokes)
        if (!e->dead && e->frame < frame && now + TIME_EPSILON >= e->due) due.push_back(e.get());
    std::stable_sort(due.begin(), due.end(), [](auto* a, auto* b) { return a->due < b->due; });
    for (InvokeEntry* e : due) {
        if (e->dead) continue;
        e->dead = true;
        Component* c = e->ownerRef.Get();
        if (!c || c->m_destroyPending) continue;
        auto fn = std::move(e->fn);
        fn();
    }
    std::erase_if(m_invokes, [](const auto& e) { return e->dead; });
}

void Scene::CancelInvokes(Component* owner, const std::string* name) {
    for (auto& e : m_invokes)
        if (e->owner == owner && (!name || e->name == *name)) e->dead = true;
}

bool Scene::HasInvokes(const Component* owner, const std::string* name) const {
    for (auto& e : m_invokes)
        if (!e->dead && e->owner == owner && (!name || e->name == *name)) return true;
    return false;
}

size_t Scene::RoutineCount() const {
    return std::count_if(m_routines.begin(), m_routines.end(), [](const auto& e) { return !e->dead; });
}
size_t Scene::InvokeCount() const {
    return std::count_if(m_invokes.begin(), m_invokes.end(), [](const auto& e) { return !e->dead; });
}
size_t Scene::ObjectCount() const {
    size_t n = 0;
    std::vector<const GameObject*> stack{m_root.get()};
    while (!stack.empty()) {
        const GameObject* g = stack.back();
        stack.pop_back();
        n += g->m_children.size();
        for (auto& ch : g->m_children) stack.push_back(ch.get());
    }
    return n;
}

void Scene::SendAppEvent(AppEvent ev) {
    auto comps = FindObjectsOfType<Component>(false);
    std::vector<Ref<Component>> refs(comps.begin(), comps.end());
    for (auto& r : refs)
        if (Component* c = r.Get(); c && c->IsActiveAndEnabled()) c->OnAppEvent(ev);
}

void Scene::NotifyDestroyTree(GameObject* go) {
    for (size_t i = 0; i < go->m_children.size(); ++i) NotifyDestroyTree(go->m_children[i].get());
    for (size_t i = 0; i < go->m_components.size(); ++i) {
        Component* c = go->m_components[i].get();
        c->m_destroyPending = true;
        StopRoutinesOf(c);
        CancelInvokes(c, nullptr);
        if (c->m_enabledCalled) {
            c->m_enabledCalled = false;
            c->OnDisable();
        }
        if (c->m_awoken) c->OnDestroy();
        for (auto& s : m_systems) s.system->OnComponentDestroyed(c);
    }
    for (auto& s : m_systems) s.system->OnObjectDestroyed(go);
}

void Scene::DestroyNow(GameObject* go) {
    NotifyDestroyTree(go);
    GameObject* holder = go->m_parent ? go->m_parent : m_root.get();
    auto& v = holder->m_children;
    auto it = std::find_if(v.begin(), v.end(), [&](const auto& p) { return p.get() == go; });
    if (it == v.end()) return;
    std::unique_ptr<GameObject> doomed = std::move(*it);
    v.erase(it);
    doomed.reset();
}

void Scene::DestroyComponentNow(Component* c) {
    StopRoutinesOf(c);
    CancelInvokes(c, nullptr);
    if (c->m_enabledCalled) {
        c->m_enabledCalled = false;
        c->OnDisable();
    }
    if (c->m_awoken) c->OnDestroy();
    for (auto& s : m_systems) s.system->OnComponentDestroyed(c);
    GameObject* go = c->m_gameObject;
    auto& v = go->m_components;
    auto it = std::find_if(v.begin(), v.end(), [&](const auto& p) { return p.get() == c; });
    if (it != v.end()) v.erase(it);
}

void Scene::FlushDestroys() {
    // OnDestroy may destroy more; keep going until nothing is left.
    while (!m_destroyQueue.empty() || !m_componentDestroyQueue.empty()) {
        std::vector<Ref<Component>> comps;
        comps.swap(m_componentDestroyQueue);
        for (auto& r : comps)
            if (Component* c = r.Get()) DestroyComponentNow(c);
        std::vector<Ref<GameObject>> objs;
        objs.swap(m_destroyQueue);
        for (auto& r : objs)
            if (GameObject* g = r.Get()) DestroyNow(g);
    }
    std::erase_if(m_routines, [](const auto& e) {
        if (!e->dead || e->running) return false;
        for (auto it = e->stack.rbegin(); it != e->stack.rend(); ++it) it->destroy();
        e->stack.clear();
        return true;
    });
    std::erase_if(m_invokes, [](const auto& e) { return e->dead; });
}

}  // namespace engine
