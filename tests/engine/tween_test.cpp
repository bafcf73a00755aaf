// Tweens: ease curves, timing (delay, duration 0, loops), callbacks and their once-only rules,
// local and world space, paths through points, and tweens dying with their objects.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "TestUtil.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/tween/CurvePath.h"
#include "engine/tween/Tweens.h"

using namespace engine;
using testutil::StepFrames;

namespace {

// One step at 60 frames a second, the rate the frame counts below assume: 15 frames are 0.25 s and
// 30 are 0.5 s. It is passed by hand where a single step is needed to carry out deferred destroys.
constexpr float DT = 1.0f / 60.0f;

// The scene is a member, so every test gets a new one, built before SetUp runs and therefore
// already the current scene when Time is reset.
class TweenTest : public ::testing::Test {
  protected:
    void SetUp() override { Time::Reset(); }
    // The tests read Count() here to check that finished, cancelled and orphaned tweens are really
    // removed, not just silent.
    TweenSystem& System() { return scene.GetSystem<TweenSystem>(); }
    Scene scene;
};

// Receives tween callbacks through member functions.
class Fader : public Component {
  public:
    // The counter belongs to the test and not to the component, so it can still be read after the
    // component has been destroyed. Fade and Done share it, which means a late call to either one
    // shows up.
    explicit Fader(int* calls) : m_calls(calls) {}
    void Fade(float) { ++*m_calls; }
    void Done() { ++*m_calls; }

  private:
    int* m_calls;
};

void ExpectNear(Vec2 got, Vec2 want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
}

}  // namespace

