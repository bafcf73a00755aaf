#pragma once
// The store of the menu: the balance, the seven boosts with their prices (one tap selects, a
// second buys), a line that says what a tap did, the tray's count and the close button. Drawn in
// the menu's style, on the menu's background.

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace game {

struct GameContext;
class InventoryHUDView;
class StoreView;

namespace StoreScreen {

// Builds the store (hidden) under `canvas`.
StoreView* Build(engine::Scene& scene, engine::GameObject* canvas, const GameContext& context,
                 InventoryHUDView* inventory);

}  // namespace StoreScreen

}  // namespace game
