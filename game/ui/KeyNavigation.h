#pragma once
// The keys that move between screens: Escape and the phone's back key go back, Enter and Space
// press the main button of the screen in front.
//
// Back: on an open panel (developer, settings) it closes it; paused, it resumes; on the level
// summary it goes on as the summary's main button does; in a level it pauses; on the menu or the
// splash it saves and quits. Enter / Space: the panels' close or resume button, the summary's next
// step (skip the count-up, try again, take the coins), the splash's play button, and on the menu
// the level to play next. Alt+Enter belongs to the window (fullscreen) and never reaches here.
#include <functional>

#include "engine/scene/Component.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine
class DevPanelView;
class LevelSummaryView;
class PausePanel;
class SettingsPanel;

class KeyNavigation : public engine::Component {
  public:
    struct Parts {
        engine::GameObject* splash = nullptr;
        engine::Button* startButton = nullptr;
        engine::GameObject* menu = nullptr;
        PausePanel* pause = nullptr;
        SettingsPanel* settings = nullptr;
        DevPanelView* devPanel = nullptr;
        LevelSummaryView* summary = nullptr;
        engine::Button* tryAgainButton = nullptr;
        engine::Button* normalCoinsButton = nullptr;
        // Saves and ends the program (the window's close button does the same).
        std::function<void()> quit;
    };
    void SetParts(Parts parts) { m_parts = std::move(parts); }

    void Update() override;
    // What the keys do, on the screen in front now.
    void Back();
    void Confirm();

    // Presses `button` as a tap would, when a tap could press it now; true when it did.
    static bool Press(engine::Button* button);

  private:
    // The panel in front, for either key: the developer and settings panels close, the pause
    // panel resumes, the summary goes on. False when no panel is in front.
    bool GoOnFromPanel();
    void SummaryNext();

    Parts m_parts;
};
