#pragma once
// The question asked before the game closes: "Quit Sortline?", with Quit and Cancel. Escape or the
// back key on the menu or the splash opens it, so no single key ends the game. Quit saves and ends
// the program as the window's close button does; Cancel (or a second Escape) leaves the player
// where they were.
//
// One of the two buttons holds the keyboard's focus, marked by a gold ring behind it: Enter and
// Space press it, the arrow keys and Tab move it to the other one. The panel opens with the focus
// on Cancel, so that a key pressed by habit after Escape keeps the game open.
#include <functional>

#include "engine/scene/Component.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace game {

class QuitPanel : public engine::Component {
  public:
    enum class Choice { Quit, Cancel };

    // The panel's parts, set by its template: the two buttons and the ring behind each.
    struct Parts {
        engine::Button* quitButton = nullptr;
        engine::Button* cancelButton = nullptr;
        engine::GameObject* quitFocus = nullptr;
        engine::GameObject* cancelFocus = nullptr;
    };
    void SetParts(const Parts& parts) { m_parts = parts; }
    const Parts& GetParts() const { return m_parts; }
    // What Quit does after the panel closes: save and end the program.
    void SetQuit(std::function<void()> quit) { m_quit = std::move(quit); }

    // Shows the panel with the focus on Cancel.
    void Show();
    void Hide();
    bool Visible() const;

    void QuitClicked();
    void CancelClicked();

    Choice Focused() const { return m_focused; }
    void SetFocus(Choice choice);
    // The focus goes to the other button.
    void MoveFocus();
    engine::Button* FocusedButton() const;

  private:
    Parts m_parts;
    std::function<void()> m_quit;
    Choice m_focused = Choice::Cancel;
};

}  // namespace game
