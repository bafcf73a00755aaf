#include "game/field/ManagerView.h"

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameContext.h"
#include "game/field/BeltView.h"
#include "game/field/BinView.h"
#include "game/field/SideWallsView.h"
#include "game/model/ModelManager.h"
#include "game/model/SavedGame.h"

namespace game {

using engine::Vec2;

void ManagerView::Connect(const GameContext& context) {
    m_model = GameContext::Require(context.modelManager, "ManagerView", "ModelManager");
}

void ManagerView::SetCanvas(engine::Canvas* canvas) {
    m_canvas = canvas;
}

void ManagerView::Start() {
    engine::Log("ManagerView Starts up");
    Init();
}

void ManagerView::MeasureScreen() {
    engine::Camera* cam = engine::Camera::Main(&scene());
    // The canvas's own size follows its match setting at once (its rect transform catches up at
    // the next layout), so the second reading on a wide screen already has the new size.
    const Vec2 canvasSize =
        m_canvas ? m_canvas->Size() : scene().GetSystem<engine::RenderSystem>().ScreenSize();
    m_widthPixel = canvasSize.x;
    m_heightPixel = canvasSize.y;
    const Vec2 screen = cam ? cam->ScreenSize() : scene().GetSystem<engine::RenderSystem>().ScreenSize();
    m_screenWidth = screen.x;
    m_screenHeight = screen.y;
}

void ManagerView::Init() {
    MeasureScreen();
    engine::Logf("Width Pixel: {}", m_widthPixel);
    engine::Logf("Height Pixel: {}", m_heightPixel);
    engine::Logf("Screen Width: {}", m_screenWidth);
    engine::Logf("Screen Height: {}", m_screenHeight);

    engine::Camera* cam = engine::Camera::Main(&scene());
    const float aspect = cam ? cam->Aspect() : m_screenWidth / m_screenHeight;
    engine::Logf("Aspect: {}", aspect);
    engine::Logf("Screen: {}", m_screenHeight / m_screenWidth);

    if (FitScreen()) {
        PostInitDelay();
        return;
    }
    // A wider screen gives the canvas time to lay itself out anew.
    Invoke(&ManagerView::PostInitDelay, WIDE_SCREEN_INIT_DELAY, "PostInitDelay");
}

bool ManagerView::FitScreen() {
    MeasureScreen();
    engine::Camera* cam = engine::Camera::Main(&scene());
    // The camera shows exactly SCREEN_WIDTH_REF across the width of any screen.
    if (cam) cam->SetOrthographicSize(m_screenHeight * SCREEN_WIDTH_REF / m_screenWidth * 0.5f);

    const float r = 1.0f / (cam ? cam->Aspect() : m_screenWidth / m_screenHeight);
    // Taller than 16:9 by more than a little: the covers fill what shows above and below.
    const bool tall = r > TALL_SCREEN_RATIO;
    for (engine::GameObject* cover : {m_topCover.Get(), m_bottomCover.Get()})
        if (cover && cover->ActiveSelf() != tall) cover->SetActive(tall);
    const bool portrait = r >= PORTRAIT_RATIO;
    if (!portrait && cam) {
        // Wider than 9:16: show the full reference height and let the canvas follow the height.
        cam->SetOrthographicSize(SCREEN_HEIGHT_REF * 0.5f);
    }
    if (m_canvas) m_canvas->SetMatchWidthOrHeight(portrait ? 0.0f : 1.0f);
    MeasureScreen();
    if (SideWallsView* walls = m_sideWalls.Get(); walls && cam) walls->Fit(cam->VisibleSize());
    FitFloor();
    return portrait;
}

void ManagerView::SetFloor(engine::SpriteRenderer* floor) {
    m_floor = floor;
    m_floorMinSize = floor ? floor->TiledSize() : Vec2{};
}

void ManagerView::SetSideWalls(SideWallsView* walls) {
    m_sideWalls = walls;
}

SideWallsView* ManagerView::SideWalls() const {
    return m_sideWalls.Get();
}

void ManagerView::FitFloor() {
    engine::SpriteRenderer* floor = m_floor.Get();
    engine::Camera* cam = engine::Camera::Main(&scene());
    if (!floor || !cam || !floor->GetSprite()) return;
    const Vec2 tile = floor->GetSprite()->WorldSize();
    const Vec2 view = cam->VisibleSize();
    // Whole tiles added on both sides keep the pattern where it lies under the field.
    auto cover = [](float least, float needed, float tileSize) {
        if (needed <= least || tileSize <= 0) return least;
        return least + 2 * tileSize * std::ceil((needed - least) / (2 * tileSize));
    };
    // Where the side walls stand, nothing of the floor beside the play area shows: it keeps only
    // the play area's width (in whole tiles off both sides, so the pattern stays where it lies),
    // instead of being drawn under most of a landscape screen for nothing.
    auto trim = [](float least, float needed, float tileSize) {
        float size = least;
        while (tileSize > 0 && size - 2 * tileSize >= needed) size -= 2 * tileSize;
        return size;
    };
    const SideWallsView* walls = m_sideWalls.Get();
    const float width = walls && walls->Shown() ? trim(m_floorMinSize.x, PLAY_AREA_WIDTH, tile.x)
                                                : cover(m_floorMinSize.x, view.x, tile.x);
    const Vec2 size{width, cover(m_floorMinSize.y, view.y, tile.y)};
    if (size != floor->TiledSize()) floor->SetTiledSize(size);
}

void ManagerView::OnAppEvent(engine::AppEvent event) {
    if (event == engine::AppEvent::ScreenSizeChanged) FitScreen();
}

void ManagerView::PostInitDelay() {
    if (engine::App* app = scene().GetServices().app) app->SetTargetFrameRate(TARGET_FRAME_RATE);
    m_model->Init();
    if (m_hooks.uiInit) m_hooks.uiInit();
    engine::Log("AfterInit");
}

void ManagerView::BuildLevel(Level& level) {
    m_levelBeltView.clear();
    engine::GameObject* holder = m_staticItemsHolder.Get();
    if (holder) {
        for (const auto& child : holder->Children()) scene().Destroy(child.get());
    }
    for (const Bin& bin : level.Bins()) {
        const engine::Template& t =
            bin.BinType() == BinTypes::LotBag ? m_templates.lotBagBin : m_templates.bin;
        if (!t) continue;
        engine::GameObject* go = scene().Instantiate(t, holder);
        if (BinView* view = go ? go->GetComponent<BinView>() : nullptr) view->Init(bin);
    }
    for (size_t k = 0; k < level.Belts().size(); ++k) {
        if (!m_templates.belt) break;
        engine::GameObject* go = scene().Instantiate(m_templates.belt, holder);
        BeltView* view = go ? go->GetComponent<BeltView>() : nullptr;
        m_levelBeltView.emplace_back(view);
        Belt& belt = level.Belts()[k];
        belt.SetBeltViewIndex(static_cast<int>(k));
        if (view) view->Init(belt, level.ItemsCreateInterval());
    }
    if (SideWallsView* walls = m_sideWalls.Get()) walls->OpenFor(level.Belts());
}

Vec2 ManagerView::WorldToCanvas(Vec2 position) const {
    engine::Camera* cam = engine::Camera::Main(&scene());
    if (!cam) return {};
    // Screen points here are measured from the bottom-left corner, y up, as the canvas is.
    const float h = cam->ScreenSize().y;
    auto screenUp = [&](Vec2 world) {
        const Vec2 p = cam->WorldToScreenPoint(world);
        return Vec2{p.x, h - p.y};
    };
    const Vec2 p = screenUp(position);
    const Vec2 d = screenUp(cam->transform().LocalPosition()) - screenUp({0, 0});
    const Vec2 q{p.x + d.x, p.y + d.y};
    return {q.x / m_screenWidth * m_widthPixel - m_widthPixel * 0.5f,
            q.y / m_screenHeight * m_heightPixel - m_heightPixel * 0.5f};
}

void ManagerView::UpdateTrail(Vec2 position, bool startTrail) {
    engine::TrailRenderer* trail = m_trail.Get();
    if (startTrail && trail) {
        trail->Clear();
        trail->SetEnabled(true);
    }
    if (trail) trail->transform().SetLocalPosition(position);
}

void ManagerView::StopTrail() {
    Invoke(&ManagerView::DelayedStopTrail, TRAIL_STOP_DELAY, "DelayedStopTrail");
}

void ManagerView::DelayedStopTrail() {
    if (engine::TrailRenderer* trail = m_trail.Get()) trail->SetEnabled(false);
}

engine::Color ManagerView::GetBinSplashSprayColor(BinTypes binType) {
    switch (binType) {
        case BinTypes::Red:
            return {0.8784314f, 0.10980392f, 0.078431375f, 1};
        case BinTypes::Green:
            return {0.20392157f, 0.5764706f, 0.015686275f, 1};
        case BinTypes::Orange:
            return {0.98039216f, 0.41960785f, 0, 1};
        case BinTypes::Yellow:
            return {0.96862745f, 0.92941177f, 0.21960784f, 1};
        case BinTypes::Purple:
            return {0.39215687f, 0.043137256f, 0.70980394f, 1};
        default:
            return {1, 1, 1, 1};
    }
}

engine::Color ManagerView::GetBinSplashSprayColor(int binType) {
    return GetBinSplashSprayColor(static_cast<BinTypes>(binType));
}

void ManagerView::MakeLevelSnaps() {
    if (m_makingSnaps) return;
    StartRoutine(LevelSnapsRoutine());
}

std::filesystem::path ManagerView::LevelSnapsFolder() const {
    if (!m_snapsFolder.empty()) return m_snapsFolder;
    return SavedGame::DataFolder() / SNAPS_FOLDER;
}

engine::Routine ManagerView::LevelSnapsRoutine() {
    m_makingSnaps = true;
    const std::filesystem::path folder = LevelSnapsFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    engine::Log("Level snaps: " + folder.string());
    const int count = static_cast<int>(m_model->Levels().size());
    for (int i = 0; i < count; ++i) {
        OnLevelWanted.Invoke(i);
        // The previous level's objects leave at the end of this frame: take the picture of the next.
        co_await engine::NextFrame{};
        const std::filesystem::path path =
            folder / (std::string(LEVEL_SNAP_NAME) + std::to_string(i) + ".png");
        scene().GetSystem<engine::RenderSystem>().RequestScreenshot(path.string());
        co_await engine::WaitSeconds{LEVEL_SNAP_WAIT};
    }
    m_makingSnaps = false;
    if (m_hooks.snapsDone) m_hooks.snapsDone();
}

User ManagerView::LoadGame() {
    return SavedGame::LoadGame();
}

bool ManagerView::SaveGame() {
    return SavedGame::SaveGame(m_model->User());
}

void ManagerView::DeleteSave() {
    SavedGame::DeleteSave();
    // The record in memory goes too: otherwise the next save (a level's best score, leaving the
    // game) would write the deleted progress straight back.
    m_model->StartFreshUser();
}

}  // namespace game
