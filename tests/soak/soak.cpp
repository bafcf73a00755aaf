// Long play without a person: the autoplay player plays levels 1-10 over and over, headless and
// drawn every few frames, for a given amount of game time. It watches the resident memory, the cost
// of a frame, and everything that grows during play (scene objects, live items, routines,
// delayed calls, tweens) at every level start, and fails when any of them creeps upwards.
//
//   soak [--game-minutes N] [--warm-up-minutes W] [--render-every K]   (60, 12, 4)
//
// The first W minutes (one round of the ten levels) warm up; a frame is drawn every K frames.
//
// Resident memory must stay within 2 MB of its value after warm-up; the frames of the last
// stretch may cost at most 1.5 times those just after warm-up; and at the last level start no
// item may be left over and no list may hold more than at the level starts of the first half
// (scene objects: than at the first start of the same level).
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenSystem.h"
#include "game/dev/DevSession.h"
#include "game/flow/GameManager.h"
#include "game/model/SavedGame.h"
#include "game/scene/GameScene.h"

using namespace game;

namespace fs = std::filesystem;

namespace {

// Bytes the allocator has handed out and not had back: a leak grows this, fragmentation does not.
double HeapInUseMiB() {
    const struct mallinfo2 mi = mallinfo2();
    return static_cast<double>(mi.uordblks + mi.hblkhd) / (1024.0 * 1024.0);
}

double ResidentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// How many objects of each name there are under each parent, to name what a growing scene keeps.
using NameCounts = std::map<std::string, int>;

void CountNames(const engine::GameObject& go, const std::string& path, NameCounts& out) {
    for (const auto& ch : go.Children()) {
        const std::string p = path + "/" + ch->Name();
        ++out[p];
        CountNames(*ch, p, out);
    }
}

NameCounts CountNames(engine::Scene& scene) {
    NameCounts out;
    for (const auto& root : scene.Roots()) {
        ++out[root->Name()];
        CountNames(*root, root->Name(), out);
    }
    return out;
}

struct Lists {
    size_t objects = 0, items = 0, routines = 0, invokes = 0, tweens = 0;
    bool operator<=(const Lists& o) const {
        return objects <= o.objects && items <= o.items && routines <= o.routines && invokes <= o.invokes &&
               tweens <= o.tweens;
    }
};

Lists Measure(engine::Scene& scene) {
    Lists l;
    l.objects = scene.ObjectCount();
    l.items = GameManager::Instance() ? GameManager::Instance()->CurrGarbageItemViews().size() : 0;
    l.routines = scene.RoutineCount();
    l.invokes = scene.InvokeCount();
    l.tweens = scene.GetSystem<engine::TweenSystem>().Count();
    return l;
}

void Print(const char* what, const Lists& l) {
    std::printf("%-28s objects %5zu  items %3zu  routines %4zu  delayed calls %3zu  tweens %4zu\n", what,
                l.objects, l.items, l.routines, l.invokes, l.tweens);
}

}  // namespace

