#pragma once
// The scene's sound object: the effects controller with its ten clips from resources/Sounds, and
// the music controller with the two themes from resources/Music.
namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace game {

engine::GameObject* MakeSoundsObject(engine::Scene& scene);

}  // namespace game
