#pragma once
// The settings panel of the menu: six switches (sound, colour-blind symbols, relaxed pace, less
// motion, larger text, vibration), the four languages, close.

namespace engine {
class GameObject;
class Scene;
}  // namespace engine
class SettingsPanel;

namespace SettingsScreen {

// Builds the panel (hidden) under `canvas`.
SettingsPanel* Build(engine::Scene& scene, engine::GameObject* canvas);

}  // namespace SettingsScreen
