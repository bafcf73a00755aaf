// The page's entry point: the game as a player starts it on the desktop (splash, then the menu,
// or the level a closed tab left, paused), without the command line and the developer tools. By
// the time it runs, web/pre.js has mounted the data folder from IndexedDB; the page then runs one
// pass of the app's loop per animation frame, since a page must hand control back to the browser
// after every frame. The level journal lives in the data folder like the save, so web/pre.js writes
// it through to IndexedDB at each of its writes.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <ctime>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "engine/app/App.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Services.h"
#include "game/core/GameContext.h"
#include "game/core/GarbageItem.h"
#include "game/dev/LevelJournal.h"
#include "game/flow/GameManager.h"
#include "game/items/GarbageItemView.h"
#include "game/model/SaveKeeper.h"
#include "game/model/SavedGame.h"
#include "game/model/Settings.h"
#include "game/scene/GameScene.h"

using namespace game;

// The page side of PublishState below (an EM_JS function has C linkage: outside the namespace).
EM_JS(void, StartState, (double frames, double steps, double time),
      { Module.sortlineState = {frames : frames, steps : steps, time : time, items : []}; });
EM_JS(void, AddItemState, (float x, float y, int status, const char* code),
      { Module.sortlineState.items.push({x : x, y : y, status : status, code : UTF8ToString(code)}); });

namespace {

// Mounted from IndexedDB by web/pre.js (DATA_FOLDER there).
constexpr const char* DATA_FOLDER = "/data";
// Packed into index.data by cmake/Web.cmake.
constexpr const char* RESOURCES = "/resources";

struct Page {
    explicit Page(const engine::AppConfig& config) : app(config) {}
    engine::Services services;  // what the page's scenes share; made before the app it names
    engine::App app;
    std::unique_ptr<LevelJournal> journal;  // outlives the scene it watches
    SaveKeeper keeper;                      // a save that failed (the storage full) is made again
    std::unique_ptr<engine::Scene> scene;   // made once the app serves the services
    long long drawnFrames = 0;
};
// Lives as long as the page: nothing runs after the last frame to tear it down.
Page* g_page = nullptr;

// Length of the buzz on a mistake, milliseconds: felt, not startling.
constexpr int MISTAKE_VIBRATION_MS = 60;

// Stops the loop and puts the reason on the page instead of a frozen picture.
void Fail(const char* what) {
    engine::Logf("sortline: {}", what);
    emscripten_cancel_main_loop();
    EM_ASM({ Module.showError(UTF8ToString($0)); }, what);
}

// What a script on the page may read of the game after each drawn frame, as Module.sortlineState:
// the frames drawn, the logic steps run, the game's own time (seconds, standing still while the
// game is paused) and the items of the level being played, oldest first, each with its position
// on the play field, its status and its code as the level lists it (bin type and catalogue index,
// "RED_1"). A test that drives the page waits on these
// and aims by them, so its verdicts do not hang on how fast the machine draws.
void PublishState(Page& page) {
    const engine::Clock& clock = page.scene->GetClock();
    StartState(static_cast<double>(page.drawnFrames), static_cast<double>(clock.FrameCount()),
               clock.GameTime());
    GameManager* manager = GameContext::Of(*page.scene).gameManager.Get();
    if (!manager) return;
    for (GarbageItemView* item : manager->CurrGarbageItemViews()) {
        if (!item) continue;
        const engine::Vec2 p = item->transform().Position();
        const auto& model = item->GarbageItemModel();
        const std::string code = model ? ModelManagerTypes::BinTypeToGroup(model->BinType()) + "_" +
                                             std::to_string(model->InternalIndex())
                                       : "";
        AddItemState(p.x, p.y, static_cast<int>(item->GetItemStatus()), code.c_str());
    }
}

void Frame() {
    try {
        // The animation frame's own time (web/pre.js keeps it), so that a callback the browser
        // makes late still steps the game to the display's time.
        const double frameTime =
            EM_ASM_DOUBLE({ return Module.animationFrameTime || performance.now(); }) / 1000.0;
        const long long stepsBefore = g_page->app.FramesRun();
        if (!g_page->app.RunFrame(
                *g_page->scene,
                [] {
                    g_page->journal->BeforeStep();
                    g_page->keeper.BeforeStep();
                },
                frameTime)) {
            emscripten_cancel_main_loop();
            EM_ASM({ Module.showError('the game has closed: reload the page to play again'); });
            return;
        }
        // A pass that ran no step drew nothing (the animation frame came before a step was due).
        if (g_page->app.FramesRun() != stepsBefore) {
            ++g_page->drawnFrames;
            PublishState(*g_page);
        }
    } catch (const std::exception& e) {
        Fail(e.what());
    }
}

// A hidden page gets no animation frames: the game hears of it at once (it pauses and saves,
// as on the desktop when the window goes to the background), not when the player comes back.
EM_BOOL VisibilityChanged(int, const EmscriptenVisibilityChangeEvent*, void*) {
    try {
        g_page->app.DeliverEvents(*g_page->scene);
    } catch (const std::exception& e) {
        Fail(e.what());
    }
    return EM_FALSE;
}

}  // namespace

