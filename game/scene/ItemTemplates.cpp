#include "game/scene/ItemTemplates.h"

#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/items/GarbageItemView.h"

namespace game {

namespace {

using engine::Color;

// Draw order of the item's own parts relative to the items on the belts (10 or 25, held 600):
// its trail and the boost glow sit just above the belts and under every item.
constexpr int ITEM_TRAIL_SORTING = 9;
constexpr int BOOST_GLOW_SORTING = 9;
constexpr int BOOST_BADGE_SORTING = 30;
constexpr int FINGER_TRAIL_SORTING = 590;

// The item's trail: a short soft streak behind a held or thrown item.
constexpr float ITEM_TRAIL_TIME = 0.22f;
constexpr float ITEM_TRAIL_START_WIDTH = 0.7f;
constexpr float ITEM_TRAIL_END_WIDTH = 0.05f;
constexpr Color ITEM_TRAIL_HEAD{1.0f, 1.0f, 1.0f, 0.55f};
constexpr Color ITEM_TRAIL_TAIL{1.0f, 1.0f, 1.0f, 0.0f};

// The finger trail: a thinner, longer line that follows the finger while it holds an item.
constexpr float FINGER_TRAIL_TIME = 0.35f;
constexpr float FINGER_TRAIL_START_WIDTH = 0.32f;
constexpr float FINGER_TRAIL_END_WIDTH = 0.02f;
constexpr Color FINGER_TRAIL_HEAD{1.0f, 0.91f, 0.55f, 0.9f};
constexpr Color FINGER_TRAIL_TAIL{1.0f, 0.77f, 0.0f, 0.0f};

// The coin's badge: the kind of item the boost will clear, small at the item's upper right.
constexpr engine::Vec2 BOOST_BADGE_POSITION{0.5f, 0.5f};
constexpr float BOOST_BADGE_SCALE = 0.45f;

}  // namespace

engine::Template ItemTemplates::GarbageItem() {
    return [](engine::Scene& scene, engine::GameObject* parent) {
        engine::GameObject* item = scene.Create("GarbageItem", parent);
        item->AddComponent<engine::SpriteRenderer>();

        engine::GameObject* marker = scene.Create(GarbageItemView::DRAG_INDICATION, item);
        auto* ring = marker->AddComponent<engine::SpriteRenderer>(
            engine::SpriteAssets::Load("Sprites/Field/drag_indication"));
        ring->SetEnabled(false);

        engine::GameObject* trailObject = scene.Create(GarbageItemView::ITEM_TRAIL, item);
        auto* trail = trailObject->AddComponent<engine::TrailRenderer>();
        trail->SetTime(ITEM_TRAIL_TIME);
        trail->SetWidth(ITEM_TRAIL_START_WIDTH, ITEM_TRAIL_END_WIDTH);
        trail->SetColors(ITEM_TRAIL_HEAD, ITEM_TRAIL_TAIL);
        trail->SetSortingOrder(ITEM_TRAIL_SORTING);
        trail->SetEnabled(false);

        item->AddComponent<GarbageItemView>();
        return item;
    };
}

engine::Template ItemTemplates::BoostIndication() {
    return [](engine::Scene& scene, engine::GameObject* parent) {
        engine::GameObject* glow = scene.Create("BoostIndication", parent);
        auto* glowSprite = glow->AddComponent<engine::SpriteRenderer>(
            engine::SpriteAssets::Load("Sprites/Field/boost_indication"));
        glowSprite->SetSortingOrder(BOOST_GLOW_SORTING);

        engine::GameObject* badge = scene.Create("Badge", glow);
        badge->transform().SetLocalPosition(BOOST_BADGE_POSITION);
        badge->transform().SetLocalScale(BOOST_BADGE_SCALE);
        auto* badgeSprite = badge->AddComponent<engine::SpriteRenderer>();
        badgeSprite->SetSortingOrder(BOOST_BADGE_SORTING);
        badgeSprite->SetEnabled(false);
        return glow;
    };
}

engine::Template ItemTemplates::FingerTrail() {
    return [](engine::Scene& scene, engine::GameObject* parent) {
        engine::GameObject* go = scene.Create("FingerTrail", parent);
        auto* trail = go->AddComponent<engine::TrailRenderer>();
        trail->SetTime(FINGER_TRAIL_TIME);
        trail->SetWidth(FINGER_TRAIL_START_WIDTH, FINGER_TRAIL_END_WIDTH);
        trail->SetColors(FINGER_TRAIL_HEAD, FINGER_TRAIL_TAIL);
        trail->SetSortingOrder(FINGER_TRAIL_SORTING);
        trail->SetEnabled(false);
        return go;
    };
}

}  // namespace game
