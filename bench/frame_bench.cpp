// The cost of one headless frame at 1080x1920 in the engine's sandbox: a scene of 60 sprites, 5
// trails, 2 particle systems and 10 text labels (or the 60 sprites alone) through the engine,
// against a bare SDL program replaying the engine's own SDL calls of that frame on the same kind
// of software renderer. The ratio says what the engine's scene walk, sorting, trails, particles
// and text layout add on top of SDL's drawing of the very same picture.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchAssets.h"
#include "bench/SdlReplay.h"
#include "engine/assets/Assets.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

constexpr int W = 1080, H = 1920;
constexpr int SPRITES = 60;

const char* const PICTURES[] = {"Red/00_Battery",   "Green/00_Apple", "Orange/00_CardboardBox",
                                "Yellow/00_TinCan", "Purple/02_Jar",  "LotBag/Diamond"};

void SetUpAssets() {
    static bool done = false;
    if (done) return;
    done = true;
    if (const char* r = std::getenv("SORTLINE_RESOURCES"); r && *r)
        Assets::SetRoot(r);
    else
        Assets::SetRoot(Assets::FindRoot("bench/frame_bench"));
    SDL_Init(SDL_INIT_EVENTS);
}

// Where sprite i sits, in world units (a 6 x 10 grid over the 10.8 x 19.2 view).
Vec2 SpritePosition(int i) {
    return {-4.5f + 1.8f * static_cast<float>(i % 6), -8.1f + 1.8f * static_cast<float>(i / 6)};
}

class Mover : public Component {
  public:
    Vec2 centre;
    float phase = 0;
    void Update() override {
        float a = Time::GameTimeF() * 3.0f + phase;
        transform().SetPosition({centre.x + std::cos(a), centre.y + std::sin(a)});
    }
};

// state.range(0): 1 = the whole scene, 0 = only the 60 sprites. By turns with each engine frame, a
// bare SDL program replays the engine's own SDL calls of one frame (bench/SdlReplay.h), after
// checking that it draws the same picture: counters replay_ms and ratio (engine / replay).
void BM_EngineFrame(benchmark::State& state) {
    const bool full = state.range(0) != 0;
    SetUpAssets();
    auto renderer = Renderer::CreateHeadless(W, H);
    Scene scene;
    scene.GetSystem<RenderSystem>().SetRenderer(renderer.get());
    scene.GetRandom().Seed(7);
    scene.Create("Camera")->AddComponent<Camera>()->SetOrthographicSize(9.6f);
    for (int i = 0; i < SPRITES; ++i) {
        GameObject* go = scene.Create("Sprite");
        go->transform().SetPosition(SpritePosition(i));
        go->AddComponent<SpriteRenderer>(SpriteAssets::Load(PICTURES[i % 6]))->SetSortingOrder(i % 4);
    }
    for (int i = 0; i < (full ? 5 : 0); ++i) {
        GameObject* go = scene.Create("Trail");
        auto* m = go->AddComponent<Mover>();
        m->centre = {-3.0f + 1.5f * static_cast<float>(i), 0};
        m->phase = static_cast<float>(i);
        auto* t = go->AddComponent<TrailRenderer>();
        t->SetTime(0.5f);
        t->SetWidth(0.3f, 0.0f);
        t->SetColors(Color::Bytes(255, 193, 7, 255), Color::Bytes(255, 87, 34, 0));
    }
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < (full ? 2 : 0); ++i) {
        GameObject* go = scene.Create("Particles");
        go->transform().SetPosition({-2.0f + 4.0f * static_cast<float>(i), 4.0f});
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->Main().burstCount = 30;
        ps->Main().lifetime = 1.0f;
        ps->Main().sprite = SpriteAssets::Load("Sprites/Effects/particle_dot");
        systems.push_back(ps);
    }
    GameObject* canvasObj = scene.Create("Canvas");
    canvasObj->AddComponent<RectTransform>();
    canvasObj->AddComponent<Canvas>();
    for (int i = 0; i < (full ? 10 : 0); ++i) {
        GameObject* go = scene.Create("Label");
        go->SetParent(canvasObj, false);
        go->AddComponent<RectTransform>(Vec2{900, 80})
            ->SetAnchoredPosition({0, 800.0f - 170.0f * static_cast<float>(i)});
        auto* t = go->AddComponent<Text>();
        t->SetFontSize(48);
        t->SetText("<b>Score</b> <color=#FFC107FF>" + std::to_string(1000 * i) + "</color>");
    }
    long long frame = 0;
    auto step = [&] {
        if (frame++ % 60 == 0)
            for (auto* ps : systems) ps->Play();
        scene.Step(1.0f / 60.0f, true);
        renderer->EndFrame();
    };
    // Warm up: textures uploaded, glyph runs cached, trails filled; then one frame recorded.
    for (int i = 0; i < 30; ++i) step();
    std::shared_ptr<Image> picture;
    std::string error;
    const std::unique_ptr<SdlReplay> recorded =
        SdlReplay::Record(dynamic_cast<SdlRenderer&>(*renderer), W, H, step, picture, error);
    if (!recorded) {
        bench::Fail("BM_EngineFrame", error);
    }
    SdlReplay& replay = *recorded;
    // SORTLINE_BENCH_SHOTS=DIR writes what was drawn.
    if (const char* dir = std::getenv("SORTLINE_BENCH_SHOTS"))
        picture->SavePng(std::string(dir) + "/engine_" + std::to_string(state.range(0)) + ".png");
    TimeAgainstReplay(state, step, replay);
}

}  // namespace

BENCHMARK(BM_EngineFrame)
    ->ArgName("full")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
