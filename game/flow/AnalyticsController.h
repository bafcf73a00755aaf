#pragma once
// Reports level progress to the analytics client: a level started, failed or completed (with its
// index and score) and the tutorial completed. It keeps no state and decides nothing; the game flow
// says when. Events go to "analytics.jsonl" in the game's data folder, one JSON object a line.
// One instance: AnalyticsController::Instance().
#include "engine/scene/Component.h"
#include "game/core/GameContext.h"

namespace game {

class AnalyticsController : public GamePart<AnalyticsController, &GameContext::analyticsController> {
  public:
    // Event names and parameter names as they appear in the file.
    static constexpr const char* LEVEL_STARTED = "level_started";
    static constexpr const char* LEVEL_FAILED = "level_failed";
    static constexpr const char* LEVEL_COMPLETED = "level_completed";
    static constexpr const char* TUTORIAL_COMPLETED = "tutorial_completed";
    static constexpr const char* LEVEL_PARAM = "level";
    static constexpr const char* SCORE_PARAM = "score";

    void LogLevelStarted(int levelIndex);
    void LogLevelFailed(int levelIndex, int score);
    void LogLevelComplete(int levelIndex, int score);
    void LogTutorialComplete();
};

}  // namespace game
