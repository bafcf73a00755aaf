#pragma once
// The play-field manager: fits the camera and the canvas to the screen at start-up (and again
// whenever the screen changes size) and then starts the data model and the screens; builds a
// level's bins and belts under the play field's item holder (replacing whatever the previous level
// left there); converts play-field positions to canvas positions for effects over a bin; moves the
// finger trail; writes a picture of every level's layout on request. One instance:
// ManagerView::Instance().
//
// The play field's events are its own: a body reaching one of the level's bins, a crate
// completing, and the snapshot routine's wish for the next level; the game flow listens to them.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/time/Routine.h"
#include "engine/ui/UIEvent.h"
#include "game/core/GameContext.h"
#include "game/core/Level.h"
#include "game/core/ModelManagerTypes.h"
#include "game/core/User.h"
#include "game/field/BeltView.h"

namespace engine {
class Canvas;
class SpriteRenderer;
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class BinView;
class ModelManager;
class SideWallsView;

class ManagerView : public GamePart<ManagerView, &GameContext::managerView> {
  public:
    using BinTypes = ModelManagerTypes::BinTypes;

    static constexpr int NUM_LEVELS = 10;
    static constexpr int NUM_POWER_UP_SLOTS = 5;
    // World units the camera shows across the screen's width.
    static constexpr float SCREEN_WIDTH_REF = 10.8f;
    // Reference visible height; SCREEN_HEIGHT_REF / SCREEN_WIDTH_REF is the 16:9 portrait ratio.
    static constexpr float SCREEN_HEIGHT_REF = 19.2f;
    static constexpr float PLAY_AREA_WIDTH = 10.8f;
    static constexpr float PLAY_AREA_HEIGHT = 16.2f;
    // Height-to-width ratios: 16:9 portrait, and the point (0.1 above it) past which covers show.
    static constexpr float PORTRAIT_RATIO = 1.7777778f;
    static constexpr float TALL_SCREEN_RATIO = 1.8777778f;
    // Wide screens wait this long for the canvas to lay itself out anew before the data model starts.
    static constexpr float WIDE_SCREEN_INIT_DELAY = 0.2f;
    static constexpr float TRAIL_STOP_DELAY = 0.25f;
    static constexpr float LEVEL_SNAP_WAIT = 0.25f;
    static constexpr int TARGET_FRAME_RATE = 60;
    // Snapshot pictures are named this followed by the level index.
    static constexpr const char* LEVEL_SNAP_NAME = "SomeLevel";
    // Without a folder of their own, snapshots go into this folder inside the data folder.
    static constexpr const char* SNAPS_FOLDER = "snaps";

    // The templates the play field and the screens create objects from; set by the scene.
    struct Templates {
        engine::Template garbageItem;
        engine::Template bin;
        engine::Template lotBagBin;
        engine::Template belt;
        engine::Template boostIndication;
        engine::Template menuButton;
        engine::Template boost;
        engine::Template boostEffect;
        engine::Template clearCrateEffect;
    };

    // Connections to the screens. Unset hooks are skipped.
    struct Hooks {
        // Starts the screens once the data model is ready (splash, menu, HUD listeners).
        std::function<void()> uiInit;
        // Runs after the last level snapshot was written.
        std::function<void()> snapsDone;
    };

    // Takes the data model from the scene's context.
    void Connect(const GameContext& context);
    void Start() override;

    // Start-up: screen fitting, then PostInitDelay at once or after WIDE_SCREEN_INIT_DELAY.
    void Init();
    // Fits the camera, the covers and the canvas to the screen as it is now (at start-up, and
    // again after every change of screen size): the camera shows 10.8 units across, or the full
    // reference height on a screen wider than 9:16, where the canvas then follows the height; the
    // covers show on screens taller than TALL_SCREEN_RATIO, the side walls wherever the camera
    // shows more than the play area's width. True on a screen of 16:9 or taller.
    bool FitScreen();
    void OnAppEvent(engine::AppEvent event) override;
    void PostInitDelay();
    // Replaces the play field with the level's bins, then its belts (and opens the side walls
    // where the belts run into them). Sets each belt's view index.
    void BuildLevel(Level& level);
    // Canvas position (canvas units from the canvas centre) of a world point.
    engine::Vec2 WorldToCanvas(engine::Vec2 position) const;
    void UpdateTrail(engine::Vec2 position, bool startTrail);
    void StopTrail();
    void DelayedStopTrail();
    // The bin colour table; white for anything that is not a colour bin.
    static engine::Color GetBinSplashSprayColor(BinTypes binType);
    static engine::Color GetBinSplashSprayColor(int binType);
    // Loads every level in turn and writes a picture of each into the snapshot folder.
    void MakeLevelSnaps();
    void DebugModeEnabled() { m_debugMode = true; }

