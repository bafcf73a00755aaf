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
// folder, the folder claimed once another game left it), the next event goes to the file in the
// new folder, written through the claimed folder's descriptor as the save is. A game that may not
// write there (another game holds the folder) keeps its events in memory only. The log is the
// process's.
engine::Analytics& OpenInDataFolder(const engine::Scene& scene) {
    static int generation = -1;
    engine::Analytics& log = scene.GetServices().analytics;
    const bool writable = SavedGame::CanWriteDataFolder();
    const std::filesystem::path wanted =
        writable ? SavedGame::DataFolder() / engine::Analytics::FILE_NAME : std::filesystem::path();
    if (log.File() == wanted && generation == SavedGame::FolderGeneration()) return log;
    generation = SavedGame::FolderGeneration();
    if (const int claimed = SavedGame::ClaimedFolder(); writable && claimed >= 0)
        log.OpenIn(claimed, SavedGame::DataFolder());
    else
        log.SetFile(wanted);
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
