#pragma once
// Templates of the play field, as a visual editor would store them: the colour bin (body, sign,
// four crate slots, a collider child tagged "Bins"), the lot bag, the belt (tiled surface, shadow,
// gate with its lamp, dirt holder), a dirt mark, the rising sign copy, the crate-clear particle
// burst, the floor, the two covers and the side walls with the opening a belt runs into.
// AddManagerView puts the play-field manager into a scene with all of these wired in.
#include "engine/core/Math.h"
#include "engine/scene/Scene.h"

namespace engine {
class Canvas;
class GameObject;
class TrailRenderer;
}  // namespace engine

namespace game {

class ManagerView;

class FieldTemplates {
  public:
    // Names of the parts, found by name in tests and tools.
    static constexpr const char* BIN_SIGN = "Sign";
    static constexpr const char* BIN_COLLIDER = "Collider";
    static constexpr const char* BIN_SLOT = "Slot";  // followed by the slot index
    static constexpr const char* BELT_SURFACE = "Surface";
    static constexpr const char* BELT_SHADOW = "Shadow";
    static constexpr const char* BELT_GATE = "Gate";
    static constexpr const char* BELT_LAMP = "Lamp";
    static constexpr const char* BELT_DIRT_HOLDER = "Dirt";
    // Tag of the bins' collider objects.
    static constexpr const char* BINS_TAG = "Bins";

    // Base sorting orders (a belt over another belt adds 15 to its parts).
    // Items ride at 10 (25 over another belt): under their gate, over their surface, and under
    // a belt that crosses above theirs. Items resting in the lot bag draw at 4, over the bag.
    static constexpr int FLOOR_SORTING = -100;
    static constexpr int BELT_SHADOW_SORTING = 0;
    static constexpr int BELT_SURFACE_SORTING = 1;
    static constexpr int BELT_DIRT_SORTING = 2;  // dirt marks draw just above their own surface
    static constexpr int BELT_GATE_SORTING = 12;
    static constexpr int BELT_LAMP_SORTING = 13;
    static constexpr int BIN_SORTING = 3;
    static constexpr int BIN_SIGN_SORTING = 5;
    static constexpr int BIN_SLOT_SORTING = 6;
    static constexpr int DUMMY_BIN_SORTING = 50;
    static constexpr int CRATE_EFFECT_SORTING = 700;
    static constexpr int COVER_SORTING = 900;
    // The side walls hide the items that ride into them (10, 25 over another belt, a boost
    // badge at 30) and stay under a held item (600) and the finger trail. Their shadow lies on
    // the floor, under the belts.
    static constexpr int WALL_SHADOW_SORTING = -50;
    static constexpr int WALL_FACE_SORTING = 40;
    static constexpr int WALL_EDGE_SORTING = 41;
    static constexpr int WALL_MOUTH_SORTING = 42;
    // Names of the walls and their parts.
    static constexpr const char* SIDE_WALLS = "SideWalls";
    static constexpr const char* LEFT_WALL = "LeftWall";
    static constexpr const char* RIGHT_WALL = "RightWall";
    static constexpr const char* WALL_MOUTH = "WallMouth";

    // The floor covers every screen shape; the covers stretch for the tallest phones.
    static constexpr engine::Vec2 FLOOR_SIZE{25.6f, 30.72f};
    static constexpr float COVER_STRETCH = 1.5f;

    static engine::Template Bin();
    static engine::Template LotBagBin();
    static engine::Template Belt();
    static engine::Template BeltDirt();
    static engine::Template DummyBin();
    // UI object (under the canvas's dynamic items holder) carrying the particle burst.
    static engine::Template ClearCrateEffect();
    static engine::Template Floor();
    static engine::Template TopCover();
    static engine::Template BottomCover();
    // The two side walls (switched off) under one object that carries their SideWallsView.
    static engine::Template SideWalls();
    // The opening where a belt runs into a wall.
    static engine::Template WallMouth();

    // Adds the play-field manager on `host`, with the floor, the two covers and the side walls
    // (switched off) beside `playField` (under its parent), and every field template set; the garbage item
    // and boost indication templates come from ItemTemplates.
    static ManagerView* AddManagerView(engine::Scene& scene, engine::GameObject* host,
                                       engine::GameObject* playField, engine::Canvas* canvas,
                                       engine::GameObject* dynamicItemsHolder,
                                       engine::TrailRenderer* fingerTrail);
};

}  // namespace game
