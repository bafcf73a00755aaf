#pragma once
// The settings panel of the menu: sound on or off, the music and effects volumes, colour-blind
// symbols on or off, the four languages, close.

namespace engine {
class GameObject;
class Scene;
}  // namespace engine
class SettingsPanel;

namespace SettingsScreen {

// Builds the panel (hidden) under `canvas`.
SettingsPanel* Build(engine::Scene& scene, engine::GameObject* canvas);

}  // namespace SettingsScreen
