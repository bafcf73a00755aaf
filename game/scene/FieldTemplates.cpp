/*
 * Describes the play field's objects as templates: functions that create an object and its
 * children under a given parent, so nothing exists until a template is instantiated. Those with a
 * larger view collect their renderers, pictures and colliders in a Parts struct and pass it on
 * with SetParts. Templates also nest: a bin carries the one for its sign copy, a belt the one for
 * its dirt marks, the walls the one for their opening. AddManagerView instantiates the floor,
 * covers and walls at once and leaves the other templates with the manager.
 */
#include "game/scene/FieldTemplates.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/field/BeltView.h"
#include "game/field/BinContactReporter.h"
#include "game/field/BinView.h"
#include "game/field/ClearCrateEffectView.h"
#include "game/field/DummyBinView.h"
#include "game/field/ManagerView.h"
#include "game/field/SideWallsView.h"
#include "game/scene/ItemTemplates.h"

namespace game {

using engine::GameObject;
using engine::Scene;
using engine::SpriteRenderer;
using engine::Vec2;

namespace {

std::shared_ptr<engine::Sprite> Pic(const std::string& name) {
    return engine::SpriteAssets::Load("Sprites/Field/" + name);
}

// Callers pass a null sprite where the template cannot know the picture, as for bin signs and
// crate items; the sorting order is set all the same.
SpriteRenderer* AddSprite(GameObject* go, std::shared_ptr<engine::Sprite> sprite, int sorting) {
    auto* r = go->AddComponent<SpriteRenderer>(std::move(sprite));
    r->SetSortingOrder(sorting);
    return r;
}

// Layout of a colour bin, in its local units (the bin picture is 2.6 x 2.7).
constexpr Vec2 SIGN_POS{-0.1f, -0.2f};
// Bin and DummyBin both use this scale together with SIGN_POS, so the copy matches the size and
// offset of the sign it stands for.
constexpr float SIGN_SCALE = 0.78f;
constexpr float SLOT_Y = 1.22f;
constexpr float SLOT_SPACING = 0.6f;
constexpr float SLOT_ITEM_SCALE = 0.38f;
// Smaller than the bin picture: around the same centre it ends (2.6 - 2.3) / 2 = 0.15 inside the
// left and right sides and (2.7 - 2.3) / 2 = 0.2 inside the top and bottom.
constexpr Vec2 BIN_COLLIDER_SIZE{2.3f, 2.3f};
constexpr Vec2 BAG_COLLIDER_SIZE{2.4f, 2.5f};

// Puts the collider, its tag and the contact reporter together on a child object, so the tag found
// on a touched collider is "Bins" while the bin's root stays untagged. The child gets no offset,
// which centres the box on the bin.
GameObject* MakeBinCollider(Scene& scene, GameObject* bin, Vec2 size) {
    GameObject* col = scene.Create(FieldTemplates::BIN_COLLIDER, bin);
    col->SetTag(FieldTemplates::BINS_TAG);
    col->AddComponent<engine::BoxCollider2D>(size);
    col->AddComponent<BinContactReporter>();
    return col;
}

}  // namespace

engine::Template FieldTemplates::Bin() {
    return [](Scene& scene, GameObject* parent) {
        GameObject* bin = scene.Create("Bin", parent);
        auto* view = bin->AddComponent<BinView>();
        BinView::Parts parts;
        GameObject* body = scene.Create("Body", bin);
        parts.binBody = AddSprite(body, Pic("bin_red"), BIN_SORTING);
        // The pictures go over without their names, so a colour is known only by its position,
        // from red at 0 to purple at 4. Changing the order changes which picture an index gives.
        for (const char* name : {"bin_red", "bin_green", "bin_orange", "bin_yellow", "bin_purple"})
            parts.binBodies.push_back(Pic(name));
        GameObject* sign = scene.Create(BIN_SIGN, bin);
        sign->transform().SetLocalPosition(SIGN_POS);
        sign->transform().SetLocalScale(SIGN_SCALE);
        parts.binSign = AddSprite(sign, nullptr, BIN_SIGN_SORTING);
        // The crate: a row of four slots above the rim; an item shows in a slot once it lands.
        for (int k = 0; k < BinView::CRATE_SIZE; ++k) {
            // Centres four slots on the bin: k = 0 gives -1.5 * 0.6 = -0.9, k = 1 gives -0.3 and k
            // = 3 gives 0.9. The 1.5 is (4 - 1) / 2 and has to change if CRATE_SIZE does.
            const Vec2 pos{(k - 1.5f) * SLOT_SPACING, SLOT_Y};
            GameObject* back = scene.Create(std::string("SlotBack") + std::to_string(k), bin);
            back->transform().SetLocalPosition(pos);
            AddSprite(back, Pic("crate_slot"), BIN_SLOT_SORTING);
            // The item is a sibling of its back, not a child, so the item's scale does not shrink
            // the back, and switching the item off leaves the empty slot in view.
            GameObject* slot = scene.Create(std::string(BIN_SLOT) + std::to_string(k), bin);
            slot->transform().SetLocalPosition(pos);
            slot->transform().SetLocalScale(SLOT_ITEM_SCALE);
            parts.crateItemsSprites.push_back(AddSprite(slot, nullptr, BIN_SLOT_SORTING + 1));
            slot->SetActive(false);
        }
        // This stores the template itself, not an object; a sign copy exists only once somebody
        // instantiates it.
        parts.dummyBinHolder = DummyBin();
        parts.binCollider =
            MakeBinCollider(scene, bin, BIN_COLLIDER_SIZE)->GetComponent<engine::Collider2D>();
        // The struct is moved away here, so every part has to be filled in before this call.
        view->SetParts(std::move(parts));
        return bin;
    };
}

// Uses the same BinView as the colour bins but fills only the sign and the collider. The body, the
// list of body pictures, the crate sprites and the sign-copy template keep their defaults, so
// BinView cannot count on them for a bag.
engine::Template FieldTemplates::LotBagBin() {
    return [](Scene& scene, GameObject* parent) {
        GameObject* bag = scene.Create("LotBag", parent);
        auto* view = bag->AddComponent<BinView>();
        BinView::Parts parts;
        GameObject* body = scene.Create("Body", bag);
        // The bag is its own sign: it keeps this picture.
        parts.binSign = AddSprite(body, Pic("lot_bag"), BIN_SORTING);
        parts.binCollider =
            MakeBinCollider(scene, bag, BAG_COLLIDER_SIZE)->GetComponent<engine::Collider2D>();
        view->SetParts(std::move(parts));
        return bag;
    };
}

engine::Template FieldTemplates::Belt() {
    return [](Scene& scene, GameObject* parent) {
        GameObject* belt = scene.Create("Belt", parent);
        auto* view = belt->AddComponent<BeltView>();
        BeltView::Parts parts;
        GameObject* shadow = scene.Create(BELT_SHADOW, belt);
        parts.beltShadow = AddSprite(shadow, Pic("belt_shadow"), BELT_SHADOW_SORTING);
        parts.beltShadow->SetColor({1, 1, 1, 0.35f});
        // Tiled drawing repeats the picture as the belt gets longer, where plain scaling would
        // stretch it.
        parts.beltShadow->SetDrawMode(SpriteRenderer::DrawMode::Tiled);
        GameObject* surface = scene.Create(BELT_SURFACE, belt);
        parts.bgImage = AddSprite(surface, Pic("belt_body"), BELT_SURFACE_SORTING);
        parts.bgImage->SetDrawMode(SpriteRenderer::DrawMode::Tiled);
        parts.bgItemsHolder = scene.Create(BELT_DIRT_HOLDER, belt);
        GameObject* gate = scene.Create(BELT_GATE, belt);
        AddSprite(gate, Pic("belt_gate"), BELT_GATE_SORTING);
        parts.gate = &gate->transform();
        // As a child of the gate the lamp follows it, so moving parts.gate moves both and the lamp
        // keeps its 0.2 offset.
        GameObject* lamp = scene.Create(BELT_LAMP, gate);
        lamp->transform().SetLocalPosition({0, 0.2f});
        lamp->transform().SetLocalScale(0.7f);
        parts.lamp = AddSprite(lamp, Pic("belt_lamp_off"), BELT_LAMP_SORTING);
        // The renderer starts with the unlit picture; the view holds both and can swap them
        // without loading anything.
        parts.exitGateLampOff = Pic("belt_lamp_off");
        parts.exitGateLampOn = Pic("belt_lamp_on");
        for (int i = 0; i < 3; ++i) parts.beltDirts.push_back(Pic("belt_dirt_" + std::to_string(i)));
        parts.dirt = BeltDirt();
        view->SetParts(std::move(parts));
        return belt;
    };
}

// Every mark starts with the first picture; the belt's own beltDirts list holds all three for a
// change of look.
engine::Template FieldTemplates::BeltDirt() {
    return [](Scene& scene, GameObject* parent) {
        GameObject* dirt = scene.Create("DirtMark", parent);
        AddSprite(dirt, Pic("belt_dirt_0"), BELT_DIRT_SORTING);
        return dirt;
    };
}

engine::Template FieldTemplates::DummyBin() {
    return [](Scene& scene, GameObject* parent) {
        GameObject* copy = scene.Create("DummyBin", parent);
        copy->transform().SetLocalPosition(SIGN_POS);
        auto* view = copy->AddComponent<DummyBinView>();
        GameObject* glow = scene.Create("Glow", copy);
        glow->transform().SetLocalScale(1.6f);
        auto* glowRenderer =
            AddSprite(glow, engine::SpriteAssets::Load("Sprites/Effects/glow"), DUMMY_BIN_SORTING);
        GameObject* sign = scene.Create(BIN_SIGN, copy);
        sign->transform().SetLocalScale(SIGN_SCALE);
        auto* signRenderer = AddSprite(sign, nullptr, DUMMY_BIN_SORTING + 1);
        // The sign is in both lists and the glow only in the second, so whatever is done to the
        // first list alone leaves the glow as it is.
        view->SetSprites({signRenderer}, {glowRenderer, signRenderer});
        copy->SetActive(false);
        return copy;
    };
}

engine::Template FieldTemplates::ClearCrateEffect() {
    return [](Scene& scene, GameObject* parent) {
        GameObject* effect = scene.Create("ClearCrateEffect", parent);
        // The effect lives among UI objects, so its root needs a RectTransform; the size is zero
        // because the root only marks a place and draws nothing itself.
        effect->AddComponent<engine::RectTransform>(Vec2{0, 0});
        auto* view = effect->AddComponent<ClearCrateEffectView>();
        GameObject* burst = scene.Create("Burst", effect);
        auto* particles = burst->AddComponent<engine::ParticleSystem>();
        particles->SetSortingOrder(CRATE_EFFECT_SORTING);
        // Main returns a reference, so the assignments below change the particle system's own
        // settings.
        engine::ParticleSystem::Settings& s = particles->Main();
        s.burstCount = 36;
        // At a steady 3.2 units a second for 0.8 seconds a particle travels about 2.56 units,
        // while its size falls from 0.28 to 0.28 * 0.2 = 0.056.
        s.lifetime = 0.8f;
        s.speed = 3.2f;
        s.size = 0.28f;
        s.shapeBox = {2.2f, 0.6f};
        s.endSizeFactor = 0.2f;
        s.fadeOut = true;
        s.sprite = engine::SpriteAssets::Load("Sprites/Effects/particle_square");
        view->SetParticles(particles);
        return effect;
    };
}

engine::Template FieldTemplates::Floor() {
    return [](Scene& scene, GameObject* parent) {
        GameObject* floor = scene.Create("Floor", parent);
        auto* r = AddSprite(floor, engine::SpriteAssets::Load("Sprites/Field/floor_tile"), FLOOR_SORTING);
        r->SetTiledSize(FLOOR_SIZE);
        return floor;
    };
}

namespace {
// Shared by both covers. The flag is captured by value because the template runs after this
// function has returned.
engine::Template Cover(bool top) {
    return [top](Scene& scene, GameObject* parent) {
        GameObject* cover = scene.Create(top ? "TopCover" : "BottomCover", parent);
        auto sprite =
            engine::SpriteAssets::Load(top ? "Sprites/Field/cover_top" : "Sprites/Field/cover_bottom");
        AddSprite(cover, sprite, FieldTemplates::COVER_SORTING);
        // The edge towards the play area sits at the reference height's edge; the cover reaches
        // far enough beyond it for the tallest phones.
        const float h = sprite ? sprite->WorldSize().y * FieldTemplates::COVER_STRETCH : 0.0f;
        const float edge = ManagerView::SCREEN_HEIGHT_REF * 0.5f;
        cover->transform().SetLocalScale(Vec2{1, FieldTemplates::COVER_STRETCH});
        // The position is the cover's centre, so half its stretched height is added outwards to
        // keep the inner side on the edge. A picture 4 units tall would give h = 4 * 1.5 = 6 and a
        // centre 3 units beyond the edge. Without a sprite h is 0 and the cover sits on the edge
        // itself.
        cover->transform().SetLocalPosition({0, top ? edge + h * 0.5f : -edge - h * 0.5f});
        cover->SetActive(false);
        return cover;
    };
}
}  // namespace

engine::Template FieldTemplates::SideWalls() {
    return [](Scene& scene, GameObject* parent) {
        GameObject* walls = scene.Create(SIDE_WALLS, parent);
        auto* view = walls->AddComponent<SideWallsView>();
        SideWallsView::Parts parts;
        // Tiled parts; SideWallsView::Fit gives them their sizes and places them.
        auto tiled = [&](GameObject* wall, const char* name, const char* picture, int sorting, bool flip) {
            GameObject* go = scene.Create(name, wall);
            SpriteRenderer* r = AddSprite(go, Pic(picture), sorting);
            r->SetTiledSize({1, 1});
            r->SetFlipX(flip);
            return r;
        };
        for (bool left : {true, false}) {
            // A reference into parts, so the loop fills the struct in place; parts may be moved
            // only after both sides are done.
            SideWallsView::Side& side = left ? parts.left : parts.right;
            side.root = scene.Create(left ? LEFT_WALL : RIGHT_WALL, walls);
            // The wall roots stand on the left and right borders of the play area, half its width
            // from the centre, and the tiled parts are placed relative to them.
            const float edge = ManagerView::PLAY_AREA_WIDTH * 0.5f;
            side.root->transform().SetLocalPosition({left ? -edge : edge, 0});
            // The pictures are drawn for the left wall; the right one shows them mirrored.
            side.face = tiled(side.root, "Face", "wall_face", WALL_FACE_SORTING, !left);
            side.edge = tiled(side.root, "Edge", "wall_edge", WALL_EDGE_SORTING, !left);
            // Only the left wall casts a shadow; parts.right.shadow keeps its default, so code
            // that handles both sides has to allow for that.
            if (left) side.shadow = tiled(side.root, "Shadow", "wall_shadow", WALL_SHADOW_SORTING, false);
            side.root->SetActive(false);
        }
        parts.mouth = WallMouth();
        view->SetParts(std::move(parts));
        return walls;
    };
}

engine::Template FieldTemplates::WallMouth() {
    return [](Scene& scene, GameObject* parent) {
        GameObject* mouth = scene.Create(WALL_MOUTH, parent);
        // Order 42 draws the opening over the wall's face (40) and edge (41).
        AddSprite(mouth, Pic("wall_mouth"), WALL_MOUTH_SORTING);
        return mouth;
    };
}

engine::Template FieldTemplates::TopCover() {
    return Cover(true);
}
engine::Template FieldTemplates::BottomCover() {
    return Cover(false);
}

// Needs a valid host, but a null playField is accepted: the floor, covers and walls are then
// created without a parent, as they are when the play field is itself a root object.
ManagerView* FieldTemplates::AddManagerView(Scene& scene, GameObject* host, GameObject* playField,
                                            engine::Canvas* canvas, GameObject* dynamicItemsHolder,
                                            engine::TrailRenderer* fingerTrail) {
    // The floor and the covers sit beside the item holder, so building a level leaves them alone.
    GameObject* fieldRoot = playField ? playField->Parent() : nullptr;
    GameObject* floor = scene.Instantiate(Floor(), fieldRoot);
    GameObject* top = scene.Instantiate(TopCover(), fieldRoot);
    GameObject* bottom = scene.Instantiate(BottomCover(), fieldRoot);
    GameObject* walls = scene.Instantiate(SideWalls(), fieldRoot);

    auto* view = host->AddComponent<ManagerView>();
    view->SetCanvas(canvas);
    view->SetStaticItemsHolder(playField);
    view->SetTrail(fingerTrail);
    view->SetCovers(top, bottom);
    // The manager takes the view, not the object, so the component is looked up here; if the walls
    // were not made, it gets null.
    view->SetSideWalls(walls ? walls->GetComponent<SideWallsView>() : nullptr);
    view->SetDynamicItemsHolder(dynamicItemsHolder);
    view->SetFloor(floor ? floor->GetComponent<engine::SpriteRenderer>() : nullptr);
    // A reference to the manager's own set, so the assignments take effect directly. Dirt marks,
    // sign copies and wall openings are not listed because they travel inside the belt, bin and
    // wall parts; the boost template is added later by BoostTemplates::BuildBoostTray.
    ManagerView::Templates& t = view->GetTemplates();
    t.garbageItem = ItemTemplates::GarbageItem();
    t.boostIndication = ItemTemplates::BoostIndication();
    t.bin = Bin();
    t.lotBagBin = LotBagBin();
    t.belt = Belt();
    t.clearCrateEffect = ClearCrateEffect();
    return view;
}

}  // namespace game