int main(int argc, char** argv) {
    double gameMinutes = 60, warmUpMinutes = 12;
    int renderEvery = 4;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--game-minutes") == 0 && i + 1 < argc) {
            gameMinutes = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--warm-up-minutes") == 0 && i + 1 < argc) {
            warmUpMinutes = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--render-every") == 0 && i + 1 < argc) {
            renderEvery = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: soak [--game-minutes N] [--warm-up-minutes N] [--render-every N]\n");
            return 2;
        }
    }
    if (warmUpMinutes < 1 || gameMinutes < warmUpMinutes + 3) {
        std::fprintf(stderr, "soak: at least one minute of warm-up and three measured after it\n");
        return 2;
    }

    const char* res = std::getenv("SORTLINE_RESOURCES");
    engine::Assets::SetRoot(res && *res ? fs::path(res) : fs::path(SORTLINE_SOURCE_DIR) / "resources");
    const fs::path data = fs::temp_directory_path() / ("sortline-soak-" + std::to_string(getpid()));
    fs::create_directories(data);
    SavedGame::SetDataFolder(data);
    engine::LogCapture quiet(false);
    engine::Audio::Init(true);
    auto renderer = engine::Renderer::CreateHeadless(540, 960);

    int status = 0;
    {
        engine::Scene scene;
        scene.GetSystem<engine::RenderSystem>().SetRenderer(renderer.get());
        scene.GetRandom().Seed(20261223);
        GameSceneOptions options;
        options.startLevel = 1;
        BuildGameScene(scene, options);
        DevSession::Options so;
        so.autoplaySkill = 0.9f;
        so.autoplaySeed = 7;
        DevSession session(so);
        session.Attach(scene);
        long long levelLoads = 0;
        GameManager::Instance()->OnLevelChange.AddListener([&levelLoads](int) { ++levelLoads; });

        const long long framesPerMinute = 60 * 60;
        const long long totalFrames =
            static_cast<long long>(gameMinutes * static_cast<double>(framesPerMinute));
        // The warm-up plays every level once, filling the picture, text and texture caches.
        const long long warmUp = static_cast<long long>(warmUpMinutes * static_cast<double>(framesPerMinute));
        std::vector<double> minuteCost;  // wall ms per frame, one entry per game minute
        double rssAfterWarmUp = 0, rssMax = 0, heapAfterWarmUp = 0, heapMax = 0;
        // At every level start after warm-up: what each list held, by level index, in order.
        struct Start {
            int level;
            Lists lists;
        };
        std::vector<Start> starts;
        // The names under each parent, kept only for the first start of each level and the last
        // start, the two that are compared (kept for every start they would grow the harness itself).
        std::map<int, NameCounts> firstNames;
        NameCounts lastNames;
        // Reserved up front so the harness's own records do not show up as growth.
        minuteCost.reserve(static_cast<size_t>(totalFrames / framesPerMinute) + 1);
        starts.reserve(static_cast<size_t>(totalFrames / framesPerMinute) * 4 + 16);
        int startingLevel = -1;
        auto minuteStart = std::chrono::steady_clock::now();

        for (long long frame = 0; frame < totalFrames; ++frame) {
            engine::Input::BeginFrame();  // as the game's own loops do: last frame's pointer events go
            session.BeforeStep(frame);
            const long long loadsBefore = levelLoads;
            const bool render = frame % renderEvery == 0;
            scene.Step(1.0f / 60.0f, render);
            if (render) renderer->EndFrame();
            // The frame after a level was loaded: it is built, nothing of it played yet.
            if (startingLevel >= 0) {
                if (frame >= warmUp) {
                    starts.push_back({startingLevel, Measure(scene)});
                    lastNames = CountNames(scene);
                    firstNames.try_emplace(startingLevel, lastNames);
                }
                startingLevel = -1;
            }
            if (levelLoads != loadsBefore && GameManager::Instance())
                startingLevel = GameManager::Instance()->CurrLevelIndex();

            if ((frame + 1) % framesPerMinute == 0) {
                quiet.Clear();  // the capture only keeps the game's lines off stdout; drop them
                auto now = std::chrono::steady_clock::now();
                minuteCost.push_back(std::chrono::duration<double, std::milli>(now - minuteStart).count() /
                                     static_cast<double>(framesPerMinute));
                minuteStart = now;
                const double rss = ResidentMiB();
                if (frame + 1 == warmUp) rssAfterWarmUp = rss;
                if (frame + 1 > warmUp) rssMax = std::max(rssMax, rss);
                const double heap = HeapInUseMiB();
                if (frame + 1 == warmUp) heapAfterWarmUp = heap;
                if (frame + 1 > warmUp) heapMax = std::max(heapMax, heap);
                std::printf("game minute %3lld  resident %7.2f MiB  heap in use %7.2f MiB  frame %6.3f ms\n",
                            (frame + 1) / framesPerMinute, rss, heap, minuteCost.back());
                std::fflush(stdout);
            }
        }

        // Frame cost: the mean of the three minutes after warm-up against the last three.
        auto mean = [&](size_t from, size_t n) {
            double s = 0;
            for (size_t i = from; i < from + n; ++i) s += minuteCost[i];
            return s / static_cast<double>(n);
        };
        const size_t firstMeasured = static_cast<size_t>(warmUp / framesPerMinute);
        const size_t n = std::min<size_t>(3, (minuteCost.size() - firstMeasured) / 2);
        const double early = mean(firstMeasured, n), late = mean(minuteCost.size() - n, n);
        const double growth = rssMax - rssAfterWarmUp;
        std::printf("\nresident after warm-up %.2f MiB, highest later %.2f MiB: growth %.2f MiB (limit 2)\n",
                    rssAfterWarmUp, rssMax, growth);
        std::printf("heap in use after warm-up %.2f MiB, highest later %.2f MiB: growth %.2f MiB\n",
                    heapAfterWarmUp, heapMax, heapMax - heapAfterWarmUp);
        std::printf("frame cost after warm-up %.3f ms, at the end %.3f ms: ratio %.2f (limit 1.5)\n", early,
                    late, late / early);
        // Every list at the last level start against the same level's first start after warm-up
        // (objects differ from level to level; the rest must never creep up from start to start).
        std::printf("level starts after warm-up: %zu\n", starts.size());
        bool listsFlat = starts.size() >= 2;
        if (listsFlat) {
            const Start& last = starts.back();
            Lists ceiling{};
            for (size_t i = 0; i + 1 < starts.size() && i < (starts.size() + 1) / 2; ++i) {
                ceiling.items = std::max(ceiling.items, starts[i].lists.items);
                ceiling.routines = std::max(ceiling.routines, starts[i].lists.routines);
                ceiling.invokes = std::max(ceiling.invokes, starts[i].lists.invokes);
                ceiling.tweens = std::max(ceiling.tweens, starts[i].lists.tweens);
            }
            ceiling.objects = last.lists.objects;
            for (const Start& s : starts)
                if (s.level == last.level) {
                    ceiling.objects = s.lists.objects;
                    Print(("first start of level " + std::to_string(s.level) + ":").c_str(), s.lists);
                    break;
                }
            Print(("last start, level " + std::to_string(last.level) + ":").c_str(), last.lists);
            const NameCounts& first = firstNames[last.level];
            for (const auto& [name, count] : lastNames) {
                auto it = first.find(name);
                const int was = it == first.end() ? 0 : it->second;
                if (count > was) std::printf("  more %s: %d -> %d\n", name.c_str(), was, count);
            }
            listsFlat = last.lists <= ceiling && last.lists.items == 0;
        }
        if (growth >= 2.0) status = 1;
        if (late / early > 1.5) status = 1;
        if (!listsFlat) status = 1;
        std::printf("%s\n", status == 0 ? "soak: flat" : "soak: FAILED");
    }
    std::error_code ec;
    fs::remove_all(data, ec);
    return status;
}
