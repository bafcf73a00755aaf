#pragma once
// The tutorial (level 0): it teaches the three ways of handling an item, one at a time: drag the
// item into a bin, swipe it into a bin, and swipe anywhere on the screen without touching it. One
// item is in play at a time; a success shows praise and moves on to the next phase, a failure shows
// a corrective message and brings a new item, and after the third success level 1 loads. The item
// handling reads its gates (CanSwipe, CanNoTouchSwipe) and reports throws to it, and releases too
// quick for a drag (the drag lesson says why the item went back). Its hand (TutorialHandView)
// shows each lesson and correction it counts (LessonsShown).
// One instance: TutorialController::Instance().
//
// What it needs done above it, it asks for through events: a new item on a belt (the game flow
// makes it), a message in the instruction box (the screens show it), and the end of the tutorial
// (the game flow reports it and loads level 1).
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/UIEvent.h"
#include "game/core/GameContext.h"

namespace game {

class Belt;
class Level;

class TutorialController : public GamePart<TutorialController, &GameContext::tutorialController> {
  public:
    enum class TutorialPhase : int32_t { Drag = 0, Swipe = 1, NoTouchSwipe = 2 };

    // How long the praise of a finished phase stays before the next phase begins.
    static constexpr float PHASE_PRAISE_TIME = 1.0f;
    static constexpr float FINAL_PRAISE_TIME = 2.0f;

    // The level just loaded, `level`, is the tutorial: first item, first message, phase Drag.
    void TutorialStarted(Level& level);
    void EndTutorial() { m_inTutorial = false; }
    bool IsInTutorial() const { return m_inTutorial; }
    // Throws are refused only while the tutorial teaches dragging.
    bool CanSwipe() const { return !m_inTutorial || m_tutorialPhase != TutorialPhase::Drag; }
    // A press away from every item throws the oldest one outside the tutorial, and in its last phase.
    bool CanNoTouchSwipe() const { return !m_inTutorial || m_tutorialPhase == TutorialPhase::NoTouchSwipe; }
    // A throw went ahead: remembered for the phase that teaches it.
    void ItemSuccesfullySwiped();
    // The held item was let go quicker than a drag takes and went back to its belt: in the drag
    // lesson the player is told to hold it and carry it to its bin.
    void ItemReleasedTooSoon();
    // The tutorial's item left the field / reached a bin.
    void ItemOutOfBounds();
    void ItemWentToBin();

    TutorialPhase Phase() const { return m_tutorialPhase; }
    bool SwipeDetected() const { return m_swipeDetected; }
    bool NoTouchSwipeDetected() const { return m_noTouchSwipeDetected; }
    // Counts the lessons and corrections shown (not the praise): each one asks the player anew to
    // do what the phase teaches, so the hand shows it again.
    int LessonsShown() const { return m_lessonsShown; }

    // The translated text of a term key, and the texts of several joined by line breaks (how a
    // lesson of more than one line is shown).
    static std::string Text(const char* key);
    static std::string Lines(std::initializer_list<const char*> keys);

    // An item is wanted on `belt` (the tutorial level's first).
    engine::UIEvent<Belt&> OnItemWanted;
    // A message for the instruction box: its text, the seconds it stays (0: until the next) and
    // what runs once it has gone (may be empty).
    engine::UIEvent<const std::string&, float, const std::function<void()>&> OnShowInstructions;
    // The last lesson was learnt and its praise has faded.
    engine::UIEvent<> OnTutorialComplete;

  private:
    void Show(const std::string& text, float autoHide = 0, std::function<void()> done = {});
    // Shows what to do now (a lesson or a correction), until the next message.
    void Teach(const std::string& text);
    void CreateItem();
    // A callback that acts only while the tutorial run that made it is still going: leaving the
    // tutorial (back to the menu, another level) before a praise has faded drops what it would do.
    std::function<void()> WhileThisRun(std::function<void()> action);

    bool m_swipeDetected = false;
    bool m_noTouchSwipeDetected = false;

  public:
    // The last press touched no item while the phase was NoTouchSwipe (written by the touch handling).
    bool m_noTouchSwipeStarted = false;

  private:
    bool m_inTutorial = false;
    Level* m_tutLevel = nullptr;
    TutorialPhase m_tutorialPhase = TutorialPhase::Drag;
    // Counts tutorial runs, so callbacks of an earlier run can tell they are stale.
    int m_run = 0;
    int m_lessonsShown = 0;
};

}  // namespace game
