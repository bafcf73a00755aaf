#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Services.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
// Slack for sums of frame steps that land a hair under a wait's end.
constexpr double TIME_EPSILON = 1e-6;
// Room between the labels of neighbouring start slots, so most insertions find a free label.
constexpr uint64_t START_LABEL_GAP = uint64_t{1} << 20;
}  // namespace

// A component's place among those waiting for Start. The slots form a list in queue order; the
// labels grow along it, so slots that may be startable now can be taken in queue order without
// walking the ones that wait for their objects to turn active.
struct StartSlot {
    StartSlot* prev = nullptr;
    StartSlot* next = nullptr;
    uint64_t label = 0;
    Component* component = nullptr;
    uint64_t queuedInRun = 0;  // the run of the starts it was queued in (0: outside one)
    bool ready = false;        // among the slots to look at in this run or the next
};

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
    Random::SetCurrent(scene ? &scene->m_random : nullptr, scene ? &scene->m_effectsRandom : nullptr);
}

Scene::Scene(Services* services)
    : m_ownServices(services ? nullptr : std::make_unique<Services>()),
      m_services(services ? services : m_ownServices.get()),
      m_root(std::make_unique<GameObject>(this, "")) {
    m_effectsRandom.Seed(EFFECTS_SEED);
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
    raw->RefreshHierarchyFlags();
    holder->m_children.push_back(std::move(go));
    return raw;
}

void Scene::Destroy(GameObject* go) {
    if (!go || go == m_root.get() || go->m_destroyPending) return;
    go->m_destroyPending = true;
    go->RefreshHierarchyFlags();
    m_destroyQueue.emplace_back(go);
    RemoveUpdatesUnder(go);
}

void Scene::Destroy(Component* c) {
    if (!c || c->m_destroyPending) return;
    c->m_destroyPending = true;
    m_componentDestroyQueue.emplace_back(c);
    RefreshUpdate(c);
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
    ClearStarts();
    for (Component* c : m_updatables) c->m_inUpdateList = false;
    m_updatables.clear();
    m_updateOrderDirty = false;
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
    if (c->m_started) return;
    if (c->m_startSlot) {
        MarkStartReady(c->m_startSlot);
        return;
    }
    auto* slot = new StartSlot;
    slot->component = c;
    slot->queuedInRun = m_runningStarts ? m_startRun : 0;
    c->m_startSlot = slot;
    // Queued while the starts run, it goes where a walk of the queue in order would put it: after
    // what has been walked, ahead of the slots still to come (it starts in the next frame).
    LinkStart(slot, m_runningStarts ? m_queueBefore : nullptr);
    MarkStartReady(slot);
}

void Scene::MarkStartReady(StartSlot* slot) {
    if (slot->ready) return;
    slot->ready = true;
    // While the starts run, a slot further down the queue than the one starting now still starts
    // in this run, as a walk of the queue would reach it; the others wait for the next frame.
    if (m_runningStarts && slot->queuedInRun != m_startRun && m_queueBefore &&
        slot->label >= m_queueBefore->label) {
        m_startHeap.push_back(slot);
        std::push_heap(m_startHeap.begin(), m_startHeap.end(),
                       [](const StartSlot* a, const StartSlot* b) { return a->label > b->label; });
        return;
    }
    m_readyStarts.push_back(slot);
}

void Scene::LinkStart(StartSlot* slot, StartSlot* before) {
    StartSlot* after = before ? before->prev : m_startTail;
    uint64_t lo = after ? after->label : 0;
    if (!before) {
        if (lo > UINT64_MAX - 2 * START_LABEL_GAP) {
            RelabelStarts();
            lo = m_startTail ? m_startTail->label : 0;
        }
        slot->label = lo + START_LABEL_GAP;
    } else {
        if (before->label - lo < 2) {
            RelabelStarts();
            lo = after ? after->label : 0;
        }
        slot->label = lo + (before->label - lo) / 2;
    }
    slot->prev = after;
    slot->next = before;
    (after ? after->next : m_startHead) = slot;
    (before ? before->prev : m_startTail) = slot;
    ++m_startCount;
}

