// The scene's object model and frame order: lifecycle calls, deferred destroys, weak handles,
// transforms, lookups, routines and delayed calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

using namespace engine;

namespace {

std::vector<std::string>* g_trace = nullptr;
void Trace(const std::string& s) {
    if (g_trace) g_trace->push_back(s);
}

class Tracer : public Component {
  public:
    explicit Tracer(std::string id) : m_id(std::move(id)) {}
    void Awake() override { Trace(m_id + ".Awake"); }
    void Start() override { Trace(m_id + ".Start"); }
    void Update() override {
        Trace(m_id + ".Update");
        if (onUpdate) onUpdate(*this);
    }
    void OnDestroy() override { Trace(m_id + ".OnDestroy"); }
    std::function<void(Tracer&)> onUpdate;
    std::string m_id;
};

class SceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::Reset();
        g_trace = &trace;
    }
    void TearDown() override { g_trace = nullptr; }
    std::vector<std::string> trace;
    Scene scene;
};

Routine Ticker(int* count, float every) {
    for (;;) {
        co_await WaitSeconds{every};
        ++*count;
    }
}

}  // namespace

TEST_F(SceneTest, AwakeAtAddStartBeforeFirstUpdate) {
    GameObject* a = scene.Create("a");
    a->AddComponent<Tracer>("t");
    EXPECT_EQ(trace, (std::vector<std::string>{"t.Awake"}));
    scene.Step(1 / 60.f);
    scene.Step(1 / 60.f);
    EXPECT_EQ(trace, (std::vector<std::string>{"t.Awake", "t.Start", "t.Update", "t.Update"}));
}

TEST_F(SceneTest, InactiveObjectWaitsForAwakeAndStart) {
    GameObject* a = scene.Create("a");
    a->SetActive(false);
    a->AddComponent<Tracer>("t");
    scene.Step(1 / 60.f);
    EXPECT_TRUE(trace.empty());
    a->SetActive(true);
    scene.Step(1 / 60.f);
    EXPECT_EQ(trace, (std::vector<std::string>{"t.Awake", "t.Start", "t.Update"}));
}

TEST_F(SceneTest, DestroyingSelfAndParentDuringUpdateIsDeferredToEndOfFrame) {
    GameObject* parent = scene.Create("parent");
    GameObject* child = scene.Create("child", parent);
    GameObject* other = scene.Create("other");
    auto* pt = parent->AddComponent<Tracer>("p");
    auto* ct = child->AddComponent<Tracer>("c");
    other->AddComponent<Tracer>("o");
    int ticks = 0;
    bool invoked = false;
    ct->StartRoutine(Ticker(&ticks, 0.0f));
    ct->Invoke(0.5f, [&] { invoked = true; });
    scene.Step(1 / 60.f);
    trace.clear();

    Ref<GameObject> parentRef = parent, childRef = child;
    Ref<Tracer> childTracer = ct;
    ct->onUpdate = [&](Tracer& self) {
        self.scene().Destroy(self.gameObject());
        self.scene().Destroy(self.gameObject()->Parent());
        // Still reachable until the end of the frame.
        EXPECT_TRUE(childRef.Alive());
        EXPECT_TRUE(self.gameObject()->IsDestroyed());
    };
    pt->onUpdate = nullptr;
    ticks = 0;
    scene.Step(1 / 60.f);
    EXPECT_FALSE(parentRef.Alive());
    EXPECT_FALSE(childRef.Alive());
    EXPECT_FALSE(childTracer.Alive());
    EXPECT_EQ(scene.RoutineCount(), 0u);
    EXPECT_EQ(scene.InvokeCount(), 0u);
    // The other object's update still ran; both dying components got OnDestroy.
    EXPECT_NE(std::find(trace.begin(), trace.end(), "o.Update"), trace.end());
    EXPECT_NE(std::find(trace.begin(), trace.end(), "c.OnDestroy"), trace.end());
    EXPECT_NE(std::find(trace.begin(), trace.end(), "p.OnDestroy"), trace.end());
    testutil::StepFrames(scene, 60);
    EXPECT_FALSE(invoked);
    EXPECT_EQ(scene.ObjectCount(), 1u);
}

