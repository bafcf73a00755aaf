// The game's own frame costs, through the real scene of level 10 (three belts) with 30 items
// riding its belts: the game logic and physics of one frame without drawing; the whole headless
// frame at 1080x1920 drawn by the engine; and the same sprite list drawn with bare SDL calls on the
// same kind of software renderer. Also a save (write, sync, rename) and a load of the player's
// record.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "game/core/Level.h"
#include "game/dev/HeadlessRun.h"
#include "game/flow/GameManager.h"
#include "game/items/GarbageItemView.h"
#include "game/model/ModelManager.h"
#include "game/model/SavedGame.h"
#include "game/scene/GameScene.h"

namespace fs = std::filesystem;

namespace {

constexpr int W = 1080, H = 1920;
constexpr int LEVEL = 10;
constexpr int LIVE_ITEMS = 30;

void SetUpAssets() {
    static bool done = false;
    if (done) return;
    done = true;
    if (const char* r = std::getenv("SORTLINE_RESOURCES"); r && *r)
        engine::Assets::SetRoot(r);
    else
        engine::Assets::SetRoot(engine::Assets::FindRoot("bench/game_bench"));
    SDL_Init(SDL_INIT_EVENTS);
}

fs::path ScratchFolder() {
    fs::path p = fs::temp_directory_path() / "sortline-bench";
    fs::create_directories(p);
    return p;
}

// Level 10 loaded, its timer stopped, and 30 items spread over its three belts, moving so slowly
// that they stay in the field for the whole measurement.
struct LevelScene {
    engine::LogCapture quiet{false};
    std::unique_ptr<HeadlessRun> run;

