#pragma once
// The level summary: three big stars, the score rows counting up, the total, the progress bar
// with its star marks, the try-again button and the coins panel.

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace game {

struct GameContext;
class InventoryHUDView;
class LevelSummaryView;

namespace SummaryScreen {

// Builds the summary (hidden) under `canvas`; the potion of `hud` visits it.
LevelSummaryView* Build(engine::Scene& scene, engine::GameObject* canvas, InventoryHUDView* hud,
                        const GameContext& context);

}  // namespace SummaryScreen

}  // namespace game