TEST_F(SceneTest, WeakHandlesReportGoneAndSlotsAreReused) {
    GameObject* a = scene.Create("a");
    Ref<GameObject> ref = a;
    scene.Destroy(a);
    scene.Step(1 / 60.f);
    EXPECT_FALSE(ref);
    // A new object may take the same slot; the old handle must still read as gone.
    GameObject* b = scene.Create("b");
    EXPECT_FALSE(ref.Alive());
    EXPECT_EQ(Ref<GameObject>(b).Get(), b);
}

TEST_F(SceneTest, SetParentKeepsWorldPlacement) {
    GameObject* p = scene.Create("p");
    p->transform().SetLocalPosition({2, 1});
    p->transform().SetLocalRotation(90);
    p->transform().SetLocalScale({2, 2});
    GameObject* c = scene.Create("c");
    c->transform().SetPosition({3, 3});
    c->transform().SetLocalRotation(30);
    c->SetParent(p);
    EXPECT_NEAR(c->transform().Position().x, 3, 1e-5);
    EXPECT_NEAR(c->transform().Position().y, 3, 1e-5);
    EXPECT_NEAR(c->transform().Rotation(), 30, 1e-4);
    EXPECT_NEAR(c->transform().LossyScale().x, 1, 1e-5);
    // Local position in the parent's rotated, scaled frame: (1, 2) world offset -> (1, -0.5).
    EXPECT_NEAR(c->transform().LocalPosition().x, 1, 1e-5);
    EXPECT_NEAR(c->transform().LocalPosition().y, -0.5, 1e-5);
    c->SetParent(nullptr);
    EXPECT_EQ(c->Parent(), nullptr);
    EXPECT_NEAR(c->transform().LocalPosition().x, 3, 1e-5);
}

TEST_F(SceneTest, WorldPlacementFollowsEveryChangeUpTheChain) {
    // The child's world matrix is asked after each change to an ancestor (or to the tree) and
    // must be exactly the product of the local matrices down the chain as they are then.
    GameObject* g = scene.Create("g");
    GameObject* p = scene.Create("p", g);
    GameObject* c = scene.Create("c", p);
    GameObject* other = scene.Create("other");
    other->transform().SetLocalPosition({-4, 7});
    c->transform().SetLocalPosition({1, 2});
    const auto local = [](const GameObject* o) {
        const Transform& t = o->transform();
        return Affine::TRS(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
    };
    // The parent's world matrix times the object's own, from the top down.
    const std::function<Affine(const GameObject*)> world = [&](const GameObject* o) {
        return o->Parent() ? world(o->Parent()) * local(o) : local(o);
    };
    const auto fresh = [&] { return world(c); };
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"grandparent moved",
         [&] {
             g->transform().SetLocalPosition({3, -1});
         }},
        {"grandparent turned", [&] { g->transform().SetLocalRotation(30); }},
        {"grandparent scaled",
         [&] {
             g->transform().SetLocalScale({2, 0.5f});
         }},
        {"parent scaled evenly", [&] { p->transform().SetLocalScale(1.5f); }},
        {"parent turned on", [&] { p->transform().Rotate(45); }},
        {"parent placed in the world",
         [&] {
             p->transform().SetPosition({5, 5});
         }},
        {"parent moved by",
         [&] {
             p->transform().Translate({-1, 2});
         }},
        {"parent turned in the world", [&] { p->transform().SetRotation(-20); }},
        {"parent scaled in the world",
         [&] {
             p->transform().SetLossyScale({1, 3});
         }},
        {"parent moved to another object", [&] { p->SetParent(other, false); }},
        {"parent moved to the top", [&] { p->SetParent(nullptr, false); }},
    };
    for (const auto& [what, change] : changes) {
        (void)c->transform().LocalToWorld();
        (void)c->transform().Position();
        change();
        const Affine want = fresh(), got = c->transform().LocalToWorld();
        EXPECT_EQ(std::vector<float>({got.a, got.b, got.c, got.d, got.tx, got.ty}),
                  std::vector<float>({want.a, want.b, want.c, want.d, want.tx, want.ty}))
            << what;
        // The world position is where the matrix takes the object's own origin.
        EXPECT_FLOAT_EQ(c->transform().Position().x, want.tx) << what;
        EXPECT_FLOAT_EQ(c->transform().Position().y, want.ty) << what;
    }
}