    LevelScene() {
        SetUpAssets();
        SavedGame::SetDataFolder(ScratchFolder());
        SavedGame::DeleteSave();
        HeadlessRunSpec spec;
        spec.startLevel = -1;
        run = std::make_unique<HeadlessRun>(spec, nullptr);
        for (int i = 0; i < 3; ++i) run->Step();
        Level& level = ModelManager::Instance()->Levels().at(LEVEL);
        level.SetItemsCreateInterval(1.0e9f);
        GameManager::Instance()->LoadLevel(LEVEL);
        run->Step();
        std::vector<Belt>& belts = level.Belts();
        for (int i = 0; i < LIVE_ITEMS; ++i) {
            Belt& belt = belts[static_cast<size_t>(i) % belts.size()];
            const float speed = belt.BeltSpeed();
            belt.SetBeltSpeed(speed * 0.002f);
            GameManager::Instance()->GenerateItem(belt);
            belt.SetBeltSpeed(speed);
            // Spread along the belt, as a level in full swing has them.
            GarbageItemView* item = GameManager::Instance()->CurrGarbageItemViews().back();
            const engine::Vec2 v = item->MoveSpeed();
            const engine::Vec2 dir = v / std::max(v.Length(), 1e-6f);
            const float along = 1.5f + 1.2f * static_cast<float>(i / static_cast<int>(belts.size()));
            item->transform().SetLocalPosition(item->transform().LocalPosition() + dir * along);
        }
        run->Step();
        quiet.Clear();
    }
    size_t Live() const { return GameManager::Instance()->NumCurrGarbageItemViews(); }
};

void BM_GameLogicFrame(benchmark::State& state) {
    LevelScene s;
    for (auto _ : state) {
        s.run->Step();
        s.quiet.Clear();
    }
    state.counters["live_items"] = static_cast<double>(s.Live());
}

void BM_GameFrameDrawn(benchmark::State& state) {
    LevelScene s;
    auto renderer = engine::Renderer::CreateHeadless(W, H);
    engine::Scene& scene = s.run->Scene();
    for (int i = 0; i < 10; ++i) {
        scene.Step(HeadlessRun::FRAME, true);
        renderer->EndFrame();
    }
    if (const char* dir = std::getenv("SORTLINE_BENCH_SHOTS"))
        renderer->CaptureToPng(std::string(dir) + "/game.png");
    for (auto _ : state) {
        scene.Step(HeadlessRun::FRAME, true);
        renderer->EndFrame();
        s.quiet.Clear();
    }
    state.counters["live_items"] = static_cast<double>(s.Live());
}

// The sprites the engine draws for that scene, drawn with plain SDL copies in sorting order.
void BM_GameSpritesBareSdl(benchmark::State& state) {
    LevelScene s;
    engine::Scene& scene = s.run->Scene();
    const engine::Camera* cam = engine::Camera::Main(&scene);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    std::map<const engine::Image*, SDL_Texture*> textures;
    struct Draw {
        SDL_Texture* texture;
        SDL_Rect src;
        SDL_FRect dst;
        double angle;
        int order;
    };
    std::vector<Draw> draws;
    for (engine::SpriteRenderer* sr : scene.FindObjectsOfType<engine::SpriteRenderer>()) {
        const auto& sprite = sr->GetSprite();
        if (!sr->Enabled() || !sprite || !sprite->image) continue;
        const engine::Image* img = sprite->image.get();
        SDL_Texture*& t = textures[img];
        if (!t) {
            t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, img->Width(),
                                  img->Height());
            std::vector<uint8_t> argb(static_cast<size_t>(img->Width()) * img->Height() * 4);
            SDL_ConvertPixels(img->Width(), img->Height(), SDL_PIXELFORMAT_RGBA32, img->Data(),
                              img->Width() * 4, SDL_PIXELFORMAT_ARGB8888, argb.data(), img->Width() * 4);
            SDL_UpdateTexture(t, nullptr, argb.data(), img->Width() * 4);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        }
        const engine::Vec2 size = sr->Size();
        const engine::Vec2 scale = sr->transform().LossyScale();
        const float ppu = cam->PixelsPerUnit();
        const float w = std::abs(size.x * scale.x) * ppu, h = std::abs(size.y * scale.y) * ppu;
        const engine::Vec2 c = cam->WorldToScreenPoint(sr->transform().Position());
        const engine::Rect& reg = sprite->region;
        draws.push_back({t,
                         {static_cast<int>(reg.x), static_cast<int>(reg.y), static_cast<int>(reg.w),
                          static_cast<int>(reg.h)},
                         {c.x - w / 2, c.y - h / 2, w, h},
                         -sr->transform().Rotation(),
                         sr->SortingOrder()});
    }
    std::stable_sort(draws.begin(), draws.end(),
                     [](const Draw& a, const Draw& b) { return a.order < b.order; });
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 38, 50, 56, 255);
        SDL_RenderClear(r);
        for (const Draw& d : draws) {
            if (d.angle == 0.0)
                SDL_RenderCopyF(r, d.texture, &d.src, &d.dst);
            else
                SDL_RenderCopyExF(r, d.texture, &d.src, &d.dst, d.angle, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderFlush(r);
        benchmark::DoNotOptimize(target->pixels);
    }
    state.counters["sprites"] = static_cast<double>(draws.size());
    for (auto& [img, t] : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
}

User SampleUser() {
    User u;
    for (int i = 1; i < User::NUM_LEVEL_ENTRIES; ++i) {
        u.LevelScores()[static_cast<size_t>(i)] = 100000 * i;
        u.LevelStars()[static_cast<size_t>(i)] = i % 4;
    }
    u.Powerups() = {0, 1, 2, -1, -1};
    u.PowerupsIndex() = {1, 1, 1, -1, -1};
    u.SetCurrCoins(12345);
    u.SetCurrPotion(0.37f);
    return u;
}

void BM_SaveGame(benchmark::State& state) {
    engine::LogCapture quiet(false);
    SavedGame::SetDataFolder(ScratchFolder());
    const User u = SampleUser();
    for (auto _ : state) {
        if (!SavedGame::SaveGame(u)) state.SkipWithError("the save failed");
        quiet.Clear();
    }
}

void BM_LoadGame(benchmark::State& state) {
    engine::LogCapture quiet(false);
    SavedGame::SetDataFolder(ScratchFolder());
    const User u = SampleUser();
    SavedGame::SaveGame(u);
    for (auto _ : state) {
        User back = SavedGame::LoadGame();
        if (!(back == u)) state.SkipWithError("the load read another record");
        benchmark::DoNotOptimize(back);
        quiet.Clear();
    }
}

}  // namespace

BENCHMARK(BM_GameLogicFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_GameFrameDrawn)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_GameSpritesBareSdl)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