int main() {
    SavedGame::SetDataFolder(DATA_FOLDER);
    engine::Assets::SetRoot(RESOURCES);
    // The canvas fills the page (web/shell.html): the window is its size in CSS pixels, and SDL
    // sizes the drawing buffer to that times the device pixel ratio.
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    engine::AppConfig config;
    config.width = std::max(16, static_cast<int>(cssW));
    config.height = std::max(16, static_cast<int>(cssH));
    // Animation frames come at the display's pace, give or take a fraction of a millisecond:
    // each one runs its step even when it comes a little early (up to a quarter of a step).
    config.stepEarly = config.fixedStep / 4;
    g_page = new Page(config);
    if (!g_page->app.Init()) {
        Fail("this browser gives no canvas to draw in");
        return 1;
    }
    g_page->app.Serve(g_page->services);
    // The scene's own random generator, a new game at every visit.
    const auto seed = static_cast<uint64_t>(std::time(nullptr));
    g_page->scene = std::make_unique<engine::Scene>(&g_page->services);
    g_page->scene->GetRandom().Seed(seed);
    // The page's wish for less motion (web/pre.js), for the settings read while the scene is built.
    const int reduced =
        EM_ASM_INT({ return Module.prefersReducedMotion ? Module.prefersReducedMotion() : -1; });
    if (reduced >= 0) Settings::SetSystemPrefersLessMotion(reduced == 1);
    try {
        // A level a closed tab left goes on where it was, paused; a journal that cannot be used
        // is set aside and the game starts as always.
        if (const std::optional<LevelJournal::Session> resumable = LevelJournal::FindResumable()) {
            std::string why;
            if (LevelJournal::Resume(*g_page->scene, *resumable, {}, why, false)) {
                g_page->journal = std::make_unique<LevelJournal>(*resumable);
            } else {
                LevelJournal::SetAside(why);
                g_page->scene = std::make_unique<engine::Scene>(&g_page->services);
                g_page->scene->GetRandom().Seed(seed);
            }
        }
        if (!g_page->journal) {
            BuildGameScene(*g_page->scene);
            g_page->journal = std::make_unique<LevelJournal>(seed, GameSceneOptions{}.startLevel);
        }
        g_page->journal->Attach(*g_page->scene);
        // A wrong bin or a lost item buzzes the device, while the vibration switch is on.
        if (GameManager* game = GameManager::Instance())
            game->OnMistake.AddListener([] {
                if (Settings::Current().Vibration())
                    EM_ASM(
                        {
                            if (Module.vibrate) Module.vibrate($0);
                        },
                        MISTAKE_VIBRATION_MS);
            });
    } catch (const std::exception& e) {
        Fail(e.what());
        return 1;
    }
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, VisibilityChanged);
    // 0 frames per second: the browser's animation frames drive the loop.
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}
