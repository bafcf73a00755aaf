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
#include "game/dev/LevelJournal.h"
#include "game/model/SavedGame.h"
#include "game/scene/GameScene.h"

namespace {

// Mounted from IndexedDB by web/pre.js (DATA_FOLDER there).
constexpr const char* DATA_FOLDER = "/data";
// Packed into index.data by cmake/Web.cmake.
constexpr const char* RESOURCES = "/resources";

struct Page {
    explicit Page(const engine::AppConfig& config) : app(config) {}
    engine::App app;
    std::unique_ptr<LevelJournal> journal;  // outlives the scene it watches
    std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>();
};
// Lives as long as the page: nothing runs after the last frame to tear it down.
Page* g_page = nullptr;

// Stops the loop and puts the reason on the page instead of a frozen picture.
void Fail(const char* what) {
    engine::Logf("sortline: {}", what);
    emscripten_cancel_main_loop();
    EM_ASM({ Module.showError(UTF8ToString($0)); }, what);
}

void Frame() {
    try {
        // The animation frame's own time (web/pre.js keeps it), so that a callback the browser
        // makes late still steps the game to the display's time.
        const double frameTime =
            EM_ASM_DOUBLE({ return Module.animationFrameTime || performance.now(); }) / 1000.0;
        if (!g_page->app.RunFrame(
                *g_page->scene, [] { g_page->journal->BeforeStep(); }, frameTime)) {
            emscripten_cancel_main_loop();
            EM_ASM({ Module.showError('the game has closed: reload the page to play again'); });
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
    // The scene's own random generator, a new game at every visit.
    const auto seed = static_cast<uint64_t>(std::time(nullptr));
    g_page->scene->GetRandom().Seed(seed);
    if (!g_page->app.Init()) {
        Fail("this browser gives no canvas to draw in");
        return 1;
    }
    try {
        // A level a closed tab left goes on where it was, paused; a journal that cannot be used
        // is set aside and the game starts as always.
        if (const std::optional<LevelJournal::Session> resumable = LevelJournal::FindResumable()) {
            std::string why;
            if (LevelJournal::Resume(*g_page->scene, *resumable, {}, why, false)) {
                g_page->journal = std::make_unique<LevelJournal>(*resumable);
            } else {
                LevelJournal::SetAside(why);
                g_page->scene = std::make_unique<engine::Scene>();
                g_page->scene->GetRandom().Seed(seed);
            }
        }
        if (!g_page->journal) {
            BuildGameScene(*g_page->scene);
            g_page->journal = std::make_unique<LevelJournal>(seed, GameSceneOptions{}.startLevel);
        }
        g_page->journal->Attach(*g_page->scene);
    } catch (const std::exception& e) {
        Fail(e.what());
        return 1;
    }
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, VisibilityChanged);
    // 0 frames per second: the browser's animation frames drive the loop.
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}