void Scene::UnlinkStart(StartSlot* slot) {
    if (m_queueBefore == slot) m_queueBefore = slot->next;
    (slot->prev ? slot->prev->next : m_startHead) = slot->next;
    (slot->next ? slot->next->prev : m_startTail) = slot->prev;
    slot->prev = slot->next = nullptr;
    --m_startCount;
}

void Scene::RelabelStarts() {
    // Keeps the order (and so the order of the slots waiting in the run's heap).
    uint64_t label = 0;
    for (StartSlot* s = m_startHead; s; s = s->next) s->label = label += START_LABEL_GAP;
}

void Scene::ForgetStart(Component* c) {
    StartSlot* slot = c->m_startSlot;
    if (!slot) return;
    if (slot->ready) {
        std::erase(m_readyStarts, slot);
        if (std::erase(m_startHeap, slot))
            std::make_heap(m_startHeap.begin(), m_startHeap.end(),
                           [](const StartSlot* a, const StartSlot* b) { return a->label > b->label; });
    }
    UnlinkStart(slot);
    c->m_startSlot = nullptr;
    delete slot;
}

void Scene::ClearStarts() {
    for (StartSlot* s = m_startHead; s;) {
        StartSlot* next = s->next;
        s->component->m_startSlot = nullptr;
        delete s;
        s = next;
    }
    m_startHead = m_startTail = nullptr;
    m_startCount = 0;
    m_readyStarts.clear();
    m_startHeap.clear();
    m_queueBefore = nullptr;
}

void Scene::Step(float dt, bool render) {
    Scene* prev = s_current;
    MakeCurrent(this);
    Time::Advance(dt);
    for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i].system->OnInput(*this);
    RunStarts();
    RunUpdates();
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

void Scene::RunStarts() {
    if (m_readyStarts.empty()) return;
    // The slots that may be startable, in queue order; a Start can make more of them startable,
    // which join the run when they come later in the queue than the one starting.
    auto later = [](const StartSlot* a, const StartSlot* b) { return a->label > b->label; };
    ++m_startRun;
    m_startHeap.swap(m_readyStarts);
    std::make_heap(m_startHeap.begin(), m_startHeap.end(), later);
    m_runningStarts = true;
    while (!m_startHeap.empty()) {
        std::pop_heap(m_startHeap.begin(), m_startHeap.end(), later);
        StartSlot* slot = m_startHeap.back();
        m_startHeap.pop_back();
        slot->ready = false;
        Component* c = slot->component;
        if (!c->IsActiveAndEnabled()) continue;  // waits in its place until its object turns active
        m_queueBefore = slot->next;
        UnlinkStart(slot);
        c->m_startSlot = nullptr;
        delete slot;
        c->m_started = true;
        c->Start();
        RefreshUpdate(c);
    }
    m_runningStarts = false;
    m_queueBefore = nullptr;
}

bool Scene::ShouldUpdate(const Component* c) const {
    const GameObject* go = c->m_gameObject;
    return c->m_started && c->m_enabled && !c->m_destroyPending && !c->m_noUpdate && go &&
           go != m_root.get() && go->ActiveInHierarchy() && !go->IsDestroyed();
}

// Depth-first order of the tree: an object's components (in the order added) before its
// children, children in order.
bool Scene::TreeBefore(const Component* a, const Component* b) const {
    const GameObject* ga = a->m_gameObject;
    const GameObject* gb = b->m_gameObject;
    if (ga == gb) {
        for (const auto& c : ga->m_components) {
            if (c.get() == a) return true;
            if (c.get() == b) return false;
        }
        return false;
    }
    std::vector<const GameObject*>& A = m_chainA;
    std::vector<const GameObject*>& B = m_chainB;
    A.clear();
    B.clear();
    for (const GameObject* g = ga; g; g = g->m_parent) A.push_back(g);
    for (const GameObject* g = gb; g; g = g->m_parent) B.push_back(g);
    // From the top of the tree down to where the two paths part.
    size_t i = A.size(), j = B.size();
    while (i > 0 && j > 0 && A[i - 1] == B[j - 1]) --i, --j;
    if (i == 0) return true;   // a's object holds b's
    if (j == 0) return false;  // b's object holds a's
    const GameObject* parent = i < A.size() ? A[i] : m_root.get();
    for (const auto& ch : parent->m_children) {
        if (ch.get() == A[i - 1]) return true;
        if (ch.get() == B[j - 1]) return false;
    }
    return false;
}

