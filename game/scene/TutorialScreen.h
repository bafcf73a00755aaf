#pragma once
// The tutorial's own layer on the screen: the hand that shows each lesson, drawn over the field
// and under the instruction box (whose ribbon lets it show through), never taking a press.
namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace game {

struct GameContext;
class TutorialHandView;

namespace TutorialScreen {

// Builds the hand's layer under `canvas` (hidden until a lesson shows it) and connects it to the
// tutorial of `context`.
TutorialHandView* BuildHand(engine::Scene& scene, engine::GameObject* canvas, const GameContext& context);

}  // namespace TutorialScreen

}  // namespace game