TEST_F(SceneTest, LookupsByNamePathTagAndType) {
    GameObject* root = scene.Create("root");
    GameObject* a = scene.Create("a", root);
    GameObject* b = scene.Create("b", a);
    b->SetTag("Bin");
    b->AddComponent<Tracer>("deep");
    EXPECT_EQ(root->Find("a/b"), b);
    EXPECT_EQ(root->Find("b"), nullptr);
    EXPECT_EQ(root->FindDeep("b"), b);
    EXPECT_EQ(root->FirstChild(), a);
    EXPECT_EQ(scene.FindWithTag("Bin"), b);
    EXPECT_EQ(scene.FindObjectOfType<Tracer>()->m_id, "deep");
    a->SetActive(false);
    EXPECT_EQ(scene.FindObjectOfType<Tracer>(), nullptr);
    EXPECT_NE(scene.FindObjectOfType<Tracer>(true), nullptr);
}

TEST_F(SceneTest, DestroyingAComponentLeavesItsObject) {
    GameObject* a = scene.Create("a");
    auto* t = a->AddComponent<Tracer>("t");
    scene.Destroy(t);
    EXPECT_EQ(a->GetComponent<Tracer>(), nullptr);
    scene.Step(1 / 60.f);
    EXPECT_EQ(a->Components().size(), 0u);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "t.OnDestroy"), 1);
}

// --- the lists of components to start and to update -------------------------------------

namespace {

// A component with no Update of its own: never in the update order.
class Quiet : public Component {};

// The update order a walk of the tree gives: depth first, an object's components before its
// children, only active objects not being destroyed, only enabled tracers.
void WalkOrder(const GameObject* g, std::vector<std::string>& out) {
    if (!g->ActiveSelf() || g->IsDestroyed()) return;
    for (const auto& c : g->Components())
        if (auto* t = dynamic_cast<Tracer*>(c.get()); t && t->Enabled()) out.push_back(t->m_id + ".Update");
    for (const auto& ch : g->Children()) WalkOrder(ch.get(), out);
}

std::string Id(const char* prefix, int n) {
    std::string s = prefix;
    s += std::to_string(n);
    return s;
}

std::vector<std::string> Updates(const std::vector<std::string>& trace) {
    std::vector<std::string> out;
    for (const std::string& s : trace)
        if (s.ends_with(".Update")) out.push_back(s);
    return out;
}

}  // namespace

