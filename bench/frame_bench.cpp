// The cost of one headless frame at 1080x1920: a scene of 60 sprites, 5 trails, 2 particle
// systems and 10 text labels through the engine, against the same 60 sprites drawn with bare SDL
// calls on the same kind of software renderer. The ratio says what the engine's scene walk,
// sorting, trails, particles and text add on top of the raw blits.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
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

// state.range(0): 1 = the whole scene, 0 = only the 60 sprites (what the bare SDL case draws).
void BM_EngineFrame(benchmark::State& state) {
    const bool full = state.range(0) != 0;
    SetUpAssets();
    auto renderer = Renderer::CreateHeadless(W, H);
    Scene scene;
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
    // Warm up: textures uploaded, glyph runs cached, trails filled.
    for (int i = 0; i < 30; ++i) {
        scene.Step(1.0f / 60.0f, true);
        renderer->EndFrame();
    }
    // SORTLINE_BENCH_SHOTS=DIR writes what each benchmark drew, to check both draw the same.
    if (const char* dir = std::getenv("SORTLINE_BENCH_SHOTS"))
        renderer->CaptureToPng(std::string(dir) + "/engine.png");
    long long frame = 0;
    for (auto _ : state) {
        if (frame++ % 60 == 0)
            for (auto* ps : systems) ps->Play();
        scene.Step(1.0f / 60.0f, true);
        renderer->EndFrame();
    }
}

void BM_BareSdlSprites(benchmark::State& state) {
    SetUpAssets();
    // The same target and texture format the engine's headless renderer picks (ARGB8888, the
    // software renderer's fast path), so the comparison is with the best bare SDL can do.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    std::vector<SDL_Texture*> textures;
    std::vector<SDL_Rect> sizes;
    std::vector<float> ppus;
    for (const char* p : PICTURES) {
        auto sprite = SpriteAssets::Load(p);
        const Image& img = *sprite->image;
        SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, img.Width(),
                                           img.Height());
        std::vector<uint8_t> argb(static_cast<size_t>(img.Width()) * img.Height() * 4);
        SDL_ConvertPixels(img.Width(), img.Height(), SDL_PIXELFORMAT_RGBA32, img.Pixel(0, 0), img.Width() * 4,
                          SDL_PIXELFORMAT_ARGB8888, argb.data(), img.Width() * 4);
        SDL_UpdateTexture(t, nullptr, argb.data(), img.Width() * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        textures.push_back(t);
        sizes.push_back({0, 0, img.Width(), img.Height()});
        ppus.push_back(sprite->pixelsPerUnit);
    }
    const float ppu = static_cast<float>(H) / 19.2f;
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 38, 50, 56, 255);
        SDL_RenderClear(r);
        for (int i = 0; i < SPRITES; ++i) {
            Vec2 p = SpritePosition(i);
            const SDL_Rect& s = sizes[i % 6];
            float wpx = static_cast<float>(s.w) * ppu / ppus[i % 6],
                  hpx = static_cast<float>(s.h) * ppu / ppus[i % 6];
            // Whole-pixel rectangles: the software renderer's unscaled blit, its fastest path.
            SDL_Rect dst{static_cast<int>(std::lround(W / 2.0f + p.x * ppu - wpx / 2)),
                         static_cast<int>(std::lround(H / 2.0f - p.y * ppu - hpx / 2)),
                         static_cast<int>(std::lround(wpx)), static_cast<int>(std::lround(hpx))};
            SDL_RenderCopy(r, textures[i % 6], nullptr, &dst);
        }
        SDL_RenderFlush(r);
        benchmark::DoNotOptimize(target->pixels);
    }
    if (const char* dir = std::getenv("SORTLINE_BENCH_SHOTS"))
        IMG_SavePNG(target, (std::string(dir) + "/bare_sdl.png").c_str());
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
}

}  // namespace

BENCHMARK(BM_EngineFrame)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_BareSdlSprites)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
