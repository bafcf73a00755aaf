#pragma once
// Assembles the game's scene as a visual editor would store it: the main camera, the play field's
// item holder, the UI canvas with its holders (screens, dynamic items, boost effects), and the
// controllers (game flow, scoring, data model, play field, pointer, screens, sounds). Every part
// enters the scene's GameContext as it is made; once all are there, each is handed the
// collaborators it needs (Connect), and the events of the lower rooms are routed to the higher.
#include <functional>
#include <string>

#include "game/core/GameContext.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace game {

struct GameSceneOptions {
    // What happens once start-up is done: -1 shows the splash, which waits for the player's tap;
    // a level index hides the splash and starts that level at once.
    int startLevel = -1;
    // When not empty: load every level in turn, write "SomeLevel<k>.png" pictures into this folder,
    // then run `snapsDone`.
    std::string snapsFolder;
    std::function<void()> snapsDone;
    // Debug mode from the start (the development keys work), as after the developer panel's
    // Debug mode.
    bool debugMode = false;
};

// Builds the whole scene and returns its context. Start-up then runs as the scene's first frames
// are stepped. A part that cannot find a collaborator it needs throws std::logic_error.
GameContext BuildGameScene(engine::Scene& scene, const GameSceneOptions& options = {});

// The score popup template: a bold, centred rich-text field with a canvas group, carrying a ScoreView.
engine::GameObject* MakeScoreText(engine::Scene& scene, engine::GameObject* parent);

}  // namespace game
