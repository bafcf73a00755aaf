#pragma once
// The screen controller. It coordinates the start-up screens and the HUD: start-up (splash, menu of
// level buttons, HUD listeners), the level-select menu and its buttons, the way back to the menu,
// and the in-game HUD with its praise words. The other screens do their own work in their views
// (the instruction box in InstructionsBoxView, the comets and boost effects in EffectsView, the
// summary, store, garden, pause, settings ...) and are called from here, never the other way: a
// screen that has to tell this controller something raises an event. One instance: UIController::Instance().
// (The play surface's touches are the PointerController's.)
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

class GameManager;
class InstructionsBoxView;
class InventoryHUDView;
class LevelSummaryView;
class MenuButtonView;
class ManagerView;
class GardenView;
class ModelManager;
class PausePanel;
class StoreView;

class UIController : public GamePart<UIController, &GameContext::uiController> {
  public:
    static constexpr float IN_GAME_HUD_FADE_TIME = 0.25f;
    // How long a praise word stays in the instruction box.
    static constexpr float PRAISE_TIME = 1.35f;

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
        engine::Template menuButton;  // a level button, carrying a MenuButtonView
        engine::Ref<LevelSummaryView> levelSummary;
        engine::Ref<InventoryHUDView> inventoryHUD;
        engine::Ref<StoreView> store;
        engine::Ref<GardenView> garden;
    };
    void SetScreens(Screens screens) { m_screens = std::move(screens); }
    const Screens& GetScreens() const { return m_screens; }

    // Takes the game flow, the data model, the play field, the pause layer and the instruction
    // box from the scene's context, and hears the pause panel's way back to the menu.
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
    // In-game HUD.
    void HandleLevelChange(int level);
    void HandleScoreChange(int score);
    void HandleItemsLeftChange(int item, int total);
    void FadeGameHUD(bool fadeIn);
    void FadeCanvas(float value);
    void BuildPositiveFeedbackList();
    // A praise word in the instruction box, unless the box shows a message.
    void PlayPositiveFeedback();

    const std::vector<std::string>& PositiveFeedbacks() const { return m_positiveFeedbacks; }

  private:
    // Shows level button `i` (0-based) as the record has it, `next` being NextLevelToPlay.
    void InitMenuButton(MenuButtonView& view, int i, int next) const;

    engine::Ref<GameManager> m_game;
    engine::Ref<ModelManager> m_model;
    engine::Ref<ManagerView> m_field;
    engine::Ref<PausePanel> m_pause;
    engine::Ref<InstructionsBoxView> m_box;
    Screens m_screens;
    std::vector<std::string> m_positiveFeedbacks;
    engine::Ref<engine::CanvasGroup> m_inGameHUDCanvasGroup;
    bool m_initialised = false;  // Init has run: the data model holds the saved record
};

}  // namespace game