TEST(EaseTest, KnownPoints) {
    struct Case {
        Ease ease;
        float t, want;
    };
    // The curves can be worked out by hand. InSine is 1 - cos(t * pi / 2), so 0.25 gives 1 -
    // cos(22.5 degrees) = 0.0761. OutCirc is sqrt(1 - (t - 1)^2), so 0.25 gives sqrt(1 - 0.5625) =
    // 0.6614.
    const Case cases[] = {
        {Ease::Linear, 0.0f, 0.0f},        {Ease::Linear, 0.25f, 0.25f},
        {Ease::Linear, 0.5f, 0.5f},        {Ease::Linear, 1.0f, 1.0f},
        {Ease::InSine, 0.0f, 0.0f},        {Ease::InSine, 0.25f, 0.0761205f},
        {Ease::InSine, 0.5f, 0.29289322f}, {Ease::InSine, 1.0f, 1.0f},
        {Ease::OutCirc, 0.0f, 0.0f},       {Ease::OutCirc, 0.25f, 0.66143783f},
        {Ease::OutCirc, 0.5f, 0.8660254f}, {Ease::OutCirc, 1.0f, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.want, 1e-6f) << int(c.ease) << " at " << c.t;
    // The ends are exact, and progress outside 0..1 (or NaN) is clamped.
    for (Ease e : {Ease::Linear, Ease::InSine, Ease::OutCirc}) {
        EXPECT_EQ(EaseValue(e, 0.0f), 0.0f);
        EXPECT_EQ(EaseValue(e, 1.0f), 1.0f);
        EXPECT_EQ(EaseValue(e, -3.0f), 0.0f);
        EXPECT_EQ(EaseValue(e, 7.0f), 1.0f);
        // NaN fails every ordered comparison, so a plain pair of range checks would let it
        // through; here it has to come out as 0.
        EXPECT_EQ(EaseValue(e, std::numeric_limits<float>::quiet_NaN()), 0.0f);
    }
}

TEST_F(TweenTest, MoveFollowsItsEaseAndLandsExactlyOnTheTarget) {
    GameObject* a = scene.Create("a");
    GameObject* b = scene.Create("b");
    a->transform().SetLocalPosition({1, 1});
    b->transform().SetLocalPosition({1, 1});
    Tweens::Move(*a, {5.3f, -2.7f}, 1.0f);
    Tweens::Move(*b, {5.3f, -2.7f}, 1.0f).SetEase(Ease::OutCirc);
    StepFrames(scene, 15);  // a quarter of the run
    // With no ease set the move is linear: a quarter of the way from (1, 1) is (2.075, 0.075). The
    // OutCirc move has already covered about 0.66 of the same line by then.
    ExpectNear(a->transform().LocalPosition(), Vec2::Lerp({1, 1}, {5.3f, -2.7f}, 0.25f));
    ExpectNear(b->transform().LocalPosition(), Vec2::Lerp({1, 1}, {5.3f, -2.7f}, 0.66143783f));
    StepFrames(scene, 45);
    // Compared exactly, unlike the halfway values: sixty added steps of 1/60 carry rounding, so
    // the last frame has to write the target itself.
    EXPECT_EQ(a->transform().LocalPosition(), Vec2(5.3f, -2.7f));
    EXPECT_EQ(b->transform().LocalPosition(), Vec2(5.3f, -2.7f));
    EXPECT_EQ(System().Count(), 0u);
}

TEST_F(TweenTest, OnCompleteRunsExactlyOnceAtTheEnd) {
    struct Case {
        float duration, delay;
        int completeFrame;  // frame (counted from the first step) in which on-complete runs
    };
    // Frame 1 is the first step after the tween was made: a zero-length tween ends there.
    const Case cases[] = {
        {0.0f, 0.0f, 1}, {-1.0f, 0.0f, 1}, {0.5f, 0.0f, 30}, {0.0f, 0.25f, 15}, {0.5f, 0.25f, 45}};
    for (const Case& c : cases) {
        GameObject* go = scene.Create("go");
        int completions = 0;
        long long at = -1;
        // The clock runs on from one case to the next, so the completion frame is measured from
        // the count at the moment the tween is made.
        const long long base = Time::FrameCount();
        Tweens::Scale(*go, 2.0f, c.duration).SetDelay(c.delay).OnComplete([&] {
            ++completions;
            at = Time::FrameCount() - base;
        });
        // Far longer than the slowest case (45 frames), so a second completion would also be
        // counted.
        StepFrames(scene, 120);
        EXPECT_EQ(completions, 1) << c.duration << "/" << c.delay;
        EXPECT_EQ(at, c.completeFrame) << c.duration << "/" << c.delay;
        EXPECT_EQ(go->transform().LocalScale(), Vec2(2, 2));
        scene.Destroy(go);
        // Destroy only marks the object; this step removes it before the next case makes its own.
        scene.Step(DT);
    }
}

TEST_F(TweenTest, CancelledTweensNeverComplete) {
    GameObject* go = scene.Create("go");
    int completions = 0, updates = 0;
    auto done = [&] { ++completions; };
    // Cancelled while running, while waiting for its delay, and before its first step.
    TweenHandle running = Tweens::Move(*go, {3, 0}, 1.0f).OnComplete(done);
    // After 30 frames (0.5 s) this one is still inside its 0.75 s delay, so cancelling it must
    // leave the scale at (1, 1).
    TweenHandle waiting = Tweens::Scale(*go, 3.0f, 0.2f).SetDelay(0.75f).OnComplete(done);
    TweenHandle unborn =
        Tweens::Value(*go, 0.0f, 1.0f, 0.0f).OnUpdate([&](float) { ++updates; }).OnComplete(done);
    // A zero-length tween would update and complete in the very first step, so it has to be
    // cancelled before any step is taken.
    unborn.Cancel();
    StepFrames(scene, 30);
    const Vec2 where = go->transform().LocalPosition();
    EXPECT_TRUE(running.Active());
    running.Cancel();
    waiting.Cancel();
    EXPECT_FALSE(running.Active());
    StepFrames(scene, 90);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(go->transform().LocalPosition(), where);  // stopped where it was
    EXPECT_EQ(go->transform().LocalScale(), Vec2(1, 1));
    EXPECT_EQ(System().Count(), 0u);
}

TEST_F(TweenTest, CancelAllModes) {
    GameObject* go = scene.Create("go");
    struct Case {
        CancelMode mode;
        float wantX;
        int wantCompletions;
    };
    // The move covers 8 units in 60 frames, so stopping after 15 leaves it at x = 2, while the
    // other two modes put it at 8. The completion count is per tween and is doubled below for the
    // two tweens.
    const Case cases[] = {
        {CancelMode::Stop, 2.0f, 0}, {CancelMode::JumpToEnd, 8.0f, 0}, {CancelMode::Complete, 8.0f, 1}};
    for (const Case& c : cases) {
        go->transform().SetLocalPosition({0, 0});
        int completions = 0;
        Tweens::Move(*go, {8, 0}, 1.0f).OnComplete([&] { ++completions; });
        // An endless loop completes only when finished with CancelMode::Complete.
        Tweens::RotateBy(*go, 90, 0.5f).SetLoop(LoopMode::Restart).OnComplete([&] { ++completions; });
        StepFrames(scene, 15);
        EXPECT_EQ(Tweens::Cancel(*go, c.mode), 2u);
        EXPECT_FALSE(Tweens::IsTweening(*go));
        StepFrames(scene, 60);
        EXPECT_NEAR(go->transform().LocalPosition().x, c.wantX, 1e-4f);
        EXPECT_EQ(completions, c.wantCompletions * 2) << int(c.mode);
        // The endless turn leaves the object at some angle, so it is put back for the next case;
        // the position is reset at the top of the loop.
        go->transform().SetLocalRotation(0);
    }
}

TEST_F(TweenTest, DelayWaitsAndReadsStartValuesWhenItIsOver) {
    GameObject* go = scene.Create("go");
    Tweens::Move(*go, {10, 0}, 1.0f).SetDelay(0.5f);
    StepFrames(scene, 20);
    EXPECT_EQ(go->transform().LocalPosition(), Vec2(0, 0));  // untouched during the delay
    go->transform().SetLocalPosition({4, 0});                // moved meanwhile: the run starts here
    // Ten frames finish the 0.5 s delay and thirty run half of the move: 4 + (10 - 4) * 0.5 = 7.
    // Had the start been read when the tween was made, x would be 5.
    StepFrames(scene, 10 + 30);
    EXPECT_NEAR(go->transform().LocalPosition().x, 7.0f, 1e-3f);
    StepFrames(scene, 30);
    EXPECT_EQ(go->transform().LocalPosition(), Vec2(10, 0));
}

TEST_F(TweenTest, LoopsRunTheirCyclesThenComplete) {
    GameObject* go = scene.Create("go");
    std::vector<float> angles;
    int completions = 0;
    Tweens::RotateBy(*go, 90, 0.5f)
        .SetLoop(LoopMode::Restart, 3)
        .OnUpdate([&](float a) { angles.push_back(a); })
        .OnComplete([&] { ++completions; });
    StepFrames(scene, 120);
    int restarts = 0;
    // The angle only grows within a cycle, so each drop marks the start of a new one: three cycles
    // give two drops.
    for (size_t i = 1; i < angles.size(); ++i)
        if (angles[i] < angles[i - 1]) ++restarts;
    EXPECT_EQ(restarts, 2);
    EXPECT_EQ(angles.size(), 90u);  // three runs of 30 frames, then nothing
    EXPECT_EQ(completions, 1);
    // Each restart goes back to the first angle; cycles that added up would end on 270.
    EXPECT_EQ(go->transform().LocalRotation(), 90.0f);

    // Ping-pong: two cycles go there and back and end on the start value.
    GameObject* p = scene.Create("p");
    float peak = 0;
    // A cycle is one leg, so two cycles take 1 s in all. A value tween moves nothing by itself;
    // the callback places the object.
    Tweens::Value(*p, 0.0f, 1.0f, 0.5f).SetLoop(LoopMode::PingPong, 2).OnUpdate([&](float v) {
        peak = std::max(peak, v);
        p->transform().SetLocalPosition({v, 0});
    });
    StepFrames(scene, 120);
    EXPECT_NEAR(peak, 1.0f, 1e-3f);
    EXPECT_EQ(p->transform().LocalPosition().x, 0.0f);

    // Endless: still going long after, never completes.
    GameObject* e = scene.Create("e");
    bool completed = false;
    TweenHandle h =
        Tweens::RotateBy(*e, 360, 0.25f).SetLoop(LoopMode::Restart).OnComplete([&] { completed = true; });
    // Ten seconds, or 40 full turns of 0.25 s.
    StepFrames(scene, 600);
    EXPECT_TRUE(h.Active());
    EXPECT_FALSE(completed);
}

TEST_F(TweenTest, LocalAndWorldSpaceUnderAMovingParent) {
    GameObject* parent = scene.Create("parent");
    parent->transform().SetLocalPosition({1, 0});
    parent->transform().SetLocalScale(2.0f);
    GameObject* local = scene.Create("local", parent);
    GameObject* world = scene.Create("world", parent);
    Tweens::Move(*local, {3, 1}, 1.0f);                         // parent's space: lands at 1 + 2*(3, 1)
    Tweens::Move(*world, {3, 1}, 1.0f).SetSpace(Space::World);  // lands on (3, 1) whatever the parent does
    Tweens::RotateBy(*world, 45, 1.0f).SetSpace(Space::World);
    StepFrames(scene, 30);
    // Changed halfway, so the world-space tweens must work out the local values again from the
    // parent as it now stands, while the local one simply rides along.
    parent->transform().SetLocalPosition({-2, 5});
    parent->transform().SetLocalRotation(90);
    StepFrames(scene, 30);
    EXPECT_EQ(local->transform().LocalPosition(), Vec2(3, 1));
    // The parent's scale of 2 makes (3, 1) into (6, 2), the quarter turn makes that (-2, 6), and
    // the parent's position brings it to (-4, 11).
    ExpectNear(local->transform().Position(), Vec2{-2, 5} + Vec2{6, 2}.Rotated(90));
    ExpectNear(world->transform().Position(), {3, 1});
    EXPECT_NEAR(world->transform().Rotation(), 45.0f, 1e-3f);
}

TEST_F(TweenTest, PathPassesThroughEveryPoint) {
    const std::vector<Vec2> points{{-4, 2}, {-2.5f, 3.6f}, {-1, 1.4f}, {0.4f, 3.2f}, {0.4f, 3.2f}, {3, -1}};
    CurvePath path(points);
    ASSERT_EQ(path.Points().size(), 5u);  // the repeated point is merged
    for (size_t i = 0; i < path.Points().size(); ++i)
        ExpectNear(path.At(path.KnotFraction(i)), path.Points()[i]);

    GameObject* parent = scene.Create("parent");
    parent->transform().SetLocalPosition({10, 10});
    GameObject* go = scene.Create("rider", parent);
    std::vector<Vec2> seen;
    Tweens::MovePath(*go, points, 1.0f).SetSpace(Space::World).SetEase(Ease::InSine).OnUpdate([&](Vec2 p) {
        seen.push_back(p);
    });
    // Small steps keep the samples close together. The straight lines between the points add up to
    // about 12.1 units, or 0.02 a frame on average, and InSine ends at about 1.57 times the
    // average rate. That leaves room under both the 0.03 and the 0.1 limits below.
    StepFrames(scene, 600, 1.0f / 600.0f);
    ASSERT_EQ(seen.size(), 600u);
    ExpectNear(seen.front(), points.front(), 0.01f);
    // The parent sits at (10, 10), so a path wrongly taken as local would end 10 units off on each
    // axis.
    ExpectNear(go->transform().Position(), points.back(), 1e-5f);
    for (Vec2 p : points) {
        float best = 1e9f;
        for (Vec2 s : seen) best = std::min(best, Vec2::Distance(s, p));
        EXPECT_LT(best, 0.03f) << p.x << "," << p.y;
    }
    // The curve is smooth: no frame jumps much further than the steady pace would take it.
    for (size_t i = 1; i < seen.size(); ++i) ASSERT_LT(Vec2::Distance(seen[i], seen[i - 1]), 0.1f) << i;
}

TEST_F(TweenTest, ScalePunchAndValueTweens) {
    GameObject* go = scene.Create("go");
    go->transform().SetLocalScale({1.5f, 0.5f});
    float widest = 0;
    // The callback gets the whole scale, not the offset from it, so the resting width of 1.5 is
    // part of what is compared below.
    Tweens::PunchScale(*go, {3, 3}, 1.5f).OnUpdate([&](Vec2 s) { widest = std::max(widest, s.x); });
    Vec2 v2;
    Color col;
    Tweens::Value(*go, Vec2{0, 10}, Vec2{4, -2}, 0.5f).OnUpdate([&](Vec2 v) { v2 = v; });
    Tweens::Value(*go, Color(1, 0, 0, 0), Color(0, 0.25f, 1, 1), 0.5f).OnUpdate([&](Color c) { col = c; });
    StepFrames(scene, 15);
    // Fifteen of thirty frames is halfway: (0 + 4 * 0.5, 10 - 12 * 0.5) = (2, 4).
    ExpectNear(v2, {2, 4});
    EXPECT_NEAR(col.a, 0.5f, 1e-4f);
    EXPECT_NEAR(col.g, 0.125f, 1e-4f);
    StepFrames(scene, 90);
    EXPECT_GT(widest, 1.5f + 3 * 0.5f);                         // sprang well out...
    EXPECT_EQ(go->transform().LocalScale(), Vec2(1.5f, 0.5f));  // ...and settled exactly back
    EXPECT_EQ(v2, Vec2(4, -2));
    EXPECT_EQ(col, Color(0, 0.25f, 1, 1));
}

TEST_F(TweenTest, TweensMadeInCallbacksStartOnTheNextFrame) {
    GameObject* go = scene.Create("go");
    std::vector<long long> frames;
    Tweens::Move(*go, {1, 0}, 0.25f).OnComplete([&] {
        frames.push_back(Time::FrameCount());
        Tweens::Move(*go, {0, 0}, 0.25f).OnComplete([&] { frames.push_back(Time::FrameCount()); });
    });
    StepFrames(scene, 60);
    // The second move is made in frame 15 and takes its first step in frame 16, so its 15 frames
    // end at 30. Stepped in the frame that made it, it would end at 29.
    EXPECT_EQ(frames, (std::vector<long long>{15, 30}));
    EXPECT_EQ(go->transform().LocalPosition(), Vec2(0, 0));
}

TEST_F(TweenTest, ObjectDestroyingItselfOrItsParentFromACallback) {
    struct Case {
        bool destroyParent;
        int killAtUpdate;  // 0: from on-complete; 30: in the run's last frame, before on-complete
    };
    const Case cases[] = {{false, 10}, {true, 10}, {false, 30}, {true, 30}, {false, 0}, {true, 0}};
    for (const Case& c : cases) {
        GameObject* parent = scene.Create("parent");
        GameObject* go = scene.Create("go", parent);
        GameObject* victim = c.destroyParent ? parent : go;
        int updates = 0, completions = 0, otherUpdates = 0;
        auto kill = [&] { scene.Destroy(victim); };
        // A second, longer tween on the same object must die too.
        Tweens::Scale(*go, 2.0f, 2.0f).OnUpdate([&](Vec2) { ++otherUpdates; });
        Tweens::Move(*go, {1, 0}, 0.5f)
            .OnUpdate([&](Vec2) {
                // The count is at least 1 when compared, so a case with 0 never kills from here
                // and leaves it to on-complete.
                if (++updates == c.killAtUpdate) kill();
            })
            .OnComplete([&] {
                ++completions;
                if (c.killAtUpdate == 0) kill();
            });
        // The raw pointer dangles once the destroy is carried out, so only the weak handle may be
        // asked afterwards.
        const Ref<GameObject> ref(go);
        StepFrames(scene, 120);
        const int lastUpdate = c.killAtUpdate == 0 ? 30 : c.killAtUpdate;
        EXPECT_FALSE(ref.Alive());
        EXPECT_EQ(updates, lastUpdate);
        // A kill in update 30 comes in the frame that would also complete the move, and
        // on-complete must still be skipped.
        EXPECT_EQ(completions, c.killAtUpdate == 0 ? 1 : 0) << c.killAtUpdate;
        // The scale tween would run for all 120 frames if it survived. It was made first, and its
        // update in the frame of the kill still counts.
        EXPECT_EQ(otherUpdates, lastUpdate);
        EXPECT_EQ(System().Count(), 0u);
        if (!c.destroyParent) scene.Destroy(parent);
        scene.Step(DT);
    }
}

TEST_F(TweenTest, TweenKilledWithItsObjectOrGuardLeavesNoCallback) {
    GameObject* parent = scene.Create("parent");
    GameObject* child = scene.Create("child", parent);
    GameObject* guarded = scene.Create("guarded");
    GameObject* guard = scene.Create("guard");
    int calls = 0, fades = 0;
    Fader* receiver = scene.Create("receiver")->AddComponent<Fader>(&fades);
    auto count = [&] { ++calls; };
    TweenHandle h = Tweens::Move(*child, {5, 5}, 1.0f).OnUpdate([&](Vec2) { ++calls; }).OnComplete(count);
    Tweens::Value(*guarded, 0.0f, 1.0f, 1.0f)
        .SetGuard(guard)
        .OnUpdate([&](float) { ++calls; })
        .OnComplete(count);
    // Callbacks into a component: skipped once the component is gone, even though the tween's own
    // object lives on.
    Tweens::Value(*guarded, 0.0f, 1.0f, 1.0f)
        .SetDelay(0.1f)
        .OnUpdate(receiver, &Fader::Fade)
        .OnComplete(receiver, &Fader::Done);
    StepFrames(scene, 12);
    ASSERT_TRUE(h.Active());
    ASSERT_EQ(fades, 7);    // from frame 6, when the delay ends, with progress 0 first
    scene.Destroy(parent);  // the child goes with it
    scene.Destroy(guard);
    scene.Destroy(receiver->gameObject());
    // Taken after the destroys but before any step. The objects are only marked at this point, so
    // a callback that still ran in the next frame, before they are removed, would change the
    // counts.
    const int before = calls;
    const int fadesBefore = fades;
    EXPECT_FALSE(h.Active());  // from the moment the object is marked
    StepFrames(scene, 120);
    EXPECT_EQ(calls, before);
    EXPECT_EQ(fades, fadesBefore);
    EXPECT_FALSE(h.Active());
    h.Cancel();  // a stale handle is harmless
    // The receiver's tween belongs to the surviving object, so it may run to its own end; the 120
    // frames cover that, and nothing is left over.
    EXPECT_EQ(System().Count(), 0u);
    EXPECT_TRUE(Ref<GameObject>(guarded).Alive());
}
