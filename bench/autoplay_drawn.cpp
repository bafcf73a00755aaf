// The autoplay of `sortline --headless --autoplay=SKILL --levels 1-LAST --seed SEED` with every frame
// drawn, as a player's process draws it: the same scene, seed and player, with the software
// renderer drawing each logic step into an off-screen target of the given size. Prints one JSON
// object: frames, game seconds, wall seconds, the peak resident memory of this process, and the
// final state hash (the same as the program's, since drawing changes
// nothing in the game).
//
// usage: autoplay_drawn [--size WxH] [--skill S] [--seed N] [--last-level K] [--frames N]
#include <SDL.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/app/App.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "game/dev/DevSession.h"
#include "game/dev/HeadlessRun.h"
#include "game/dev/StateHash.h"
#include "game/model/SavedGame.h"

using namespace game;

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    int w = 1080, h = 1920, lastLevel = 10;
    float skill = 0.9f;
    uint64_t seed = 1;
    long long maxFrames = 2000000;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--size" && engine::ParseSize(argv[i + 1], w, h)) continue;
        if (a == "--skill")
            skill = std::strtof(argv[i + 1], nullptr);
        else if (a == "--seed")
            seed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (a == "--last-level")
            lastLevel = std::atoi(argv[i + 1]);
        else if (a == "--frames")
            maxFrames = std::atoll(argv[i + 1]);
        else {
            std::fprintf(
                stderr,
                "usage: autoplay_drawn [--size WxH] [--skill S] [--seed N] [--last-level K] [--frames N]\n");
            return 2;
        }
    }
    if (const char* r = std::getenv("SORTLINE_RESOURCES"); r && *r)
        engine::Assets::SetRoot(r);
    else
        engine::Assets::SetRoot(engine::Assets::FindRoot(argv[0]));
    SDL_Init(SDL_INIT_EVENTS);

    // A fresh player, as a first run of the program with an empty data folder.
    const fs::path data = fs::temp_directory_path() / ("sortline-autoplay-drawn-" + std::to_string(getpid()));
    fs::create_directories(data);
    SavedGame::SetDataFolder(data);

    engine::LogCapture quiet(false);
    DevSession::Options o;
    o.autoplaySkill = skill;
    o.autoplaySeed = seed * 7919 + 17;  // as the program seeds its player
    o.lastLevel = lastLevel;
    DevSession session(o);
    HeadlessRunSpec spec;
    spec.seed = seed;
    spec.width = w;
    spec.height = h;
    spec.startLevel = 1;
    auto renderer = engine::Renderer::CreateHeadless(w, h);
    if (!renderer) return 1;
    long long frames = 0;
    const auto start = std::chrono::steady_clock::now();
    std::string hash;
    {
        HeadlessRun run(spec, &session);
        engine::Scene& scene = run.Scene();
        scene.GetSystem<engine::RenderSystem>().SetRenderer(renderer.get());
        // The program's order: the input frame, the player's events, one logic step drawn, shown;
        // once the session is done, the program still runs the step it was asked in.
        while (frames < maxFrames) {
            engine::Input::BeginFrame();
            session.BeforeStep(frames);
            const bool last = session.Done();
            scene.Step(HeadlessRun::FRAME, true);
            renderer->EndFrame();
            ++frames;
            quiet.Clear();
            if (last) break;
        }
        hash = StateHash::ComputeText();
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::error_code ec;
    fs::remove_all(data, ec);
    std::printf(
        "{\"frames\": %lld, \"game_seconds\": %.2f, \"wall_seconds\": %.3f, "
        "\"peak_rss_mb\": %.1f, \"levels\": %zu, \"state_hash\": \"%s\"}\n",
        frames, static_cast<double>(frames) * HeadlessRun::FRAME, wall, usage.ru_maxrss / 1024.0,
        session.Results().size(), hash.c_str());
    return 0;
}
