#include "game/dev/HeadlessRun.h"

#include <optional>

#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "game/dev/DevSession.h"
#include "game/scene/GameScene.h"

struct HeadlessRun::Impl {
    engine::Scene scene;
    GameContext parts;
};

HeadlessRun::HeadlessRun(const HeadlessRunSpec& spec, DevSession* session)
    : m_spec(spec), m_session(session) {
    engine::Time::Reset();
    engine::Input::Reset();
    engine::Random::Seed(spec.seed);
    const engine::Vec2 screen{static_cast<float>(spec.width), static_cast<float>(spec.height)};
    engine::Canvas::SetScreenSizeOverride(screen);
    m_impl = std::make_unique<Impl>();
    GameSceneOptions options;
    options.startLevel = spec.startLevel;
    m_impl->parts = BuildGameScene(m_impl->scene, options);
    if (m_impl->parts.camera) m_impl->parts.camera->SetScreenSize(screen);
    if (m_session) m_session->Attach(m_impl->scene);
}

HeadlessRun::~HeadlessRun() {
    m_impl.reset();
    engine::Canvas::SetScreenSizeOverride(std::nullopt);
    engine::Input::Reset();
}

engine::Scene& HeadlessRun::Scene() {
    return m_impl->scene;
}

const GameContext& HeadlessRun::Parts() const {
    return m_impl->parts;
}

void HeadlessRun::Step() {
    engine::Input::BeginFrame();
    if (m_session) m_session->BeforeStep(m_frames);
    m_impl->scene.Step(FRAME, false);
    ++m_frames;
}

long long HeadlessRun::Run() {
    while (m_spec.maxFrames < 0 || m_frames < m_spec.maxFrames) {
        if (m_spec.stopWhenDone && m_session && m_session->Done()) break;
        Step();
    }
    return m_frames;
}
