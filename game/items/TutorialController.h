#pragma once
// The tutorial's state: whether it runs, its phase, and what the player has shown so far. The
// item handling reads its gates (CanSwipe, CanNoTouchSwipe) and reports throws to it.
#include <cstdint>

#include "engine/scene/Component.h"

class TutorialController : public engine::Component {
  public:
    enum class TutorialPhase : int32_t { Drag = 0, Swipe = 1, NoTouchSwipe = 2 };

    static inline TutorialController* Instance = nullptr;

    void Awake() override;
    void OnDestroy() override;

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

    TutorialPhase Phase() const { return m_tutorialPhase; }
    void SetPhase(TutorialPhase p) { m_tutorialPhase = p; }
    void SetInTutorial(bool v) { m_inTutorial = v; }
    bool SwipeDetected() const { return m_swipeDetected; }
    bool NoTouchSwipeDetected() const { return m_noTouchSwipeDetected; }

    bool m_noTouchSwipeStarted = false;

  private:
    bool m_swipeDetected = false;
    bool m_noTouchSwipeDetected = false;
    bool m_inTutorial = false;
    TutorialPhase m_tutorialPhase = TutorialPhase::Drag;
};
