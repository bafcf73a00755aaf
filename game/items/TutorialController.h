#pragma once
// The tutorial (level 0): it teaches the three ways of handling an item, one at a time: drag the
// item into a bin, swipe it into a bin, and swipe anywhere on the screen without touching it. One
// item is in play at a time; a success shows praise and moves on to the next phase, a failure shows
// a corrective message and brings a new item, and after the third success level 1 loads. The item
// handling reads its gates (CanSwipe, CanNoTouchSwipe) and reports throws to it.
// One instance: TutorialController::Instance.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "engine/scene/Component.h"

class Level;

class TutorialController : public engine::Component {
  public:
    enum class TutorialPhase : int32_t { Drag = 0, Swipe = 1, NoTouchSwipe = 2 };

    static inline TutorialController* Instance = nullptr;

    // How long the praise of a finished phase stays before the next phase begins.
    static constexpr float PHASE_PRAISE_TIME = 1.0f;
    static constexpr float FINAL_PRAISE_TIME = 2.0f;

    TutorialController();
    ~TutorialController() override;

    // The level just loaded is the tutorial: first item, first message, phase Drag.
    void TutorialStarted();
    void EndTutorial() { m_inTutorial = false; }
    bool IsInTutorial() const { return m_inTutorial; }
    // Throws are refused only while the tutorial teaches dragging.
    bool CanSwipe() const { return !m_inTutorial || m_tutorialPhase != TutorialPhase::Drag; }
    // A press away from every item throws the oldest one outside the tutorial, and in its last phase.
    bool CanNoTouchSwipe() const { return !m_inTutorial || m_tutorialPhase == TutorialPhase::NoTouchSwipe; }
    void ItemStartedDrag(bool noTouch) {
        m_noTouchSwipeStarted = noTouch && m_tutorialPhase == TutorialPhase::NoTouchSwipe;
    }
    // A throw went ahead: remembered for the phase that teaches it.
    void ItemSuccesfullySwiped();
    // The tutorial's item left the field / reached a bin.
    void ItemOutOfBounds();
    void ItemWentToBin();

    TutorialPhase Phase() const { return m_tutorialPhase; }
    void SetPhase(TutorialPhase p) { m_tutorialPhase = p; }
    void SetInTutorial(bool v) { m_inTutorial = v; }
    bool SwipeDetected() const { return m_swipeDetected; }
    bool NoTouchSwipeDetected() const { return m_noTouchSwipeDetected; }
    Level* TutLevel() const { return m_tutLevel; }

    // The translated text of a term key, and the texts of several joined by line breaks (how a
    // lesson of more than one line is shown).
    static std::string Text(const char* key);
    static std::string Lines(std::initializer_list<const char*> keys);

  private:
    void Show(const std::string& text, float autoHide = 0, std::function<void()> done = {});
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
};
