#pragma once
// The game's real scene run without a window or an app, as fast as it steps: the level report,
// the benchmarks, the tests and the test suites' fixtures play sessions through it. Each run
// starts from the same point as the program does: its scene has its own clock at zero and its own
// random generator, seeded; the screen size is the scene's; the input (the one thing of a run the
// process keeps) is cleared; the saved game is read from the current data folder.
//
// A step is the program's: the session's events of the frame (injected, as the tests inject
// theirs between steps), the frame itself, then a fresh input frame for the next one.
#include <cstdint>
#include <memory>

#include "engine/core/Math.h"
#include "game/scene/GameScene.h"

namespace engine {
class Scene;
}

namespace game {

class DevSession;

struct HeadlessRunSpec {
    uint64_t seed = 1;
    int width = 1080, height = 1920;
    int startLevel = 1;        // the level the scene starts (-1: none)
    long long maxFrames = -1;  // stop after this many logic steps (-1: no limit)
    bool stopWhenDone = true;  // stop once the session's last level has reached its summary
};

class HeadlessRun {
  public:
    static constexpr float FRAME = 1.0f / 60.0f;

    // Builds the scene for `spec`; `session` (may be null) is attached to it.
    HeadlessRun(const HeadlessRunSpec& spec, DevSession* session);
    ~HeadlessRun();
    HeadlessRun(const HeadlessRun&) = delete;
    HeadlessRun& operator=(const HeadlessRun&) = delete;

    // One logic step, the session's events first.
    void Step();
    // Steps until the frame limit, or the session is done; returns the frames run in all.
    long long Run();
    long long Frames() const { return m_frames; }
    engine::Scene& Scene();
    const GameContext& Parts() const;

    // What every run does, for a scene someone else holds (a test's): seeds the scene's random
    // generator, gives it a screen of `screen` pixels, clears the input and builds the game in it.
    // No frame has run yet.
    static GameContext Build(engine::Scene& scene, uint64_t seed, engine::Vec2 screen,
                             const GameSceneOptions& options);
    // One frame of `dt` (the logic step unless told otherwise), drawn when `render`, then a fresh
    // input frame: events injected before the next step reach exactly that step.
    static void StepScene(engine::Scene& scene, float dt = FRAME, bool render = false);

  private:
    struct Impl;
    HeadlessRunSpec m_spec;
    DevSession* m_session;
    long long m_frames = 0;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace game
