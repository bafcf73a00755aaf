#pragma once
// The parts of one game scene, as weak handles: the scene's camera and holders, and its
// controllers and screens. Every scene has a context of its own; each part enters itself when it
// is created (in Awake), and BuildGameScene hands every part the collaborators it needs from it,
// checked there (a part missing is an error of the scene's assembly, never a call skipped later).
//
// The controllers' Instance() accessors read the context of the scene being run (the last one
// made that is still alive, or the one stepping): building and destroying a second scene inside a
// first leaves the first one's parts where they were.
#include <stdexcept>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"

namespace engine {
class Camera;
class GameObject;
class Scene;
}  // namespace engine

namespace game {

class AnalyticsController;
class BoostsView;
class GameManager;
class ManagerView;
class ModelManager;
class MusicController;
class PausePanel;
class PointerController;
class ScoringController;
class SoundsController;
class TutorialController;
class UIController;
class EffectsView;
class InstructionsBoxView;

struct GameContext {
    // The scene's frame: the main camera, the play field's item holder (bins, belts and items),
    // the UI canvas and its holders of short-lived objects (popups and crate effects, boost effects).
    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::GameObject> playField;
    engine::Ref<engine::GameObject> canvas;
    engine::Ref<engine::GameObject> dynamicItemsHolder;
    engine::Ref<engine::GameObject> boostEffectsHolder;
    // The controllers and the screens that others call.
    engine::Ref<ModelManager> modelManager;
    engine::Ref<GameManager> gameManager;
    engine::Ref<ScoringController> scoringController;
    engine::Ref<TutorialController> tutorialController;
    engine::Ref<AnalyticsController> analyticsController;
    engine::Ref<SoundsController> soundsController;
    engine::Ref<MusicController> musicController;
    engine::Ref<ManagerView> managerView;
    engine::Ref<PointerController> pointerController;
    engine::Ref<UIController> uiController;
    engine::Ref<EffectsView> effectsView;
    engine::Ref<InstructionsBoxView> instructionsBox;
    engine::Ref<BoostsView> boostsView;
    engine::Ref<PausePanel> pausePanel;

    // The context of `scene` (empty until its parts enter), and that of the scene being run (null
    // when no scene is, or that scene has no game parts).
    static GameContext& Of(engine::Scene& scene);
    static GameContext* Current();
    // A part of the context of the scene being run, or null: what the Instance() accessors return.
    template <typename T>
    static T* CurrentPart(engine::Ref<T> GameContext::*part) {
        GameContext* context = Current();
        return context ? (context->*part).Get() : nullptr;
    }

    // The part, which must be there: `who` needs `what` and a scene without it is built wrong.
    template <typename T>
    static engine::Ref<T> Require(const engine::Ref<T>& part, const char* who, const char* what) {
        if (!part) throw std::logic_error(std::string(who) + " needs a " + what + " in its scene");
        return part;
    }
};

// Base of a part that is its class's one instance in a game scene (GameManager, UIController ...):
// it enters its scene's context as `Part` when it is created (Awake), and T::Instance() is that
// part of the scene being run, or null.
template <typename T, engine::Ref<T> GameContext::*Part>
class GamePart : public engine::Component {
  public:
    static T* Instance() { return GameContext::CurrentPart(Part); }
    void Awake() override { GameContext::Of(scene()).*Part = static_cast<T*>(this); }
};

}  // namespace game
