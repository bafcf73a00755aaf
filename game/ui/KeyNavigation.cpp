/*
 * Turns released keys and controller buttons into actions on the screen in front. Update reads the
 * input and calls Back, Confirm or a focus move; these test the screens in a fixed order, the quit
 * question first and then the open panels, and the first match takes the key. GoOnFromPanel is the
 * panel part of that order, shared by Back and Confirm. Where a key stands for a button on the
 * screen, Press fires it under the conditions of a tap. Connect has to run before the menu is
 * used, since its focus and level choice read m_model and m_ui.
 */
#include "game/ui/KeyNavigation.h"

#include <algorithm>
#include <utility>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/core/GameContext.h"
#include "game/model/ModelManager.h"
#include "game/ui/DevPanelView.h"
#include "game/ui/GardenView.h"
#include "game/ui/LevelSummaryView.h"
#include "game/ui/MenuButtonView.h"
#include "game/ui/PausePanel.h"
#include "game/ui/Progress.h"
#include "game/ui/QuitPanel.h"
#include "game/ui/SettingsPanel.h"
#include "game/ui/StoreView.h"
#include "game/ui/UIController.h"

namespace game {

namespace {

// Null counts as not shown, so a part that was not set simply drops out of the order of screens.
bool Shown(const engine::Component* c) {
    return c && c->gameObject() && c->gameObject()->ActiveInHierarchy();
}

bool Shown(const engine::GameObject* go) {
    return go && go->ActiveInHierarchy();
}

}  // namespace

// A null button is refused like a disabled one, so callers can pass their parts straight in. The
// result tells SummaryNext whether to try its second button.
bool KeyNavigation::Press(engine::Button* button) {
    if (!button || !button->IsActiveAndEnabled() || !button->Interactable() ||
        !engine::CanvasGroup::ReachableThrough(button->gameObject(), true))
        return false;
    button->onClick.Invoke();
    return true;
}

void KeyNavigation::Connect(const GameContext& context) {
    m_ui = GameContext::Require(context.uiController, "KeyNavigation", "UIController");
    m_model = GameContext::Require(context.modelManager, "KeyNavigation", "ModelManager");
}

// The keys of one group are joined by ||, so Escape and B released in the same frame still go back
// once.
void KeyNavigation::Update() {
    using engine::Input;
    using engine::Key;
    // A controller: B and Back are Escape, A is Enter, the d-pad the arrow keys; Start pauses a
    // level and goes on from the pause, and elsewhere is Enter.
    if (Input::KeyReleased(Key::Escape) || Input::KeyReleased(Key::Back) || Input::KeyReleased(Key::PadB) ||
        Input::KeyReleased(Key::PadBack))
        Back();
    if (Input::KeyReleased(Key::PadStart)) {
        PausePanel* pause = m_parts.pause.Get();
        // Back serves both cases: it resumes a paused level and pauses one in play. With the quit
        // question up, Back would cancel it, so Start confirms there instead.
        if (pause && (pause->IsPaused() || pause->LevelInPlay()) && !ShownQuitPanel())
            Back();
        else
            Confirm();
    }
    if (Input::KeyReleased(Key::Return) || Input::KeyReleased(Key::KeypadEnter) ||
        Input::KeyReleased(Key::Space) || Input::KeyReleased(Key::PadA))
        Confirm();
    // Leaving the menu forgets its focus (it comes back on the level to play next).
    if (!Shown(m_parts.menu.Get())) m_menuFocus = 0;
    const std::pair<Key, int> moves[] = {{Key::Left, -1},
                                         {Key::Right, 1},
                                         {Key::Up, -MENU_COLUMNS},
                                         {Key::Down, MENU_COLUMNS},
                                         {Key::Tab, 1},
                                         {Key::ShiftTab, -1},
                                         {Key::PadLeft, -1},
                                         {Key::PadRight, 1},
                                         {Key::PadUp, -MENU_COLUMNS},
                                         {Key::PadDown, MENU_COLUMNS}};
    for (const auto& [key, step] : moves) {
        if (!Input::KeyReleased(key)) continue;
        // The quit question is tested first, so the menu's focus stays put while it is up. There
        // the step is ignored: each of these keys calls the same MoveFocus.
        if (ShownQuitPanel())
            MoveFocus();
        else if (Shown(m_parts.menu.Get()))
            MoveMenuFocus(step);
    }
}

QuitPanel* KeyNavigation::ShownQuitPanel() const {
    QuitPanel* panel = m_parts.quitPanel.Get();
    return panel && panel->Visible() ? panel : nullptr;
}

// The panels are tested before the pause, so with settings open over a paused level one key closes
// the settings and leaves the level paused; the next one resumes it.
bool KeyNavigation::GoOnFromPanel(bool back) {
    PausePanel* pause = m_parts.pause.Get();
    if (Shown(m_parts.devPanel.Get())) {
        m_parts.devPanel->Hide();
    } else if (Shown(m_parts.settings.Get())) {
        if (back)
            m_parts.settings->Back();
        else
            m_parts.settings->Hide();
    } else if (Shown(m_parts.store.Get())) {
        m_parts.store->Hide();
    } else if (Shown(m_parts.garden.Get())) {
        m_parts.garden->Hide();
    } else if (pause && pause->IsPaused()) {
        pause->Resume();
    } else {
        return false;
    }
    return true;
}

void KeyNavigation::Back() {
    if (QuitPanel* quit = ShownQuitPanel()) return quit->CancelClicked();
    // A paused level is resumed and done with here, so the test for a level in play further down
    // cannot pause it again.
    if (GoOnFromPanel(true)) return;
    if (Shown(m_parts.summary.Get())) {
        m_parts.summary->BackToMenuClicked();
    } else if (m_parts.pause && m_parts.pause->LevelInPlay()) {
        m_parts.pause->Pause();
    } else if (Shown(m_parts.menu.Get()) || Shown(m_parts.splash.Get())) {
        if (QuitPanel* quit = m_parts.quitPanel.Get()) quit->Show();
    }
}

// A level in play has no branch here, which leaves the controller's A free for KeyPlay to read as
// a throw.
void KeyNavigation::Confirm() {
    if (QuitPanel* quit = ShownQuitPanel()) {
        Press(quit->FocusedButton());
        // Returns even when Press refused the button, so the screens behind the question do not
        // react.
        return;
    }
    if (GoOnFromPanel(false)) return;
    if (Shown(m_parts.summary.Get())) {
        SummaryNext();
    } else if (Shown(m_parts.splash.Get())) {
        Press(m_parts.startButton.Get());
    } else if (Shown(m_parts.menu.Get())) {
        m_ui->MenuButtonClicked(m_menuFocus > 0 ? m_menuFocus : NextLevelToPlay(m_model->User()));
    }
}

void KeyNavigation::MoveFocus() {
    if (QuitPanel* quit = ShownQuitPanel()) quit->MoveFocus();
}

void KeyNavigation::MoveMenuFocus(int step) {
    // The open levels are 1 to the level to play next; the first move starts on that one.
    const int open = NextLevelToPlay(m_model->User());
    // With 7 levels open, the first move lands on 7 whatever the step; Down from 6 gives 9, held
    // to 7, and Up from 2 gives -1, held to 1. std::clamp needs open to be at least 1.
    m_menuFocus = m_menuFocus > 0 ? std::clamp(m_menuFocus + step, 1, open) : open;
    engine::GameObject* levels = m_parts.menuLevels.Get();
    if (!levels) return;
    // The level is the child's position plus one, so the order of the children matters, and a
    // child without a MenuButtonView still uses up a number.
    for (size_t i = 0; i < levels->ChildCount(); ++i) {
        const MenuButtonView* view = levels->Child(i)->GetComponent<MenuButtonView>();
        if (view && view->GetParts().selected)
            view->GetParts().selected->SetEnabled(static_cast<int>(i) + 1 == m_menuFocus);
    }
}

// Uses m_parts.summary without a test, so call it only while the summary is shown, as Confirm
// does.
void KeyNavigation::SummaryNext() {
    // While it counts, the count-up ends at once; then the button it offers: try again, or the
    // coins (whose flight closes the summary and goes on to the next level).
    if (m_parts.summary->SkipCountUp()) return;
    if (!Press(m_parts.tryAgainButton.Get())) Press(m_parts.normalCoinsButton.Get());
}

}  // namespace game
