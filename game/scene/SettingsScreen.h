#pragma once
// The settings panel of the menu, in two pages: sound on or off, the music and effects volumes,
// vibration, colour-blind symbols on or off and the four languages; behind the Comfort button,
// relaxed pace, less motion and larger text. Close on both.

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace game {

class SettingsPanel;

namespace SettingsScreen {

// Builds the panel (hidden) under `canvas`.
SettingsPanel* Build(engine::Scene& scene, engine::GameObject* canvas);

}  // namespace SettingsScreen

}  // namespace game
