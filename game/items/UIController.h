#pragma once
// The screen controller. It runs the screens: start-up (splash, menu of level buttons, HUD
// listeners), the level-select menu and its buttons, the in-game HUD with its praise words, boost
// effects and comets, the instruction box, and the clean-up of short-lived screen objects between
// levels. It also handles the play surface's touches: a press picks the item nearest to the finger
// (or, away from every item, the oldest one), a release drops it on the bin under it or hands it
// back to the item to throw or return to its belt.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/time/Routine.h"
#include "engine/tween/TweenSystem.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class ParticleSystem;
class Text;
}  // namespace engine
class BalanceCoinTextbox;
class GarbageItemView;
class InventoryHUDView;
class LevelSummaryView;
class User;

class UIController : public engine::Component {
  public:
    static inline UIController* Instance = nullptr;

    // Farthest distance, in play-field units, from the press to an item it picks.
    static constexpr float PICK_DISTANCE = 1.0f;
    // Tag on the collider objects of the bins.
    static constexpr const char* BINS_TAG = "Bins";
    static constexpr float INST_FADE_TIME = 0.35f;
    static constexpr float COINS_FLIGHT_TIME = 1.25f;
    static constexpr float IN_GAME_HUD_FADE_TIME = 0.25f;
    static constexpr float PRAISE_TIME = 1.35f;
    // Height of the instruction box's particle emitter, in canvas units.
    static constexpr float INST_EFFECT_HEIGHT = 75.0f;

    // The screens' objects, set by the scene.
    struct Screens {
        engine::GameObject* inGameHUD = nullptr;
        engine::Text* levelText = nullptr;
        engine::Text* itemsLeftText = nullptr;
        engine::Text* scoreText = nullptr;
        engine::GameObject* menuLevelsHolder = nullptr;
        engine::GameObject* menuScreen = nullptr;
        engine::GameObject* splashScreen = nullptr;
        engine::Button* spalshStartButton = nullptr;
        engine::GameObject* dynamicItemsHolder = nullptr;
        engine::GameObject* boostEffectsHolder = nullptr;
        engine::Text* instructions = nullptr;
        engine::CanvasGroup* instructionsHolder = nullptr;
        engine::ParticleSystem* instructionsPS = nullptr;
        // Sizes and places the instruction box for the text it was just given.
        std::function<void()> layoutInstructions;
        engine::Template cometGroup;  // its root carries a Comet
        engine::Template coinsComet;  // one flying object: a child "Comet", the first child hidden on landing
        engine::Template menuButton;  // a level button, carrying a MenuButtonView
        engine::Template boostEffect;
        LevelSummaryView* levelSummary = nullptr;
        InventoryHUDView* inventoryHUD = nullptr;
    };
    void SetScreens(Screens screens) { m_screens = std::move(screens); }
    const Screens& GetScreens() const { return m_screens; }

    void Awake() override;
    void OnDestroy() override;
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
    // The level to play next: one past the highest level with a score, from 1 to 10.
    static int NextLevelToPlay(const User& user);

    // Actions of the splash and menu buttons.
    void SplashScreenClicked();
    void MenuButtonClicked(int index);
    void BackToMenuClicked();
    void TutorialClicked();
    void GardenClicked();
    // Hides the splash and the menu (when any level starts).
    void HideStartScreens();
    // Deletes the save file and starts the run afresh: the player in memory, the tray, the
    // inventory HUD and the menu all show a first start.
    void StoreClicked();
    // Removes the short-lived screen objects (boost effects, popups, crate effects).
    void Reset();

    // In-game HUD.
    void HandleLevelChange(int level);
    void HandleScoreChange(int score);
    void HandleItemsLeftChange(int item, int total);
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
    engine::GameObject* DynamicItemsHolder() const { return m_screens.dynamicItemsHolder; }
    engine::CanvasGroup* InGameHUDCanvasGroup() const { return m_inGameHUDCanvasGroup; }

    // Bound to the play surface's pointer events, each with the screen position (pixels) of its
    // own event: a press picks its item at the press point, a release drops or throws it from
    // there, a cancel (the press ended without a release) sends the held item back to its belt.
    void PointerDown(engine::Vec2 pointer);
    void PointerUp(engine::Vec2 pointer);
    void PointerCancel();

    GarbageItemView* ClosestGarbageItemView() const;

  private:
    void StartInstructionsFade(float from, float to);

    Screens m_screens;
    engine::Ref<GarbageItemView> m_closestGarbageItemView;
    std::vector<std::string> m_positiveFeedbacks;
    engine::RoutineHandle m_autoHideInstructions;
    engine::TweenHandle m_instructionsFade;
    engine::CanvasGroup* m_inGameHUDCanvasGroup = nullptr;
    bool m_initialised = false;  // Init has run: the data model holds the saved record
};
