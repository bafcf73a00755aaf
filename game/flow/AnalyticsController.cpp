#include "game/flow/AnalyticsController.h"

#include <filesystem>

#include "engine/analytics/Analytics.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Services.h"
#include "game/core/GameContext.h"
#include "game/model/SavedGame.h"

namespace game {

namespace {
// Events follow the saved game: when the data folder changes (another --data-dir, a test's own
// folder), the next event goes to the file in the new folder. A game that may not write there
// (another game holds the folder) keeps its events in memory only. The log is the process's.
engine::Analytics& OpenInDataFolder(const engine::Scene& scene) {
    engine::Analytics& log = scene.GetServices().analytics;
    const std::filesystem::path wanted = SavedGame::CanWriteDataFolder()
                                             ? SavedGame::DataFolder() / engine::Analytics::FILE_NAME
                                             : std::filesystem::path();
    if (log.File() != wanted) log.SetFile(wanted);
    return log;
}
}  // namespace

void AnalyticsController::LogLevelStarted(int levelIndex) {
    OpenInDataFolder(scene()).LogEvent(LEVEL_STARTED, {{LEVEL_PARAM, levelIndex}});
}

void AnalyticsController::LogLevelFailed(int levelIndex, int score) {
    OpenInDataFolder(scene()).LogEvent(LEVEL_FAILED, {{LEVEL_PARAM, levelIndex}, {SCORE_PARAM, score}});
}

void AnalyticsController::LogLevelComplete(int levelIndex, int score) {
    OpenInDataFolder(scene()).LogEvent(LEVEL_COMPLETED, {{LEVEL_PARAM, levelIndex}, {SCORE_PARAM, score}});
}

void AnalyticsController::LogTutorialComplete() {
    OpenInDataFolder(scene()).LogEvent(TUTORIAL_COMPLETED);
}

}  // namespace game