    // The save file: the saved user (a fresh one when there is none); a save of the data model's
    // user (its arrays shared, coins and potion copied); removal of the file, after which the run
    // goes on with the fresh user (ModelManager::StartFreshUser).
    User LoadGame();
    bool SaveGame();
    void DeleteSave();
    bool DebugMode() const { return m_debugMode; }

    // A body touched the collider of one of the level's bins: the body's object, the bin, and
    // the first contact point when there is one.
    engine::UIEvent<engine::GameObject*, BinView*, std::optional<engine::Vec2>> OnItemHitBin;
    // A bin's crate filled.
    engine::UIEvent<BinView*> OnCrateComplete;
    // The level snapshots want level `index` loaded.
    engine::UIEvent<int> OnLevelWanted;

    // Scene references, set when the scene is assembled.
    void SetCanvas(engine::Canvas* canvas);
    void SetStaticItemsHolder(engine::GameObject* holder) { m_staticItemsHolder = holder; }
    void SetTrail(engine::TrailRenderer* trail) { m_trail = trail; }
    void SetCovers(engine::GameObject* top, engine::GameObject* bottom) {
        m_topCover = top;
        m_bottomCover = bottom;
    }
    void SetDynamicItemsHolder(engine::GameObject* holder) { m_dynamicItemsHolder = holder; }
    // The walls beside the play area (outside the item holder, so a level build keeps them).
    void SetSideWalls(SideWallsView* walls);
    // The tiled floor under the play field: its size as built is the least it keeps; on a screen
    // that shows more, FitScreen makes it taller by whole tiles on both sides. Where the side
    // walls show (a screen wider than the play area), it narrows by whole tiles to the play
    // area's width, the walls covering the rest.
    void SetFloor(engine::SpriteRenderer* floor);
    Templates& GetTemplates() { return m_templates; }
    Hooks& GetHooks() { return m_hooks; }
    // Folder the level snapshots go into (empty: SNAPS_FOLDER inside the data folder).
    void SetSnapsFolder(std::string folder) { m_snapsFolder = std::move(folder); }
    // Where the next snapshots will be written.
    std::filesystem::path LevelSnapsFolder() const;

    // Properties.
    engine::GameObject* StaticItemsHolder() const { return m_staticItemsHolder.Get(); }
    engine::TrailRenderer* Trail() const { return m_trail.Get(); }
    engine::GameObject* DynamicItemsHolder() const { return m_dynamicItemsHolder.Get(); }
    engine::GameObject* TopCover() const { return m_topCover.Get(); }
    engine::GameObject* BottomCover() const { return m_bottomCover.Get(); }
    SideWallsView* SideWalls() const;
    const std::vector<engine::Ref<BeltView>>& LevelBeltView() const { return m_levelBeltView; }
    const engine::Template& GarbageItemTemplate() const { return m_templates.garbageItem; }
    const engine::Template& BoostIndicationTemplate() const { return m_templates.boostIndication; }
    const engine::Template& BoostTemplate() const { return m_templates.boost; }
    const engine::Template& ClearCrateEffectTemplate() const { return m_templates.clearCrateEffect; }
    float WidthPixel() const { return m_widthPixel; }
    float HeightPixel() const { return m_heightPixel; }
    float ScreenWidth() const { return m_screenWidth; }
    float ScreenHeight() const { return m_screenHeight; }
    // True while the snapshot routine runs.
    bool MakingLevelSnaps() const { return m_makingSnaps; }

  private:
    void MeasureScreen();
    void FitFloor();
    engine::Routine LevelSnapsRoutine();

    engine::Ref<ModelManager> m_model;
    engine::Ref<engine::Canvas> m_canvas;
    engine::Ref<engine::GameObject> m_staticItemsHolder;
    engine::Ref<engine::TrailRenderer> m_trail;
    engine::Ref<engine::GameObject> m_topCover;
    engine::Ref<engine::GameObject> m_bottomCover;
    engine::Ref<engine::GameObject> m_dynamicItemsHolder;
    engine::Ref<engine::SpriteRenderer> m_floor;
    engine::Ref<SideWallsView> m_sideWalls;
    engine::Vec2 m_floorMinSize{};
    Templates m_templates;
    std::vector<engine::Ref<BeltView>> m_levelBeltView;
    float m_widthPixel = 0;
    float m_heightPixel = 0;
    float m_screenWidth = 0;
    float m_screenHeight = 0;
    bool m_debugMode = false;
    bool m_makingSnaps = false;
    std::string m_snapsFolder;
    Hooks m_hooks;
};

}  // namespace game
