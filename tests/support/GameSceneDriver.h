#pragma once
// The game's real scene driven the way the program drives it, for the game suites: built and
// stepped by the one headless driver (HeadlessRun: the scene seeded on a fixed screen, the input
// frame started after each step, so an injected pointer event reaches exactly one frame), with
// pointer presses on UI objects and screenshots of the next frame.
#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Services.h"
#include "engine/ui/RectTransform.h"
#include "game/dev/HeadlessRun.h"
#include "game/field/BinView.h"
#include "game/flow/GameManager.h"
#include "game/items/GarbageItemView.h"
#include "game/scene/GameScene.h"

namespace testutil {

// The scene's generator seeded, its screen set, the input cleared, and the game scene built in
// it. No frame has run yet.
inline game::GameContext BuildSeededGameScene(
    engine::Scene& scene, engine::Vec2 screen, uint32_t seed,
    const game::GameSceneOptions& options = game::GameSceneOptions{}) {
    return game::HeadlessRun::Build(scene, seed, screen, options);
}

// The program's start as the suites that go through SDL's own event queue need it: a headless
// app of `w` x `h` window points at `scale` pixels a point (left null when it does not start)
// serving the test's `services`, SDL's queue emptied, and a scene of those services seeded with
// `seed` in which the game is built. No frame has run yet; the test's App::RunFrame steps it.
inline game::GameContext OpenHeadlessGame(engine::Services& services, std::unique_ptr<engine::App>& app,
                                          std::unique_ptr<engine::Scene>& scene, int w, int h, uint32_t seed,
                                          float scale = 1.0f) {
    services.Reset();
    engine::AppConfig config;
    config.headless = true;
    config.width = w;
    config.height = h;
    config.headlessPixelsPerPoint = scale;
    app = std::make_unique<engine::App>(config);
    if (!app->Init()) {
        app.reset();
        return {};
    }
    app->Serve(services);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    scene = std::make_unique<engine::Scene>(&services);
    scene->GetRandom().Seed(seed);
    return game::BuildGameScene(*scene);
}

// Steps `frames` frames of `dt`, each followed by the start of the next input frame.
inline void Frames(engine::Scene& scene, int frames, bool render = false,
                   float dt = game::HeadlessRun::FRAME) {
    for (int i = 0; i < frames; ++i) game::HeadlessRun::StepScene(scene, dt, render);
}

inline game::BinView* BinOf(const engine::Scene& scene, game::ModelManagerTypes::BinTypes type) {
    for (game::BinView* b : scene.FindObjectsOfType<game::BinView>())
        if (b->GetModel().BinType() == type) return b;
    return nullptr;
}

// A still item of level entry `entry` (such as "GRN_1") at world point `at`, made on the current
// level's first belt as the creation timer would make it.
inline engine::Ref<game::GarbageItemView> SpawnStillItem(game::GameManager& game, const std::string& entry,
                                                         engine::Vec2 at) {
    game::Level& level = *game.CurrLevel();
    const std::vector<std::string> entries = level.Items();
    level.Items().assign(1, entry);
    game::Belt& belt = level.Belts().at(0);
    const float speed = belt.BeltSpeed();
    belt.SetBeltSpeed(0);
    game.GenerateItem(belt);
    belt.SetBeltSpeed(speed);
    level.Items() = entries;
    game::GarbageItemView* item = game.CurrGarbageItemViews().back();
    item->transform().SetLocalPosition(at);
    return engine::Ref<game::GarbageItemView>(item);
}

// The oldest live item still riding its belt within reach of the middle of the field (6 units up
// or down), or null.
inline game::GarbageItemView* ItemInReach(const game::GameManager& game) {
    for (game::GarbageItemView* v : game.CurrGarbageItemViews())
        if (v && v->GetItemStatus() == game::GarbageItemView::ItemStatus::OnBelt &&
            std::abs(v->transform().Position().y) < 6.0f)
            return v;
    return nullptr;
}

// Screen point (pixels, y down) of the centre of a UI object.
inline engine::Vec2 ScreenCentre(engine::GameObject* go) {
    engine::Vec2 c[4];
    engine::RectOf(go)->ScreenCorners(c);
    return (c[0] + c[2]) * 0.5f;
}

// Presses and releases the pointer at a screen point, a frame each.
inline void TapAt(engine::Scene& scene, engine::Vec2 at) {
    engine::Input::InjectPointerDown(at);
    Frames(scene, 1);
    engine::Input::InjectPointerUp(at);
    Frames(scene, 1);
}

// Presses at `from`, moves to `to` in `moves` steps of a frame each and lets go there.
inline void DragOnScreen(engine::Scene& scene, engine::Vec2 from, engine::Vec2 to, int moves) {
    engine::Input::InjectPointerDown(from);
    Frames(scene, 1);
    for (int i = 1; i <= moves; ++i) {
        engine::Input::InjectPointerMove(from +
                                         (to - from) * (static_cast<float>(i) / static_cast<float>(moves)));
        Frames(scene, 1);
    }
    engine::Input::InjectPointerUp(to);
    Frames(scene, 1);
}

// A finger on the play field, at world points seen through `camera`: each call injects one pointer
// event and steps a frame.
struct WorldFinger {
    engine::Scene& scene;
    const engine::Camera& camera;

    void Press(engine::Vec2 world) const {
        engine::Input::InjectPointerDown(camera.WorldToScreenPoint(world));
        Frames(scene, 1);
    }
    void Move(engine::Vec2 world) const {
        engine::Input::InjectPointerMove(camera.WorldToScreenPoint(world));
        Frames(scene, 1);
    }
    void Release(engine::Vec2 world) const {
        engine::Input::InjectPointerUp(camera.WorldToScreenPoint(world));
        Frames(scene, 1);
    }
    // Presses at `from`, moves the finger to `to` over `frames` frames and lets go.
    void Stroke(engine::Vec2 from, engine::Vec2 to, int frames) const {
        Press(from);
        for (int i = 1; i < frames; ++i)
            Move(engine::Vec2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(frames)));
        Release(to);
    }
};

// Draws the next frame into `dir`/`name`.png; SORTLINE_SHOTS=DIR keeps a copy there.
inline std::filesystem::path Shot(engine::Scene& scene, const std::filesystem::path& dir,
                                  const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path path = dir / (name + ".png");
    scene.GetSystem<engine::RenderSystem>().RequestScreenshot(path.string());
    Frames(scene, 1, true);
    if (const char* keep = std::getenv("SORTLINE_SHOTS"); keep && *keep) {
        std::error_code ec;
        fs::copy_file(path, fs::path(keep) / path.filename(), fs::copy_options::overwrite_existing, ec);
    }
    return path;
}

}  // namespace testutil