void Scene::RefreshUpdate(Component* c) {
    const bool should = ShouldUpdate(c);
    if (should == c->m_inUpdateList) return;
    c->m_inUpdateList = should;
    if (!should) {
        m_updatables.erase(std::find(m_updatables.begin(), m_updatables.end(), c));
        return;
    }
    if (m_updateOrderDirty) {
        m_updatables.push_back(c);  // put in order by the rebuild before the next updates
        return;
    }
    auto at = std::upper_bound(m_updatables.begin(), m_updatables.end(), c,
                               [this](const Component* x, const Component* y) { return TreeBefore(x, y); });
    m_updatables.insert(at, c);
}

void Scene::RemoveUpdatesUnder(const GameObject* go) {
    std::erase_if(m_updatables, [go](Component* c) {
        for (const GameObject* g = c->m_gameObject; g; g = g->m_parent)
            if (g == go) {
                c->m_inUpdateList = false;
                return true;
            }
        return false;
    });
}

void Scene::TreeOrderChanged(GameObject* go) {
    if (m_updateOrderDirty) return;
    for (const Component* c : m_updatables)
        for (const GameObject* g = c->m_gameObject; g; g = g->m_parent)
            if (g == go) {
                m_updateOrderDirty = true;
                return;
            }
}

// The list in tree order again, after objects holding some of it moved: one walk of the active
// part of the tree.
void Scene::RebuildUpdateList() {
    for (Component* c : m_updatables) c->m_inUpdateList = false;
    m_updatables.clear();
    std::vector<GameObject*>& stack = m_walkStack;
    stack.clear();
    for (auto it = m_root->m_children.rbegin(); it != m_root->m_children.rend(); ++it)
        stack.push_back(it->get());
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        if (!g->m_active || g->m_destroyPending) continue;
        for (auto& c : g->m_components)
            if (c->m_started && c->m_enabled && !c->m_destroyPending && !c->m_noUpdate) {
                c->m_inUpdateList = true;
                m_updatables.push_back(c.get());
            }
        for (auto it = g->m_children.rbegin(); it != g->m_children.rend(); ++it) stack.push_back(it->get());
    }
    m_updateOrderDirty = false;
}

void Scene::RunUpdates() {
    if (m_updateOrderDirty) RebuildUpdateList();
    // A snapshot: objects are only freed at the end of the frame, so the pointers stay valid even
    // when an Update destroys things. One that has left the list since (disabled, its object
    // turned inactive or destroyed) is passed by.
    m_updateList.assign(m_updatables.begin(), m_updatables.end());
    for (size_t i = 0; i < m_updateList.size(); ++i) {
        Component* c = m_updateList[i];
        if (!c->m_inUpdateList) continue;
        c->Update();
        if (c->m_noUpdate) RefreshUpdate(c);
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
        TearDownComponent(c);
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

// What a component's end takes, whether it goes alone or with its object: out of the update list
// and the start queue, its routines and delayed calls dropped, OnDisable and OnDestroy where they
// are due, and the systems told. The component is marked destroy-pending first.
void Scene::TearDownComponent(Component* c) {
    if (c->m_inUpdateList) RefreshUpdate(c);
    ForgetStart(c);
    StopRoutinesOf(c);
    CancelInvokes(c, nullptr);
    if (c->m_enabledCalled) {
        c->m_enabledCalled = false;
        c->OnDisable();
    }
    if (c->m_awoken) c->OnDestroy();
    for (auto& s : m_systems) s.system->OnComponentDestroyed(c);
}

void Scene::DestroyComponentNow(Component* c) {
    TearDownComponent(c);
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
