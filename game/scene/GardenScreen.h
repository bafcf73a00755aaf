#pragma once
// The garden of the menu: the plants the potion has grown on their plots over a lawn, the count of
// plants, the growth of the next one, and the close button.

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace game {

struct GameContext;
class GardenView;

namespace GardenScreen {

// Builds the garden (hidden) under `canvas`.
GardenView* Build(engine::Scene& scene, engine::GameObject* canvas, const GameContext& context);

}  // namespace GardenScreen

}  // namespace game
