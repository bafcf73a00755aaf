// The page's entry point: the game as a player starts it on the desktop (splash, then the menu,
// or the level a closed tab left, paused), without the command line and the developer tools. By
// the time it runs, web/pre.js has mounted the data folder from IndexedDB; the page then runs one
// pass of the app's loop per animation frame, since a page must hand control back to the browser
// after every frame. The level journal lives in the data folder like the save, so web/pre.js writes
// it through to IndexedDB at each of its writes.
#include <SDL.h>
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
#include "engine/i18n/Localization.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Services.h"
#include "engine/ui/SafeArea.h"
#include "game/core/GameContext.h"
#include "game/core/GarbageItem.h"
#include "game/dev/LevelJournal.h"
#include "game/flow/GameManager.h"
#include "game/items/GarbageItemView.h"
#include "game/model/SaveKeeper.h"
#include "game/model/SavedGame.h"
#include "game/model/Settings.h"
#include "game/scene/GameScene.h"
#include "game/scene/ScreenTemplates.h"

using namespace game;

// The page side of PublishState below (an EM_JS function has C linkage: outside the namespace).
EM_JS(void, StartState, (double frames, double steps, double time),
      { Module.sortlineState = {frames : frames, steps : steps, time : time, items : []}; });
EM_JS(void, AddItemState, (float x, float y, int status, const char* code),
      { Module.sortlineState.items.push({x : x, y : y, status : status, code : UTF8ToString(code)}); });

// One inset of the safe area (web/screen.js), CSS pixels: 0 top, 1 right, 2 bottom, 3 left.
EM_JS(double, SafeAreaInset, (int side), {
    if (!Module.safeAreaInsets) return 0;
    var i = Module.safeAreaInsets();
    return [ i.top, i.right, i.bottom, i.left ][side];
});

// The page's own controls (web/screen.js): whether the splash is in front (the full-screen
// button shows there), the game's language and the two texts in it.
EM_JS(void, PublishFront, (int front, const char* language, const char* fullscreen, const char* turn), {
    if (Module.screenFromGame)
        Module.screenFromGame(!!front, UTF8ToString(language), UTF8ToString(fullscreen), UTF8ToString(turn));
});
// Whether the page shows its "turn your phone upright" view (a phone held on its side).
EM_JS(int, PageTurned, (), { return Module.sortlineScreen && Module.sortlineScreen.turned ? 1 : 0; });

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

// The safe area's insets as the page reads them (web/screen.js), in CSS pixels, given to the game
// in screen pixels whenever they or the screen's scale change.
void FollowSafeArea() {
    static int version = -1;
    static engine::Vec2 scale{};
    const int now = EM_ASM_INT({ return Module.safeAreaInsets ? Module.safeAreaInsets().version : 0; });
    const engine::Vec2 pixels = g_page->app.PixelsPerPoint();
    if (now == version && pixels == scale) return;
    version = now;
    scale = pixels;
    engine::SafeArea::Set(
        {static_cast<float>(SafeAreaInset(0) * pixels.y), static_cast<float>(SafeAreaInset(1) * pixels.x),
         static_cast<float>(SafeAreaInset(2) * pixels.y), static_cast<float>(SafeAreaInset(3) * pixels.x)});
}

// What the page's controls follow of the game, and what the game follows of them: a phone turned
// on its side pauses the game as the background does (the pause panel waits under the page's
// view), and turning it back brings the game to the front, still paused.
void FollowPage() {
    static int front = -1;
    static std::string language;
    static bool turned = false;
    bool onFront = false;
    if (engine::GameObject* canvas = GameContext::Of(*g_page->scene).canvas.Get())
        if (engine::GameObject* splash = canvas->Find(ScreenTemplates::SPLASH))
            onFront = splash->ActiveInHierarchy();
    if (static_cast<int>(onFront) != front || engine::Localization::Language() != language) {
        front = onFront;
        language = engine::Localization::Language();
        PublishFront(onFront, language.c_str(), engine::Localization::Get("fullscreen").c_str(),
                     engine::Localization::Get("turnUpright").c_str());
    }
    const bool now = PageTurned() != 0;
    if (now != turned)
        g_page->scene->SendAppEvent(now ? engine::AppEvent::WillEnterBackground
                                        : engine::AppEvent::DidEnterForeground);
    turned = now;
}

// The screen the game works in is the window's CSS size times the device's pixel ratio, whatever
// resolution the canvas draws at (web/screen.js lowers it for a weak GPU): the WebGL renderer
// scales its picture to the canvas, and the game, the pointer and the level journal never see a
// change. (SDL's software renderer draws at the CSS size: its screen is that.)
void FollowDrawingResolution() {
    static const bool software = [] {
        SDL_RendererInfo info{};
        engine::Renderer* r = g_page->app.GetRenderer();
        return !r || !r->Native() || SDL_GetRendererInfo(r->Native(), &info) != 0 ||
               (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }();
    if (software || !g_page->app.Window()) return;
    // The window's size as SDL keeps it (its points: the canvas's CSS size at SDL's last resize),
    // not the element's size of the moment, which a browser may report oddly between two resizes.
    int points[2] = {0, 0};
    SDL_GetWindowSize(g_page->app.Window(), &points[0], &points[1]);
    if (points[0] < engine::App::MIN_SCREEN_POINTS || points[1] < engine::App::MIN_SCREEN_POINTS) return;
    const double device = EM_ASM_DOUBLE({ return window.devicePixelRatio || 1; });
    g_page->app.GetRenderer()->SetScreenPixels(static_cast<int>(points[0] * device),
                                               static_cast<int>(points[1] * device));
}

void Frame() {
    try {
        FollowDrawingResolution();
        FollowSafeArea();
        FollowPage();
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
    // Where frames come slowly (a weak GPU, before the drawing resolution has come down to what it
    // can draw) the game still runs at the display's time: every logic step owed runs, and the
    // frame draws once. Only after a stall of more than this much (a quarter of a second of steps)
    // is the rest dropped.
    config.maxCatchUpSteps = 15;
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
    // SDL's software renderer (asked for in the address, or WebGL missing) draws a picture of the
    // canvas's CSS size: the canvas then is that size, and the browser scales it to the screen.
    SDL_RendererInfo info{};
    if (engine::Renderer* r = g_page->app.GetRenderer(); r && r->Native() &&
                                                         SDL_GetRendererInfo(r->Native(), &info) == 0 &&
                                                         (info.flags & SDL_RENDERER_SOFTWARE))
        EM_ASM({
            if (Module.drawingInSoftware) Module.drawingInSoftware();
        });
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
