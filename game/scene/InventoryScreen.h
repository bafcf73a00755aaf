#pragma once
// The potion and coin HUD: the potion bottle with its fill, percentage and count badge, and the
// coin panel with its counter.

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace game {

struct GameContext;
class InventoryHUDView;

namespace InventoryScreen {

// Builds the HUD (faded out) under `canvas`.
InventoryHUDView* Build(engine::Scene& scene, engine::GameObject* canvas, const GameContext& context);

}  // namespace InventoryScreen

}  // namespace game
