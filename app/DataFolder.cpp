#include "DataFolder.h"

#include <utility>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "game/model/SavedGame.h"

using namespace game;

namespace fs = std::filesystem;

std::optional<DataFolder> DataFolder::Choose(const std::string& given, bool developerRun,
                                             std::string& error) {
    std::error_code ec;
    if (!given.empty()) {
        fs::create_directories(given, ec);
        return DataFolder(given, false);
    }
    if (!developerRun) {
        const fs::path players = PlayersFolder();
        fs::create_directories(players, ec);
        return DataFolder(players, false);
    }
    // A developer run that was killed leaves its folder behind; the game holds the lock of its data
    // folder for as long as it runs, so a folder of ours that nobody holds is such a leftover.
    engine::Files::RemoveStaleTempFolders(TEMPORARY_PREFIX, STALE_AGE);
    // A fresh folder that no one else can have made or can enter (mode 0700).
    std::string why;
    const fs::path folder = engine::Files::MakeTempFolder(TEMPORARY_PREFIX, why);
    if (folder.empty()) {
        error = "cannot make a temporary data folder: " + why;
        return std::nullopt;
    }
    engine::Log("Data folder: " + folder.string() + " (temporary, removed at exit)");
    return DataFolder(folder, true);
}

DataFolder::DataFolder(DataFolder&& other) noexcept
    : m_path(std::move(other.m_path)), m_temporary(std::exchange(other.m_temporary, false)) {}

DataFolder::~DataFolder() {
    if (!m_temporary || m_path.empty()) return;
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

fs::path DataFolder::PlayersFolder() {
    // Empty without a home folder: no folder for the player's files (the claim says so).
    return SavedGame::PlayersFolder();
}
