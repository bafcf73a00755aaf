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
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/core/Level.h"
#include "game/dev/DevSession.h"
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

// The frame's costs beside the engine's: `replay` (its own calls, bare), `reference` (the fixed
// reference: the bare replay of the full redraw, every picture drawn as before the faster paths)
// and memory's own speed (a memset and a memcpy of a frame-sized buffer), all in every iteration.
// Which of the engine and its replay goes first alternates. Counters: replay_ms and ratio (the
// median of the frames' engine / replay), reference_ms and vs_full_redraw (the median of engine /
// reference), memset_ms and memcpy_ms (medians).
// The reference's drawing, apart in a profile (bench/frame_overhead.py leaves it out).
[[gnu::noinline]] void DrawReference(SdlReplay& reference) {
    reference.Draw();
}

template <class Frame>
void TimeAgainstReference(benchmark::State& state, Frame&& frame, SdlReplay& replay, SdlReplay& reference,
                          FrameMemory& memory) {
    using Clock = std::chrono::steady_clock;
    auto timed = [](auto&& f) {
        const auto t0 = Clock::now();
        f();
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    bool engineFirst = true;
    std::vector<double> ratios, vsFull, replays, references, sets, copies;
    for (auto _ : state) {
        double e = 0, r = 0;
        if (engineFirst) {
            e = timed(frame);
            r = timed([&] { replay.Draw(); });
        } else {
            r = timed([&] { replay.Draw(); });
            e = timed(frame);
        }
        engineFirst = !engineFirst;
        const double ref = timed([&] { DrawReference(reference); });
        sets.push_back(memory.SetSeconds());
        copies.push_back(memory.CopySeconds());
        replays.push_back(r);
        references.push_back(ref);
        if (r > 0) ratios.push_back(e / r);
        if (ref > 0) vsFull.push_back(e / ref);
        state.SetIterationTime(e);
    }
    state.counters["replay_ms"] = Median(replays) * 1e3;
    state.counters["ratio"] = Median(ratios);
    state.counters["reference_ms"] = Median(references) * 1e3;
    state.counters["vs_full_redraw"] = Median(vsFull);
    state.counters["memset_ms"] = Median(sets) * 1e3;
    state.counters["memcpy_ms"] = Median(copies) * 1e3;
}

void BM_GameFrame(benchmark::State& state) {
    const ScreenSize size = SIZES[state.range(1)];
    LevelScene s(static_cast<int>(state.range(0)), size);
    engine::Scene& scene = s.run->Scene();
    // The renderer the scene draws into (the reference's first, then the engine's own).
    engine::RenderSystem& render = scene.GetSystem<engine::RenderSystem>();
    auto frame = [&] {
        scene.Step(HeadlessRun::FRAME, true);
        render.GetRenderer()->EndFrame();
        s.quiet.Clear();
    };
    std::shared_ptr<engine::Image> picture;
    std::string error;
    // The fixed reference: the frame drawn by a renderer without the faster paths, at steady state.
    std::unique_ptr<SdlReplay> reference;
    {
        auto before = engine::Renderer::CreateHeadless(size.w, size.h);
        auto* sdl = dynamic_cast<engine::SdlRenderer*>(before.get());
        sdl->SetFastPaths(false);
        render.SetRenderer(before.get());
        WarmUpToSteadyState(*sdl, frame);
        reference = SdlReplay::Record(*sdl, size.w, size.h, frame, picture, error);
        render.SetRenderer(nullptr);
        if (!reference) {
            bench::Fail("BM_GameFrame", ("the reference: " + error));
        }
    }
    auto renderer = engine::Renderer::CreateHeadless(size.w, size.h);
    auto* sdl = dynamic_cast<engine::SdlRenderer*>(renderer.get());
    render.SetRenderer(renderer.get());
    // Warm up (textures uploaded, text laid out, every fade and tween of the level's start over),
    // then one frame recorded call by call.
    const int warm = WarmUpToSteadyState(*sdl, frame);
    const std::unique_ptr<SdlReplay> recorded =
        SdlReplay::Record(*sdl, size.w, size.h, frame, picture, error);
    if (!recorded) {
        bench::Fail("BM_GameFrame", error);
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
    FrameMemory memory(size.w, size.h);
    TimeAgainstReference(state, frame, replay, *reference, memory);
    state.counters["live_items"] = static_cast<double>(s.Live());
    state.counters["sdl_calls"] = static_cast<double>(replay.Calls());
    state.counters["warm_frames"] = warm;
    // How many times over the draw lists write the target, and the floor: the engine's list
    // written at memcpy's speed.
    const double screens = replay.ScreensWritten();
    state.counters["screens"] = screens;
    state.counters["reference_screens"] = reference->ScreensWritten();
    state.counters["floor_ms"] = screens * state.counters["memcpy_ms"];
    state.counters["scaled_mb"] = static_cast<double>(sdl->ScaledBytes()) / (1 << 20);
    state.counters["faded_mb"] = static_cast<double>(sdl->FadedBytes()) / (1 << 20);
    state.counters["layer_calls"] = static_cast<double>(sdl->LayerCalls());
}

// Level 10 played by the autoplay player from its start, drawn: items riding, created, thrown,
// scored, with their popups and flights. The same seeds give the same frames in every run.
struct MovingLevel {
    static constexpr int WARM_FRAMES = 240;  // the level's start: its fades over, belts filling
    engine::LogCapture quiet{false};
    std::unique_ptr<DevSession> session;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<HeadlessRun> run;
    long long frames = 0;

    explicit MovingLevel(ScreenSize size) {
        SetUpAssets();
        SavedGame::SetDataFolder(ScratchFolder());
        SavedGame::DeleteSave();
        DevSession::Options o;
        o.autoplaySkill = 0.9f;
        o.autoplaySeed = 3 * 7919 + 17;
        session = std::make_unique<DevSession>(o);
        renderer = engine::Renderer::CreateHeadless(size.w, size.h);
        HeadlessRunSpec spec;
        spec.seed = 3;
        spec.width = size.w;
        spec.height = size.h;
        spec.startLevel = LEVEL;
        spec.stopWhenDone = false;
        run = std::make_unique<HeadlessRun>(spec, session.get());
        run->Scene().GetSystem<engine::RenderSystem>().SetRenderer(renderer.get());
        for (int i = 0; i < WARM_FRAMES; ++i) Frame();
    }
    ~MovingLevel() {
        run.reset();
        renderer.reset();
    }
    engine::SdlRenderer& Sdl() { return dynamic_cast<engine::SdlRenderer&>(*renderer); }
    void Frame() {
        engine::Input::BeginFrame();
        session->BeforeStep(frames);
        run->Scene().Step(HeadlessRun::FRAME, true);
        renderer->EndFrame();
        ++frames;
        quiet.Clear();
    }
};

// BM_GameFrameMoving/S: the frames of a level in play at screen size S, each against the bare
// replay of its own calls. A first run of the level records MOVING_FRAMES frames call by call
// (each replay checked to draw the engine's picture); the timed runs play the level again from
// its start, frame for frame the same (checked on the first frame of each), the engine drawing
// frame i and the replay drawing frame i's calls. Counters as BM_GameFrame's.
constexpr int MOVING_FRAMES = 180;

void BM_GameFrameMoving(benchmark::State& state) {
    const ScreenSize size = SIZES[state.range(0)];
    SdlFramesReplay replay(size.w, size.h);
    if (!replay.Error().empty()) {
        bench::Fail("BM_GameFrameMoving", replay.Error());
    }
    double screens = 0;
    {
        MovingLevel first(size);
        for (int i = 0; i < MOVING_FRAMES; ++i) {
            engine::SdlCallLog log;
            first.Sdl().SetCallLog(&log);
            first.Frame();
            first.Sdl().SetCallLog(nullptr);
            const std::shared_ptr<engine::Image> picture = first.renderer->Capture();
            if (!replay.Add(log)) {
                bench::Fail("BM_GameFrameMoving", replay.Error());
            }
            replay.Prepare(replay.Frames() - 1);
            replay.Draw(replay.Frames() - 1);
            if (!picture || !replay.SamePicture(*picture)) {
                bench::Fail("BM_GameFrameMoving",
                            ("the replay of moving frame " + std::to_string(i) + " drew another picture"));
            }
            screens += replay.ScreensWritten(replay.Frames() - 1);
        }
    }
    using Clock = std::chrono::steady_clock;
    std::unique_ptr<MovingLevel> level;
    size_t at = MOVING_FRAMES;
    bool engineFirst = true;
    std::vector<double> ratios, replays;
    for (auto _ : state) {
        if (at == MOVING_FRAMES) {
            state.PauseTiming();
            level.reset();
            level = std::make_unique<MovingLevel>(size);
            at = 0;
            state.ResumeTiming();
        }
        replay.Prepare(at);
        double e = 0, r = 0;
        for (int k = 0; k < 2; ++k) {
            const auto t0 = Clock::now();
            if (engineFirst == (k == 0))
                level->Frame();
            else
                replay.Draw(at);
            (engineFirst == (k == 0) ? e : r) = std::chrono::duration<double>(Clock::now() - t0).count();
        }
        if (at == 0) {
            // The timed run plays the recorded frames: its first one is the recording's, pixel for pixel.
            const std::shared_ptr<engine::Image> picture = level->renderer->Capture();
            if (!picture || !replay.SamePicture(*picture)) {
                bench::Fail("BM_GameFrameMoving",
                            "the timed run of the level drew another frame than its recording");
            }
        }
        engineFirst = !engineFirst;
        replays.push_back(r);
        if (r > 0) ratios.push_back(e / r);
        state.SetIterationTime(e);
        ++at;
    }
    state.counters["replay_ms"] = Median(replays) * 1e3;
    state.counters["ratio"] = Median(ratios);
    state.counters["screens"] = screens / MOVING_FRAMES;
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

// Each run of a save or load benchmark (every repetition, and each of the library's runs that find
// the number of iterations) has a data folder of its own, fresh and claimed as the game claims
// its folder at start, and gives it up at the end: no run sees a file, a lock or a blocked save
// left by another, and the frame benchmarks' folder is left as it was.
class SaveFolder {
  public:
    SaveFolder() : m_path(ScratchFolder() / ("save-" + std::to_string(++s_made))) {
        fs::create_directories(m_path);
        SavedGame::SetDataFolder(m_path);
        if (!SavedGame::ClaimDataFolder()) bench::Fail("save/load", "cannot claim " + m_path.string());
    }
    ~SaveFolder() {
        SavedGame::SetDataFolder(ScratchFolder());  // lets the lock on this folder go
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    SaveFolder(const SaveFolder&) = delete;
    SaveFolder& operator=(const SaveFolder&) = delete;

  private:
    static inline int s_made = 0;
    fs::path m_path;
};

void BM_SaveGame(benchmark::State& state) {
    engine::LogCapture quiet(false);
    const SaveFolder folder;
    const User u = SampleUser();
    for (auto _ : state) {
        if (!SavedGame::SaveGame(u)) bench::Fail("BM_SaveGame", "the save failed");
        quiet.Clear();
    }
}

void BM_LoadGame(benchmark::State& state) {
    engine::LogCapture quiet(false);
    const SaveFolder folder;
    const User u = SampleUser();
    if (!SavedGame::SaveGame(u)) bench::Fail("BM_LoadGame", "the record to load could not be saved");
    for (auto _ : state) {
        User back = SavedGame::LoadGame();
        if (!(back == u)) bench::Fail("BM_LoadGame", "the load read another record");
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
BENCHMARK(BM_GameFrameMoving)
    ->ArgName("size")
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveGame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
