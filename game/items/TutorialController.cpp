/*
 * Runs the tutorial as a state machine of three phases, driven by reports from the item handling.
 * A throw has to be reported before its item's arrival: it sets a flag for the current phase,
 * which the arrival at a bin then reads and a miss clears. Success shows praise whose callback
 * moves the phase on, while failure repeats the phase with a new item. Items and messages are only
 * asked for here, through events.
 */
#include "game/items/TutorialController.h"

#include <utility>

#include "engine/i18n/Localization.h"
#include "engine/scene/Ref.h"
#include "game/core/GameContext.h"
#include "game/core/Level.h"

namespace game {

std::string TutorialController::Text(const char* key) {
    return engine::Localization::Get(key);
}

std::string TutorialController::Lines(std::initializer_list<const char*> keys) {
    std::string out;
    for (const char* key : keys) {
        if (!out.empty()) out += '\n';
        out += Text(key);
    }
    return out;
}

void TutorialController::Show(const std::string& text, float autoHide, std::function<void()> done) {
    OnShowInstructions.Invoke(text, autoHide, done);
}

// Counts before showing, so whoever handles the message already reads the new count.
void TutorialController::Teach(const std::string& text) {
    ++m_lessonsShown;
    Show(text);
}

void TutorialController::CreateItem() {
    if (!m_tutLevel || m_tutLevel->Belts().empty()) return;
    OnItemWanted.Invoke(m_tutLevel->Belts().front());
}

// The run number catches what the other checks cannot: if run 1 is left during its praise and run
// 2 begins, m_inTutorial is true again, but 1 != 2 drops the old callback. The action's own `this`
// is used only once the weak handle has proved the controller alive.
std::function<void()> TutorialController::WhileThisRun(std::function<void()> action) {
    engine::Ref<TutorialController> self(this);
    const int run = m_run;
    return [self, run, action = std::move(action)] {
        TutorialController* t = self.Get();
        if (t && t->m_inTutorial && t->m_run == run) action();
    };
}

void TutorialController::TutorialStarted(Level& level) {
    // Kept as a plain pointer, so the level must outlive every later CreateItem.
    m_tutLevel = &level;
    // A new run starts from nothing: what an earlier run detected must not count here.
    m_swipeDetected = false;
    m_noTouchSwipeDetected = false;
    m_noTouchSwipeStarted = false;
    ++m_run;
    // Running before its first message shows, so the box is placed for the tutorial's field.
    m_tutorialPhase = TutorialPhase::Drag;
    m_inTutorial = true;
    CreateItem();
    Teach(Text("getTheItemToTheBin"));
}

void TutorialController::ItemSuccesfullySwiped() {
    switch (m_tutorialPhase) {
        case TutorialPhase::NoTouchSwipe:
            m_noTouchSwipeDetected = true;
            break;
        case TutorialPhase::Swipe:
            m_swipeDetected = true;
            break;
        case TutorialPhase::Drag:
            break;
    }
}

void TutorialController::ItemReleasedTooSoon() {
    if (m_inTutorial && m_tutorialPhase == TutorialPhase::Drag) Teach(Text("holdAndDragToItsBin"));
}

void TutorialController::ItemWentToBin() {
    if (!m_inTutorial) return;
    switch (m_tutorialPhase) {
        case TutorialPhase::Drag:
            // The phase stays Drag until the praise has gone, so CanSwipe refuses throws until
            // then.
            Show(Text("great"), PHASE_PRAISE_TIME, WhileThisRun([this] {
                     Teach(Text("swipeTheItemToTheBin"));
                     m_tutorialPhase = TutorialPhase::Swipe;
                     CreateItem();
                 }));
            break;
        case TutorialPhase::Swipe:
            // A dragged item reaches the bin too, so arrival alone proves no swipe.
            if (m_swipeDetected) {
                Show(Text("super"), PHASE_PRAISE_TIME, WhileThisRun([this] {
                         Teach(Lines({"lastThing", "swipeAnywhereOnTheScreen", "toGetTheItemInTheBin"}));
                         m_tutorialPhase = TutorialPhase::NoTouchSwipe;
                         CreateItem();
                     }));
            } else {
                Teach(Lines({"swipeTheItemToTheBin", "dontDragSwipe"}));
                CreateItem();
            }
            break;
        case TutorialPhase::NoTouchSwipe:
            // A swipe begun on the item sets the first flag, but its press cleared the second, so
            // it gets the correction.
            if (m_noTouchSwipeDetected && m_noTouchSwipeStarted) {
                Show(Lines({"awesome", "letsStartPlaying"}), FINAL_PRAISE_TIME, WhileThisRun([this] {
                         // Cleared first, so handlers of the event find the tutorial over.
                         m_inTutorial = false;
                         OnTutorialComplete.Invoke();
                     }));
            } else {
                Teach(Lines({"swipeAnywhereOnTheScreen", "dontTouchTheItem"}));
                CreateItem();
            }
            break;
    }
}

void TutorialController::ItemOutOfBounds() {
    if (!m_inTutorial) return;
    switch (m_tutorialPhase) {
        // Without this, a missed throw would let the next item pass the lesson by being dragged
        // in.
        case TutorialPhase::NoTouchSwipe:
            m_noTouchSwipeDetected = false;
            m_noTouchSwipeStarted = false;
            break;
        case TutorialPhase::Swipe:
            m_swipeDetected = false;
            break;
        case TutorialPhase::Drag:
            break;
    }
    CreateItem();
}

}  // namespace game