TEST_F(SceneTest, UpdatesFollowTheTreeThroughEveryChangeBetweenFrames) {
    // Random changes between frames (activation, enabling, moves to other parents and among
    // siblings, destroys, new objects and components); each frame's updates must come in the
    // order of a walk of the tree as it stands before the frame.
    std::mt19937 rng(20);
    std::vector<Ref<GameObject>> objects;
    int made = 0;
    auto pick = [&]() -> GameObject* {
        for (int tries = 0; tries < 8 && !objects.empty(); ++tries)
            if (GameObject* g = objects[rng() % objects.size()].Get(); g && !g->IsDestroyed()) return g;
        return nullptr;
    };
    auto make = [&](GameObject* parent) {
        GameObject* g = scene.Create(Id("o", made), parent);
        if (rng() % 4 == 0) g->AddComponent<Quiet>();
        g->AddComponent<Tracer>(Id("t", made));
        if (rng() % 3 == 0) g->AddComponent<Tracer>(Id("u", made));
        ++made;
        objects.emplace_back(g);
    };
    for (int i = 0; i < 12; ++i) make(i < 3 ? nullptr : pick());
    std::set<const GameObject*> destroyedThisFrame;
    for (int frame = 0; frame < 400; ++frame) {
        destroyedThisFrame.clear();
        for (int op = 0; op < 3; ++op) {
            GameObject* g = pick();
            if (!g) {
                make(nullptr);
                continue;
            }
            switch (rng() % 8) {
                case 0:
                    g->SetActive(!g->ActiveSelf());
                    break;
                case 1:
                    if (auto* t = g->GetComponent<Tracer>()) t->SetEnabled(!t->Enabled());
                    break;
                case 2:
                    g->SetParent(rng() % 4 == 0 ? nullptr : pick());
                    break;
                case 3:
                    g->SetSiblingIndex(static_cast<int>(rng() % 4));
                    break;
                case 4:
                    if (objects.size() > 8) {
                        scene.Destroy(g);
                        destroyedThisFrame.insert(g);
                    }
                    break;
                case 5:
                    g->AddComponent<Tracer>(Id("v", made++));
                    break;
                default:
                    make(rng() % 3 == 0 ? nullptr : g);
                    break;
            }
        }
        // Every object's kept activity and destruction flags say what a walk up its parents says.
        for (const Ref<GameObject>& r : objects)
            if (const GameObject* g = r.Get()) {
                bool active = true, destroyed = false;
                for (const GameObject* p = g; p; p = p->Parent()) {
                    active = active && p->ActiveSelf();
                    destroyed = destroyed || destroyedThisFrame.count(p);
                }
                ASSERT_EQ(g->ActiveInHierarchy(), active) << g->Name();
                ASSERT_EQ(g->IsDestroyed(), destroyed) << g->Name();
            }
        std::vector<std::string> expected;
        for (const auto& root : scene.Roots()) WalkOrder(root.get(), expected);
        trace.clear();
        scene.Step(1 / 60.f);
        ASSERT_EQ(Updates(trace), expected) << "frame " << frame;
        std::erase_if(objects, [](const Ref<GameObject>& r) { return !r.Alive(); });
    }
    EXPECT_GT(made, 100);
}

namespace {
// Counts, when enabled, the tracers it can see under its object.
class ChildCounter : public Component {
  public:
    void OnEnable() override {
        std::vector<Tracer*> found;
        gameObject()->GetComponentsInChildren<Tracer>(found);
        seen = found.size();
    }
    size_t seen = 0;
};
}  // namespace

TEST_F(SceneTest, AnObjectTurnedOnIsActiveThroughoutBeforeAnyCallback) {
    // A parent's OnEnable looks at its children while the activation is still being handed out:
    // the whole subtree is already active.
    GameObject* parent = scene.Create("parent");
    parent->SetActive(false);
    auto* counter = parent->AddComponent<ChildCounter>();
    GameObject* child = scene.Create("child", parent);
    child->AddComponent<Tracer>("c");
    scene.Create("grandchild", child)->AddComponent<Tracer>("g");
    parent->SetActive(true);
    EXPECT_EQ(counter->seen, 2u);
    // Moved under an inactive object, the subtree is inactive; moved back, active again.
    GameObject* off = scene.Create("off");
    off->SetActive(false);
    child->SetParent(off);
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_FALSE(child->FirstChild()->ActiveInHierarchy());
    child->SetParent(parent);
    EXPECT_TRUE(child->FirstChild()->ActiveInHierarchy());
    scene.Destroy(parent);
    EXPECT_TRUE(child->FirstChild()->IsDestroyed());
}

