#pragma once
// The keys that move between screens: Escape and the phone's back key go back, Enter and Space
// press the main button of the screen in front.
//
// Back is "back", never "gone": on the quit question it cancels; on an open panel (developer,
// settings, store, garden) it closes it, except on the settings' second page, where it turns back
// to the first; paused, it resumes; on the level summary it goes back to
// the menu, with the coins the summary pays paid and saved; in a level it pauses; on the menu or
// the splash it asks whether to quit (a window only: a browser page cannot close, and there it
// does nothing).
// Enter / Space: on the quit question the button with the focus (the arrow keys and Tab move it),
// the panels' close or resume button, the summary's next step (skip the count-up, try again, take
// the coins), the splash's play button, and on the menu the level to play next. Alt+Enter belongs
// to the window (fullscreen) and never reaches here.
// On the menu the arrow keys (Tab, Shift+Tab) move a focus over the open levels' buttons, shown by
// the level highlight, and Enter plays the focused level.
// A game controller works the same screens: B and Back are Escape, A is Enter, the d-pad is the
// arrow keys, and Start pauses a level in play and goes on from the pause (elsewhere it is Enter).
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace game {

struct GameContext;
class DevPanelView;
class GardenView;
class LevelSummaryView;
class ModelManager;
class PausePanel;
class QuitPanel;
class SettingsPanel;
class StoreView;
class UIController;

class KeyNavigation : public engine::Component {
  public:
    // The screens the keys act on (none of them under the navigation: held weakly).
    struct Parts {
        engine::Ref<engine::GameObject> splash;
        engine::Ref<engine::Button> startButton;
        engine::Ref<engine::GameObject> menu;
        engine::Ref<PausePanel> pause;
        engine::Ref<SettingsPanel> settings;
        engine::Ref<DevPanelView> devPanel;
        engine::Ref<StoreView> store;
        engine::Ref<GardenView> garden;
        engine::Ref<LevelSummaryView> summary;
        engine::Ref<engine::Button> tryAgainButton;
        engine::Ref<engine::Button> normalCoinsButton;
        // The quit question; none where the program cannot end itself (a browser page).
        engine::Ref<QuitPanel> quitPanel;
        // The menu's level buttons (one MenuButtonView each, level 1 first).
        engine::Ref<engine::GameObject> menuLevels;
    };
    // Levels in a row of the menu's grid.
    static constexpr int MENU_COLUMNS = 3;
    void SetParts(Parts parts) { m_parts = std::move(parts); }
    // Takes the screens and the data model (the level to play next) from the scene's context.
    void Connect(const GameContext& context);

    void Update() override;
    // What the keys do, on the screen in front now.
    void Back();
    void Confirm();
    // An arrow key or Tab: moves the focus on the quit question.
    void MoveFocus();
    // On the menu: moves the focus `step` levels on (a row is MENU_COLUMNS), within the open ones.
    void MoveMenuFocus(int step);

    // Presses `button` as a tap would, when a tap could press it now; true when it did.
    static bool Press(engine::Button* button);

  private:
    // The panel in front, for either key: the developer, settings, store and garden panels close,
    // the pause panel resumes; `back` (the back key) turns the settings' second page back to the
    // first instead. False when none of them is in front.
    bool GoOnFromPanel(bool back);
    QuitPanel* ShownQuitPanel() const;
    void SummaryNext();

    engine::Ref<UIController> m_ui;
    engine::Ref<ModelManager> m_model;
    Parts m_parts;
    int m_menuFocus = 0;  // the level the menu's focus is on (0: none yet)
};

}  // namespace game
