// The game's own frame costs, through the real scene of level 10 (three belts) with items riding
// its belts (30, as a level in full swing has them, and 100, 300 and 1000 to see how the costs
// grow):
//   - BM_GameLogicFrame/N: the game logic and physics of one frame, without drawing;
//   - BM_GameFrame/N/S: the whole frame drawn by the engine at screen size S (540x960, 1080x1920,
//     1440x3120) with the software renderer, against a bare SDL program replaying the engine's
//     own SDL calls of one of those frames (bench/SdlReplay.h). The two run by turns in the same
//     loop, so both see the same machine; the replay's picture is checked to be the engine's,
//     byte for byte, before anything is timed. Counters: replay_ms, ratio (engine / replay);
//   - a save (write, sync, rename) and a load of the player's record.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchAssets.h"
#include "bench/SdlReplay.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/core/Level.h"
#include "game/dev/HeadlessRun.h"
#include "game/flow/GameManager.h"
#include "game/items/GarbageItemView.h"
#include "game/model/ModelManager.h"
#include "game/model/SavedGame.h"

using namespace game;

namespace fs = std::filesystem;

namespace {

constexpr int LEVEL = 10;
struct ScreenSize {
    int w, h;
};
constexpr ScreenSize SIZES[] = {{540, 960}, {1080, 1920}, {1440, 3120}};
// Items ride this far along their belt at most (the shortest belt's run inside the field), so
// every one of them stays on screen; beyond 30 items they overlap.
constexpr float MAX_ALONG = 11.0f;

void SetUpAssets() {
    bench::SetUpAssets("bench/game_bench");
}

fs::path ScratchFolder() {
    return bench::ScratchFolder();
}

// Level 10 loaded, its timer stopped, and `items` items of the level's list spread over its three
// belts, moving so slowly that they stay in the field for the whole measurement.
struct LevelScene {
    engine::LogCapture quiet{false};
    std::unique_ptr<HeadlessRun> run;

    LevelScene(int items, ScreenSize size) {
        SetUpAssets();
        SavedGame::SetDataFolder(ScratchFolder());
        SavedGame::DeleteSave();
        HeadlessRunSpec spec;
        spec.startLevel = -1;
        spec.width = size.w;
        spec.height = size.h;
        run = std::make_unique<HeadlessRun>(spec, nullptr);
        for (int i = 0; i < 3; ++i) run->Step();
        Level& level = ModelManager::Instance()->Levels().at(LEVEL);
        level.SetItemsCreateInterval(1.0e9f);
        GameManager::Instance()->LoadLevel(LEVEL);
        run->Step();
        // The next item is always the list's first entry (no creation tick has run): each item
        // takes its turn there, so the belts carry the level's own mix.
        std::vector<std::string>& entries = level.Items();
        const std::vector<std::string> list = entries;
        std::vector<Belt>& belts = level.Belts();
        for (int i = 0; i < items; ++i) {
            Belt& belt = belts[static_cast<size_t>(i) % belts.size()];
            const float speed = belt.BeltSpeed();
            belt.SetBeltSpeed(speed * 0.002f);
            entries[0] = list[static_cast<size_t>(i) % list.size()];
            GameManager::Instance()->GenerateItem(belt);
            belt.SetBeltSpeed(speed);
            // Spread along the belt, as a level in full swing has them.
            GarbageItemView* item = GameManager::Instance()->CurrGarbageItemViews().back();
            const engine::Vec2 v = item->MoveSpeed();
            const engine::Vec2 dir = v / std::max(v.Length(), 1e-6f);
            const int k = i / static_cast<int>(belts.size());
            const float along = 1.5f + std::fmod(1.2f * static_cast<float>(k), MAX_ALONG);
            item->transform().SetLocalPosition(item->transform().LocalPosition() + dir * along);
        }
        entries = list;
        run->Step();
        quiet.Clear();
    }
    size_t Live() const { return GameManager::Instance()->NumCurrGarbageItemViews(); }
};

void BM_GameLogicFrame(benchmark::State& state) {
    LevelScene s(static_cast<int>(state.range(0)), SIZES[1]);
    for (auto _ : state) {
        s.run->Step();
        s.quiet.Clear();
    }
    state.counters["live_items"] = static_cast<double>(s.Live());
}

void BM_GameFrame(benchmark::State& state) {
    const ScreenSize size = SIZES[state.range(1)];
    LevelScene s(static_cast<int>(state.range(0)), size);
    auto renderer = engine::Renderer::CreateHeadless(size.w, size.h);
    auto* sdl = dynamic_cast<engine::SdlRenderer*>(renderer.get());
    engine::Scene& scene = s.run->Scene();
    scene.GetSystem<engine::RenderSystem>().SetRenderer(renderer.get());
    auto frame = [&] {
        scene.Step(HeadlessRun::FRAME, true);
        renderer->EndFrame();
        s.quiet.Clear();
    };
    // Warm up (textures uploaded, text laid out), then one frame recorded call by call.
    for (int i = 0; i < 10; ++i) frame();
    std::shared_ptr<engine::Image> picture;
    std::string error;
    const std::unique_ptr<SdlReplay> recorded =
        SdlReplay::Record(*sdl, size.w, size.h, frame, picture, error);
    if (!recorded) {
        state.SkipWithError(error.c_str());
        return;
    }
    SdlReplay& replay = *recorded;
    // SORTLINE_BENCH_PROFILE=N prints the N costliest SDL calls of the frame (medians of 20 replays).
    if (const char* top = std::getenv("SORTLINE_BENCH_PROFILE")) {
        std::vector<std::vector<double>> runs;
        for (int i = 0; i < 20; ++i) runs.push_back(replay.TimeEachCall());
        std::vector<std::pair<double, size_t>> calls;
        double total = 0;
        for (size_t c = 0; c < replay.Calls(); ++c) {
            std::vector<double> t;
            for (const auto& run : runs) t.push_back(run[c]);
            std::nth_element(t.begin(), t.begin() + 10, t.end());
            calls.emplace_back(t[10], c);
            total += t[10];
        }
        std::sort(calls.rbegin(), calls.rend());
        std::printf("%zu items at %dx%d: %zu calls, %.2f ms\n", s.Live(), size.w, size.h, calls.size(),
                    total * 1e3);
        for (size_t i = 0; i < std::min<size_t>(calls.size(), std::strtoul(top, nullptr, 10)); ++i)
            std::printf("  %7.3f ms  #%zu %s\n", calls[i].first * 1e3, calls[i].second,
                        replay.Describe(calls[i].second).c_str());
    }
    if (const char* dir = std::getenv("SORTLINE_BENCH_SHOTS")) {
        const std::string name = std::string(dir) + "/game_" + std::to_string(state.range(0)) + "_" +
                                 std::to_string(size.w) + "x" + std::to_string(size.h) + ".png";
        picture->SavePng(name);
    }
    TimeAgainstReplay(state, frame, replay);
    state.counters["live_items"] = static_cast<double>(s.Live());
    state.counters["sdl_calls"] = static_cast<double>(replay.Calls());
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

BENCHMARK(BM_GameLogicFrame)
    ->ArgName("items")
    ->Arg(30)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_GameFrame)
    ->ArgNames({"items", "size"})
    ->ArgsProduct({{30, 100, 300, 1000}, {0, 1, 2}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
