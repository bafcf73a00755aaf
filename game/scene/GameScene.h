#pragma once
// Assembles the game's scene as a visual editor would store it: the main camera, the play field's
// item holder, the UI canvas with its holders (screens, dynamic items, boost effects), and the
// controllers (game flow, scoring, data model, play field, sounds).
#include <functional>
#include <string>

namespace engine {
class Camera;
class GameObject;
class Scene;
}  // namespace engine
class GameManager;
class ModelManager;
class ScoringController;

struct GameSceneParts {
    engine::Camera* camera = nullptr;
    engine::GameObject* playField = nullptr;           // parent of bins, belts and items
    engine::GameObject* canvas = nullptr;              // root of the UI canvas
    engine::GameObject* dynamicItemsHolder = nullptr;  // score popups and crate effects
    engine::GameObject* boostEffectsHolder = nullptr;
    GameManager* gameManager = nullptr;
    ScoringController* scoringController = nullptr;
    ModelManager* modelManager = nullptr;
};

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

// Builds the whole scene. Start-up then runs as the scene's first frames are stepped.
GameSceneParts BuildGameScene(engine::Scene& scene, const GameSceneOptions& options = {});

// The score popup template: a bold, centred rich-text field with a canvas group, carrying a ScoreView.
engine::GameObject* MakeScoreText(engine::Scene& scene, engine::GameObject* parent);
