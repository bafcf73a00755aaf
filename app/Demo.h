#pragma once
// The engine sandbox (`sortline --demo`): one scene that shows every engine part at work, kept
// for checking the engine by eye. It is not the game.
namespace engine {
class Scene;
class App;
}  // namespace engine

void BuildDemo(engine::Scene& scene, engine::App& app);
