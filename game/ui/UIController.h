#pragma once
// The screen controller. It runs the screens: start-up (splash, menu of level buttons, HUD
// listeners), the level-select menu and its buttons, the in-game HUD with its praise words, boost
// effects and comets, the instruction box, and the clean-up of short-lived screen objects between
// levels. One instance: UIController::Instance(). (The play surface's touches are the
// PointerController's.)
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/time/Routine.h"
#include "engine/tween/TweenSystem.h"
#include "game/core/GameContext.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class ParticleSystem;
class Text;
}  // namespace engine

namespace game {

class BalanceCoinTextbox;
class GameManager;
class InventoryHUDView;
class LevelSummaryView;
class MenuButtonView;
class ManagerView;
class GardenView;
class ModelManager;
class PausePanel;
class SoundsController;
class StoreView;
class User;

class UIController : public GamePart<UIController, &GameContext::uiController> {
  public:
    static constexpr float INST_FADE_TIME = 0.35f;
    static constexpr float COINS_FLIGHT_TIME = 1.25f;
    static constexpr float IN_GAME_HUD_FADE_TIME = 0.25f;
    static constexpr float PRAISE_TIME = 1.35f;
    // Height of the instruction box's particle emitter, in canvas units.
    static constexpr float INST_EFFECT_HEIGHT = 75.0f;

    // The screens' objects, set by the scene (on the canvas, not under the controller: held weakly).
    struct Screens {
        engine::Ref<engine::GameObject> inGameHUD;
        engine::Ref<engine::Text> levelText;
        engine::Ref<engine::Text> itemsLeftText;
        engine::Ref<engine::Text> scoreText;
        engine::Ref<engine::GameObject> menuLevelsHolder;
        engine::Ref<engine::GameObject> menuScreen;
        engine::Ref<engine::GameObject> splashScreen;
        engine::Ref<engine::Button> spalshStartButton;
        engine::Ref<engine::GameObject> dynamicItemsHolder;
        engine::Ref<engine::GameObject> boostEffectsHolder;
        engine::Ref<engine::Text> instructions;
        engine::Ref<engine::CanvasGroup> instructionsHolder;
        engine::Ref<engine::ParticleSystem> instructionsPS;
        // Sizes and places the instruction box for the text it was just given.
        std::function<void()> layoutInstructions;
        engine::Template cometGroup;  // its root carries a Comet
        engine::Template coinsComet;  // one flying object: a child "Comet", the first child hidden on landing
        engine::Template menuButton;  // a level button, carrying a MenuButtonView
        engine::Template boostEffect;
        engine::Ref<LevelSummaryView> levelSummary;
        engine::Ref<InventoryHUDView> inventoryHUD;
        engine::Ref<StoreView> store;
        engine::Ref<GardenView> garden;
    };
    void SetScreens(Screens screens) { m_screens = std::move(screens); }
    const Screens& GetScreens() const { return m_screens; }

    // Takes the game flow, the data model, the play field, the pause layer and the sounds from the
    // scene's context.
    void Connect(const GameContext& context);
    // Progress is never lost: the player's record is saved when the app goes to the background
    // and when it quits; a level in play pauses when the app goes to the background.
    void OnAppEvent(engine::AppEvent event) override;
    // The language has changed: praise words and every number and caption the controller set.
    void LanguageChanged();

    // Start-up, once the data model is ready: splash, HUD listeners, level buttons, praise words.
    void Init();
    void RegisterToEvents();
    void BuildMenuItems(int numLevels);
    void UpdateMenuScores(int numLevels);
    // The level to play next: one past the highest level with a score (at the level's pace in the
    // record, or at the relaxed pace in the settings), from 1 to 10.
    static int NextLevelToPlay(const User& user);
    // The level the splash starts: the tutorial (0) for a player whose record holds nothing yet
    // (no score, star, boost, coin or potion: a first start), so the first game teaches before it
    // scores; it hands over to level 1 when it ends. Any progress: the level to play next.
    static int SplashLevel(const User& user);

    // Actions of the splash and menu buttons.
    void SplashScreenClicked();
    void MenuButtonClicked(int index);
    void BackToMenuClicked();
    void TutorialClicked();
    // Opens the garden: the plants the potion has grown.
    void GardenClicked();
    // Hides the splash and the menu (when any level starts).
    void HideStartScreens();
    // Opens the store: coins buy boosts for the tray.
    void StoreClicked();
    // Removes the short-lived screen objects (boost effects, popups, crate effects).
    void Reset();

    // In-game HUD.
    void HandleLevelChange(int level);
    void HandleScoreChange(int score);
    void HandleItemsLeftChange(int item, int total);
    // The one format of scores and balances on every screen (menu, HUD, summary, counters):
    // "1,234,567" with the language's group separator, no decimals.
    static std::string FormatBalance(long long price);
    void FadeGameHUD(bool fadeIn);
    void FadeCanvas(float value);
    void BuildPositiveFeedbackList();
    void PlayPositiveFeedback();
    // Plays the boost effect over the tray slot that holds `boostView` (the slot is its parent).
    void PlayBoostEffect(engine::Component* boostView);
    // Flies `numObjectsToFly` objects from `start_from` to `end_target` along a curve through a
    // middle point `posxPath` of the half canvas width from the centre, counting `text_object` up
    // by `amount` as they land (when given); `cometFlyDone` runs once when this flight is over.
    void PlayComet(engine::GameObject* start_from, engine::GameObject* end_target, int numObjectsToFly,
                   BalanceCoinTextbox* text_object, int amount, float posxPath,
                   std::function<void()> cometFlyDone, float scale);
    void TrailCompleted(const std::function<void()>& cometFlyDone);

    // Instruction box.
    void ShowInstructions(const std::string& text, float autoHide, std::function<void()> done,
                          bool addEffect);
    engine::Routine DelayHideInstructions(float delay, std::function<void()> done);
    void HideInstructions();
    void FadeInstructions(float value);
    bool AutoHidePending() const { return static_cast<bool>(m_autoHideInstructions); }

    const std::vector<std::string>& PositiveFeedbacks() const { return m_positiveFeedbacks; }
    engine::GameObject* DynamicItemsHolder() const;
    engine::CanvasGroup* InGameHUDCanvasGroup() const;

  private:
    // Shows level button `i` (0-based) as the record has it, `next` being NextLevelToPlay.
    void InitMenuButton(MenuButtonView& view, int i, int next) const;

    void StartInstructionsFade(float from, float to);

    engine::Ref<GameManager> m_game;
    engine::Ref<ModelManager> m_model;
    engine::Ref<ManagerView> m_field;
    engine::Ref<PausePanel> m_pause;
    engine::Ref<SoundsController> m_sounds;
    Screens m_screens;
    std::vector<std::string> m_positiveFeedbacks;
    engine::RoutineHandle m_autoHideInstructions;
    engine::TweenHandle m_instructionsFade;
    engine::Ref<engine::CanvasGroup> m_inGameHUDCanvasGroup;
    bool m_initialised = false;  // Init has run: the data model holds the saved record
};

}  // namespace game
