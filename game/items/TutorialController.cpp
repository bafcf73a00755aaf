#include "game/items/TutorialController.h"

void TutorialController::Awake() {
    Instance = this;
}

void TutorialController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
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
