// What a scene keeps of its own: its game time, its random generator and its screen size, read
// through Time, Random and the canvas while it is the scene being run; and which scene that is
// as scenes come and go in any order.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Random.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"

using namespace engine;

namespace {

// Draws from Random in its Update, so the draws happen inside its own scene's step.
class Drawer : public Component {
  public:
    void Update() override { draws.push_back(Random::Value()); }
    std::vector<float> draws;
};

}  // namespace

TEST(SceneState, EachSceneHasItsOwnClock) {
    Scene a;
    a.Step(0.5f, false);
    a.Step(0.5f, false);
    {
        // A scene made later starts at zero, and stepping it leaves the first one's time alone.
        Scene b;
        EXPECT_EQ(Time::FrameCount(), 0);
        b.Step(0.25f, false);
        EXPECT_DOUBLE_EQ(b.GetClock().GameTime(), 0.25);
        EXPECT_DOUBLE_EQ(a.GetClock().GameTime(), 1.0);
        // Stepped, a scene reads its own clock, and the one made last is read again after.
        a.Step(0.5f, false);
        EXPECT_EQ(a.GetClock().FrameCount(), 3);
        EXPECT_EQ(Time::FrameCount(), 1) << "b is the scene being run again";
        // Paused, only its own time stops.
        b.GetClock().SetTimeScale(0);
        a.Step(0.5f, false);
        EXPECT_DOUBLE_EQ(a.GetClock().GameTime(), 2.0);
    }
    EXPECT_DOUBLE_EQ(Time::GameTime(), 2.0) << "a is the scene being run once b is gone";
}

TEST(SceneState, EachSceneDrawsFromItsOwnSeededGenerator) {
    auto draws = [](uint64_t seed, bool withOther) {
        Scene scene;
        scene.GetRandom().Seed(seed);
        auto* drawer = scene.Create("Drawer")->AddComponent<Drawer>();
        std::unique_ptr<Scene> other;
        if (withOther) {
            // Another scene drawing in between takes nothing from this one's sequence.
            other = std::make_unique<Scene>();
            other->GetRandom().Seed(seed + 1);
            other->Create("Drawer")->AddComponent<Drawer>();
        }
        for (int i = 0; i < 5; ++i) {
            scene.Step(1.0f / 60, false);
            if (other) other->Step(1.0f / 60, false);
        }
        return drawer->draws;
    };
    const std::vector<float> alone = draws(42, false);
    ASSERT_EQ(alone.size(), 5u);  // one draw a frame
    EXPECT_EQ(draws(42, true), alone);
    EXPECT_NE(draws(43, false), alone);
}

TEST(SceneState, EachCanvasHasItsScenesScreenAndTheCurrentSceneFollowsTheLiveOnes) {
    auto a = std::make_unique<Scene>();
    a->SetScreenSize(Vec2{720, 1280});
    const Canvas* inA = a->Create("Canvas")->AddComponent<Canvas>();
    auto b = std::make_unique<Scene>();
    b->SetScreenSize(Vec2{1080, 2340});
    const Canvas* inB = b->Create("Canvas")->AddComponent<Canvas>();
    // b is the scene being run; a's canvas keeps a's screen.
    EXPECT_EQ(inA->ScreenSize(), Vec2(720, 1280));
    EXPECT_EQ(inB->ScreenSize(), Vec2(1080, 2340));
    auto c = std::make_unique<Scene>();
    EXPECT_EQ(Scene::Current(), c.get());
    // Given no size and no renderer: the reference screen.
    EXPECT_EQ(c->Create("Canvas")->AddComponent<Canvas>()->ScreenSize(), RenderSystem::REFERENCE_SCREEN);
    // The first made goes first: the current scene stays; the current one goes: the last made of
    // the others (b) is current, whatever order they were destroyed in.
    a.reset();
    EXPECT_EQ(Scene::Current(), c.get());
    c.reset();
    EXPECT_EQ(Scene::Current(), b.get());
    EXPECT_EQ(inB->ScreenSize(), Vec2(1080, 2340));
    b->Step(0.5f, false);
    EXPECT_DOUBLE_EQ(Time::GameTime(), 0.5);
    b.reset();
    EXPECT_EQ(Scene::Current(), nullptr);
    // No scene: the process's clock and generator.
    Time::Reset();
    EXPECT_EQ(Time::FrameCount(), 0);
}
