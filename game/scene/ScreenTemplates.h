#pragma once
// The screens as a visual editor would store them: splash, level-select menu with its level
// button template, in-game HUD, instruction box, inventory HUD, level summary, the comet and boost
// effect templates, the pause layer with its panel, the settings panel, store and garden of the
// menu, the quit question over the menu and the splash, and the developer panel behind the hidden
// button. Laid out on the 1080 x 1920 reference canvas, with the top HUDs held to the top edge of
// any screen.
#include "engine/scene/Scene.h"

namespace engine {
class GameObject;
}

namespace game {

struct GameContext;

namespace ScreenTemplates {

// Names of the screens' root objects (tests and tools find them by these).
inline constexpr const char* SPLASH = "SplashScreen";
inline constexpr const char* MENU = "MenuScreen";
inline constexpr const char* IN_GAME_HUD = "InGameHUD";
inline constexpr const char* INSTRUCTIONS = "Instructions";
inline constexpr const char* TUTORIAL_HAND = "TutorialHand";
inline constexpr const char* INVENTORY_HUD = "InventoryHUD";
inline constexpr const char* LEVEL_SUMMARY = "LevelSummary";
inline constexpr const char* DEV_PANEL = "DevPanel";
inline constexpr const char* FRAME_TIME = "FrameTime";
inline constexpr const char* START_BUTTON = "StartButton";
inline constexpr const char* TUTORIAL_BUTTON = "TutorialButton";
inline constexpr const char* BACK_TO_MENU_BUTTON = "BackToMenuButton";
inline constexpr const char* TITLE_BUTTON = "Title";
inline constexpr const char* LEVELS_HOLDER = "Levels";
inline constexpr const char* TRY_AGAIN_BUTTON = "TryAgainButton";
inline constexpr const char* NORMAL_COINS_BUTTON = "NormalCoinsButton";
inline constexpr const char* VIDEO_COINS_BUTTON = "VideoCoinsButton";
inline constexpr const char* PAUSE_BUTTON = "PauseButton";
inline constexpr const char* PAUSE_LAYER = "PauseLayer";
inline constexpr const char* PAUSE_PANEL = "PausePanel";
inline constexpr const char* RESUME_BUTTON = "ResumeButton";
inline constexpr const char* RESTART_LEVEL_BUTTON = "RestartLevelButton";
inline constexpr const char* PAUSE_SOUND_BUTTON = "PauseSoundButton";
inline constexpr const char* PAUSE_MENU_BUTTON = "PauseMenuButton";
inline constexpr const char* QUIT_PANEL = "QuitPanel";
inline constexpr const char* QUIT_BUTTON = "QuitButton";
inline constexpr const char* QUIT_CANCEL_BUTTON = "QuitCancelButton";
inline constexpr const char* MENU_SOUND_BUTTON = "MenuSoundButton";
inline constexpr const char* SETTINGS_BUTTON = "SettingsButton";
inline constexpr const char* SETTINGS_PANEL = "SettingsPanel";
inline constexpr const char* SETTINGS_SOUND_BUTTON = "SettingsSound";
inline constexpr const char* SETTINGS_MUSIC_SLIDER = "SettingsMusic";
inline constexpr const char* SETTINGS_EFFECTS_SLIDER = "SettingsEffects";
inline constexpr const char* SETTINGS_SYMBOLS_BUTTON = "SettingsSymbols";
inline constexpr const char* SETTINGS_RELAXED_BUTTON = "SettingsRelaxedPace";
inline constexpr const char* SETTINGS_LESS_MOTION_BUTTON = "SettingsLessMotion";
inline constexpr const char* SETTINGS_LARGER_TEXT_BUTTON = "SettingsLargerText";
inline constexpr const char* SETTINGS_VIBRATION_BUTTON = "SettingsVibration";
inline constexpr const char* SETTINGS_CLOSE_BUTTON = "SettingsClose";
inline constexpr const char* SETTINGS_FIRST_PAGE = "SettingsFirstPage";
inline constexpr const char* SETTINGS_SECOND_PAGE = "SettingsSecondPage";
inline constexpr const char* SETTINGS_COMFORT_BUTTON = "SettingsComfort";
inline constexpr const char* SETTINGS_BACK_BUTTON = "SettingsBack";
inline constexpr const char* GARDEN_BUTTON = "GardenButton";
inline constexpr const char* STORE_BUTTON = "StoreButton";
inline constexpr const char* STORE = "StoreScreen";
inline constexpr const char* STORE_OFFERS = "Offers";
// An offer of the store is this followed by its boost type's number ("Offer6": the wild card).
inline constexpr const char* STORE_OFFER = "Offer";
inline constexpr const char* STORE_CLOSE_BUTTON = "StoreClose";
inline constexpr const char* GARDEN = "GardenScreen";
inline constexpr const char* GARDEN_PLOTS = "Plots";
inline constexpr const char* GARDEN_CLOSE_BUTTON = "GardenClose";
// A language button is this followed by the language's code ("Language_de").
inline constexpr const char* LANGUAGE_BUTTON = "Language_";

// A comet group (its root carries a Comet) and one flying coin.
engine::Template CometGroup();
engine::Template CoinComet();
// The burst over a tray slot when a boost is used or arrives; it removes itself.
engine::Template BoostEffect();

// Builds every screen under the context's canvas (above what is already there), hands them to its
// screen controller, and connects the game flow, the data model and the play-field manager to them.
void BuildScreens(engine::Scene& scene, const GameContext& context);

}  // namespace ScreenTemplates

}  // namespace game
