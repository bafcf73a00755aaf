#pragma once
// Pause: the pause button on the in-game HUD, and the app going to the background or losing
// focus, stop the game time of a level in play (its scene's clock: belts, items, timers, tweens,
// routines) and its sounds, and show the pause panel: resume, restart the level from its first item, sound on
// or off, back to the menu. A level comes back from the background still paused. The menu and the summary do
// not pause.
//
// The component sits on an object that is always active (so it enters the scene's context from
// the start); the panel is its child, shown only while paused. One instance: PausePanel::Instance().
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/UIEvent.h"
#include "game/core/GameContext.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace game {

class GameManager;
class SoundsController;

class PausePanel : public GamePart<PausePanel, &GameContext::pausePanel> {
  public:
    struct Parts {
        engine::GameObject* panel = nullptr;
        engine::Button* resumeButton = nullptr;
        engine::Button* restartButton = nullptr;
        engine::Button* soundButton = nullptr;
        engine::Button* menuButton = nullptr;
        // Screens that are not play: with one of them up, nothing pauses (screens of their own).
        engine::Ref<engine::GameObject> menuScreen;
        engine::Ref<engine::GameObject> splashScreen;
        engine::Ref<engine::GameObject> summaryScreen;
    };
    void SetParts(const Parts& parts) { m_parts = parts; }
    const Parts& GetParts() const { return m_parts; }

    // Takes the game flow, the screens and the sounds from the scene's context.
    void Connect(const GameContext& context);

    // A level is being played: its flow runs and no menu, splash or summary covers it.
    bool LevelInPlay() const;
    // Pauses a level in play; true when the game is paused afterwards.
    bool Pause();
    void Resume();
    bool IsPaused() const { return m_paused; }

    // The panel's buttons (the pause button on the HUD calls Pause; the sound button switches
    // the sound setting itself).
    void PauseClicked();
    void ResumeClicked();
    // The level in play starts again from its first item (a level just finished does not end
    // behind it).
    void RestartClicked();
    // Resumes, then raises OnBackToMenu (the screen controller takes the player to the menu).
    void MenuClicked();

    engine::UIEvent<> OnBackToMenu;

  private:
    engine::Ref<GameManager> m_game;
    engine::Ref<SoundsController> m_sounds;
    Parts m_parts;
    bool m_paused = false;
};

}  // namespace game
