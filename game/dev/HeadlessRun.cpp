/*
 * Owns a scene and steps it in a plain loop, with an optional session acting before each step. The
 * static Build and StepScene hold the shared start and step, so scenes owned elsewhere behave
 * alike.
 */
#include "game/dev/HeadlessRun.h"

#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "game/dev/DevSession.h"

namespace game {

struct HeadlessRun::Impl {
    engine::Scene scene;
    GameContext parts;
};

GameContext HeadlessRun::Build(engine::Scene& scene, uint64_t seed, engine::Vec2 screen,
                               const GameSceneOptions& options) {
    scene.GetRandom().Seed(seed);
    scene.SetScreenSize(screen);
    engine::Input::Reset();
    return BuildGameScene(scene, options);
}

void HeadlessRun::StepScene(engine::Scene& scene, float dt, bool render) {
    scene.Step(dt, render);
    engine::Input::BeginFrame();
}

HeadlessRun::HeadlessRun(const HeadlessRunSpec& spec, DevSession* session)
    : m_spec(spec), m_session(session), m_impl(std::make_unique<Impl>()) {
    GameSceneOptions options;
    options.startLevel = spec.startLevel;
    const engine::Vec2 screen{static_cast<float>(spec.width), static_cast<float>(spec.height)};
    m_impl->parts = Build(m_impl->scene, spec.seed, screen, options);
    if (m_session) m_session->Attach(m_impl->scene);
}

HeadlessRun::~HeadlessRun() {
    // The scene goes first, so input is cleared after its teardown. The session is not owned and
    // is left alone.
    m_impl.reset();
    engine::Input::Reset();
}

engine::Scene& HeadlessRun::Scene() {
    return m_impl->scene;
}

const GameContext& HeadlessRun::Parts() const {
    return m_impl->parts;
}

void HeadlessRun::Step() {
    if (m_session) m_session->BeforeStep(m_frames);
    StepScene(m_impl->scene);
    ++m_frames;
}

long long HeadlessRun::Run() {
    // The limit counts earlier Step calls too: with maxFrames 100 and 40 steps taken, 60 more run.
    // Zero runs none.
    while (m_spec.maxFrames < 0 || m_frames < m_spec.maxFrames) {
        if (m_spec.stopWhenDone && m_session && m_session->Done()) break;
        Step();
    }
    return m_frames;
}

}  // namespace game
