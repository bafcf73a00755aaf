// The tutorial's own costs, through the real scene of the tutorial at 1080 x 1920:
//   - BM_TutorialLogicFrame: the game logic of one frame of the drag lesson while the hand shows
//     it (its routine, its look for the item in play), without drawing;
//   - BM_BannerLayout/K: sizing and placing the instruction box for a lesson, K = 0 a message
//     whose lines stay whole ("Great!"), K = 1 one that wraps (the last lesson's three lines,
//     set as large as it can be without more lines than at the comfortable size).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchAssets.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/i18n/Localization.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/dev/HeadlessRun.h"
#include "game/flow/GameManager.h"
#include "game/items/TutorialController.h"
#include "game/model/SavedGame.h"
#include "game/ui/InstructionsBoxView.h"

using namespace game;

namespace fs = std::filesystem;

namespace {

void SetUpAssets() {
    bench::SetUpAssets("bench/tutorial_bench");
}

// The tutorial started, its first item ridden out onto the field (the hand showing it).
struct TutorialScene {
    engine::LogCapture quiet{false};
    std::unique_ptr<HeadlessRun> run;

    TutorialScene() {
        SetUpAssets();
        const fs::path folder = bench::ScratchFolder();
        fs::create_directories(folder);
        SavedGame::SetDataFolder(folder);
        SavedGame::DeleteSave();
        HeadlessRunSpec spec;
        spec.startLevel = 0;
        spec.width = 1080;
        spec.height = 1920;
        run = std::make_unique<HeadlessRun>(spec, nullptr);
        for (int i = 0; i < 150; ++i) run->Step();
        quiet.Clear();
    }
};

void BM_TutorialLogicFrame(benchmark::State& state) {
    TutorialScene s;
    if (!TutorialController::Instance()->IsInTutorial())
        bench::Fail("BM_TutorialLogicFrame", "the tutorial is not running");
    for (auto _ : state) {
        s.run->Step();
        s.quiet.Clear();
    }
}

void BM_BannerLayout(benchmark::State& state) {
    TutorialScene s;
    const std::string text =
        state.range(0) == 0
            ? TutorialController::Text("great")
            : TutorialController::Lines({"lastThing", "swipeAnywhereOnTheScreen", "toGetTheItemInTheBin"});
    InstructionsBoxView* box = InstructionsBoxView::Instance();
    engine::Text* field = box->GetParts().text;
    for (auto _ : state) {
        // A text set anew each time, as each message is: nothing measured before is reused.
        state.PauseTiming();
        field->SetText(text + " ");
        field->SetText(text);
        state.ResumeTiming();
        box->Layout();
    }
}

}  // namespace

BENCHMARK(BM_TutorialLogicFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BannerLayout)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