TEST_F(SceneTest, ChangesDuringUpdatesCountFromTheNextFrame) {
    GameObject* a = scene.Create("a");
    GameObject* b = scene.Create("b");
    GameObject* c = scene.Create("c");
    GameObject* hidden = scene.Create("hidden");
    auto* ta = a->AddComponent<Tracer>("a");
    b->AddComponent<Tracer>("b");
    c->AddComponent<Tracer>("c");
    hidden->AddComponent<Tracer>("h");
    scene.Step(1 / 60.f);
    hidden->SetActive(false);
    trace.clear();
    // a's update turns b off, shows the hidden object and moves c first: b is passed by at once,
    // the others keep this frame's order and list until the next frame.
    ta->onUpdate = [&](Tracer&) {
        b->SetActive(false);
        hidden->SetActive(true);
        c->SetSiblingIndex(0);
    };
    scene.Step(1 / 60.f);
    EXPECT_EQ(Updates(trace), (std::vector<std::string>{"a.Update", "c.Update"}));
    ta->onUpdate = nullptr;
    trace.clear();
    scene.Step(1 / 60.f);
    EXPECT_EQ(Updates(trace), (std::vector<std::string>{"c.Update", "a.Update", "h.Update"}));
    // A component without an Update of its own leaves the list after its first frame.
    scene.Create("q")->AddComponent<Quiet>();
    const size_t before = scene.UpdateList().size();
    scene.Step(1 / 60.f);
    EXPECT_EQ(scene.UpdateList().size(), before);
}

namespace {
class Maker : public Component {
  public:
    std::function<void()> onStart;
    void Start() override { onStart(); }
};
}  // namespace

TEST_F(SceneTest, StartsKeepTheOrderOfTheQueueAroundComponentsWaitingForTheirObjects) {
    // y starts first and makes z; x, queued after y on an inactive object, waits in its place, so
    // z (queued while the starts passed y) starts ahead of it once both can.
    GameObject* gy = scene.Create("y");
    auto* maker = gy->AddComponent<Maker>();
    GameObject* gx = scene.Create("x");
    gx->SetActive(false);
    gx->AddComponent<Tracer>("x");
    GameObject* gz = nullptr;
    maker->onStart = [&] {
        gz = scene.Create("z");
        gz->SetActive(false);
        gz->AddComponent<Tracer>("z");
    };
    scene.Step(1 / 60.f);
    EXPECT_EQ(scene.StartsWaiting(), 2u);  // x and z, on inactive objects
    gx->SetActive(true);
    gz->SetActive(true);
    trace.clear();
    scene.Step(1 / 60.f);
    std::vector<std::string> starts;
    for (const std::string& s : trace)
        if (s.ends_with(".Start")) starts.push_back(s);
    EXPECT_EQ(starts, (std::vector<std::string>{"z.Start", "x.Start"}));
    EXPECT_EQ(scene.StartsWaiting(), 0u);

    // A Start that turns on an object further down the queue starts it in the same frame; one
    // that turns on an object already passed leaves it for the next frame.
    GameObject* early = scene.Create("early");
    early->SetActive(false);
    early->AddComponent<Tracer>("early");
    GameObject* starter = scene.Create("starter");
    auto* s2 = starter->AddComponent<Maker>();
    GameObject* late = scene.Create("late");
    late->SetActive(false);
    late->AddComponent<Tracer>("late");
    s2->onStart = [&] {
        early->SetActive(true);
        late->SetActive(true);
    };
    trace.clear();
    scene.Step(1 / 60.f);
    EXPECT_NE(std::find(trace.begin(), trace.end(), "late.Start"), trace.end());
    EXPECT_EQ(std::find(trace.begin(), trace.end(), "early.Start"), trace.end());
    trace.clear();
    scene.Step(1 / 60.f);
    EXPECT_NE(std::find(trace.begin(), trace.end(), "early.Start"), trace.end());
}

// --- routines and delayed calls ---------------------------------------------------------

