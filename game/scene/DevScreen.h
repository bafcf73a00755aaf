#pragma once
// The developer panel behind the hidden button: debug mode, delete the save, fill the tray.

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace game {

struct GameContext;

namespace DevScreen {

// Builds the panel (hidden) under `canvas`; debug mode also shows `frameOverlay`.
engine::GameObject* Build(engine::Scene& scene, engine::GameObject* canvas, engine::GameObject* frameOverlay,
                          const GameContext& context);

}  // namespace DevScreen

}  // namespace game
