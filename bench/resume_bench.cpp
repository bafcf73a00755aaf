// Resuming an interrupted level: level 10 (40 items, three belts) played by the autoplay player
// with its journal, stopped near its end (frame 2300 of about 2400, nearly every item handled);
// BM_ResumeLevel10 reads nothing but times the whole resume of that journal: a fresh scene built,
// the session played again headless up to its last frame in a temporary data folder, the record it
// reached compared with the save, the level paused.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchAssets.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/dev/DevSession.h"
#include "game/dev/HeadlessRun.h"
#include "game/dev/LevelJournal.h"
#include "game/model/SavedGame.h"

using namespace game;

namespace fs = std::filesystem;

namespace {

constexpr long long STOPPED_AT = 2300;

void SetUpAssets() {
    bench::SetUpAssets("bench/resume_bench");
}

// The journal a kill at STOPPED_AT leaves, in a data folder of the benchmark's own.
std::optional<LevelJournal::Session> StoppedLevel10() {
    const fs::path folder = bench::ScratchFolder() / "resume";
    fs::remove_all(folder);
    fs::create_directories(folder);
    SavedGame::SetDataFolder(folder);
    DevSession::Options o;
    o.autoplaySkill = 0.9f;
    o.autoplaySeed = 77;
    DevSession session(o);
    LevelJournal journal(5, 10);
    {
        engine::Scene scene;
        GameSceneOptions options;
        options.startLevel = 10;
        HeadlessRun::Build(scene, 5, {1080, 1920}, options);
        session.Attach(scene);
        journal.Attach(scene);
        long long f = 0;
        // Written as in a game played at its own speed, where a logic frame is a 60th of a second.
        journal.SetClock([&f] { return static_cast<double>(f) / 60.0; });
        for (; f < STOPPED_AT; ++f) {
            session.BeforeStep(f);
            journal.BeforeStep();
            HeadlessRun::StepScene(scene);
        }
    }
    return LevelJournal::FindResumable();
}

void BM_ResumeLevel10(benchmark::State& state) {
    SetUpAssets();
    engine::LogCapture quiet{false};
    const std::optional<LevelJournal::Session> session = StoppedLevel10();
    if (!session) {
        bench::Fail("BM_ResumeLevel10", "no journal was left");
    }
    for (auto _ : state) {
        engine::Scene scene;
        std::string why;
        if (!LevelJournal::Resume(scene, *session, {}, why)) bench::Fail("BM_ResumeLevel10", why);
        quiet.Clear();
    }
    state.counters["frames"] = static_cast<double>(session->replay.frames);
    state.counters["events"] = static_cast<double>(session->replay.events.size());
}

}  // namespace

BENCHMARK(BM_ResumeLevel10)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
