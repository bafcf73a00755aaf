#include "DataFolder.h"

#include <utility>

#include "engine/core/Log.h"
#include "game/dev/LevelReport.h"
#include "game/model/SavedGame.h"

using namespace game;

namespace fs = std::filesystem;

std::optional<DataFolder> DataFolder::Choose(const std::string& given, bool developerRun,
                                             std::string& error) {
    std::error_code ec;
    if (!given.empty()) {
        fs::create_directories(given, ec);
        return DataFolder(fs::path(given));
    }
    if (!developerRun) {
        const fs::path players = PlayersFolder();
        fs::create_directories(players, ec);
        return DataFolder(players);
    }
    // A developer run that was killed leaves its folder behind; every run holds its own for as long
    // as it runs, so a folder of ours that nobody holds is such a leftover.
    engine::TempFolder::RemoveStale(TEMPORARY_PREFIX, STALE_AGE);
    engine::TempFolder::RemoveStale(LEVEL_REPORT_FOLDER_PREFIX, STALE_AGE);
    // A fresh folder that no one else can have made or can enter (mode 0700).
    std::string why;
    engine::TempFolder folder = engine::TempFolder::Make(TEMPORARY_PREFIX, why);
    if (folder.Path().empty()) {
        error = "cannot make a temporary data folder: " + why;
        return std::nullopt;
    }
    engine::Log("Data folder: " + folder.Path().string() + " (temporary, removed at exit)");
    return DataFolder(std::move(folder));
}

DataFolder::DataFolder(DataFolder&& other) noexcept
    : m_path(std::move(other.m_path)), m_temporary(std::move(other.m_temporary)) {}

fs::path DataFolder::PlayersFolder() {
    // Empty without a home folder: no folder for the player's files (the claim says so).
    return SavedGame::PlayersFolder();
}
