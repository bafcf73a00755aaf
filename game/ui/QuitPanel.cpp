/*
 * Asks for confirmation before quitting and keeps the focused choice and its rings in step by
 * changing them together in SetFocus, which Show also uses to drop the focus left from the last
 * opening.
 */
#include "game/ui/QuitPanel.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"

namespace game {

void QuitPanel::Show() {
    gameObject()->SetActive(true);
    SetFocus(Choice::Cancel);
}

void QuitPanel::Hide() {
    gameObject()->SetActive(false);
}

bool QuitPanel::Visible() const {
    return gameObject()->ActiveInHierarchy();
}

void QuitPanel::QuitClicked() {
    Hide();
    // Runs after Hide; with no callback set, the click just closes the panel.
    if (m_quit) m_quit();
}

void QuitPanel::CancelClicked() {
    Hide();
}

void QuitPanel::SetFocus(Choice choice) {
    m_focused = choice;
    if (m_parts.quitFocus) m_parts.quitFocus->SetActive(choice == Choice::Quit);
    if (m_parts.cancelFocus) m_parts.cancelFocus->SetActive(choice == Choice::Cancel);
}

void QuitPanel::MoveFocus() {
    SetFocus(m_focused == Choice::Quit ? Choice::Cancel : Choice::Quit);
}

engine::Button* QuitPanel::FocusedButton() const {
    return m_focused == Choice::Quit ? m_parts.quitButton : m_parts.cancelButton;
}

}  // namespace game