namespace {
Routine Sequence(std::vector<std::string>* log) {
    log->push_back("begin@" + std::to_string(Time::FrameCount()));
    co_await NextFrame{};
    log->push_back("next@" + std::to_string(Time::FrameCount()));
    co_await WaitSeconds{0.5f};
    log->push_back("half@" + std::to_string(Time::FrameCount()));
    co_await EndOfFrame{};
    log->push_back("eof@" + std::to_string(Time::FrameCount()));
}

Routine Inner(std::vector<std::string>* log) {
    co_await WaitSeconds{0.1f};
    log->push_back("inner");
}
Routine Outer(std::vector<std::string>* log) {
    co_await Inner(log);
    log->push_back("outer");
}

class EofProbe : public Component {
  public:
    std::vector<std::string>* log = nullptr;
    void Update() override {
        log->push_back("update");
        StartRoutine(AtEnd());
    }
    Routine AtEnd() {
        co_await EndOfFrame{};
        log->push_back("end");
    }
};
}  // namespace

TEST_F(SceneTest, RoutineWaitsCountInFramesAndGameTime) {
    std::vector<std::string> log;
    auto* c = scene.Create("r")->AddComponent<Tracer>("r");
    c->StartRoutine(Sequence(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"begin@0"}));
    scene.Step(1 / 60.f);  // frame 1
    EXPECT_EQ(log.back(), "next@1");
    testutil::StepFrames(scene, 29);  // frame 30: 29 frames after the wait began
    EXPECT_EQ(log.size(), 2u);
    scene.Step(1 / 60.f);  // frame 31: 0.5 s passed
    EXPECT_EQ(log, (std::vector<std::string>{"begin@0", "next@1", "half@31", "eof@31"}));
}

TEST_F(SceneTest, NestedRoutineRunsToItsEndFirst) {
    std::vector<std::string> log;
    auto* c = scene.Create("r")->AddComponent<Tracer>("r");
    c->StartRoutine(Outer(&log));
    testutil::StepFrames(scene, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"inner", "outer"}));
    EXPECT_EQ(scene.RoutineCount(), 0u);
}

TEST_F(SceneTest, StoppedRoutineNeverResumes) {
    int ticks = 0;
    auto* c = scene.Create("r")->AddComponent<Tracer>("r");
    RoutineHandle h = c->StartRoutine(Ticker(&ticks, 0.1f));
    testutil::StepFrames(scene, 13);  // ~0.21 s
    EXPECT_EQ(ticks, 2);
    c->StopRoutine(h);
    testutil::StepFrames(scene, 60);
    EXPECT_EQ(ticks, 2);
    EXPECT_FALSE(h);
    // Deactivating the object stops its routines too.
    c->StartRoutine(Ticker(&ticks, 0.0f));
    c->gameObject()->SetActive(false);
    c->gameObject()->SetActive(true);
    testutil::StepFrames(scene, 5);
    EXPECT_EQ(ticks, 2);
}

TEST_F(SceneTest, EndOfFrameRunsAfterUpdatesOfTheSameFrame) {
    std::vector<std::string> log;
    auto* p = scene.Create("p")->AddComponent<EofProbe>();
    p->log = &log;
    scene.Step(1 / 60.f);
    scene.Step(1 / 60.f);
    EXPECT_EQ(log, (std::vector<std::string>{"update", "end", "update", "end"}));
}

TEST_F(SceneTest, DelayedCallsRunOnceWhenDueAndCanBeCancelled) {
    auto* c = scene.Create("r")->AddComponent<Tracer>("r");
    int a = 0, b = 0;
    c->Invoke(
        0.25f, [&] { ++a; }, "a");
    c->Invoke(
        0.25f, [&] { ++b; }, "b");
    c->CancelInvoke("b");
    EXPECT_TRUE(c->IsInvoking("a"));
    EXPECT_FALSE(c->IsInvoking("b"));
    testutil::StepFrames(scene, 14);
    EXPECT_EQ(a, 0);
    testutil::StepFrames(scene, 1);  // frame 15 = 0.25 s
    EXPECT_EQ(a, 1);
    testutil::StepFrames(scene, 30);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_FALSE(c->IsInvoking());
}
